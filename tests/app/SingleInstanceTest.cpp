// One Orva per person. `orva` itself, started again while it runs with the
// same run-time folder, asks the running one to raise its window and ends
// without starting anything of its own (no shell, no claude); whatever was
// left where the lock goes (a lock left by a crash, an empty or unreadable
// one, one naming a process that is gone or is not Orva, a folder, a link)
// does not stop the next start; a holder of the lock that does not answer is
// named in a window; two starts at once end with one running.
//
// SingleInstance itself, in this process: its claim against holders of the
// lock faked by the test (the lock taken by the test, a socket that answers
// as told), many claims at once from threads, and the window.
// Pictures of the window are saved to ORVA_SINGLE_INSTANCE_PICTURES.
#include "app/SingleInstance.h"
#include "fakes/FakeCalls.h"
#include "model/QtPrinters.h"
#include "support/GoogleTestMain.h"
#include "support/TempContext.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orva {

void PrintTo(SingleInstance::Claim claim, std::ostream* os)
{
    switch (claim) {
    case SingleInstance::Claim::First:
        *os << "First";
        return;
    case SingleInstance::Claim::Raised:
        *os << "Raised";
        return;
    case SingleInstance::Claim::Unanswered:
        *os << "Unanswered";
        return;
    }
}

namespace test {
namespace {

using namespace std::chrono_literals;
using Claim = SingleInstance::Claim;

const QString kLockName = QStringLiteral("com.kem.orva.lock");
const QString kLockBesideName = QStringLiteral("com.kem.orva-2.lock");
const QString kSocketName = QStringLiteral("com.kem.orva.socket");

// Whether some process holds the lock at `path` (no shared lock can be had
// beside it).
bool lockIsHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The number of a process that has ended.
qint64 pidOfAnEndedProcess()
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    if (!process.waitForStarted(10000))
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished(10000);
    return pid;
}

// For a start run as root: without root's power to read and write any file,
// so that a file without permissions is as unreadable to it as to a person.
void withoutPermissionOverride()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

// Whether a process started with `modifier` can read `path`.
bool readableByAChild(const QString& path, const std::function<void()>& modifier)
{
    QProcess cat;
    cat.setChildProcessModifier(modifier);
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.setStandardErrorFile(QProcess::nullDevice());
    cat.start(QStringLiteral("/bin/cat"), {path});
    return cat.waitForFinished(10000) && cat.exitStatus() == QProcess::NormalExit && cat.exitCode() == 0;
}

// How a holder of the lock faked by the test answers a start that asks it to
// raise its window.
enum class Reply {
    HeardThenRaised, // as a running Orva does
    RaisedOnly,      // as a running Orva of an earlier version does
    HeardOnly,       // its listener answers, its window is never raised
    Never,           // it listens but never takes the call
    NoSocket,        // nothing listens
};

// Holds the lock at `lockPath` (its file naming this process) and listens at
// `socketPath` as `reply` says, from a thread of its own.
class FakeHolder {
public:
    FakeHolder(const QString& lockPath, const QString& socketPath, Reply reply)
        : reply_(reply)
    {
        lock_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(lock_, 0) << lockPath.toStdString();
        EXPECT_EQ(::flock(lock_, LOCK_EX | LOCK_NB), 0) << lockPath.toStdString();
        const QByteArray holder = QByteArray::number(qint64(::getpid())) + "\norva\n";
        EXPECT_EQ(::write(lock_, holder.constData(), size_t(holder.size())), holder.size());
        if (reply == Reply::NoSocket)
            return;
        listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        EXPECT_LT(size_t(path.size()), sizeof(address.sun_path)) << path.toStdString();
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ::unlink(path.constData());
        EXPECT_EQ(::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(listening_, 16), 0);
        if (reply != Reply::Never)
            thread_ = std::thread([this] { serve(); });
    }

    ~FakeHolder()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int client : kept_)
            ::close(client);
        if (listening_ >= 0)
            ::close(listening_);
        if (lock_ >= 0)
            ::close(lock_);
    }

    // The requests to raise its window it has read.
    int requests() const { return requests_; }

private:
    void serve()
    {
        while (!stop_) {
            pollfd waiting{listening_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            QByteArray request;
            while (!stop_ && !request.contains('\n')) {
                pollfd reading{client, POLLIN, 0};
                if (::poll(&reading, 1, 20) <= 0)
                    continue;
                char bytes[64];
                const ssize_t count = ::read(client, bytes, sizeof(bytes));
                if (count <= 0)
                    break;
                request.append(bytes, count);
            }
            if (request == "raise\n")
                ++requests_;
            const QByteArray answer = reply_ == Reply::HeardThenRaised ? QByteArray("heard\nraised\n")
                : reply_ == Reply::RaisedOnly                          ? QByteArray("raised\n")
                                                                       : QByteArray("heard\n");
            if (::write(client, answer.constData(), size_t(answer.size())) != answer.size())
                ADD_FAILURE() << "the fake holder could not answer";
            if (reply_ == Reply::HeardOnly)
                kept_.push_back(client);
            else
                ::close(client);
        }
    }

    Reply reply_;
    int lock_ = -1;
    int listening_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> kept_;
};

// A SingleInstance in a thread of its own, as in a start of its own: it
// claims once `go` lets it (at once without one) and, when it is the first,
// answers later starts until it is destroyed.
class ClaimInThread {
public:
    explicit ClaimInThread(QString folder, std::latch* go = nullptr)
        : folder_(std::move(folder))
        , go_(go)
    {
        thread_.reset(QThread::create([this] { run(); }));
        thread_->start();
    }

    ~ClaimInThread()
    {
        stop_ = true;
        if (!thread_->wait(QDeadlineTimer(kWaitDeadline)))
            ADD_FAILURE() << "a claiming thread did not end";
    }

    // Its outcome, once it has claimed.
    bool waitForOutcome() { return waitUntil([&] { return outcome_ >= 0; }); }
    std::optional<Claim> outcome() const
    {
        const int outcome = outcome_;
        return outcome < 0 ? std::nullopt : std::optional<Claim>(Claim(outcome));
    }
    QString heldLockPath() const
    {
        const QMutexLocker locker(&mutex_);
        return held_;
    }

private:
    void run()
    {
        SingleInstance instance(folder_);
        if (go_)
            go_->arrive_and_wait();
        // The machine may be busy: no claim gives up before the test would.
        const Claim claim = instance.claim(kWaitDeadlineMs, kWaitDeadlineMs);
        {
            const QMutexLocker locker(&mutex_);
            held_ = instance.heldLockPath();
        }
        outcome_ = int(claim);
        if (claim != Claim::First)
            return;
        QEventLoop loop;
        QTimer stopped;
        QObject::connect(&stopped, &QTimer::timeout, &loop, [&] {
            if (stop_)
                loop.quit();
        });
        stopped.start(10);
        loop.exec();
    }

    QString folder_;
    std::latch* go_;
    std::unique_ptr<QThread> thread_;
    std::atomic<int> outcome_{-1};
    std::atomic<bool> stop_{false};
    mutable QMutex mutex_;
    QString held_;
};

// ---------------------------------------------------------------------------
// `orva` itself.

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine_.isValid());
        installFakeMachine(machine_.path());
        // The fake shell, through which Orva finds `claude`, writes down
        // each start in the same log as the fake `claude`.
        qputenv("FAKE_SHELL_LOG", callsLog().toUtf8());
        ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
    }

    void TearDown() override
    {
        for (const auto& process : started_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        for (const FakeCall& call : readFakeCalls(callsLog())) {
            if (call.pid > 0)
                ::kill(pid_t(call.pid), SIGKILL);
        }
    }

    QString callsLog() const { return machine_.path() + QStringLiteral("/calls.log"); }
    QString runtimeFolder() const { return machine_.path() + QStringLiteral("/xdg/runtime"); }
    QString inRuntimeFolder(const QString& name) const { return runtimeFolder() + u'/' + name; }
    QString outputOf(int start) const { return machine_.path() + QStringLiteral("/orva.%1.log").arg(start); }
    QByteArray outputOf(const QProcess& orva) const
    {
        for (std::size_t i = 0; i < started_.size(); ++i) {
            if (started_[i].get() == &orva)
                return readWholeFile(outputOf(int(i)));
        }
        return {};
    }

    // Starts `orva` offscreen on the test's machine; its standard output goes
    // to outputOf(its number).
    QProcess& start(const std::function<void()>& modifier = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        auto orva = std::make_unique<QProcess>();
        orva->setProcessEnvironment(environment);
        orva->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orva->setStandardOutputFile(outputOf(int(started_.size())));
        if (modifier)
            orva->setChildProcessModifier(modifier);
        orva->start(QStringLiteral(ORVA_EXECUTABLE), {});
        started_.push_back(std::move(orva));
        return *started_.back();
    }

    // Starts another process.
    QProcess& startProgram(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->start(program, arguments);
        started_.push_back(std::move(process));
        return *started_.back();
    }

    // Waits until the entry screens of the running `orva`s have run their
    // opening `claude -p` (what the first screen does once it is up).
    bool waitForOpeningCalls(qsizetype count)
    {
        return waitUntil([&] { return fakeCallsOfKind(callsLog(), QStringLiteral("print")).size() >= count; }, 30s);
    }

    bool waitForEnd(QProcess& process)
    {
        return waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s);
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
    ASSERT_TRUE(waitForEnd(second)) << "the second start did not end";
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
    ASSERT_TRUE(waitForEnd(third));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_EQ(readFakeCalls(callsLog()).size(), callsBefore.size());

    ::kill(pid_t(first.processId()), SIGTERM);
    EXPECT_TRUE(waitForEnd(first));
}

TEST_F(SingleInstanceTest, ALockLeftByACrashDoesNotStopTheNextStart)
{
    QProcess& crashed = start();
    ASSERT_TRUE(crashed.waitForStarted(10000));
    ASSERT_TRUE(waitForOpeningCalls(1));
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));
    // The crash left its lock and its socket behind.
    const QString lock = inRuntimeFolder(kLockName);
    ASSERT_TRUE(QFile::exists(lock));
    ASSERT_TRUE(QFile::exists(inRuntimeFolder(kSocketName)));

    QProcess& next = start();
    ASSERT_TRUE(next.waitForStarted(10000));
    ASSERT_TRUE(waitForOpeningCalls(2)) << "the start after the crash never ran claude -p:\n"
                                        << readWholeFile(outputOf(1)).toStdString();
    EXPECT_FALSE(readWholeFile(outputOf(1)).contains("[SingleInstance]")) << readWholeFile(outputOf(1)).toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);

    // The new one is the one a later start finds.
    QProcess& later = start();
    ASSERT_TRUE(waitForEnd(later));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(readWholeFile(outputOf(1)).contains("[SingleInstance] Another start of Orva: raising the window"));

    // Quitting lets go of the lock: the next start is a first one again.
    ::kill(pid_t(next.processId()), SIGTERM);
    ASSERT_TRUE(waitForEnd(next));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(lock));
}

// What may be left where the lock goes, with no Orva running.
enum class Leftover {
    EmptyFile,       // a crash between making the file and writing it
    UnreadableFile,  // its permissions taken away
    EndedProcess,    // naming a process that has ended
    OtherProgram,    // naming a running process that is not Orva
    Folder,          // a folder, with a file in it
    LinkToNowhere,   // a link to a file that is not there
};

struct LeftoverCase {
    const char* name;
    Leftover leftover;
    // The lock the start holds then.
    const char* heldLock;
};

class LeftoverTest : public SingleInstanceTest, public ::testing::WithParamInterface<LeftoverCase> {
protected:
    // Leaves `leftover` at the lock's place; false when it could not.
    bool leave(Leftover leftover)
    {
        const QString lock = inRuntimeFolder(kLockName);
        switch (leftover) {
        case Leftover::EmptyFile:
            return writeFile(lock, {});
        case Leftover::UnreadableFile:
            return writeFile(lock, QByteArray::number(pidOfAnEndedProcess()) + "\norva\n")
                && ::chmod(QFile::encodeName(lock).constData(), 0) == 0;
        case Leftover::EndedProcess:
            return writeFile(lock, QByteArray::number(pidOfAnEndedProcess()) + "\norva\n"
                                       + QHostInfo::localHostName().toUtf8() + '\n');
        case Leftover::OtherProgram: {
            QProcess& sleeper = startProgram(QStringLiteral("sleep"), {QStringLiteral("600")});
            return sleeper.waitForStarted(10000)
                && writeFile(lock, QByteArray::number(sleeper.processId()) + "\norva\n"
                                       + QHostInfo::localHostName().toUtf8() + '\n');
        }
        case Leftover::Folder:
            return QDir().mkpath(lock) && writeFile(lock + QStringLiteral("/kept"), "kept\n");
        case Leftover::LinkToNowhere:
            return QFile::link(inRuntimeFolder(QStringLiteral("nowhere/com.kem.orva.lock")), lock);
        }
        return false;
    }

    // Whether `leftover` is still as it was left (what can be used is used).
    bool stillThere(Leftover leftover)
    {
        const QString lock = inRuntimeFolder(kLockName);
        switch (leftover) {
        case Leftover::Folder:
            return readWholeFile(lock + QStringLiteral("/kept")) == "kept\n";
        case Leftover::LinkToNowhere:
            return QFileInfo(lock).isSymLink();
        default:
            return true;
        }
    }
};

TEST_P(LeftoverTest, DoesNotStopTheNextStart)
{
    const LeftoverCase& c = GetParam();
    ASSERT_TRUE(leave(c.leftover));
    std::function<void()> modifier;
    if (c.leftover == Leftover::UnreadableFile && ::geteuid() == 0) {
        // Root reads any file; the start runs without that power.
        modifier = withoutPermissionOverride;
        if (readableByAChild(inRuntimeFolder(kLockName), modifier))
            GTEST_SKIP() << "root's power to read any file cannot be dropped here";
    }
    if (c.leftover == Leftover::UnreadableFile) {
        ASSERT_FALSE(readableByAChild(inRuntimeFolder(kLockName), modifier));
    }

    QProcess& next = start(modifier);
    ASSERT_TRUE(next.waitForStarted(10000));
    ASSERT_TRUE(waitForOpeningCalls(1)) << "the start never ran claude -p:\n" << outputOf(next).toStdString();
    EXPECT_FALSE(outputOf(next).contains("already running")) << outputOf(next).toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);

    // It holds the lock, which names it.
    const QString held = inRuntimeFolder(QString::fromUtf8(c.heldLock));
    EXPECT_TRUE(lockIsHeld(held)) << held.toStdString();
    EXPECT_EQ(readWholeFile(held).split('\n').value(0), QByteArray::number(next.processId()));
    EXPECT_TRUE(stillThere(c.leftover));

    // It is the one a later start finds.
    QProcess& later = start();
    ASSERT_TRUE(waitForEnd(later));
    EXPECT_EQ(later.exitCode(), 0) << outputOf(later).toStdString();
    EXPECT_TRUE(outputOf(later).contains("[SingleInstance] Orva is already running: its window was raised"))
        << outputOf(later).toStdString();

    // Quitting lets go of it.
    ::kill(pid_t(next.processId()), SIGTERM);
    ASSERT_TRUE(waitForEnd(next));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(held));
    EXPECT_TRUE(stillThere(c.leftover));
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLocksPlace, LeftoverTest,
    ::testing::Values(LeftoverCase{"AnEmptyLock", Leftover::EmptyFile, "com.kem.orva.lock"},
                      LeftoverCase{"AnUnreadableLock", Leftover::UnreadableFile, "com.kem.orva.lock"},
                      LeftoverCase{"ALockNamingAnEndedProcess", Leftover::EndedProcess, "com.kem.orva.lock"},
                      LeftoverCase{"ALockNamingAnotherProgram", Leftover::OtherProgram, "com.kem.orva.lock"},
                      LeftoverCase{"AFolder", Leftover::Folder, "com.kem.orva-2.lock"},
                      LeftoverCase{"ALinkToNowhere", Leftover::LinkToNowhere, "com.kem.orva-2.lock"}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerIsNamedInAWindow)
{
    const QString lock = inRuntimeFolder(kLockName);
    const FakeHolder holder(lock, inRuntimeFolder(kSocketName), Reply::Never);

    QElapsedTimer clock;
    clock.start();
    QProcess& next = start();
    ASSERT_TRUE(next.waitForStarted(10000));
    const QByteArray window = "[SingleInstance] Saying so in a window, with the file to remove: " + lock.toUtf8();
    ASSERT_TRUE(waitUntil([&] { return outputOf(next).contains(window); }, 30s)) << outputOf(next).toStdString();
    // A second of waiting for an answer, and the start of the process
    // around it.
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, SingleInstance::answerWaitMs);
    EXPECT_LT(elapsed, 8000);
    EXPECT_TRUE(outputOf(next).contains(QStringLiteral("[SingleInstance] Orva is already running (process %1) but did "
                                                       "not answer at %2")
                                            .arg(::getpid())
                                            .arg(inRuntimeFolder(kSocketName))
                                            .toUtf8()))
        << outputOf(next).toStdString();
    // The window waits for the person; the start has started nothing of its
    // own, and the lock is still the holder's.
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_TRUE(readFakeCalls(callsLog()).isEmpty());
    EXPECT_EQ(readWholeFile(lock).split('\n').value(0), QByteArray::number(::getpid()));
}

TEST_F(SingleInstanceTest, TwoStartsAtOnceOnALeftLockEndWithOneRunning)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(writeFile(inRuntimeFolder(kLockName), QByteArray::number(pidOfAnEndedProcess()) + "\norva\n"));
        QProcess& one = start();
        QProcess& other = start();
        ASSERT_TRUE(waitUntil([&] { return one.state() == QProcess::NotRunning || other.state() == QProcess::NotRunning; },
                              30s));
        QProcess& ended = one.state() == QProcess::NotRunning ? one : other;
        QProcess& running = &ended == &one ? other : one;
        EXPECT_EQ(ended.exitCode(), 0) << outputOf(ended).toStdString();
        EXPECT_TRUE(outputOf(ended).contains("[SingleInstance] Orva is already running: its window was raised"))
            << outputOf(ended).toStdString();
        ASSERT_TRUE(waitForOpeningCalls(round + 1)) << outputOf(running).toStdString();
        EXPECT_EQ(running.state(), QProcess::Running);
        EXPECT_EQ(fakeCallsOfKind(callsLog(), QStringLiteral("print")).size(), round + 1);
        EXPECT_EQ(readWholeFile(inRuntimeFolder(kLockName)).split('\n').value(0),
                  QByteArray::number(running.processId()));

        ::kill(pid_t(running.processId()), SIGTERM);
        ASSERT_TRUE(waitForEnd(running));
    }
}

// ---------------------------------------------------------------------------
// SingleInstance in this process.

class ClaimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString inFolder(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
};

struct HolderCase {
    const char* name;
    Reply reply;
    // A folder where the lock goes: the holder holds the one beside it.
    bool folderInTheWay;
    Claim expected;
    // The least time the claim takes: what it waits for an answer.
    int leastMs;
};

constexpr int kShortRaiseWaitMs = 2000;

class HolderTest : public ClaimTest, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(HolderTest, ALaterStartAsksTheHolderAndNamesItsLock)
{
    const HolderCase& c = GetParam();
    if (c.folderInTheWay) {
        ASSERT_TRUE(QDir().mkpath(inFolder(kLockName)));
    }
    const QString held = inFolder(c.folderInTheWay ? kLockBesideName : kLockName);
    const FakeHolder holder(held, inFolder(kSocketName), c.reply);

    SingleInstance later(folder_.path());
    QElapsedTimer clock;
    clock.start();
    const Claim claim = later.claim(SingleInstance::answerWaitMs, kShortRaiseWaitMs);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(claim, c.expected);
    EXPECT_EQ(later.heldLockPath(), held);
    EXPECT_GE(elapsed, c.leastMs);
    EXPECT_LT(elapsed, c.leastMs + 4000);
    if (c.reply != Reply::Never && c.reply != Reply::NoSocket) {
        EXPECT_EQ(holder.requests(), 1);
    }
    // Nothing taken by the later start.
    for (const QString& path : lockPathsIn(folder_.path()))
        EXPECT_EQ(lockIsHeld(path), path == held) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HolderTest,
    ::testing::Values(
        HolderCase{"AnsweringAndRaisingItsWindow", Reply::HeardThenRaised, false, Claim::Raised, 0},
        HolderCase{"OfAnEarlierVersionAnsweringOnceRaised", Reply::RaisedOnly, false, Claim::Raised, 0},
        HolderCase{"ListeningButNeverAnswering", Reply::Never, false, Claim::Unanswered, SingleInstance::answerWaitMs},
        HolderCase{"NotListening", Reply::NoSocket, false, Claim::Unanswered, SingleInstance::answerWaitMs},
        HolderCase{"AnsweringButNeverRaisingItsWindow", Reply::HeardOnly, false, Claim::Unanswered, kShortRaiseWaitMs},
        HolderCase{"BesideAFolderAnswering", Reply::HeardThenRaised, true, Claim::Raised, 0},
        HolderCase{"BesideAFolderNeverAnswering", Reply::Never, true, Claim::Unanswered, SingleInstance::answerWaitMs}),
    [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

struct RaceCase {
    const char* name;
    // What was left where the lock goes: an empty file, one naming a process
    // that has ended, or a folder.
    bool namingAnEndedProcess;
    bool folderInTheWay;
};

class RaceTest : public ClaimTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(RaceTest, ManyClaimsAtOnceEndWithOneFirst)
{
    const RaceCase& c = GetParam();
    constexpr int kClaims = 6;
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        if (c.folderInTheWay) {
            ASSERT_TRUE(QDir().mkpath(inFolder(kLockName)));
        } else {
            ASSERT_TRUE(writeFile(inFolder(kLockName), c.namingAnEndedProcess
                                                           ? QByteArray::number(pidOfAnEndedProcess()) + "\norva\n"
                                                           : QByteArray()));
        }
        std::latch go(kClaims);
        std::vector<std::unique_ptr<ClaimInThread>> claims;
        for (int i = 0; i < kClaims; ++i)
            claims.push_back(std::make_unique<ClaimInThread>(folder_.path(), &go));
        int first = 0;
        int raised = 0;
        for (const auto& claim : claims) {
            ASSERT_TRUE(claim->waitForOutcome());
            first += claim->outcome() == Claim::First;
            raised += claim->outcome() == Claim::Raised;
            EXPECT_EQ(claim->heldLockPath(), inFolder(c.folderInTheWay ? kLockBesideName : kLockName));
        }
        EXPECT_EQ(first, 1);
        EXPECT_EQ(raised, kClaims - 1);
        claims.clear();
        for (const QString& path : lockPathsIn(folder_.path()))
            EXPECT_FALSE(lockIsHeld(path)) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnALeftLock, RaceTest,
    ::testing::Values(RaceCase{"Empty", false, false}, RaceCase{"NamingAnEndedProcess", true, false},
                      RaceCase{"AFolderInTheWay", false, true}),
    [](const ::testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

TEST_F(ClaimTest, AnOrvaRunningBesideAFolderStaysTheRunningOneOnceTheFolderIsGone)
{
    ASSERT_TRUE(QDir().mkpath(inFolder(kLockName)));
    ClaimInThread running(folder_.path());
    ASSERT_TRUE(running.waitForOutcome());
    ASSERT_EQ(running.outcome(), Claim::First);
    ASSERT_EQ(running.heldLockPath(), inFolder(kLockBesideName));

    ASSERT_TRUE(QDir(inFolder(kLockName)).removeRecursively());
    SingleInstance later(folder_.path());
    EXPECT_EQ(later.claim(kWaitDeadlineMs, kWaitDeadlineMs), Claim::Raised);
    EXPECT_EQ(later.heldLockPath(), inFolder(kLockBesideName));
    EXPECT_FALSE(lockIsHeld(inFolder(kLockName)));
}

// ---------------------------------------------------------------------------
// The window.

bool hasHangul(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

TEST(UnansweredWindowTest, NamesTheFileToRemoveAsPlainText)
{
    // A folder whose name would be markup, were the text read as such.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.filePath(QStringLiteral("run <b>time</b> & co"));
    const QString lock = lockPathsIn(folder).constFirst();
    const QString sentence = QStringLiteral("Orva가 이미 실행 중이지만 응답하지 않아요. 실행 중인 Orva를 닫거나, 응답하지 "
                                            "않는 경우 다음 파일을 지운 뒤 다시 열어 주세요:");

    struct Shown {
        QString title, text, button;
        Qt::TextFormat format = Qt::AutoText;
        QString labelText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    std::optional<Shown> shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        look.stop();
        Shown seen;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().contains(sentence))
                seen.labelText = label->text();
        }
        if (QAbstractButton* button = box->button(QMessageBox::Ok))
            seen.button = button->text();
        shown = seen;
        std::filesystem::create_directories(ORVA_SINGLE_INSTANCE_PICTURES);
        EXPECT_TRUE(box->grab().save(QStringLiteral(ORVA_SINGLE_INSTANCE_PICTURES "/unanswered.png")));
        if (QAbstractButton* button = box->button(QMessageBox::Ok))
            button->click();
        else
            box->close();
    });
    look.start(20);
    // Should the window never be found, it is closed at the deadline.
    QTimer::singleShot(kWaitDeadline, &look, [&] {
        look.stop();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });

    showUnansweredWindow(lock);

    ASSERT_TRUE(shown.has_value()) << "no window was shown";
    EXPECT_EQ(shown->title, QStringLiteral("Orva"));
    EXPECT_EQ(shown->text, sentence + u'\n' + lock);
    EXPECT_EQ(shown->format, Qt::PlainText);
    EXPECT_EQ(shown->labelText, sentence + u'\n' + lock);
    EXPECT_EQ(shown->icon, QMessageBox::Warning);
    // Qt's own text on the button in Korean, as in the rest of the application.
    EXPECT_TRUE(hasHangul(shown->button)) << shown->button.toStdString();
}

} // namespace
} // namespace test
} // namespace orva

int main(int argc, char** argv)
{
    return orva::test::runGoogleTests<QApplication>(argc, argv);
}
