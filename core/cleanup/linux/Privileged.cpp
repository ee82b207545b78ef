/*
 * Runs other programs and waits for them, blocking the calling thread. One path goes through
 * pkexec and turns the way the process ended into a status, an exit code and a one-line message.
 * The other runs a program with the caller's own rights under a time limit and hands back its
 * standard output. Both first check that the program can be executed, and both give it an empty
 * standard input.
 */
#include "cleanup/linux/Privileged.h"

#include "fs/Paths.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

namespace Privileged {

namespace {

// pkexec's own statuses: the authorisation was refused or dismissed (126), or it could not be had at
// all, no agent to ask included (127). The program's own status is passed through otherwise.
constexpr int kDismissed = 126;
constexpr int kNotAuthorised = 127;

// Trimming the whole text first matters: for "a\nb\n" the last newline left is the one before "b",
// so the result is "b" and not an empty line.
QString messageOf(QProcess& process) {
    QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (text.isEmpty())
        text = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // A tool may write a screenful; the outcome shows one line.
    const qsizetype newline = text.lastIndexOf(QLatin1Char('\n'));
    return newline >= 0 ? text.mid(newline + 1).trimmed() : text;
}

} // namespace

Path pkexecPath() {
    return FileSystem::systemPath("/usr/bin/pkexec");
}

bool isExecutable(const QString& program) {
    // access() would resolve a relative name against the working directory, so only absolute paths
    // pass.
    if (!program.startsWith(QLatin1Char('/')))
        return false;
    const QByteArray path = QFile::encodeName(program);
    return ::access(path.constData(), X_OK) == 0;
}

Run asAdministrator(const QString& program, const QStringList& arguments) {
    const QString pkexec = QFile::decodeName(pkexecPath().native().c_str());
    if (!isExecutable(pkexec))
        return {Status::unavailable, -1, QStringLiteral("pkexec is not installed")};
    // Checked before pkexec starts, since a 127 from pkexec would be reported below as a refusal.
    if (!isExecutable(program))
        return {Status::unavailable, -1, program + QStringLiteral(" is not installed")};
    QProcess process;
    process.setProgram(pkexec);
    process.setArguments(QStringList{program} + arguments);
    // A program that reads input gets end of file at once; the wait below has no limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return {Status::unavailable, -1, QStringLiteral("pkexec could not be started")};
    // The administrator may take their time over the question.
    process.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash reports -1.
    if (process.exitStatus() != QProcess::NormalExit)
        return {Status::failed, -1, messageOf(process)};
    const int code = process.exitCode();
    if (code == 0)
        return {Status::done, 0, {}};
    if (code == kDismissed || code == kNotAuthorised)
        return {Status::refused, code, messageOf(process)};
    return {Status::failed, code, messageOf(process)};
}

std::optional<QByteArray> output(const QString& program, const QStringList& arguments, int timeoutMs) {
    if (!isExecutable(program))
        return std::nullopt;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("SYSTEMD_PAGER"), QString());
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeoutMs))
        return std::nullopt;
    // The limit applies to starting and finishing separately, so a call can take about twice
    // timeoutMs.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(-1);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    // A successful run that printed nothing gives an empty array, distinct from the nullopt of a
    // failure.
    return process.readAllStandardOutput();
}

} // namespace Privileged
