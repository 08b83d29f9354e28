// What Orva sets in its environment for its own windows stays its own: the
// opening `claude -p` of the entry screen, a child like every other (the
// terminal's shell, what the person runs there), is started with the
// environment the person gave Orva.
#include "OrvaOnAFakeMachine.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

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
        OrvaOnAFakeMachine run;
        QProcessEnvironment environment = OrvaOnAFakeMachine::environment();
        environment.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
        if (row.persons)
            environment.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QString::fromLatin1(*row.persons));
        QProcess& orva = run.orva;
        const qint64 claude = run.startUntilClaudePrint(environment);
        ASSERT_NE(claude, 0) << "the entry screen never ran claude -p";
        // The fake's own marker shows the environment is the child's, read whole.
        ASSERT_TRUE(environmentValue(claude, "FAKE_CLAUDE_DELAY").has_value());
        EXPECT_EQ(environmentValue(claude, "QT_XCB_NO_MITSHM"), row.persons);

        ::kill(pid_t(orva.processId()), SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return orva.state() == QProcess::NotRunning; }, 20s)) << "orva did not quit";
    }
}

} // namespace
} // namespace orva::test
