/*
 * A QML-registered helper for the work screen's Qt Quick tests. Each WorkViewModel it builds gets
 * its own DirectoryAccessService, and every one of those services asks the same FakeFolderPanel,
 * which the test answers through answerPanel or cancelPanel. The rig keeps the last folder service
 * it made so chooseFolder can act without being given one. The remaining methods keep no state:
 * they read the fake claude's log named by FAKE_CLAUDE_LOG, query processes with kill and
 * processInfo, read or drag across a LocalProcessTerminalView's screen, or change this process's
 * environment. Those environment changes reach only terminals started afterwards, so they must
 * come before the terminal is made.
 */
#include "WorkTestRig.h"

#include "fakes/FakeCalls.h"
#include "model/ProjectModel.h"
#include "workflow/WorkViewModel.h"
#include "workflow/WorkflowServices.h"
#include "workflow/common/WorkflowTestSupport.h"
#include "workspace/DirectoryAccessService.h"
#include "workspace/XcodeService.h"

#include "terminal/ClaudeScreen.h"
#include "terminal/LocalProcessTerminalView.h"
#include "terminal/ProcessInfo.h"
#include "terminal/core/ScreenText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace orva::test {

// One panel per rig, held by shared_ptr and handed to every folder service the rig creates, so a
// single answer reaches whichever model showed it.
WorkTestRig::WorkTestRig(QObject* parent)
    : QObject(parent)
    , panel_(std::make_shared<FakeFolderPanel>())
{
}

WorkTestRig::~WorkTestRig() = default;

QObject* WorkTestRig::createWorkViewModel(QObject* owner)
{
    QObject* parent = owner ? owner : this;
    // The predicate passed here returns true for every folder it is given.
    auto* directory = new DirectoryAccessService(panel_, [](const QString&) { return true; }, parent);
    // The Xcode service is parented to the folder service, so it is destroyed along with it.
    auto* xcode = new XcodeService(*directory, directory);
    WorkflowServices services;
    services.directoryAccess = directory;
    services.xcode = xcode;
    auto* model = new WorkViewModel(services, parent);
    // The services outlive the model: both are children of `parent`, the
    // model made last is destroyed first.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    // Overwritten on each call, so chooseFolder without an argument acts on the most recently
    // created model's folder service.
    lastDirectory_ = directory;
    return model;
}

void WorkTestRig::chooseFolder(const QString& folder, QObject* directoryService)
{
    // qobject_cast gives null for any object that is not a DirectoryAccessService, and then
    // nothing is chosen.
    auto* directory = qobject_cast<DirectoryAccessService*>(directoryService ? directoryService : lastDirectory_);
    if (!directory)
        return;
    QDir().mkpath(folder);
    // Saving the folder as the bookmark and then restoring it has the service take the folder
    // without any panel being shown.
    directory->saveBookmark(folder);
    directory->restoreBookmark();
}

void WorkTestRig::answerPanel(const QString& folder)
{
    QDir().mkpath(folder);
    // panelChanged is emitted after answering so QML bindings on panelShowing and panelShownCount
    // read the panel again.
    panel_->answer(PanelResponse::ok, folder);
    emit panelChanged();
}

void WorkTestRig::cancelPanel()
{
    panel_->answer(PanelResponse::cancel);
    emit panelChanged();
}

QVariant WorkTestRig::decodeProject(const QString& json) const
{
    const auto wrapper = decodeProjectWrapper(json.toUtf8());
    // A failed decode returns an invalid QVariant, which QML sees as undefined.
    return wrapper ? QVariant::fromValue(wrapper->project) : QVariant();
}

QVariantList WorkTestRig::interactiveCalls() const
{
    QVariantList calls;
    // The log path is read from the environment on every call, so a log set later is still found.
    // Only entries of kind "interactive" are kept.
    for (const FakeCall& call : fakeCallsOfKind(qEnvironmentVariable("FAKE_CLAUDE_LOG"), QStringLiteral("interactive"))) {
        QVariantMap entry;
        entry.insert(QStringLiteral("pid"), call.pid);
        entry.insert(QStringLiteral("cwd"), call.cwd);
        entry.insert(QStringLiteral("messages"), call.messages);
        entry.insert(QStringLiteral("lines"), call.lines);
        entry.insert(QStringLiteral("questions"), call.questions);
        // A negative doneOrder means the call never recorded an end. For example, -1 gives false
        // and 0 gives true.
        entry.insert(QStringLiteral("done"), call.doneOrder >= 0);
        entry.insert(QStringLiteral("plans"), static_cast<int>(call.plans.size()));
        calls.append(entry);
    }
    return calls;
}

QStringList WorkTestRig::childProcesses() const
{
    return orva::test::childProcesses();
}

bool WorkTestRig::isRunning(qint64 pid) const
{
    // Signal 0 delivers nothing and only checks that the pid exists and may be signalled. A pid of
    // 0 or below is refused because kill would then address a process group instead of one
    // process.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool WorkTestRig::isStopped(qint64 pid) const
{
    // An unknown pid makes processInfo return nothing, which reads as not stopped.
    const auto info = processInfo(static_cast<pid_t>(pid));
    return info && info->stopped;
}

bool WorkTestRig::signalProcess(qint64 pid, const QString& name) const
{
    // Any other name maps to 0.
    const int signal = name == QStringLiteral("TERM")   ? SIGTERM
                       : name == QStringLiteral("KILL") ? SIGKILL
                       : name == QStringLiteral("STOP") ? SIGSTOP
                       : name == QStringLiteral("CONT") ? SIGCONT
                                                        : 0;
    // A mapped 0 is refused, so an unknown name such as "HUP" returns false rather than becoming a
    // plain existence check through kill(pid, 0).
    return pid > 0 && signal != 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
}

bool WorkTestRig::setFakeClaudeStart(const QString& mode) const
{
    // Beside the fake's log, in the test's own machine; read by the fake at
    // each start, so the terminal's shell needs only the variable.
    const QString file = QFileInfo(qEnvironmentVariable("FAKE_CLAUDE_LOG")).absolutePath() + QStringLiteral("/claude.start");
    // The variable is set even when the mode is being cleared. An empty mode then succeeds when
    // the file is absent or has been removed.
    qputenv("FAKE_CLAUDE_START_FILE", file.toUtf8());
    if (mode.isEmpty())
        return !QFile::exists(file) || QFile::remove(file);
    QFile out(file);
    // Truncate replaces any earlier mode instead of appending a second line.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A single line: the mode followed by a line feed.
    return out.write((mode + QLatin1Char('\n')).toUtf8()) > 0;
}

void WorkTestRig::setEnvironment(const QString& name, const QString& value) const
{
    // An empty value removes the variable instead of setting it to an empty string.
    if (value.isEmpty())
        qunsetenv(name.toUtf8().constData());
    else
        qputenv(name.toUtf8().constData(), value.toUtf8());
}

QString WorkTestRig::screenText(QObject* terminalView) const
{
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    if (!view)
        return {};
    QStringList rows;
    // Rows are joined by line feeds with no trailing one.
    for (const std::string& row : screenLines(view->terminal()))
        rows << QString::fromStdString(row);
    return rows.join(QLatin1Char('\n'));
}

QPointF WorkTestRig::cellCenter(QObject* terminalView, int column, int row) const
{
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    if (!view)
        return {};
    const Buffer& buffer = view->terminal().buffer();
    // The row counts from the top of the visible screen, and yBase minus yDisp shifts it while the
    // view is scrolled back. With cells of 8 by 16, yBase 10 and yDisp 10, column 2 row 1 gives
    // (20, 24). Scrolled back to yDisp 7, the same cell's y becomes 16 × 4.5 = 72.
    return QPointF(view->cellWidth() * (column + 0.5), view->cellHeight() * (buffer.yBase - buffer.yDisp + row + 0.5));
}

void WorkTestRig::dragInTerminal(QObject* terminalView, int fromColumn, int fromRow, int toColumn, int toRow) const
{
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    if (!view)
        return;
    // Just inside the cell's left edge: the place between it and the one before.
    auto edge = [&](int column, int row) {
        // Center minus 0.4 of a cell width puts the point 0.1 of a cell from the left edge.
        return cellCenter(view, column, row) - QPointF(view->cellWidth() * 0.4, 0);
    };
    auto send = [&](QEvent::Type type, QPointF at) {
        const bool release = type == QEvent::MouseButtonRelease;
        // A move reports no button changing while the left button is held. A release reports the
        // left button with no buttons left held.
        QMouseEvent event(type, at, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event synchronously, so the selection is in place when
        // dragInTerminal returns.
        QCoreApplication::sendEvent(view, &event);
    };
    // Press, a single move straight to the target, then a release at that same point.
    send(QEvent::MouseButtonPress, edge(fromColumn, fromRow));
    send(QEvent::MouseMove, edge(toColumn, toRow));
    send(QEvent::MouseButtonRelease, edge(toColumn, toRow));
}

bool WorkTestRig::showsClaudeReadyBox(QObject* terminalView) const
{
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    // With no view this returns false.
    return view && recognizeClaudeScreen(view->terminal()).isReadyPrompt();
}

QString WorkTestRig::screenReading(QObject* terminalView) const
{
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    if (!view)
        return {};
    const ClaudeScreen screen = recognizeClaudeScreen(view->terminal());
    const Buffer& buffer = view->terminal().buffer();
    // Meant for a failing assertion's message: the screen kind is printed as its integer value.
    return QStringLiteral("kind %1, box empty %2, box text \"%3\", cursor at column %4 row %5, quiet %6 ms")
        .arg(static_cast<int>(screen.kind))
        .arg(screen.boxEmpty)
        .arg(QString::fromStdString(screen.boxText))
        .arg(buffer.x)
        .arg(buffer.y)
        .arg(view->outputQuietMs());
}

qint64 WorkTestRig::quietMs(QObject* terminalView) const
{
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    return view ? view->outputQuietMs() : 0;
}

QString WorkTestRig::useRealClaude() const
{
    const QString claude = qEnvironmentVariable("ORVA_REAL_CLAUDE");
    // An empty result tells the test the real CLI is unavailable so it can skip.
    if (claude.isEmpty() || !QFileInfo(claude).isExecutable())
        return {};
    const QString home = qEnvironmentVariable("HOME");
    QFile config(home + QStringLiteral("/.claude.json"));
    // An existing config is left as it is; only a missing one is created, holding just the
    // onboarding flag.
    if (!config.exists()) {
        if (!config.open(QIODevice::WriteOnly))
            return {};
        config.write("{\"hasCompletedOnboarding\": true}\n");
        config.close();
    }
    // The CLI's folder is prepended to PATH so lookups find it before anything else named claude.
    qputenv("PATH", (QFileInfo(claude).absolutePath() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
    // claude as on a person's desktop: a CI runner's CI=true makes it draw
    // without styles (its faint placeholder as plain text) and animate its
    // own cursor.
    qunsetenv("CI");
    // The search through the person's shell finds it too: the gate takes
    // only that program for claude.
    qputenv("FAKE_SHELL_WHICH", claude.toUtf8());
    qputenv("DISABLE_AUTOUPDATER", "1");
    // Each key and token variable is removed so none reaches the CLI from the runner's
    // environment.
    for (const char* name : {"ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "CLAUDE_CODE_OAUTH_TOKEN"})
        qunsetenv(name);
    if (::geteuid() == 0)
        qputenv("IS_SANDBOX", "1");
    return claude;
}

QString WorkTestRig::useRealClaudeThroughWrapper() const
{
    // All of useRealClaude's environment changes happen first; its empty result is passed straight
    // through.
    const QString claude = useRealClaude();
    if (claude.isEmpty())
        return {};
    const QString folder = qEnvironmentVariable("HOME") + QStringLiteral("/.claude/local");
    const QString wrapper = folder + QStringLiteral("/claude");
    QDir().mkpath(folder);
    QFile script(wrapper);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The script hands every argument to the real CLI through exec.
    script.write("#!/bin/bash\nexec \"" + claude.toUtf8() + "\" \"$@\"\n");
    script.close();
    // Without the execute bits the PATH lookup would skip the script.
    script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeUser);
    // This prepend comes after useRealClaude's, so the wrapper's folder is ahead of the real CLI's
    // folder in PATH.
    qputenv("PATH", (folder + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
    // Replaces the real path that useRealClaude set, so the shell search answers with the wrapper.
    qputenv("FAKE_SHELL_WHICH", wrapper.toUtf8());
    return wrapper;
}

QStringList WorkTestRig::realClaudeMessages() const
{
    // HOME is read at call time, so the transcripts searched belong to the current home.
    return test::realClaudeMessages(qEnvironmentVariable("HOME"));
}

} // namespace orva::test

static void registerWorkTestRig()
{
    qmlRegisterType<orva::test::WorkTestRig>("Orva.Test.Work", 1, 0, "WorkTestRig");
}
// Registration runs when the QCoreApplication is constructed, before any QML is loaded, which
// makes WorkTestRig importable as Orva.Test.Work 1.0.
Q_COREAPP_STARTUP_FUNCTION(registerWorkTestRig)
