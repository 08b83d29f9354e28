// The system calls the pseudo-terminal's classes share: the error text the
// log uses, on one thread and on many at once, and what a real terminal's
// slave side says is unread.
#include "terminal/SystemCalls.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace orva {
namespace {

// What the C library says of `error`, asked on this thread alone.
std::string words(int error)
{
    return std::strerror(error);
}

TEST(ErrorText, TheNumberAndTheSystemsWordsForIt)
{
    struct Case {
        int error;
        std::string expected;
    };
    const Case cases[] = {
        {EINVAL, std::to_string(EINVAL) + " (Invalid argument)"},
        {ENOENT, std::to_string(ENOENT) + " (No such file or directory)"},
        {EAGAIN, std::to_string(EAGAIN) + " (" + words(EAGAIN) + ")"},
        // A number the system has no words for is still told apart.
        {123456, "123456 (" + words(123456) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(errorText(c.error), c.expected);
    }
    EXPECT_NE(words(123456).find("123456"), std::string::npos);
}

// Threads started together, each asking for its own numbers over and over:
// a buffer shared between them (strerror's, for numbers it has no constant
// words for) would hand one thread another's number.
TEST(ErrorText, EachThreadGetsItsOwnNumbersText)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    struct Numbers {
        int unknown;
        int known;
        std::string unknownText;
        std::string knownText;
    };
    const int known[kThreads] = {EINVAL, ENOENT, EAGAIN, EPERM, EIO, EBADF, ENOMEM, EACCES};
    std::vector<Numbers> numbers;
    for (int t = 0; t < kThreads; ++t) {
        const int unknown = 200000 + t;
        numbers.push_back({unknown, known[t], std::to_string(unknown) + " (" + words(unknown) + ")",
                           std::to_string(known[t]) + " (" + words(known[t]) + ")"});
    }
    std::latch start(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const Numbers& mine : numbers) {
        threads.emplace_back([&start, &wrong, &mine] {
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                if (errorText(mine.unknown) != mine.unknownText || errorText(mine.known) != mine.knownText)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A pseudo-terminal of the test's own: the master and its slave side,
// opened as LocalProcess opens it.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0) << errorText(errno);
        ASSERT_EQ(::grantpt(master), 0) << errorText(errno);
        ASSERT_EQ(::unlockpt(master), 0) << errorText(errno);
        char name[128];
        ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
        slave = openSlave(name);
        ASSERT_GE(slave, 0) << errorText(errno);
        // Not inherited, and a read finds nothing rather than waits.
        EXPECT_EQ(::fcntl(slave, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
        EXPECT_EQ(::fcntl(slave, F_GETFL) & O_NONBLOCK, O_NONBLOCK);
    }

    void TearDown() override
    {
        closeFd(slave);
        closeFd(master);
        EXPECT_EQ(slave, -1);
        EXPECT_EQ(master, -1);
    }

    void setLineMode(bool lines)
    {
        termios modes{};
        ASSERT_EQ(::tcgetattr(slave, &modes), 0);
        if (lines)
            modes.c_lflag |= ICANON;
        else
            modes.c_lflag &= ~ICANON;
        modes.c_lflag &= ~ECHO;
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
    }

    void type(const std::string& text)
    {
        ASSERT_EQ(::write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Waits (bounded) until the slave side says `bytes` are unread.
    bool unreadBecomes(std::size_t bytes)
    {
        const auto deadline = std::chrono::steady_clock::now() + test::kWaitDeadline;
        for (;;) {
            last = unreadInput(slave);
            if (last.bytes == bytes || std::chrono::steady_clock::now() >= deadline)
                return last.bytes == bytes;
            // Until what was typed reaches the slave's queue.
            pollfd readable{slave, POLLIN, 0};
            ::poll(&readable, 1, 10);
        }
    }

    int master = -1;
    int slave = -1;
    UnreadInput last;
};

TEST_F(Terminal, KeysAsTheyComeAreUnreadUntilRead)
{
    setLineMode(false);
    last = unreadInput(slave);
    EXPECT_EQ(last.bytes, 0u);
    EXPECT_TRUE(last.known);
    type("abc");
    ASSERT_TRUE(unreadBecomes(3)) << last.bytes;
    EXPECT_TRUE(last.known);
    EXPECT_EQ(last.failedCall, nullptr);
    EXPECT_EQ(queuedInput(slave), std::optional<std::size_t>(3));
    char buffer[8];
    ASSERT_EQ(::read(slave, buffer, sizeof buffer), 3);
    EXPECT_TRUE(unreadBecomes(0)) << last.bytes;
}

TEST_F(Terminal, WholeLinesAreUnreadWhileLinesAreCollected)
{
    setLineMode(true);
    type("ab");
    type("\n");
    ASSERT_TRUE(unreadBecomes(3)) << last.bytes;
    EXPECT_TRUE(last.known);
    ASSERT_EQ(::tcflush(slave, TCIFLUSH), 0);
    EXPECT_TRUE(unreadBecomes(0)) << last.bytes;
}

TEST(SystemCalls, AClosedDescriptorIsClosedOnce)
{
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int number = fd;
    closeFd(fd);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(::fcntl(number, F_GETFD), -1);
    // Nothing to close: the number is left alone.
    closeFd(fd);
    EXPECT_EQ(fd, -1);
}

TEST(SystemCalls, ASlaveThatIsNotThereIsNotOpened)
{
    errno = 0;
    EXPECT_EQ(openSlave("/dev/pts/no-such-terminal"), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(queuedInput(-1).has_value());
    EXPECT_EQ(errno, EBADF);
}

} // namespace
} // namespace orva
