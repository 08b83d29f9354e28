// One Orva per person: `orva` itself, started again while it runs with the
// same run-time folder, asks the running one to raise its window and ends
// without starting anything of its own (no shell, no claude); a lock left
// by a crashed one does not stop the next start.
#include "fakes/FakeCalls.h"
#include "support/TempContext.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace orva::test {
namespace {

using namespace std::chrono_literals;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.isValid());
        installFakeMachine(machine_.path());
        // The fake shell, through which Orva finds `claude`, writes down
        // each start in the same log as the fake `claude`.
        qputenv("FAKE_SHELL_LOG", callsLog().toUtf8());
    }

    void TearDown() override
    {
        for (const auto& orva : started_) {
            if (orva->state() != QProcess::NotRunning) {
                orva->kill();
                orva->waitForFinished(10000);
            }
        }
        for (const FakeCall& call : readFakeCalls(callsLog())) {
            if (call.pid > 0)
                ::kill(pid_t(call.pid), SIGKILL);
        }
    }

    QString callsLog() const { return machine_.path() + QStringLiteral("/calls.log"); }
    QString runtimeFolder() const { return machine_.path() + QStringLiteral("/xdg/runtime"); }
    QString outputOf(int start) const { return machine_.path() + QStringLiteral("/orva.%1.log").arg(start); }

    // Starts `orva` offscreen on the test's machine; its standard output goes
    // to outputOf(its number).
    QProcess& start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        auto orva = std::make_unique<QProcess>();
        orva->setProcessEnvironment(environment);
        orva->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orva->setStandardOutputFile(outputOf(int(started_.size())));
        orva->start(QStringLiteral(ORVA_EXECUTABLE), {});
        started_.push_back(std::move(orva));
        return *started_.back();
    }

    // Waits until the entry screen of the running `orva` has run its
    // opening `claude -p` (what the first screen does once it is up).
    bool waitForOpeningCalls(qsizetype count)
    {
        return waitUntil([&] { return fakeCallsOfKind(callsLog(), QStringLiteral("print")).size() >= count; }, 30s);
    }

    QTemporaryDir machine_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(SingleInstanceTest, ASecondStartRaisesTheFirstAndEndsWithoutAShellOrClaude)
{
    QProcess& first = start();
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitForOpeningCalls(1)) << "the first start never ran claude -p";
    const QList<FakeCall> callsBefore = readFakeCalls(callsLog());

    QProcess& second = start();
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30s)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(readWholeFile(outputOf(1)).contains("[SingleInstance] Orva is already running: its window was raised"))
        << readWholeFile(outputOf(1)).toStdString();
    EXPECT_TRUE(readWholeFile(outputOf(0)).contains("[SingleInstance] Another start of Orva: raising the window"))
        << readWholeFile(outputOf(0)).toStdString();
    // Nothing started by the second: no shell, no claude.
    EXPECT_EQ(readFakeCalls(callsLog()).size(), callsBefore.size());
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first still answers later starts.
    QProcess& third = start();
    ASSERT_TRUE(waitUntil([&] { return third.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(readFakeCalls(callsLog()).size(), callsBefore.size());

    ::kill(pid_t(first.processId()), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return first.state() == QProcess::NotRunning; }, 30s));
}

TEST_F(SingleInstanceTest, ALockLeftByACrashDoesNotStopTheNextStart)
{
    QProcess& crashed = start();
    ASSERT_TRUE(crashed.waitForStarted(10000));
    ASSERT_TRUE(waitForOpeningCalls(1));
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));
    // The crash left its lock and its socket behind.
    const QString lock = runtimeFolder() + QStringLiteral("/com.kem.orva.lock");
    ASSERT_TRUE(QFile::exists(lock));
    ASSERT_TRUE(QFile::exists(runtimeFolder() + QStringLiteral("/com.kem.orva.socket")));

    QProcess& next = start();
    ASSERT_TRUE(next.waitForStarted(10000));
    ASSERT_TRUE(waitForOpeningCalls(2)) << "the start after the crash never ran claude -p:\n"
                                        << readWholeFile(outputOf(1)).toStdString();
    EXPECT_FALSE(readWholeFile(outputOf(1)).contains("[SingleInstance]")) << readWholeFile(outputOf(1)).toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);

    // The new one is the one a later start finds.
    QProcess& later = start();
    ASSERT_TRUE(waitUntil([&] { return later.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(readWholeFile(outputOf(1)).contains("[SingleInstance] Another start of Orva: raising the window"));

    // Quitting lets go of the lock: the next start is a first one again.
    ::kill(pid_t(next.processId()), SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return next.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lock));
}

} // namespace
} // namespace orva::test
