#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Running the system's own tools: as this user, or as the administrator through pkexec, which asks
// polkit (and so the user, for the administrator's password). Programs are named by absolute path,
// never looked up in $PATH, and get their arguments as a list, never through a shell. Synchronous;
// safe on any thread.
namespace Privileged {

// What became of a command run as the administrator.
enum class Status : std::uint8_t {
    done,        // it ran and exited with status 0
    failed,      // it ran and failed (its exit status and what it wrote are in the run)
    refused,     // polkit did not authorise it: the question was declined or dismissed, or nobody could answer
    unavailable, // pkexec or the program is not there
};

struct Run {
    Status status = Status::unavailable;
    int exitCode = -1;
    // What it wrote to its error output (else its output), trimmed; empty when it said nothing.
    QString message;
};

// pkexec as this process sees it: <system root>/usr/bin/pkexec.
Path pkexecPath();

// Whether an absolute program path names an executable file (links followed).
bool isExecutable(const QString& program);

// Runs `program` (absolute) with `arguments` as the administrator, through pkexec, and waits for it
// however long the question takes. Its standard input is empty.
Run asAdministrator(const QString& program, const QStringList& arguments);

// Runs `program` (absolute) as this user in the C locale and gives its standard output when it exited
// with status 0 within `timeoutMs`; none otherwise (a program that hangs is killed).
std::optional<QByteArray> output(const QString& program, const QStringList& arguments, int timeoutMs);

} // namespace Privileged
