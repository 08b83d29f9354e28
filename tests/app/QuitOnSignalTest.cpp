// The application itself (`orva`) on a machine of its own, ended by a signal
// while the opening `claude -p` of its entry screen is still running: it quits
// the way closing its window does, and leaves no `claude` behind.
#include "OrvaOnAFakeMachine.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <chrono>
#include <ostream>
#include <csignal>
#include <unistd.h>

namespace orva::test {
namespace {

using namespace std::chrono_literals;

// True while the process exists and is not a zombie.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return !text.mid(text.lastIndexOf(')') + 2).startsWith('Z');
}

// True while some process of the group is alive.
bool groupAlive(pid_t group)
{
    return group > 0 && ::kill(-group, 0) == 0;
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

class QuitOnSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitOnSignalTest, QuitsAsClosingTheWindowDoesAndLeavesNoClaude)
{
    OrvaOnAFakeMachine run;
    QProcess& orva = run.orva;
    const qint64 claude = run.startUntilClaudePrint();
    ASSERT_NE(claude, 0) << "the entry screen never ran claude -p";
    const pid_t group = ::getpgid(pid_t(claude));
    ASSERT_TRUE(isRunning(claude));

    ::kill(pid_t(orva.processId()), GetParam().signal);

    ASSERT_TRUE(waitUntil([&] { return orva.state() == QProcess::NotRunning; }, 20s)) << "orva did not quit";
    EXPECT_EQ(orva.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(orva.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return !isRunning(claude) && !groupAlive(group); }, 10s))
        << "claude -p (pid " << claude << ") outlived the application";
    if (isRunning(claude) || groupAlive(group)) {
        ::kill(-group, SIGKILL);
        ::kill(pid_t(claude), SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitOnSignalTest,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orva::test
