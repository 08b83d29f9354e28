#pragma once

// `orva` itself on a machine of its own (a temporary folder with the fake
// `claude`), offscreen with the software renderer, its entry screen's opening
// `claude -p` kept running until it is ended.

#include "fakes/FakeCalls.h"
#include "support/Waiting.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>

namespace orva::test {

struct OrvaOnAFakeMachine {
    // The fake machine is this process's from now on (its home, its PATH).
    OrvaOnAFakeMachine() { installFakeMachine(machine.path()); }
    ~OrvaOnAFakeMachine()
    {
        if (orva.state() != QProcess::NotRunning) {
            orva.kill();
            orva.waitForFinished(10000);
        }
    }

    // The environment `orva` starts with unless told otherwise: this
    // process's (the fake machine's, once one is made), offscreen, the
    // opening prompt held.
    static QProcessEnvironment environment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("FAKE_CLAUDE_DELAY"), QStringLiteral("300"));
        return environment;
    }

    // Starts `orva` and waits for its opening `claude -p`: the fake's
    // process id, or 0 when none came within 30 s.
    qint64 startUntilClaudePrint(const QProcessEnvironment& with = environment())
    {
        using namespace std::chrono_literals;
        orva.setProcessEnvironment(with);
        orva.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orva.setStandardOutputFile(machine.path() + QStringLiteral("/orva.log"));
        orva.start(QStringLiteral(ORVA_EXECUTABLE), {});
        if (!orva.waitForStarted(10000))
            return 0;
        const QString log = machine.path() + QStringLiteral("/calls.log");
        qint64 claude = 0;
        waitUntil(
            [&] {
                const auto calls = fakeCallsOfKind(log, QStringLiteral("print"));
                if (!calls.isEmpty())
                    claude = calls.first().pid;
                return claude != 0;
            },
            30s);
        return claude;
    }

    QTemporaryDir machine;
    QProcess orva;
};

} // namespace orva::test
