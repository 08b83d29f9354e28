// How long the window's frames are while the dashboard opens over a large
// plan. Driven through the application's own start
// (orva::configureApplication, orva::loadMainWindow) on a temporary machine,
// like orva_large_plan_benchmark: a temporary HOME and XDG folders, the fake
// `claude` first in PATH, a real /bin/zsh in the work screen's terminal.
// Built, not run by ctest; scripts/measure.sh runs it in Xvfb with the
// software renderer, or by hand:
//
//   QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/tests/app/bench/orva_dashboard_benchmark
//
// Options: --tasks N[,N...] (plans of that many tasks, 1000,40000),
// --milestones M (the tasks shared among M milestones, 3), --opens K
// (openings per plan, 5), --settle S (milliseconds measured after each click,
// 1000).
//
// Each plan runs in a child process of its own, so that the first opening of
// each is a first opening. The window comes up (the onboarding closed, the
// entry screen prepared), the plan is written and loaded, the work screen is
// shown and the dashboard it opens on a first visit closed; then, the
// pointer resting on the sidebar's dashboard button, the dashboard is opened
// K times by a click on it and closed again. Meanwhile the window draws a
// frame whenever the last one is out (as it would under any animation), so
// a frame is the time from one frame to the next, and the first frame of an
// opening the time from the click to the first frame after it. For each opening it reports the longest
// frame from the click until `settle` after it, the click to the first frame
// that shows the dashboard, when the last part of it came on screen (the
// frame after which no item was added any more) and the most processor time
// the main thread spent on one frame (which other work on a busy machine
// does not lengthen). Goal: no frame over 33 ms. For the first frame that
// shows the dashboard it also splits the main thread's processor time into
// the click's handling up to the frame's synchronization (the dashboard made
// and laid out), the synchronization (its nodes made, pictures painted) and
// the rendering, and counts the thread's page faults in that frame (fresh
// memory it touched). The split needs the renderer on the main thread, as
// the software renderer's is.
// ORVA_BENCH_FIRST_FRAME=FILE.png saves what the first frame of the first
// opening showed (of the last plan measured).
//
// Instructions, which a busy machine does not change: run one plan's case
// under callgrind, in an empty folder of its own,
//
//   export ORVA_BENCH_ROOT=$(mktemp -d) QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
//   valgrind --tool=callgrind --collect-atstart=no build/tests/app/bench/orva_dashboard_benchmark --run-case 1000 3 2 8000
//
// (tasks, milestones, openings, milliseconds after each click). Each opening
// is counted from the click and dumped twice: at the end of the first frame
// that shows the dashboard ("first frame"), and at the end of its settle
// ("later frames"). The window then draws only what the opening asks for,
// and the waits before the openings are longer, so that the work screen's
// own entrance is over. (Built without valgrind's headers, it counts nothing.)
// In Xvfb, as scripts/measure.sh shows it, set QT_QPA_PLATFORM=xcb and
// DISPLAY instead; --compress-strings=no keeps every dump readable alone.

#include "app/AppStart.h"
#include "app/QuickRenderer.h"
#include "app/bench/BenchMachine.h"
#include "app/bench/BenchWindow.h"
#include "workflow/ContentViewModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORVA_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#define ORVA_CALLGRIND_START() \
    do {                       \
        CALLGRIND_ZERO_STATS;  \
        CALLGRIND_TOGGLE_COLLECT; \
    } while (0)
#define ORVA_CALLGRIND_DUMP(what) CALLGRIND_DUMP_STATS_AT(what)
#define ORVA_CALLGRIND_STOP() CALLGRIND_TOGGLE_COLLECT
#else
#define ORVA_UNDER_VALGRIND() false
#define ORVA_CALLGRIND_START() ((void)0)
#define ORVA_CALLGRIND_DUMP(what) ((void)(what))
#define ORVA_CALLGRIND_STOP() ((void)0)
#endif

namespace {

using namespace orva;
using namespace orva::bench;

constexpr char kCaseFlag[] = "--run-case";

// A plan of `tasks` tasks shared among `milestones` milestones. The first
// tasks of each milestone (more than a screenful) carry texts as long as a
// plan's usually are; the others are kept small (a short title, no summary,
// empty details) so that 40,000 stay under the 8 MiB a plan is read up to.
// The first task of each milestone is in progress and every third task
// completed.
QByteArray planJson(int tasks, int milestones)
{
    static const char* types[] = {"setupAndModeling", "featureImplementation", "uiImplementation"};
    constexpr int kFullTasks = 50;
    const QJsonObject detail {
        {QStringLiteral("description_ux"),
         QJsonObject {{QStringLiteral("general"), QJsonArray {}}, {QStringLiteral("view"), QJsonArray {}},
                      {QStringLiteral("feature"), QJsonArray {}}}},
        {QStringLiteral("modifiedFiles"), QJsonArray {}},
        {QStringLiteral("checklist_ux"), QJsonArray {}},
    };
    QJsonArray list;
    int id = 1;
    for (int m = 0; m < milestones; ++m) {
        const int count = tasks / milestones + (m < tasks % milestones ? 1 : 0);
        QJsonArray items;
        for (int t = 0; t < count; ++t, ++id) {
            const bool full = t < kFullTasks;
            const bool completed = t > 0 && id % 3 == 0;
            items.append(QJsonObject {
                {QStringLiteral("id"), id},
                {QStringLiteral("title"), full ? QStringLiteral("Task %1").arg(id) : QString()},
                {QStringLiteral("title_ux"), full ? QStringLiteral("%1. 할 일 목록 화면 구성").arg(id)
                                                  : QStringLiteral("%1번").arg(id)},
                {QStringLiteral("summary_ux"), full ? QStringLiteral("할 일을 날짜별로 묶어 목록으로 보여줍니다")
                                                    : QString()},
                {QStringLiteral("status"), t == 0 ? QStringLiteral("inProgress")
                                                  : completed ? QStringLiteral("completed") : QStringLiteral("planned")},
                {QStringLiteral("testStatus"), t == 0 ? QStringLiteral("pending")
                                                      : completed ? QStringLiteral("checked") : QStringLiteral("ready")},
                {QStringLiteral("detail"), detail},
            });
        }
        list.append(QJsonObject {
            {QStringLiteral("id"), m + 1},
            {QStringLiteral("title"), QStringLiteral("마일스톤 %1").arg(m + 1)},
            {QStringLiteral("type"), QLatin1String(types[m % 3])},
            {QStringLiteral("tasks"), items},
        });
    }
    const QJsonObject project {
        {QStringLiteral("id"), 1},
        {QStringLiteral("name"), QStringLiteral("큰 계획")},
        {QStringLiteral("createdAt"), QStringLiteral("2026-12-10T09:00:00Z")},
        {QStringLiteral("milestones"), list},
    };
    return QJsonDocument(QJsonObject {{QStringLiteral("project"), project}}).toJson(QJsonDocument::Compact);
}

struct Opening {
    double longestFrameMs = -1;
    double firstFrameMs = -1;   // click to the first frame that shows the dashboard
    double completeMs = -1;     // click to the frame after which nothing was added
    double cpuMs = -1;
    double frameCpuMs = -1;     // the most main-thread processor time one frame took
    int items = 0;
    // The first frame that shows the dashboard: main-thread processor time
    // up to its synchronization, in it, in its rendering; page faults in it.
    double toSyncMs = -1;
    double syncMs = -1;
    double renderMs = -1;
    double faults = -1;
};

// The page faults the calling thread has taken so far that found the page in
// memory (as the first touch of fresh memory does).
double threadPageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The window draws again as soon as a frame is out, and notes when each one was.
struct FrameClock {
    QElapsedTimer clock;
    std::vector<double> swaps;   // ms on `clock`
    std::vector<double> cpu;     // the main thread's processor time at each swap, ms
    std::vector<int> items;      // items under the dashboard's overlay after each swap
    bool countingFirst = false;  // under callgrind: the first frame of an opening is not out yet
    QString firstFramePicture;   // where the first frame of the first opening goes, if anywhere
    // While the first frame that shows the dashboard is not out: processor
    // time (ms) and page faults where that frame began (the click, or the
    // swap of a frame before it), processor time at its synchronization's
    // start and end and at its rendering's start and end, and the page
    // faults at its swap.
    bool splitting = false;
    double begun = 0, faultsBegun = 0, faultsAtSwap = -1;
    double syncStart = -1, syncEnd = -1, renderStart = -1, renderEnd = -1;
    void beginFirst(double cpuMs)
    {
        begun = cpuMs;
        faultsBegun = threadPageFaults();
        syncStart = syncEnd = renderStart = renderEnd = faultsAtSwap = -1;
    }
};

// One plan, in this process; prints a "result" line per opening.
int runCase(int argc, char** argv, int tasks, int milestones, int opens, int settleMs)
{
    QApplication app(argc, argv);
    installContext();
    orva::configureApplication();
    BenchWindow bench;
    if (!bench.load() || !bench.prepareEntry() || !bench.loadPlan(planJson(tasks, milestones)))
        return 2;
    QQuickWindow* window = bench.window();
    ContentViewModel* model = bench.model();
    auto screen = [&] { return bench.screen(); };

    // The work screen; the dashboard it opens on a first visit is closed.
    model->setPhase(ViewPhase::Dashboard);
    QPointer<QQuickItem> work;
    if (!waitUntil([&] {
            work = screen();
            return model->currentPhase() == ViewPhase::Dashboard && work && findNamed(work, QStringLiteral("dashboardButton"));
        }, 60000)) {
        std::fprintf(stderr, "the work screen did not show\n");
        return 2;
    }
    const bool counting = ORVA_UNDER_VALGRIND();
    idleFor(counting ? 20000 : 1000);
    work->setProperty("showDashboard", false);
    idleFor(counting ? 20000 : 2000);
    QQuickItem* button = findNamed(work, QStringLiteral("dashboardButton"));
    const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    auto overlay = [&] { return work->property("dashboardOverlay").value<QQuickItem*>(); };
    // The pointer comes to rest on the button before the first click, as a
    // person's does: the button's pointing-hand cursor (read from the
    // cursor theme the first time) is set then, not in an opening's frame.
    QTest::mouseMove(window, at);
    idleFor(counting ? 5000 : 500);

    FrameClock frames;
    frames.clock.start();
    frames.firstFramePicture = qEnvironmentVariable("ORVA_BENCH_FIRST_FRAME");
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&frames, &overlay, window, counting] {
            frames.swaps.push_back(frames.clock.nsecsElapsed() / 1e6);
            frames.cpu.push_back(threadCpuSeconds() * 1000);
            frames.items.push_back(countItems(overlay()));
            if (!frames.firstFramePicture.isEmpty() && frames.items.back() > 0) {
                // What that frame showed, before anything changes it.
                QMetaObject::invokeMethod(
                    window, [window, path = frames.firstFramePicture] { window->grabWindow().save(path); },
                    Qt::QueuedConnection);
                frames.firstFramePicture.clear();
            }
            if (frames.splitting) {
                if (frames.items.back() > 0) {
                    frames.faultsAtSwap = threadPageFaults();
                    frames.splitting = false;
                } else {
                    frames.beginFirst(frames.cpu.back());
                }
            }
            if (counting && frames.countingFirst && frames.items.back() > 0) {
                frames.countingFirst = false;
                ORVA_CALLGRIND_DUMP("first frame");
            }
            if (!counting)
                QMetaObject::invokeMethod(window, &QQuickWindow::update, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // The stages of the first frame that shows the dashboard.
    auto mark = [&frames](double FrameClock::*at) {
        return [&frames, at] {
            if (frames.splitting)
                frames.*at = threadCpuSeconds() * 1000;
        };
    };
    const QMetaObject::Connection stages[] = {
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, mark(&FrameClock::syncStart),
                         Qt::DirectConnection),
        QObject::connect(window, &QQuickWindow::afterSynchronizing, window, mark(&FrameClock::syncEnd),
                         Qt::DirectConnection),
        QObject::connect(window, &QQuickWindow::beforeRendering, window, mark(&FrameClock::renderStart),
                         Qt::DirectConnection),
        QObject::connect(window, &QQuickWindow::afterRendering, window, mark(&FrameClock::renderEnd),
                         Qt::DirectConnection),
    };
    window->update();
    idleFor(500);

    for (int k = 0; k < opens; ++k) {
        frames.swaps.clear();
        frames.cpu.clear();
        frames.items.clear();
        double clickedAt = -1;
        double cpu0 = 0;
        // The click is one turn of the main loop, as a person's is.
        QTimer::singleShot(0, window, [&] {
            if (counting) {
                frames.countingFirst = true;
                ORVA_CALLGRIND_START();
            }
            cpu0 = threadCpuSeconds();
            frames.beginFirst(cpu0 * 1000);
            frames.splitting = true;
            clickedAt = frames.clock.nsecsElapsed() / 1e6;
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        });
        idleFor(settleMs);
        const double cpu = threadCpuSeconds() - cpu0;
        if (counting) {
            ORVA_CALLGRIND_DUMP("later frames");
            ORVA_CALLGRIND_STOP();
        }
        Opening o;
        o.cpuMs = cpu * 1000;
        if (!frames.splitting && frames.begun <= frames.syncStart && frames.syncStart <= frames.syncEnd
            && frames.syncEnd <= frames.renderStart && frames.renderStart <= frames.renderEnd) {
            o.toSyncMs = frames.syncStart - frames.begun;
            o.syncMs = frames.syncEnd - frames.syncStart;
            o.renderMs = frames.renderEnd - frames.renderStart;
            o.faults = frames.faultsAtSwap - frames.faultsBegun;
        }
        frames.splitting = false;
        QQuickItem* shown = overlay();
        o.items = countItems(shown);
        double last = clickedAt;
        double lastCpu = cpu0 * 1000;
        int lastItems = -1;
        for (std::size_t i = 0; i < frames.swaps.size(); ++i) {
            const double t = frames.swaps[i];
            if (t < clickedAt)
                continue;
            o.longestFrameMs = std::max(o.longestFrameMs, t - last);
            o.frameCpuMs = std::max(o.frameCpuMs, frames.cpu[i] - lastCpu);
            lastCpu = frames.cpu[i];
            if (o.firstFrameMs < 0 && frames.items[i] > 0)
                o.firstFrameMs = t - clickedAt;
            if (frames.items[i] != lastItems) {
                lastItems = frames.items[i];
                o.completeMs = t - clickedAt;
            }
            last = t;
        }
        std::printf("result %d %d %.1f %.1f %.1f %.1f %.1f %d %d %.2f %.2f %.2f %.0f\n", tasks, k + 1, o.longestFrameMs,
                    o.firstFrameMs, o.completeMs, o.cpuMs, o.frameCpuMs, o.items, shown ? 1 : 0, o.toSyncMs, o.syncMs,
                    o.renderMs, o.faults);
        std::fflush(stdout);
        work->setProperty("showDashboard", false);
        idleFor(counting ? 5000 : 500);
    }
    QObject::disconnect(window, &QQuickWindow::frameSwapped, window, nullptr);
    for (const QMetaObject::Connection& stage : stages)
        QObject::disconnect(stage);
    model->setPhase(ViewPhase::Entry);
    idleFor(300);
    return 0;
}

struct Row {
    int tasks = 0;
    std::vector<Opening> openings;
    QString error;
};

Row runChild(const QString& program, int tasks, int milestones, int opens, int settleMs)
{
    Row row;
    row.tasks = tasks;
    QTemporaryDir machine;
    QProcess child;
    startOnMachine(child, machine.path(), program,
                   {QString::fromLatin1(kCaseFlag), QString::number(tasks), QString::number(milestones),
                    QString::number(opens), QString::number(settleMs)});
    if (!child.waitForStarted(10000) || !child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished(10000);
        row.error = QStringLiteral("did not finish");
        return row;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 10 || f[0] != "result")
            continue;
        Opening o;
        o.longestFrameMs = f[3].toDouble();
        o.firstFrameMs = f[4].toDouble();
        o.completeMs = f[5].toDouble();
        o.cpuMs = f[6].toDouble();
        o.frameCpuMs = f[7].toDouble();
        o.items = f[8].toInt();
        if (f.size() >= 14) {
            o.toSyncMs = f[10].toDouble();
            o.syncMs = f[11].toDouble();
            o.renderMs = f[12].toDouble();
            o.faults = f[13].toDouble();
        }
        if (f[9] != "1")
            row.error = QStringLiteral("opening %1 showed no dashboard").arg(QString::fromLatin1(f[2]));
        row.openings.push_back(o);
    }
    if (row.openings.empty())
        row.error = QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(QString::fromUtf8(child.readAllStandardError().right(300)).simplified());
    return row;
}

QString thousands(int n)
{
    QString digits = QString::number(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

int main(int argc, char** argv)
{
    // The child that names the OpenGL driver, where the application asks it.
    if (const auto probed = orva::answerOpenGLProbe(argc, argv))
        return *probed;
    if (argc > 5 && std::strcmp(argv[1], kCaseFlag) == 0) {
        if (qEnvironmentVariable(kRootVariable).isEmpty()) {
            std::fprintf(stderr, "%s needs %s, an empty folder for the machine\n", kCaseFlag, kRootVariable);
            return 2;
        }
        bench::installEnvironment(qEnvironmentVariable(kRootVariable), QStringLiteral(":"));
        return runCase(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    }

    QList<int> sizes {1000, 40000};
    int milestones = 3;
    int opens = 5;
    int settleMs = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--tasks") {
            sizes.clear();
            for (const QString& n : QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes.append(std::max(1, n.toInt()));
        } else if (option == "--milestones") {
            milestones = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--opens") {
            opens = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--settle") {
            settleMs = std::max(100, std::atoi(argv[i + 1]));
        }
    }
    QCoreApplication app(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    std::vector<Row> rows;
    for (int tasks : sizes) {
        std::fprintf(stderr, "%d tasks in %d milestones, %d openings\n", tasks, milestones, opens);
        rows.push_back(runChild(program, tasks, milestones, opens, settleMs));
        for (std::size_t k = 0; k < rows.back().openings.size(); ++k) {
            const Opening& o = rows.back().openings[k];
            std::fprintf(stderr, "  opening %zu: longest frame %.1f ms (at most %.1f ms of main thread in one frame), "
                                 "first frame %.1f ms after the click, complete after %.1f ms, main thread %.1f ms "
                                 "in all, %d items; the first frame's main thread: %.1f ms to its sync, %.1f ms in "
                                 "sync, %.1f ms in render, %.0f page faults\n",
                         k + 1, o.longestFrameMs, o.frameCpuMs, o.firstFrameMs, o.completeMs, o.cpuMs, o.items,
                         o.toSyncMs, o.syncMs, o.renderMs, o.faults);
        }
        if (!rows.back().error.isEmpty())
            std::fprintf(stderr, "  %s\n", qPrintable(rows.back().error));
    }

    std::printf("\nOrva dashboard benchmark: %s build, QT_QPA_PLATFORM=%s, QT_QUICK_BACKEND=%s, %d milestones, "
                "%d openings per plan, each measured for %d ms after the click\n\n",
                ORVA_BENCH_BUILD_TYPE, qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("(default)"))),
                qPrintable(qEnvironmentVariable("QT_QUICK_BACKEND", QStringLiteral("(default)"))), milestones, opens,
                settleMs);
    std::printf("| measure | figure | goal |\n|---|---|---|\n");
    for (const Row& r : rows) {
        std::vector<double> longest, first, complete, frameCpu, toSync, sync, render, faults;
        for (const Opening& o : r.openings) {
            longest.push_back(o.longestFrameMs);
            first.push_back(o.firstFrameMs);
            complete.push_back(o.completeMs);
            frameCpu.push_back(o.frameCpuMs);
            toSync.push_back(o.toSyncMs);
            sync.push_back(o.syncMs);
            render.push_back(o.renderMs);
            faults.push_back(o.faults);
        }
        const QString label = QStringLiteral("dashboard opened over %1 tasks").arg(thousands(r.tasks));
        if (r.openings.empty()) {
            std::printf("| %s: longest frame | - (%s) | <= 33 ms |\n", qPrintable(label), qPrintable(r.error));
            continue;
        }
        std::printf("| %s: longest frame, worst of %zu openings (first opening; median) | %.0f ms (%.0f; %.0f) | <= 33 ms |\n",
                    qPrintable(label), r.openings.size(), *std::max_element(longest.begin(), longest.end()),
                    longest.front(), median(longest));
        std::printf("| %s: click to the first frame that shows it, median (first opening) | %.0f ms (%.0f) | |\n",
                    qPrintable(label), median(first), first.front());
        std::printf("| %s: click to the frame that completes it, median (first opening) | %.0f ms (%.0f) | |\n",
                    qPrintable(label), median(complete), complete.front());
        std::printf("| %s: the most main-thread processor time in one frame, worst of %zu openings (median) | %.0f ms (%.0f) | |\n",
                    qPrintable(label), r.openings.size(), *std::max_element(frameCpu.begin(), frameCpu.end()),
                    median(frameCpu));
        if (r.openings.front().syncMs >= 0) {
            std::printf("| %s: the first frame's main thread, click to sync / sync / render, median (first opening) | "
                        "%.1f / %.1f / %.1f ms (%.1f / %.1f / %.1f) | |\n",
                        qPrintable(label), median(toSync), median(sync), median(render), toSync.front(),
                        sync.front(), render.front());
            std::printf("| %s: page faults in the first frame, median (first opening) | %.0f (%.0f) | |\n",
                        qPrintable(label), median(faults), faults.front());
        }
        if (!r.error.isEmpty())
            std::printf("| %s: error | %s | |\n", qPrintable(label), qPrintable(r.error));
    }
    return 0;
}
