#pragma once

#include "Sandbox.h"

#include <QList>
#include <QStringList>

// A stand-in for pkexec where the program looks for it, <system root>/usr/bin/pkexec: a script that
// records every call's arguments and then answers as told. It may run the command it was given (as
// the test's own user: the real tools against the sandbox's made-up system), succeed without running
// it, or exit with a status of its own (126 and 127 are pkexec's refusals).
class PkexecStandIn final {
public:
    explicit PkexecStandIn(const Sandbox& sandbox);

    bool isValid() const { return m_valid; }

    void runCommands() const;
    void succeedWithoutRunning() const;
    void exitWith(int status) const;

    // Every call so far, in order, each as the list of its arguments.
    QList<QStringList> calls() const;

private:
    void answer(const QByteArray& text) const;

    Path m_log;
    Path m_answer;
    bool m_valid = false;
};
