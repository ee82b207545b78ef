/*
 * Puts a shell script where the sandbox's system has pkexec and talks to it through two files
 * below the sandbox's root. The script appends its arguments to the log and then reads the answer
 * file, so a new answer holds from the next call on without touching the script. calls turns the
 * log back into argument lists.
 */
#include "PkexecStandIn.h"

#include <QFile>

#include <filesystem>
#include <string>

namespace {
// Closes each call in the log, so that a call without arguments is recorded too.
constexpr char kEndOfCall[] = "--end of call--";
} // namespace

PkexecStandIn::PkexecStandIn(const Sandbox& sandbox)
    : m_log(sandbox.root() / "pkexec.log")
    , m_answer(sandbox.root() / "pkexec.answer") {
    const Path script = sandbox.systemRoot() / "usr/bin/pkexec";
    // One argument a line: the sandbox's paths hold no line breaks.
    const std::string text = "#!/bin/sh\n"
                             "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '" +
                             m_log.native() + "'; done\n" + "printf '%s\\n' '" + kEndOfCall + "' >> '" +
                             m_log.native() + "'\n" + "answer=$(cat '" + m_answer.native() + "')\n" +
                             "if [ \"$answer\" = run ]; then exec \"$@\"; fi\n" + "exit \"$answer\"\n";
    Sandbox::makeText(script, text);
    std::error_code error;
    std::filesystem::permissions(script, std::filesystem::perms(0755), error);
    m_valid = !error;
    succeedWithoutRunning();
}

void PkexecStandIn::answer(const QByteArray& text) const {
    Sandbox::makeText(m_answer, text.toStdString());
}

void PkexecStandIn::runCommands() const {
    answer("run");
}

void PkexecStandIn::succeedWithoutRunning() const {
    answer("0");
}

void PkexecStandIn::exitWith(int status) const {
    answer(QByteArray::number(status));
}

QList<QStringList> PkexecStandIn::calls() const {
    QFile file(QString::fromStdString(m_log.native()));
    QList<QStringList> calls;
    // There is no log before the first call, which means no calls.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    QStringList current;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line == kEndOfCall) {
            calls << current;
            current.clear();
        } else if (!line.isEmpty()) {
            // Empty lines are skipped because the split leaves one after the last line break; an
            // empty argument is therefore not listed.
            current << QString::fromUtf8(line);
        }
    }
    return calls;
}
