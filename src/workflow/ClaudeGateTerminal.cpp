/*
 * Builds the gate's terminal port over a view that is fetched again on every call, so each
 * function does nothing, or returns a default look, while no view exists. connectGate then wires
 * the view's ended readers and its output to one gate.
 */
#include "workflow/ClaudeGateTerminal.h"

#include "terminal/ClaudeScreen.h"
#include "terminal/LocalProcessTerminalView.h"

#include <QPointer>
#include <QQuickWindow>

namespace orva {

TerminalClaudeGate::Terminal claudeGateTerminal(std::function<LocalProcessTerminalView*()> view,
                                                std::function<void()> restartShell)
{
    // Views the QByteArray's bytes as unsigned bytes without copying, so the span is valid only
    // while the caller's data lives, which here is the length of one call.
    auto bytes = [](const QByteArray& data) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                             static_cast<std::size_t>(data.size()));
    };
    TerminalClaudeGate::Terminal terminal;
    terminal.look = [view] {
        TerminalLook look;
        LocalProcessTerminalView* v = view();
        // With no view, the look keeps its default fields.
        if (!v)
            return look;
        LocalProcess& process = v->process();
        look.shellRunning = process.isRunning();
        look.shell = process.processId();
        look.foreground = process.foregroundReader();
        look.screen = recognizeClaudeScreen(v->terminal());
        look.quietMs = v->outputQuietMs();
        look.bracketedPaste = v->terminal().modes().bracketedPaste;
        return look;
    };
    terminal.typeCommand = [view, bytes](const QByteArray& command) {
        if (LocalProcessTerminalView* v = view())
            v->typeCommand(bytes(command));
    };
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
        // Only Qt Quick's text inputs and editors count as typing fields here.
        if (focused && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit")))
            return;
        // Walks up from the focused item through its parents, so an overlay anywhere above it
        // keeps the keyboard.
        for (const QQuickItem* item = focused; item; item = item->parentItem()) {
            if (item->property("modalOverlay").toBool())
                return;
        }
        v->forceActiveFocus();
    };
    return terminal;
}

void connectGate(LocalProcessTerminalView& view, TerminalClaudeGate* gate)
{
    // The process holds the handler, possibly past the gate's life: the QPointer turns into null
    // once the gate is destroyed, and the handler then does nothing. The start time it is given is
    // not passed on.
    QPointer<TerminalClaudeGate> target(gate);
    view.process().setReaderGoneHandler([target](pid_t reader, std::uint64_t) {
        if (target)
            target->readerGone(reader);
    });
    // Qt drops this connection by itself when the gate is destroyed.
    if (gate)
        QObject::connect(&view, &LocalProcessTerminalView::outputArrived, gate, &TerminalClaudeGate::outputArrived);
}

} // namespace orva
