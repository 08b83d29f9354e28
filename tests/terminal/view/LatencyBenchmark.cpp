// Typing latency: a key event into a window that shows the terminal item with
// /bin/sh on a real pseudo-terminal, to the frame that shows the echoed glyph.
// Not run by ctest.
//
//   orva_terminal_latency_benchmark [--keys N] [--cols C --rows R]
//   orva_terminal_latency_benchmark --window [--cols C --rows R] [--trace FILE]
//   orva_terminal_latency_benchmark --plain-window
//
// The first form types N keys (50) one at a time, each after the last one's
// frame and a pause, and prints the median and 90th percentile of the time
// from the key event to the frame (the window's frameSwapped after the glyph
// reached the emulator), split into its legs: the key to its byte written to
// the terminal, the write to the echo's read on the reader thread, the read
// to the echo fed to the emulator on the main thread, the feed to the start
// of the frame, the frame itself (synchronize, render, flush). Then the
// processor time per key, by thread, over the whole typing (each letter and
// the Backspace that erases it are two keys; --keys 1000 for a steady
// figure). Three
// baselines run before it on a shell of their own: the echo through a bare
// pseudo-terminal read in this thread (the kernel and the shell alone), the
// same read on a thread of its own and handed to the main loop (what a reader
// thread adds), and through the terminal's process object to the main loop
// (its writing, its reader thread and its hand-over).
//
// The second form only shows the window, prints its X window id and runs until
// the shell ends, so that a probe outside (an X display's own key events and
// pixels) measures it like any other terminal window. With --trace it writes
// to FILE, as it ends, when each key event reached the window and, for each
// frame, when it started, was synchronized, rendered and swapped, when output
// was last fed before it,
// and when the terminal was last written and read (seconds of the steady
// clock, CLOCK_MONOTONIC, as the probe's own times are): set beside the
// probe's, they split a key's time from outside into its legs. The third shows the
// floor of any window made with this Qt on this display: the simplest Qt
// client that echoes a key through a pseudo-terminal (a raster window, no
// scene graph, no emulator, the shell read on the main thread and every
// echo painted at once), measured by the same probe.
//
// It runs on the platform Qt picks: QT_QPA_PLATFORM=offscreen, or an X display
// (xvfb-run) with QT_QUICK_BACKEND=software or OpenGL.

#include "terminal/LocalProcess.h"
#include "terminal/LocalProcessTerminalView.h"
#include "TypingProbe.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPainter>
#include <QRasterWindow>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using orva::testing::LatencyClock;
using orva::testing::millisecondsBetween;
using orva::testing::pauseBetweenKeys;
using orva::testing::percentile;
using orva::testing::runFor;
using orva::testing::runUntil;
using Clock = LatencyClock;

// Log lines of the terminal (one per key sent) go to the null device; the
// results to what standard output was.
FILE* results = stdout;

void quietLogs()
{
    const int kept = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept < 0 || null < 0)
        return;
    std::fflush(stdout);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
    results = ::fdopen(kept, "w");
}

std::vector<std::string> shellEnvironment(const QTemporaryDir& home)
{
    return {"HOME=" + home.path().toStdString(), "PS1=$ ", "ENV=/dev/null"};
}

// ---- Baselines 1 and 2: a bare pseudo-terminal, read in this thread or on one of its own ----

// /bin/sh on a pseudo-terminal of its own: its master, and the shell's pid
// (-1, and no master, when it could not start).
struct BareShell {
    int master = -1;
    pid_t pid = -1;
};

void endBareShell(const BareShell& shell);

BareShell startBareShell(const QTemporaryDir& home)
{
    BareShell shell;
    shell.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (shell.master < 0 || ::grantpt(shell.master) != 0 || ::unlockpt(shell.master) != 0
        || ::ptsname_r(shell.master, name, sizeof name) != 0) {
        endBareShell(shell);
        return BareShell{};
    }
    std::vector<std::string> env = shellEnvironment(home);
    env.push_back("TERM=xterm-256color");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    shell.pid = ::fork();
    if (shell.pid == 0) {
        ::setsid();
        const int slave = ::open(name, O_RDWR);
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        char sh[] = "/bin/sh";
        char* argv[] = {sh, nullptr};
        ::execve(sh, argv, envp.data());
        ::_exit(127);
    }
    if (shell.pid < 0) {
        endBareShell(shell);
        return BareShell{};
    }
    return shell;
}

void endBareShell(const BareShell& shell)
{
    if (shell.pid > 0) {
        ::kill(shell.pid, SIGKILL);
        ::waitpid(shell.pid, nullptr, 0);
    }
    if (shell.master >= 0)
        ::close(shell.master);
}

// Whether something could be read within the time.
bool readMaster(int master, int timeoutMs)
{
    char buffer[4096];
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return false;
    return ::read(master, buffer, sizeof buffer) > 0;
}

std::vector<double> barePtyEcho(int keys, const QTemporaryDir& home)
{
    std::vector<double> times;
    const BareShell shell = startBareShell(home);
    if (shell.pid <= 0)
        return times;
    const int master = shell.master;
    // The prompt, then whatever else the shell prints at start.
    readMaster(master, 5000);
    while (readMaster(master, 100)) {
    }
    for (int i = 0; i < keys; ++i) {
        const char key = 'a';
        const auto t0 = Clock::now();
        if (::write(master, &key, 1) != 1 || !readMaster(master, 2000))
            break;
        times.push_back(millisecondsBetween(t0, Clock::now()));
        const char erase = '\x7f';
        [[maybe_unused]] const ssize_t n = ::write(master, &erase, 1);
        readMaster(master, 2000);
        ::usleep(static_cast<useconds_t>(pauseBetweenKeys()) * 1000);
        while (readMaster(master, 0)) {
        }
    }
    endBareShell(shell);
    return times;
}

// The key written in this thread, the echo read on a thread of its own and
// handed to the main loop: the hop the terminal's reader adds, without the
// emulator.
std::vector<double> threadReadEcho(int keys, const QTemporaryDir& home)
{
    std::vector<double> times;
    const BareShell shell = startBareShell(home);
    if (shell.pid <= 0)
        return times;
    std::size_t bytes = 0;
    Clock::time_point last;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        char buffer[4096];
        while (!stop) {
            pollfd fd{shell.master, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(shell.master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&bytes, &last, n] {
                    bytes += static_cast<std::size_t>(n);
                    last = Clock::now();
                },
                Qt::QueuedConnection);
        }
    });
    if (runUntil([&] { return bytes > 0; }, 5000)) {
        runFor(200);
        for (int i = 0; i < keys; ++i) {
            const std::size_t before = bytes;
            const char key = 'a';
            const auto t0 = Clock::now();
            if (::write(shell.master, &key, 1) != 1 || !runUntil([&] { return bytes > before; }, 2000))
                break;
            times.push_back(millisecondsBetween(t0, last));
            const std::size_t erased = bytes;
            const char erase = '\x7f';
            [[maybe_unused]] const ssize_t n = ::write(shell.master, &erase, 1);
            runUntil([&] { return bytes > erased; }, 2000);
            runFor(pauseBetweenKeys());
        }
    }
    stop = true;
    reader.join();
    // Hand-overs still queued count into this function's counters: delivered now.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    endBareShell(shell);
    return times;
}

// ---- Baseline 3: the process object, bytes counted on the main loop ----

std::vector<double> processEcho(int keys, const QTemporaryDir& home)
{
    struct Counter : orva::LocalProcessDelegate {
        std::size_t bytes = 0;
        Clock::time_point last;
        void processTerminated(std::optional<std::int32_t>) override {}
        void dataReceived(std::span<const std::uint8_t> data) override
        {
            bytes += data.size();
            last = Clock::now();
        }
        orva::WindowSize getWindowSize() override { return {24, 80, 0, 0}; }
    } counter;
    orva::LocalProcess process([](std::function<void()> job) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
    });
    process.setDelegate(&counter);
    process.startProcess("/bin/sh", {}, shellEnvironment(home));
    std::vector<double> times;
    if (!runUntil([&] { return counter.bytes > 0; }, 5000))
        return times;
    runFor(200);
    for (int i = 0; i < keys; ++i) {
        const std::size_t before = counter.bytes;
        const auto t0 = Clock::now();
        process.send(std::string_view("a"));
        if (!runUntil([&] { return counter.bytes > before; }, 2000))
            break;
        times.push_back(millisecondsBetween(t0, counter.last));
        const std::size_t erased = counter.bytes;
        process.send(std::string_view("\x7f"));
        runUntil([&] { return counter.bytes > erased; }, 2000);
        runFor(pauseBetweenKeys());
    }
    process.setDelegate(nullptr);
    process.terminate();
    return times;
}

// ---- Processor time by thread ----

struct ThreadTime {
    std::string name;
    std::int64_t ns = 0;
};

// This process's threads now: their names and processor time so far (the
// first field of schedstat, in nanoseconds), by thread id.
std::map<int, ThreadTime> threadTimes()
{
    std::map<int, ThreadTime> times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue;
        ThreadTime t;
        t.name = comm.readAll().trimmed().toStdString();
        t.ns = schedstat.readAll().split(' ').value(0).toLongLong();
        times[tid.toInt()] = t;
    }
    return times;
}

// Processor time between two looks, by thread name (threads of one name added
// up; a thread that came or went counts from its first look or to its last).
std::vector<std::pair<std::string, double>> cpuByThread(const std::map<int, ThreadTime>& before,
                                                         const std::map<int, ThreadTime>& after)
{
    std::map<std::string, std::int64_t> byName;
    for (const auto& [tid, t] : after) {
        const auto was = before.find(tid);
        byName[t.name] += t.ns - (was == before.end() ? 0 : was->second.ns);
    }
    std::vector<std::pair<std::string, double>> rows;
    for (const auto& [name, ns] : byName)
        rows.emplace_back(name, static_cast<double>(ns) / 1e6);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return rows;
}

// ---- The window ----

struct Window {
    QQuickWindow window;
    orva::LocalProcessTerminalView* view = nullptr;
};

// The window that holds a grid of cols x rows cells of this view's font, with
// its scroll bar.
QSize gridWindowSize(const orva::TerminalRendererView& view, int cols, int rows)
{
    return QSize(static_cast<int>(std::ceil(view.cellWidth() * cols + orva::TerminalRendererView::scrollerWidth)),
                 static_cast<int>(std::ceil(view.cellHeight() * rows)));
}

void buildWindow(Window& w, int cols, int rows)
{
    w.view = new orva::LocalProcessTerminalView(cols, rows, w.window.contentItem());
    const QSize size = gridWindowSize(*w.view, cols, rows);
    w.window.resize(size);
    w.view->setSize(QSizeF(size));
    w.window.setTitle(QStringLiteral("orva-latency"));
    w.window.setColor(Qt::black);
    w.window.show();
    w.view->forceActiveFocus();
    w.window.requestActivate();
}

int runKeys(int keys, int cols, int rows)
{
    QTemporaryDir home;
    std::fprintf(results, "bare pseudo-terminal echo (kernel and shell, read in this thread)...\n");
    std::fflush(results);
    const std::vector<double> bare = barePtyEcho(keys, home);
    std::fprintf(results, "echo read on a thread of its own, handed to the main loop...\n");
    std::fflush(results);
    const std::vector<double> threadRead = threadReadEcho(keys, home);
    std::fprintf(results, "echo through the process object to the main loop...\n");
    std::fflush(results);
    const std::vector<double> process = processEcho(keys, home);

    Window w;
    buildWindow(w, cols, rows);
    orva::LocalProcessTerminalView* view = w.view;
    view->startProcess("/bin/sh", {}, shellEnvironment(home));
    const orva::Buffer& buffer = view->terminal().buffer();
    if (!runUntil([&] { return buffer.x > 0; }, 10000) || !runUntil([&] { return w.window.isExposed(); }, 10000)) {
        std::fprintf(results, "no prompt or no window\n");
        return 1;
    }
    runFor(300);

    const std::map<int, ThreadTime> cpuBefore = threadTimes();
    const orva::testing::Typing typing = orva::testing::typeKeys(w.window, *view, keys, &view->process());
    const std::map<int, ThreadTime> cpuAfter = threadTimes();
    view->terminate();

    const std::vector<double> total = typing.leg(&orva::testing::TypedKey::total);
    const QString backend = QQuickWindow::sceneGraphBackend().isEmpty() ? QStringLiteral("default (rhi)")
                                                                         : QQuickWindow::sceneGraphBackend();
    std::fprintf(results, "\nTyping latency, %s platform, %s scene graph, %dx%d grid, %zu of %d keys (ms)\n\n",
                 qPrintable(QGuiApplication::platformName()), qPrintable(backend), cols, rows, typing.keys.size(), keys);
    std::fprintf(results, "| leg | median | 90th percentile |\n|---|---|---|\n");
    auto row = [](const char* name, const std::vector<double>& v) {
        std::fprintf(results, "| %s | %.2f | %.2f |\n", name, percentile(v, 0.5), percentile(v, 0.9));
    };
    row("bare pseudo-terminal: byte written to echo read (kernel and shell)", bare);
    row("reader thread: byte written to echo on the main loop (kernel, shell, one hand-over)", threadRead);
    row("process object: byte sent to echo on the main loop", process);
    row("view: key event to the byte written to the terminal", typing.leg(&orva::testing::TypedKey::toWrite));
    row("view: written to the echo read on the reader thread", typing.leg(&orva::testing::TypedKey::toRead));
    row("view: read to the echo fed to the emulator on the main thread",
        typing.leg(&orva::testing::TypedKey::readToFed));
    row("view: key event to the echo fed to the emulator", typing.leg(&orva::testing::TypedKey::toFed));
    row("view: fed to the start of the frame", typing.leg(&orva::testing::TypedKey::toFrame));
    row("view: the frame (synchronize, render, flush)", typing.leg(&orva::testing::TypedKey::frame));
    row("**view: key event to the frame that shows the glyph**", total);
    std::fprintf(results, "\n25th percentile of the whole: %.2f ms\n", percentile(total, 0.25));
    std::fprintf(results, "frames drawn while typing: %d for %zu keys and their erasures\n", typing.frames,
                 typing.keys.size());
    // Every letter typed and the Backspace that erased it, missed ones too.
    const double typed = 2.0 * keys;
    std::fprintf(results, "\nProcessor time per key, by thread (ms; %d letters and their erasures, %.0f keys)\n\n",
                 keys, typed);
    std::fprintf(results, "| thread | ms per key |\n|---|---|\n");
    double all = 0;
    for (const auto& [name, ms] : cpuByThread(cpuBefore, cpuAfter)) {
        all += ms;
        if (ms / typed >= 0.0005)
            std::fprintf(results, "| %s | %.3f |\n", name.c_str(), ms / typed);
    }
    std::fprintf(results, "| **all** | **%.3f** |\n", all / typed);
    std::fflush(results);
    return typing.keys.empty() ? 1 : 0;
}

// Seconds of the steady clock.
double steadySeconds(Clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}
double steadySeconds(std::int64_t ns)
{
    return static_cast<double>(ns) / 1e9;
}

// What --trace records, in memory until the window ends.
class WindowTrace : public QObject {
public:
    WindowTrace(QQuickWindow& window, orva::LocalProcessTerminalView& view) : m_view(view)
    {
        window.installEventFilter(this);
        connect(&view, &orva::LocalProcessTerminalView::outputArrived, this, [this] { m_fed = Clock::now(); });
        connect(
            &window, &QQuickWindow::beforeSynchronizing, this,
            [this] {
                std::lock_guard lock(m_mutex);
                const orva::LocalProcess::IoTimes io = m_view.process().ioTimes();
                m_lines.push_back("frame " + number(steadySeconds(Clock::now())) + " fed " + number(steadySeconds(m_fed)) +
                                  " written " + number(steadySeconds(io.written)) + " read " + number(steadySeconds(io.read)));
            },
            Qt::DirectConnection);
        // The frame's steps: synchronized (the item's pixels painted and
        // handed over), rendered (the window's pixels), swapped (flushed).
        const std::pair<void (QQuickWindow::*)(), const char*> steps[] = {
            {&QQuickWindow::afterSynchronizing, "synchronized "},
            {&QQuickWindow::afterRendering, "rendered "},
            {&QQuickWindow::frameSwapped, "swapped "},
        };
        for (const auto& [signal, name] : steps) {
            connect(
                &window, signal, this,
                [this, label = name] {
                    std::lock_guard lock(m_mutex);
                    m_lines.push_back(label + number(steadySeconds(Clock::now())));
                },
                Qt::DirectConnection);
        }
    }
    bool write(const char* path)
    {
        std::lock_guard lock(m_mutex);
        FILE* file = std::fopen(path, "w");
        if (!file)
            return false;
        for (const std::string& line : m_lines)
            std::fprintf(file, "%s\n", line.c_str());
        return std::fclose(file) == 0;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back("key " + number(steadySeconds(Clock::now())));
        }
        return false;
    }

private:
    static std::string number(double seconds)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.6f", seconds);
        return text;
    }
    orva::LocalProcessTerminalView& m_view;
    Clock::time_point m_fed;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

int runWindow(int cols, int rows, const char* tracePath)
{
    QTemporaryDir home;
    Window w;
    buildWindow(w, cols, rows);
    std::optional<WindowTrace> trace;
    if (tracePath)
        trace.emplace(w.window, *w.view);
    QObject::connect(w.view, &orva::LocalProcessTerminalView::processExited, qApp, &QCoreApplication::quit);
    w.view->startProcess("/bin/sh", {}, shellEnvironment(home));
    runUntil([&] { return w.window.isExposed() && w.view->terminal().buffer().x > 0; }, 10000);
    std::fprintf(results, "window 0x%llx\n", static_cast<unsigned long long>(w.window.winId()));
    std::fflush(results);
    const int status = QGuiApplication::exec();
    if (trace && !trace->write(tracePath))
        std::fprintf(stderr, "could not write %s\n", tracePath);
    return status;
}

// The floor: /bin/sh's echo shown by a window that draws the lines it read,
// each change flushed as the rows it touched (as the terminal item does).
class PlainEchoWindow : public QRasterWindow {
public:
    explicit PlainEchoWindow(int master) : m_master(master), m_lines(1)
    {
        m_font.setFamily(QStringLiteral("DejaVu Sans Mono"));
        m_font.setPixelSize(13);
    }
    void append(const QByteArray& bytes)
    {
        const int firstRow = static_cast<int>(m_lines.size()) - 1;
        for (const QChar c : QString::fromUtf8(bytes)) {
            if (c == u'\n')
                m_lines.emplace_back();
            else if (c == u'\b' && !m_lines.back().isEmpty())
                m_lines.back().chop(1);
            else if (c.isPrint())
                m_lines.back() += c;
        }
        const int lineHeight = QFontMetrics(m_font).height();
        update(QRect(0, firstRow * lineHeight, width(), (static_cast<int>(m_lines.size()) - firstRow) * lineHeight));
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QByteArray bytes = event->text().toUtf8();
        if (!bytes.isEmpty())
            [[maybe_unused]] const ssize_t n = ::write(m_master, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.setFont(m_font);
        const QFontMetrics metrics(m_font);
        for (std::size_t row = 0; row < m_lines.size(); ++row) {
            const int top = static_cast<int>(row) * metrics.height();
            if (top + metrics.height() > event->rect().top() && top <= event->rect().bottom())
                painter.drawText(0, top + metrics.ascent(), m_lines[row]);
        }
    }

private:
    int m_master;
    QFont m_font;
    std::vector<QString> m_lines;
};

int runPlainWindow(int cols, int rows)
{
    QTemporaryDir home;
    const BareShell shell = startBareShell(home);
    if (shell.pid <= 0)
        return 1;
    PlainEchoWindow window(shell.master);
    // The size of the terminal item's window for the same grid.
    const orva::TerminalRendererView probe;
    window.resize(gridWindowSize(probe, cols, rows));
    window.setTitle(QStringLiteral("orva-latency-plain"));
    QSocketNotifier output(shell.master, QSocketNotifier::Read);
    QObject::connect(&output, &QSocketNotifier::activated, qApp, [&] {
        char buffer[4096];
        const ssize_t n = ::read(shell.master, buffer, sizeof buffer);
        if (n <= 0) {
            output.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        window.append(QByteArray(buffer, static_cast<qsizetype>(n)));
    });
    window.show();
    runUntil([&] { return window.isExposed(); }, 10000);
    std::fprintf(results, "window 0x%llx\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(results);
    const int status = QGuiApplication::exec();
    endBareShell(shell);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The terminal's windows are prepared as the application prepares its
    // own; the plain Qt window stays Qt's as it comes.
    if (std::none_of(argv + 1, argv + argc, [](const char* a) { return std::strcmp(a, "--plain-window") == 0; }))
        orva::TerminalRendererView::prepareWindowSystem();
    QGuiApplication app(argc, argv);
    quietLogs();
    int keys = 50;
    int cols = 80;
    int rows = 24;
    bool window = false;
    bool plainWindow = false;
    const char* tracePath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            window = true;
        else if (std::strcmp(argv[i], "--plain-window") == 0)
            plainWindow = true;
        else if (std::strcmp(argv[i], "--trace") == 0 && i + 1 < argc)
            tracePath = argv[++i];
        else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc)
            keys = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--cols") == 0 && i + 1 < argc)
            cols = std::max(20, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = std::max(5, std::atoi(argv[++i]));
    }
    // A SIGTERM ends the window form like its shell's end does.
    static int quitPipe[2];
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        ::signal(SIGTERM, [](int) { [[maybe_unused]] const ssize_t n = ::write(quitPipe[1], "q", 1); });
        auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    }
    if (plainWindow)
        return runPlainWindow(cols, rows);
    return window ? runWindow(cols, rows, tracePath) : runKeys(keys, cols, rows);
}
