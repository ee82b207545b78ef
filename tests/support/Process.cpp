/*
 * Runs a child process, blocks until it ends and gathers its output. One that overruns its time is
 * killed and keeps the exit code -1, so a caller that checks for 0 sees a failure.
 */
#include "Process.h"

#include <QProcess>

ProcessRun runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QString& workingDirectory, int timeoutMs, const std::optional<QByteArray>& input) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // QProcess buffers what is written here and closes the channel after it has been sent.
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    ProcessRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = process.readAllStandardError() + "\n(did not finish in time)";
        return run;
    }
    // The exit code means something only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
