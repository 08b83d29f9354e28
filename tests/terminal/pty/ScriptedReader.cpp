// A program that reads its terminal as a test tells it to, standing in for
// claude in the input guard's tests:
//
//   orva_pty_scripted_reader LOG COUNT THEN
//
// It turns the terminal raw (keys as they come, no echo, no signals from
// keys, as claude does), prints "reader ready", reads exactly COUNT bytes
// (never more: what follows stays unread on the terminal), appending each
// read to the file LOG at once, prints "reader read COUNT", and then:
//   tstp     puts the terminal back as it found it (whole lines) and stops
//            itself with SIGTSTP, as claude does on Ctrl+Z;
//   stop     stops itself with SIGSTOP, still raw;
//   exit     puts the terminal back and exits, as claude does on /exit;
//   kill     kills itself with SIGKILL, still raw;
//   linger   puts the terminal back, reads nothing until SIGUSR1, exits;
//   pause    reads nothing until SIGUSR1, then reads on (raw) for good;
//   read     reads on for good;
//   trickle  reads on for good, at most 256 bytes at a time, a millisecond
//            apart (a reader that drains slowly);
//   chatter  prints "tick N" every 20 ms while it reads on, 25 times, then
//            "chatter done", and exits at SIGUSR1.
// Once continued after a stop, it turns the terminal raw again and reads on.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_go = 0;
termios g_saved {};
int g_log = -1;

void onGo(int)
{
    g_go = 1;
}

void say(const std::string& text)
{
    const std::string line = text + "\r\n";
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
}

void makeRaw()
{
    termios raw = g_saved;
    ::cfmakeraw(&raw);
    // Output as the terminal had it, so that its lines stay lines.
    raw.c_oflag = g_saved.c_oflag;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void putBack()
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

// One read of at most `most` bytes, logged; 0 at the end of input.
ssize_t readSome(std::size_t most)
{
    char buffer[4096];
    if (most > sizeof buffer)
        most = sizeof buffer;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, most);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0) {
            [[maybe_unused]] const ssize_t w = ::write(g_log, buffer, static_cast<std::size_t>(n));
        }
        return n;
    }
}

void readForGood(std::size_t chunk, bool slowly)
{
    for (;;) {
        if (readSome(chunk) <= 0)
            std::exit(0);
        if (slowly) {
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

void waitForGo()
{
    sigset_t none;
    sigemptyset(&none);
    while (!g_go)
        ::sigsuspend(&none);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LOG COUNT THEN\n", argv[0]);
        return 2;
    }
    g_log = ::open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const long count = std::atol(argv[2]);
    const std::string then = argv[3];
    if (g_log < 0 || count < 0 || ::tcgetattr(STDIN_FILENO, &g_saved) != 0)
        return 2;
    struct sigaction go {};
    go.sa_handler = onGo;
    ::sigaction(SIGUSR1, &go, nullptr);
    // Raw again once continued after a stop.
    struct sigaction continued {};
    continued.sa_handler = [](int) { makeRaw(); };
    continued.sa_flags = SA_RESTART;
    ::sigaction(SIGCONT, &continued, nullptr);
    makeRaw();
    say("reader ready");
    long got = 0;
    while (got < count) {
        const ssize_t n = readSome(static_cast<std::size_t>(count - got));
        if (n <= 0)
            return 1;
        got += n;
    }
    say("reader read " + std::to_string(got));
    if (then == "tstp") {
        putBack();
        ::raise(SIGTSTP);
    } else if (then == "stop") {
        ::raise(SIGSTOP);
    } else if (then == "exit") {
        putBack();
        return 0;
    } else if (then == "kill") {
        ::raise(SIGKILL);
    } else if (then == "linger") {
        putBack();
        waitForGo();
        return 0;
    } else if (then == "pause") {
        waitForGo();
    } else if (then == "chatter") {
        for (int tick = 1; tick <= 25; ++tick) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (::poll(&in, 1, 20) > 0 && readSome(4096) <= 0)
                return 0;
            say("tick " + std::to_string(tick));
        }
        say("chatter done");
        while (!g_go) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (::poll(&in, 1, -1) > 0 && readSome(4096) <= 0)
                return 0;
        }
        return 0;
    }
    readForGood(then == "trickle" ? 256 : 4096, then == "trickle");
}
