/*
 * Adapts a LocalProcessTerminalView to the two ports that drive it. workTerminalFor hands the work
 * model a terminal for an object passed from QML: it reuses the view's ProcessTerminalAdapter
 * child, found by its object name, or creates one parented to the view, so repeated calls on one
 * view return the same adapter. claudeGateTerminalOf builds the gate's ClaudeGateTerminal from
 * lambdas. Each lambda asks the `view` function for the current view, and with none it does
 * nothing or returns an empty look. connectGate forwards the view's reader-gone and output
 * notifications to a ClaudeGate and stops calling it once the gate is destroyed.
 */
#include "workflow/ProcessTerminalAdapters.h"

#include "terminal/ClaudeScreen.h"
#include "terminal/LocalProcessTerminalView.h"
#include "workflow/ClaudeGate.h"
#include "workflow/WorkTerminal.h"

#include <QPointer>
#include <QQuickWindow>

#include <string>
#include <vector>

namespace orva {

namespace {

// Object name that marks the adapter among the view's children; workTerminalFor searches for it
// before creating another adapter.
const QString kAdapterName = QStringLiteral("orva.workTerminal");

// Converts each QString to a UTF-8 std::string, keeping order; an empty list gives an empty
// vector.
std::vector<std::string> toStrings(const QStringList& texts)
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

// The process terminal view as the work model drives it. A child of the
// view, so it lives exactly as long as the view.
class ProcessTerminalAdapter : public QObject, public WorkTerminal, private TerminalDelegate {
public:
    // Parented to the view, so the view deletes it; the name set here is what workTerminalFor
    // looks for on later calls.
    explicit ProcessTerminalAdapter(LocalProcessTerminalView* view)
        : QObject(view)
        , view_(view)
    {
        setObjectName(kAdapterName);
    }

    void setProcessExitHandler(ExitHandler handler) override { view_->setProcessExitHandler(std::move(handler)); }

    void startProcess(const QString& executable, const QStringList& arguments,
                      const std::optional<QStringList>& environment) override
    {
        // An absent `environment` reaches the view as std::nullopt, not as an empty vector.
        std::optional<std::vector<std::string>> additions;
        if (environment)
            additions = toStrings(*environment);
        view_->startProcess(executable.toStdString(), toStrings(arguments), additions);
    }

    // What the model types is the application's, not the person's.
    TerminalDelegate* terminalDelegate() override { return view_->terminal().delegate() ? this : nullptr; }

    // Reports the view, not the adapter, as the object whose lifetime bounds this terminal; the
    // adapter dies with it anyway as its child.
    QObject* lifetimeObject() override { return view_; }

private:
    // Bytes sent through this delegate are typed into the view as a command.
    void send(std::span<const std::uint8_t> data) override { view_->typeCommand(data); }

    LocalProcessTerminalView* view_;
};

} // namespace

// Returns null for null or for any object that is neither a WorkTerminal nor a
// LocalProcessTerminalView. It returns an object that already implements WorkTerminal as is, and
// otherwise that view's adapter.
WorkTerminal* workTerminalFor(QObject* terminalView)
{
    if (!terminalView)
        return nullptr;
    if (auto* terminal = dynamic_cast<WorkTerminal*>(terminalView))
        return terminal;
    auto* view = qobject_cast<LocalProcessTerminalView*>(terminalView);
    if (!view)
        return nullptr;
    // Only direct children are searched; the name narrows the search and the dynamic_cast confirms
    // the type before returning.
    for (QObject* child : view->children()) {
        if (child->objectName() == kAdapterName) {
            if (auto* adapter = dynamic_cast<ProcessTerminalAdapter*>(child))
                return adapter;
        }
    }
    // No adapter yet: the new one is owned by the view, so callers never delete it.
    return new ProcessTerminalAdapter(view);
}

ClaudeGateTerminal claudeGateTerminalOf(std::function<LocalProcessTerminalView*()> view,
                                        std::function<void()> restartShell)
{
    // Views a QByteArray's bytes as an unsigned span without copying; each use passes the span on
    // within the same call, while `data` is alive.
    auto bytes = [](const QByteArray& data) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                             static_cast<std::size_t>(data.size()));
    };
    ClaudeGateTerminal terminal;
    // The view is asked for afresh on every call, so the look describes whichever view exists now;
    // with none, the look keeps its default values.
    terminal.look = [view] {
        TerminalLook look;
        LocalProcessTerminalView* v = view();
        if (!v)
            return look;
        LocalProcess& process = v->process();
        look.shellRunning = process.isRunning();
        look.shell = process.processId();
        look.foreground = process.foregroundReader();
        // The screen is classified from the terminal's contents; quietMs is how long output has
        // been still, and bracketedPaste tells the gate whether to wrap typed text.
        look.screen = recognizeClaudeScreen(v->terminal());
        look.quietMs = v->outputQuietMs();
        look.bracketedPaste = v->terminal().modes().bracketedPaste;
        return look;
    };
    terminal.typeCommand = [view, bytes](const QByteArray& command) {
        if (LocalProcessTerminalView* v = view())
            v->typeCommand(bytes(command));
    };
    // Unlike typeCommand, this sends to a given process group, passing `moreToCome` straight to
    // sendTo.
    terminal.typeForClaude = [view, bytes](const QByteArray& data, pid_t group, bool moreToCome) {
        if (LocalProcessTerminalView* v = view())
            v->sendTo(bytes(data), group, moreToCome);
    };
    terminal.guardReader = [view](pid_t reader, std::uint64_t startTime) {
        if (LocalProcessTerminalView* v = view())
            v->process().guardReader(reader, startTime);
    };
    terminal.flushInput = [view] {
        if (LocalProcessTerminalView* v = view())
            v->process().flushUnreadInput();
    };
    terminal.restartShell = std::move(restartShell);
    terminal.focusTerminal = [view] {
        LocalProcessTerminalView* v = view();
        if (!v)
            return;
        // The person typing in a field of the window keeps the keyboard, and
        // a modal overlay (a popup, the dashboard) holds it.
        const QQuickItem* focused = v->window() ? v->window()->activeFocusItem() : nullptr;
        // Text fields are recognised by Qt Quick class name, so any item inheriting
        // QQuickTextInput or QQuickTextEdit keeps the focus.
        if (focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit")))
            return;
        // Walks from the focused item up through its parents; any ancestor whose `modalOverlay`
        // property is true stops the focus move.
        for (const QQuickItem* item = focused; item; item = item->parentItem()) {
            if (item->property("modalOverlay").toBool())
                return;
        }
        v->forceActiveFocus();
    };
    return terminal;
}

void connectGate(LocalProcessTerminalView& view, ClaudeGate* gate)
{
    // The QPointer reads null once the gate is destroyed, so the handler, which the process may
    // call at any later time, checks it before forwarding.
    QPointer<ClaudeGate> target(gate);
    // Installed even for a null gate, in which case it forwards nothing.
    view.process().setReaderGoneHandler([target](pid_t reader, std::uint64_t) {
        if (target)
            target->readerGone(reader);
    });
    // Qt drops this connection when either the view or the gate is destroyed.
    if (gate)
        QObject::connect(&view, &LocalProcessTerminalView::outputArrived, gate, &ClaudeGate::outputArrived);
}

} // namespace orva
