#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// What a finished child process left: its exit code (-1 when it crashed or did not finish in
// time) and everything it wrote.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end; an empty working directory means the test's own. With `input`, that is
// written to its standard input, which is then closed (a program asking a question gets its answer,
// or the end of input).
ProcessRun runProcess(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QString& workingDirectory = {}, int timeoutMs = 60000,
                      const std::optional<QByteArray>& input = std::nullopt);
