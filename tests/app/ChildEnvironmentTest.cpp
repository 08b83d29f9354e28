// What Orva sets in its environment for its own windows stays its own: the
// opening `claude -p` of the entry screen, a child like every other (the
// terminal's shell, what the person runs there), is started with the
// environment the person gave Orva.
#include "fakes/FakeCalls.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <optional>

namespace orva::test {
namespace {

using namespace std::chrono_literals;

// The value of `name` in a running process's environment; none when unset.
std::optional<QByteArray> environmentValue(qint64 pid, const QByteArray& name)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& entry : file.readAll().split('\0')) {
        if (entry.startsWith(name + '='))
            return entry.mid(name.size() + 1);
    }
    return std::nullopt;
}

TEST(ChildEnvironmentTest, OrvasOwnSettingsAreNotPassedOn)
{
    const struct {
        const char* name;
        std::optional<QByteArray> persons;
    } rows[] = {
        {"not set by the person: the child has none", std::nullopt},
        {"set by the person: the child has theirs", QByteArrayLiteral("0")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir machine;
        installFakeMachine(machine.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
        if (row.persons)
            environment.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QString::fromLatin1(*row.persons));
        // The opening prompt keeps running while its environment is read.
        environment.insert(QStringLiteral("FAKE_CLAUDE_DELAY"), QStringLiteral("300"));
        QProcess orva;
        orva.setProcessEnvironment(environment);
        orva.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orva.setStandardOutputFile(machine.path() + QStringLiteral("/orva.log"));
        orva.start(QStringLiteral(ORVA_EXECUTABLE), {});
        ASSERT_TRUE(orva.waitForStarted(10000));

        const QString log = machine.path() + QStringLiteral("/calls.log");
        qint64 claude = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto calls = fakeCallsOfKind(log, QStringLiteral("print"));
                if (!calls.isEmpty())
                    claude = calls.first().pid;
                return claude != 0;
            },
            30s))
            << "the entry screen never ran claude -p";
        // The fake's own marker shows the environment is the child's, read whole.
        ASSERT_TRUE(environmentValue(claude, "FAKE_CLAUDE_DELAY").has_value());
        EXPECT_EQ(environmentValue(claude, "QT_XCB_NO_MITSHM"), row.persons);

        ::kill(pid_t(orva.processId()), SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return orva.state() == QProcess::NotRunning; }, 20s)) << "orva did not quit";
    }
}

} // namespace
} // namespace orva::test
