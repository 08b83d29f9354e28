// Benchmarks of the whole application, driven through its own start
// (orva::configureApplication, orva::loadMainWindow) on a temporary machine:
// a temporary HOME and XDG folders, the fake `claude` and fake shell first in
// PATH, and a real /bin/zsh in the work screen's terminal. Built, not run by
// ctest; run it by hand:
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/tests/app/bench/orva_app_benchmark
//
// Options: --runs N (start-up runs, 7), --seconds S (each idle measurement,
// 10), --work-idle-seconds S (the work screen with claude waiting at its
// prompt, --seconds), --settle S (wait after reaching a screen, 3),
// --megabytes N (terminal throughput, 50), --floods N (runs of the repeat
// flood, 5), --keys N (keys typed into the terminal, 50).
//
// It prints one table:
// - process start to the first frame of the first screen, measured in a child
//   process of this program from its own start time (/proc/self/stat) to the
//   window's first frameSwapped, with the points on the way;
// - CPU of this process (all its threads) over S seconds on each screen,
//   reached by setting the root model's phase, with the frames drawn and every
//   animation or repeating timer still running at the end, with its place in
//   the QML and whether anything of it is on screen;
// - resident memory on the work screen after 10,000 lines through the
//   terminal;
// - N MiB written by `cat` through the pseudo-terminal, the emulator and the
//   work screen's terminal view, with the frames drawn meanwhile and the
//   longest turn of the main loop;
// - 140 KiB of `CSI 9999 b` through the same view, several times, with the
//   longest turn of the main loop of each;
// - keys typed into that terminal's zsh, each from its key event to the frame
//   that shows its echo.

#include "app/AppStart.h"
#include "app/QuickRenderer.h"
#include "app/bench/BenchMachine.h"
#include "fakes/FakeCalls.h"
#include "platform/AppContext.h"
#include "platform/UserDefaults.h"
#include "terminal/LocalProcessTerminalView.h"
#include "terminal/core/Buffer.h"
#include "terminal/core/ScreenText.h"
#include "terminal/view/TypingProbe.h"
#include "workflow/ChatViewModel.h"
#include "workflow/ContentViewModel.h"
#include "workflow/ProjectGuidingViewModel.h"
#include "workflow/WorkViewModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlError>
#include <QQmlInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

using namespace orva;
using namespace orva::bench;

constexpr char kChildFlag[] = "--first-frame-child";
// The work screen's terminal panel when the screen is not built: 700 px wide,
// the window's height less the panel's header.
constexpr qreal kPanelWidth = 700;
constexpr qreal kPanelHeaderHeight = 41;
constexpr int kMemoryLines = 10000;
constexpr int kFloodRuns = 3;
// Bytes of `CSI 9999 b` (repeat the last character) sent in one go.
constexpr int kRepeatFloodBytes = 140 * 1024;

// ---- Clocks and the process's own figures ----

double bootSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// When this process started, in seconds since boot (the clock of CLOCK_BOOTTIME).
double processStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces): the first is the
    // state (field 3), the start time is field 22.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return 0;
    return fields[19].toDouble() / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The mappings that hold the most resident memory, for the log.
void printLargestMappings(const char* when)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QHash<QByteArray, double> kib;
    QByteArray name;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields[0].contains('-') && !fields[0].endsWith(':')) {
            name = fields.size() > 5 ? fields[5] : QByteArray("[anonymous]");
        } else if (line.startsWith("Rss:")) {
            kib[name] += line.mid(4).trimmed().split(' ').value(0).toDouble();
        }
    }
    QList<QPair<double, QByteArray>> sorted;
    for (auto it = kib.cbegin(); it != kib.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "  resident memory %s, largest mappings:", when);
    for (int i = 0; i < std::min<qsizetype>(6, sorted.size()); ++i)
        std::fprintf(stderr, " %s %.1f MiB;", sorted[i].second.constData(), sorted[i].first / 1024);
    std::fprintf(stderr, "\n");
}

// ---- The temporary machine ----

// Folders and the environment of a machine nobody has used Orva on, with the
// fakes first in PATH. Children inherit it. A prompt call of `claude` waits
// for the seconds the delay file names, so a screen can be measured while it
// waits for a reply. (The fake's own delay variable cannot change once the
// claude service has taken its environment.)
void installEnvironment(const QString& root)
{
    bench::installEnvironment(root, QStringLiteral("d=$(cat '%1' 2>/dev/null); [ -n \"$d\" ] && sleep \"$d\"")
                                        .arg(bench::rootFolder(root, "claude.delay")));
}

// Seconds every later prompt call of `claude` waits before it runs; 0 for none.
void setClaudeDelay(int seconds)
{
    QFile file(bench::rootFolder("claude.delay"));
    if (file.open(QIODevice::WriteOnly))
        file.write(seconds > 0 ? QByteArray::number(seconds) : QByteArray());
}

// ---- Start-up, in a child process ----

int firstFrameChild(int argc, char** argv)
{
    const double started = processStartSeconds();
    const double atMain = bootSeconds();
    QApplication app(argc, argv);
    const double atApplication = bootSeconds();
    installContext();
    orva::configureApplication();
    const double atConfigured = bootSeconds();
    QQmlApplicationEngine engine;
    if (!orva::loadMainWindow(engine))
        return 2;
    const double atLoaded = bootSeconds();
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 2;
    std::atomic<bool> seen {false};
    std::atomic<double> atFrame {0};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (seen.exchange(true))
                return;
            atFrame = bootSeconds();
            QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(3); });
    const int code = app.exec();
    if (code != 0)
        return code;
    std::printf("first-frame %.4f %.4f %.4f %.4f %.4f\n", atMain - started, atApplication - started,
                atConfigured - started, atLoaded - started, atFrame.load() - started);
    std::fflush(stdout);
    return 0;
}

struct StartRun {
    double main = 0, application = 0, configured = 0, loaded = 0, frame = 0;
};

std::optional<StartRun> runStartChild(const QString& program, QString& error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, {QString::fromLatin1(kChildFlag)});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        error = QStringLiteral("child failed (%1): %2").arg(child.exitCode()).arg(QString::fromUtf8(child.readAllStandardError().right(400)));
        return std::nullopt;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("first-frame "))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 6)
            break;
        return StartRun {f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[5].toDouble()};
    }
    error = QStringLiteral("child printed no first frame");
    return std::nullopt;
}

// ---- What still runs: animations and repeating timers ----

struct Runner {
    QString kind;     // the C++ type
    QString where;    // file:line of its declaration
    bool shown = false; // its item is visible with some opacity
};

// Every object of the window's tree: QObject children and visual children.
void collectObjects(QObject* object, QSet<QObject*>& seen, QList<QObject*>& out)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    out.append(object);
    for (QObject* child : object->children())
        collectObjects(child, seen, out);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            collectObjects(child, seen, out);
    }
}

QQuickItem* owningItem(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(o))
            return item;
    }
    return nullptr;
}

bool isShown(QQuickItem* item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (i->opacity() <= 0)
            return false;
    }
    return true;
}

// The QML file and line an object was declared at, asked of the engine.
QString declarationOf(QQmlEngine& engine, QObject* object)
{
    QString where;
    auto connection = QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError>& errors) {
        if (!errors.isEmpty())
            where = QStringLiteral("%1:%2").arg(errors.first().url().fileName()).arg(errors.first().line());
    });
    const bool printing = engine.outputWarningsToStandardError();
    engine.setOutputWarningsToStandardError(false);
    qmlInfo(object) << "still running";
    engine.setOutputWarningsToStandardError(printing);
    QObject::disconnect(connection);
    if (where.isEmpty()) {
        if (QQmlContext* context = qmlContext(object))
            where = context->baseUrl().fileName();
    }
    return where;
}

QList<Runner> runningNow(QQuickWindow* window, QQmlEngine& engine)
{
    QSet<QObject*> seen;
    QList<QObject*> objects;
    collectObjects(window, seen, objects);
    collectObjects(window->contentItem(), seen, objects);
    QList<Runner> result;
    for (QObject* object : objects) {
        const bool animation = object->inherits("QQuickAbstractAnimation");
        const bool timer = object->inherits("QQmlTimer");
        if (!animation && !timer)
            continue;
        if (animation && object->parent() && object->parent()->inherits("QQuickAnimationGroup"))
            continue; // the group stands for it
        if (!object->property("running").toBool())
            continue;
        if (timer && !object->property("repeat").toBool())
            continue;
        QString kind = QString::fromLatin1(object->metaObject()->className());
        kind = kind.section(QLatin1String("_QML"), 0, 0);
        if (kind.startsWith(QLatin1String("QQuick")))
            kind = kind.mid(6);
        else if (kind.startsWith(QLatin1String("QQml")))
            kind = kind.mid(4);
        result.append(Runner {kind, declarationOf(engine, object), isShown(owningItem(object))});
    }
    return result;
}

QString describe(const QList<Runner>& runners)
{
    if (runners.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (const Runner& r : runners)
        parts << QStringLiteral("%1 %2%3").arg(r.kind, r.where, r.shown ? QString() : QStringLiteral(" (HIDDEN)"));
    return parts.join(QStringLiteral("; "));
}

// ---- The window ----

struct Window {
    QQmlApplicationEngine* engine = nullptr;
    QQuickWindow* window = nullptr;
    ContentViewModel* model = nullptr;
    QQuickItem* contentView = nullptr;
    std::atomic<int> frames {0};

    QQuickItem* screen() const { return contentView->property("screen").value<QQuickItem*>(); }
};

struct IdleRow {
    QString screen;
    QString state;
    double cpuPercent = -1;
    double framesPerSecond = 0;
    QString running;
    QString note;
};

IdleRow measureIdle(Window& w, const QString& screen, const QString& state, int seconds)
{
    IdleRow row;
    row.screen = screen;
    row.state = state;
    // What runs is looked at before and after, not during, the measurement.
    QList<Runner> runners = runningNow(w.window, *w.engine);
    const int frames0 = w.frames;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    idleFor(seconds * 1000);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    row.cpuPercent = 100.0 * (cpuSeconds() - cpu0) / elapsed;
    row.framesPerSecond = (w.frames - frames0) / elapsed;
    for (const Runner& r : runningNow(w.window, *w.engine)) {
        const bool known = std::any_of(runners.begin(), runners.end(), [&](const Runner& o) {
            return o.kind == r.kind && o.where == r.where && o.shown == r.shown;
        });
        if (!known)
            runners.append(r);
    }
    row.running = describe(runners);
    std::fprintf(stderr, "  %s / %s: %.2f %% CPU, %.1f frames/s, running: %s\n", qPrintable(screen), qPrintable(state),
                 row.cpuPercent, row.framesPerSecond, qPrintable(row.running));
    return row;
}

template <typename T>
T* screenModel(QQuickItem* screen)
{
    return screen ? screen->property("viewModel").value<T*>() : nullptr;
}

QString planPath()
{
    return AppContext::current().containerPath + QStringLiteral("/ZAVE/project/Task.json");
}

bool planHasTaskInProgress()
{
    QFile file(planPath());
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"inProgress\"");
}

// Marks the first task of the plan in progress with two changed files, as
// `claude` does when it starts it.
bool startFirstTaskInPlan()
{
    QFile file(planPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject project = root.value(QStringLiteral("project")).toObject();
    QJsonArray milestones = project.value(QStringLiteral("milestones")).toArray();
    if (milestones.isEmpty())
        return false;
    QJsonObject milestone = milestones[0].toObject();
    QJsonArray tasks = milestone.value(QStringLiteral("tasks")).toArray();
    if (tasks.isEmpty())
        return false;
    QJsonObject task = tasks[0].toObject();
    task[QStringLiteral("status")] = QStringLiteral("inProgress");
    task[QStringLiteral("testStatus")] = QStringLiteral("pending");
    task[QStringLiteral("modifiedFiles")] = QJsonArray {QStringLiteral("FakeApp/ContentView.swift"),
                                                        QStringLiteral("FakeApp/Item.swift")};
    tasks[0] = task;
    milestone[QStringLiteral("tasks")] = tasks;
    milestones[0] = milestone;
    project[QStringLiteral("milestones")] = milestones;
    root[QStringLiteral("project")] = project;
    QSaveFile out(planPath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(root).toJson());
    return out.commit();
}

// ---- The terminal ----

LocalProcessTerminalView* findTerminal(QQuickItem* item)
{
    if (!item)
        return nullptr;
    if (auto* view = qobject_cast<LocalProcessTerminalView*>(item))
        return view;
    for (QQuickItem* child : item->childItems()) {
        if (auto* view = findTerminal(child))
            return view;
    }
    return nullptr;
}

bool screenShows(LocalProcessTerminalView* view, const std::string& text)
{
    for (const std::string& line : visibleLines(view->terminal())) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The few rows at and above the cursor, where a line just printed stands.
bool nearCursor(LocalProcessTerminalView* view, const std::string& text)
{
    const Buffer& buffer = view->terminal().buffer();
    for (int r = std::max(0, buffer.y - 3); r <= buffer.y; ++r) {
        const BufferLine* line = buffer.lines[buffer.yBase + r];
        if (line && lineText(*line).find(text) != std::string::npos)
            return true;
    }
    return false;
}

void type(LocalProcessTerminalView* view, const QByteArray& bytes) { view->send(bytes); }

// Ends every interactive `claude` still running in the terminal with SIGTERM,
// as a program ends one: like the real one, the fake reads no key while it
// works, so an interrupt typed then would wait for it. True once they have
// all ended.
bool endInteractiveClaudes()
{
    const QString log = qEnvironmentVariable("FAKE_CLAUDE_LOG");
    for (const test::FakeCall& call : test::fakeCallsOfKind(log, QStringLiteral("interactive"))) {
        if (call.doneOrder < 0)
            ::kill(static_cast<pid_t>(call.pid), SIGTERM);
    }
    return waitUntil([&] {
        const QList<test::FakeCall> calls = test::fakeCallsOfKind(log, QStringLiteral("interactive"));
        return std::all_of(calls.begin(), calls.end(), [](const test::FakeCall& call) { return call.doneOrder >= 0; });
    }, 15000);
}

struct Flow {
    bool finished = false;
    double seconds = 0;
    double framesPerSecond = 0;
    double longestTurnMs = 0;
    double mainThreadBusy = 0; // share of the time the main thread was on a core
};

// Types `command; printf` with a marker only the command's end prints and
// waits until the terminal shows it, counting frames and the longest gap
// between ticks of a 4 ms timer (a turn of the main loop that held it).
Flow runInTerminal(Window& w, LocalProcessTerminalView* view, const QString& command, const char* marker,
                   int timeoutMs)
{
    Flow flow;
    const std::string wanted = std::string("ORVA-BENCH-") + marker;
    bool seen = false;
    QEventLoop loop;
    auto check = [&] {
        if (!seen && nearCursor(view, wanted)) {
            seen = true;
            loop.quit();
        }
    };
    const auto connection = QObject::connect(view, &TerminalRendererView::scrollChanged, &loop, check);
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(4);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    const int frames0 = w.frames;
    QElapsedTimer clock;
    clock.start();
    const double mainCpu0 = threadCpuSeconds();
    sinceTick.start();
    ticker.start();
    // The marker is split in the typed line, so only the printed one matches.
    type(view, (command + QStringLiteral("; printf 'ORVA-BENCH-%s\\n' ") + QLatin1String(marker) + QLatin1Char('\r'))
                   .toUtf8());
    loop.exec();
    ticker.stop();
    QObject::disconnect(connection);
    flow.finished = seen;
    flow.seconds = clock.nsecsElapsed() / 1e9;
    flow.mainThreadBusy = (threadCpuSeconds() - mainCpu0) / flow.seconds;
    flow.framesPerSecond = (w.frames - frames0) / flow.seconds;
    flow.longestTurnMs = longest - ticker.interval();
    return flow;
}

// The same bytes through a pseudo-terminal alone: `cat` on a pty whose
// output only is counted on the main thread, the ceiling the view works under.
double ptyAloneSeconds(const QString& file, int cols, int rows)
{
    struct Counter : LocalProcessDelegate {
        QEventLoop* loop = nullptr;
        WindowSize size;
        std::size_t bytes = 0;
        bool ended = false;
        void processTerminated(std::optional<std::int32_t>) override
        {
            ended = true;
            loop->quit();
        }
        void dataReceived(std::span<const std::uint8_t> data) override { bytes += data.size(); }
        WindowSize getWindowSize() override { return size; }
    };
    QEventLoop loop;
    QObject context;
    Counter counter;
    counter.loop = &loop;
    counter.size = WindowSize {std::uint16_t(rows), std::uint16_t(cols), 0, 0};
    LocalProcess process([&context](std::function<void()> job) {
        QMetaObject::invokeMethod(&context, std::move(job), Qt::QueuedConnection);
    });
    process.setDelegate(&counter);
    QElapsedTimer clock;
    clock.start();
    process.startProcess("/bin/cat", {file.toStdString()});
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    process.setDelegate(nullptr);
    return counter.ended ? seconds : -1;
}

bool writeLines(const QString& path, qint64 bytes, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ./-_=+:;,";
    QByteArray block;
    qint64 written = 0;
    for (qint64 n = 0; (bytes > 0 ? written < bytes : n < lines); ++n) {
        QByteArray line = QByteArray::number(n).rightJustified(7, '0') + ' ';
        while (line.size() < 79)
            line += alphabet[(n * 7 + line.size() * 13) % (sizeof alphabet - 1)];
        line += '\n';
        block += line;
        written += line.size();
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return file.error() == QFile::NoError;
}

// ---- The table ----

QString cell(double value, int decimals) { return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', decimals); }

} // namespace

int main(int argc, char** argv)
{
    // The child that names the OpenGL driver, where the application asks it.
    if (const auto probed = orva::answerOpenGLProbe(argc, argv))
        return *probed;
    // The machine's environment is inherited from the parent.
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return firstFrameChild(argc, argv);

    int runs = 7;
    int seconds = 10;
    int workIdleSeconds = 0;
    int settleMs = 3000;
    int megabytes = 50;
    int repeatFloods = 5;
    int typedKeys = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--runs")
            runs = std::max(1, value);
        else if (option == "--seconds")
            seconds = std::max(1, value);
        else if (option == "--work-idle-seconds")
            workIdleSeconds = std::max(1, value);
        else if (option == "--settle")
            settleMs = std::max(0, value) * 1000;
        else if (option == "--megabytes")
            megabytes = std::max(1, value);
        else if (option == "--floods")
            repeatFloods = std::max(1, value);
        else if (option == "--keys")
            typedKeys = std::max(1, value);
    }

    QTemporaryDir machine;
    if (!machine.isValid())
        return 1;
    installEnvironment(machine.path());
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("(default)"));
    const QString backend = qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("(default)"));

    QApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();

    // 1. Start-up, each run a new process on the same machine; the first is
    // the first launch (nothing prepared yet).
    std::fprintf(stderr, "start-up: %d runs\n", runs);
    std::vector<StartRun> starts;
    QString startError;
    for (int run = 0; run < runs; ++run) {
        QString error;
        if (auto result = runStartChild(program, error)) {
            starts.push_back(*result);
            std::fprintf(stderr, "  run %d: first frame at %.3f s (main %.3f, application %.3f, services %.3f, "
                                 "window loaded %.3f)\n",
                         run + 1, result->frame, result->main, result->application, result->configured,
                         result->loaded);
        } else {
            startError = error;
            std::fprintf(stderr, "  run %d: %s\n", run + 1, qPrintable(error));
        }
    }

    // 2. The screens, in this process.
    installContext();
    orva::configureApplication();
    QQmlApplicationEngine engine;
    if (!orva::loadMainWindow(engine))
        return 1;
    Window w;
    w.engine = &engine;
    w.window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    w.contentView = w.window ? w.window->findChild<QQuickItem*>(QStringLiteral("contentView")) : nullptr;
    w.model = w.contentView ? w.contentView->property("viewModel").value<ContentViewModel*>() : nullptr;
    if (!w.model) {
        std::fprintf(stderr, "no root view model\n");
        return 1;
    }
    QObject::connect(w.window, &QQuickWindow::frameSwapped, w.window, [&w] { ++w.frames; }, Qt::DirectConnection);

    std::vector<IdleRow> idle;
    auto settle = [&] { idleFor(settleMs); };
    auto phaseIs = [&](ViewPhase phase) { return w.model->currentPhase() == phase && w.screen(); };

    // Onboarding: the overlay of the first launch, over the entry screen.
    settle();
    if (w.model->showOnboarding()) {
        idle.push_back(measureIdle(w, QStringLiteral("onboarding"), QStringLiteral("first page"), seconds));
        w.model->closeOnboarding();
    }

    // Entry: the workspace prepared, ready for an idea.
    w.model->setPhase(ViewPhase::Entry);
    waitUntil([&] { return phaseIs(ViewPhase::Entry); }, 5000);
    if (auto* entry = screenModel<EntryViewModel>(w.screen())) {
        idleFor(1000);
        // What the screen does when it appears, for a screen that does not yet.
        if (!entry->hasStartedPreparation())
            entry->startPreparation();
        waitUntil([&] { return entry->isReadyForInterview() || entry->hasInitializationError(); }, 15000);
    }
    settle();
    idle.push_back(measureIdle(w, QStringLiteral("entry"), QStringLiteral("ready for an idea"), seconds));

    // Chat: the opening reply shown, then an answer waiting for `claude`.
    ChatViewModel* chat = w.model->chatViewModel();
    w.model->startInterview(QStringLiteral("할 일을 정리하는 앱"));
    waitUntil([&] { return phaseIs(ViewPhase::Chat); }, 5000);
    waitUntil([&] { return !chat->isWaitingForResponse(); }, 30000);
    settle();
    idle.push_back(measureIdle(w, QStringLiteral("chat"), QStringLiteral("reply shown"), seconds));
    setClaudeDelay(seconds + settleMs / 1000 + 5);
    chat->sendMessage(QStringLiteral("혼자 쓰는 앱이에요"));
    settle();
    idle.push_back(measureIdle(w, QStringLiteral("chat"), QStringLiteral("waiting for claude"), seconds));
    waitUntil([&] { return !chat->isWaitingForResponse(); }, 60000);
    setClaudeDelay(0);

    // Project guiding: documents being written, then the plan shown.
    setClaudeDelay(seconds + settleMs / 1000 + 5);
    w.model->setPhase(ViewPhase::ProjectGuiding);
    waitUntil([&] { return phaseIs(ViewPhase::ProjectGuiding); }, 5000);
    auto* guiding = screenModel<ProjectGuidingViewModel>(w.screen());
    idleFor(1000);
    if (guiding && guiding->isGeneratingSpec()) {
        settle();
        idle.push_back(measureIdle(w, QStringLiteral("project guiding"), QStringLiteral("writing documents"), seconds));
    }
    setClaudeDelay(0);
    if (guiding) {
        waitUntil([&] { return !guiding->isGeneratingSpec(); }, 60000);
        if (!QFile::exists(planPath())) {
            // The screen did not start the documents itself.
            guiding->generateSpec();
            waitUntil([&] { return !guiding->isGeneratingSpec() && QFile::exists(planPath()); }, 60000);
        }
    }
    settle();
    idle.push_back(measureIdle(w, QStringLiteral("project guiding"), QStringLiteral("plan shown"), seconds));

    // Work: first visit (the dashboard opens by itself), then without it,
    // then with a task in progress. The fake `claude` in the terminal keeps a
    // started task in progress for ten minutes (its environment is the one
    // the terminal's shell starts with).
    qputenv("FAKE_CLAUDE_WORK_DELAY", "600");
    w.model->setPhase(ViewPhase::Dashboard);
    waitUntil([&] { return phaseIs(ViewPhase::Dashboard); }, 5000);
    QPointer<QQuickItem> work = w.screen();
    const bool hasDashboard = work && work->metaObject()->indexOfProperty("showDashboard") >= 0;
    settle();
    if (hasDashboard && work->property("showDashboard").toBool())
        idle.push_back(measureIdle(w, QStringLiteral("work + dashboard"), QStringLiteral("first visit"), seconds));
    if (hasDashboard)
        work->setProperty("showDashboard", false);
    settle();
    // claude at its prompt, waiting for the person: nothing should run.
    if (LocalProcessTerminalView* terminal = work ? findTerminal(work) : nullptr) {
        waitUntil([&] { return screenShows(terminal, "fake-claude: ready"); }, 15000);
        settle();
    }
    idle.push_back(measureIdle(w, QStringLiteral("work"), QStringLiteral("claude waiting"),
                               workIdleSeconds > 0 ? workIdleSeconds : seconds));
    bool started = false;
    if (auto* workModel = screenModel<WorkViewModel>(work)) {
        // What the card's start button does; `claude` then starts the first task.
        if (findTerminal(work))
            waitUntil([&] { return screenShows(findTerminal(work), "fake-claude: ready"); }, 15000);
        workModel->startWork();
        started = waitUntil([&] { return planHasTaskInProgress(); }, 15000);
    }
    if (!started)
        started = startFirstTaskInPlan();
    if (started) {
        settle();
        idle.push_back(measureIdle(w, QStringLiteral("work"), QStringLiteral("task in progress"), seconds));
        if (hasDashboard) {
            work->setProperty("showDashboard", true);
            settle();
            idle.push_back(
                measureIdle(w, QStringLiteral("work + dashboard"), QStringLiteral("task in progress"), seconds));
            work->setProperty("showDashboard", false);
            settle();
        }
    }

    // The terminal: the work screen's own, or a stand-in of the panel's size
    // started the way the panel starts it.
    LocalProcessTerminalView* terminal = findTerminal(work);
    const bool standIn = terminal == nullptr;
    if (standIn && work) {
        terminal = new LocalProcessTerminalView(80, 24, work);
        terminal->setX(w.window->width() - kPanelWidth);
        terminal->setY(kPanelHeaderHeight);
        terminal->setWidth(kPanelWidth);
        terminal->setHeight(w.window->height() - kPanelHeaderHeight);
        if (auto* workModel = screenModel<WorkViewModel>(work))
            workModel->startShell(terminal);
    }
    double rssBefore = -1, rssAfterLines = -1, rssAfterFlood = -1, peak = -1;
    Flow lines;
    std::vector<Flow> repeatFloodRuns;
    testing::Typing typing;
    std::vector<Flow> floods;
    std::vector<double> ptyAlone;
    QString terminalNote;
    if (terminal) {
        waitUntil([&] { return screenShows(terminal, "fake-claude: ready"); }, 15000);
        // Back to the shell.
        if (!endInteractiveClaudes())
            std::fprintf(stderr, "  the fake claude did not end\n");
        idleFor(1500);
        const QString linesFile = machine.filePath(QStringLiteral("lines.txt"));
        const QString floodFile = machine.filePath(QStringLiteral("flood.txt"));
        writeLines(linesFile, 0, kMemoryLines);
        writeLines(floodFile, qint64(megabytes) << 20, 0);
        rssBefore = bench::ownMiB("VmRSS");
        printLargestMappings("before the terminal test");
        lines = runInTerminal(w, terminal, QStringLiteral("cat '%1'").arg(linesFile), "LINES", 60000);
        idleFor(1000);
        rssAfterLines = bench::ownMiB("VmRSS");
        printLargestMappings("after the lines");
        for (int run = 0; run < kFloodRuns; ++run) {
            const std::string marker = "FLOOD" + std::to_string(run + 1);
            const Flow one =
                runInTerminal(w, terminal, QStringLiteral("cat '%1'").arg(floodFile), marker.c_str(), 600000);
            std::fprintf(stderr, "  %d MiB through the view: %s%.3f s, %.1f frames/s, longest turn %.0f ms, main thread busy %.0f %%\n",
                         megabytes, one.finished ? "" : "(unfinished) ", one.seconds, one.framesPerSecond,
                         one.longestTurnMs, 100 * one.mainThreadBusy);
            floods.push_back(one);
            idleFor(1000);
            const double alone = ptyAloneSeconds(floodFile, terminal->cols(), terminal->rows());
            std::fprintf(stderr, "  %d MiB through the pty alone: %.3f s\n", megabytes, alone);
            ptyAlone.push_back(alone);
        }
        rssAfterFlood = bench::ownMiB("VmRSS");
        peak = bench::ownMiB("VmHWM");
        terminalNote = QStringLiteral("%1, %2x%3 cells, %4x%5 px")
                           .arg(standIn ? QStringLiteral("stand-in view of the panel's size")
                                        : QStringLiteral("the work screen's terminal view"))
                           .arg(terminal->cols())
                           .arg(terminal->rows())
                           .arg(terminal->width())
                           .arg(terminal->height());
        QFile::remove(floodFile);
        // A repeat flood: each 7-byte sequence prints up to a screenful.
        const QString repeatFile = machine.filePath(QStringLiteral("repeat.txt"));
        QFile repeat(repeatFile);
        if (repeat.open(QIODevice::WriteOnly)) {
            const QByteArray unit("x\x1b[9999b");
            QByteArray content;
            while (content.size() < kRepeatFloodBytes)
                content += unit;
            repeat.write(content + "\x1b[0m\r\n");
            repeat.close();
            for (int run = 0; run < repeatFloods; ++run) {
                const std::string marker = "REPEAT" + std::to_string(run + 1);
                const Flow one =
                    runInTerminal(w, terminal, QStringLiteral("cat '%1'").arg(repeatFile), marker.c_str(), 600000);
                std::fprintf(stderr, "  repeat flood %d: %s%.3f s, %.1f frames/s, longest turn %.0f ms\n", run + 1,
                             one.finished ? "" : "(unfinished) ", one.seconds, one.framesPerSecond, one.longestTurnMs);
                repeatFloodRuns.push_back(one);
                idleFor(500);
            }
        }
        // Typing at the prompt: each key to the frame that shows its echo.
        type(terminal, "clear\r");
        idleFor(1000);
        typing = testing::typeKeys(*w.window, *terminal, typedKeys);
        std::fprintf(stderr, "  typing: %zu keys, median %.2f ms, 90th percentile %.2f ms, %d missed\n",
                     typing.keys.size(), testing::percentile(typing.leg(&testing::TypedKey::total), 0.5),
                     testing::percentile(typing.leg(&testing::TypedKey::total), 0.9), typing.missed);
    } else {
        terminalNote = QStringLiteral("no work screen");
    }

    // The table.
    std::vector<double> later, laterMain, laterApp, laterConfigured, laterLoaded;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        later.push_back(starts[i].frame);
        laterMain.push_back(starts[i].main);
        laterApp.push_back(starts[i].application);
        laterConfigured.push_back(starts[i].configured);
        laterLoaded.push_back(starts[i].loaded);
    }
    std::printf("\nOrva application benchmarks: %s build, QT_QPA_PLATFORM=%s, QT_QUICK_BACKEND=%s, %d cores\n\n",
                ORVA_BENCH_BUILD_TYPE, qPrintable(platform), qPrintable(backend), int(sysconf(_SC_NPROCESSORS_ONLN)));
    std::printf("| measure | figure | goal |\n|---|---|---|\n");
    if (!starts.empty())
        std::printf("| start to first frame, first launch | %.3f s | <= 0.4 s |\n", starts[0].frame);
    if (!later.empty()) {
        std::printf("| start to first frame, later launches (median of %zu; min %.3f, max %.3f) | %.3f s | <= 0.4 s |\n",
                    later.size(), *std::min_element(later.begin(), later.end()),
                    *std::max_element(later.begin(), later.end()), median(later));
        std::printf("| of which: to main / QApplication / services / window loaded (medians) | %.3f / %.3f / %.3f / %.3f s | |\n",
                    median(laterMain), median(laterApp), median(laterConfigured), median(laterLoaded));
    }
    if (!startError.isEmpty())
        std::printf("| start-up failures | %s | |\n", qPrintable(startError));
    std::printf("| resident memory, work screen before the terminal test | %s MiB | |\n", qPrintable(cell(rssBefore, 0)));
    std::printf("| resident memory, work screen after %d lines through the terminal | %s MiB | <= 150 MB |\n",
                kMemoryLines, qPrintable(cell(rssAfterLines, 0)));
    std::printf("| resident memory after %d MiB through the terminal (peak) | %s MiB (%s) | |\n", megabytes,
                qPrintable(cell(rssAfterFlood, 0)), qPrintable(cell(peak, 0)));
    std::vector<double> floodSeconds, floodFrames, floodTurns, floodBusy;
    for (const Flow& f : floods) {
        if (!f.finished)
            continue;
        floodSeconds.push_back(f.seconds);
        floodFrames.push_back(f.framesPerSecond);
        floodTurns.push_back(f.longestTurnMs);
        floodBusy.push_back(f.mainThreadBusy);
    }
    if (!floodSeconds.empty()) {
        const double mid = median(floodSeconds);
        std::printf("| %d MiB through pty, emulator and view (median of %zu) | %.0f MiB/s (%.2f s) | >= 100 MB/s |\n",
                    megabytes, floodSeconds.size(), megabytes / mid, mid);
        std::printf("| meanwhile: frames drawn / longest main-loop turn / main thread busy (medians) | %.0f frames/s / %.0f ms / %.0f %% | |\n",
                    median(floodFrames), median(floodTurns), 100 * median(floodBusy));
    } else {
        std::printf("| %d MiB through pty, emulator and view | did not finish | >= 100 MB/s |\n", megabytes);
    }
    std::vector<double> aloneSeconds;
    for (double a : ptyAlone) {
        if (a > 0)
            aloneSeconds.push_back(a);
    }
    if (!aloneSeconds.empty())
        std::printf("| the same through the pty alone, output only counted (median of %zu) | %.0f MiB/s (%.2f s) | |\n",
                    aloneSeconds.size(), megabytes / median(aloneSeconds), median(aloneSeconds));
    std::vector<double> repeatSeconds, repeatTurns;
    for (const Flow& f : repeatFloodRuns) {
        if (!f.finished)
            continue;
        repeatSeconds.push_back(f.seconds);
        repeatTurns.push_back(f.longestTurnMs);
    }
    if (!repeatTurns.empty())
        std::printf("| %d KiB of `CSI 9999 b` through the view, %zu runs: time / longest main-loop turn, medians (turn min %.0f, max %.0f) | %.2f s / %.0f ms | turn < 33 ms |\n",
                    kRepeatFloodBytes / 1024, repeatTurns.size(), *std::min_element(repeatTurns.begin(), repeatTurns.end()),
                    *std::max_element(repeatTurns.begin(), repeatTurns.end()), median(repeatSeconds), median(repeatTurns));
    if (!typing.keys.empty()) {
        const std::vector<double> total = typing.leg(&testing::TypedKey::total);
        std::printf("| %zu keys typed into the terminal's zsh: key event to the frame that shows the echo, median / 90th percentile (of which fed to frame start, frame) | %.2f / %.2f ms (%.2f, %.2f) | |\n",
                    typing.keys.size(), testing::percentile(total, 0.5), testing::percentile(total, 0.9),
                    testing::percentile(typing.leg(&testing::TypedKey::toFrame), 0.5),
                    testing::percentile(typing.leg(&testing::TypedKey::frame), 0.5));
    }
    std::printf("| terminal | %s | |\n", qPrintable(terminalNote));
    std::printf("\n| screen | state | CPU (%% of one core, %d s; the work screen with claude waiting %d s) | frames/s | still running at the end |\n|---|---|---|---|---|\n",
                seconds, workIdleSeconds > 0 ? workIdleSeconds : seconds);
    for (const IdleRow& row : idle)
        std::printf("| %s | %s | %s | %.1f | %s |\n", qPrintable(row.screen), qPrintable(row.state),
                    qPrintable(cell(row.cpuPercent, 3)), row.framesPerSecond, qPrintable(row.running));
    std::printf("\nGoal: <= 2 %% of one core where nothing moves; (HIDDEN) marks an animation or timer that runs "
                "while nothing of it is on screen.\n");
    std::fflush(stdout);

    // Leave no child behind: the terminal's shell ends with its view.
    if (standIn)
        delete terminal;
    w.model->setPhase(ViewPhase::Entry);
    idleFor(500);
    return 0;
}
