#pragma once

// The adapters over the work screen's process terminal view
// (LocalProcessTerminalView), one for each side that drives it: the work
// model's terminal (WorkTerminal), and the gate's port (ClaudeGateTerminal).
// They live together because they wrap the same view and nothing else; the
// model and the gate know only their ports, and their tests build those
// over fakes.

#include "workflow/ClaudeGateTerminal.h"

#include <QObject>

#include <functional>

namespace orva {

class ClaudeGate;
class LocalProcessTerminalView;
class WorkTerminal;

// The work model's view of a terminal object handed over from QML: the
// process terminal view itself when it is one. The adapter lives as long as
// the view; none for any other object.
WorkTerminal* workTerminalFor(QObject* terminalView);

// The gate's terminal over a process terminal view: what it shows and who
// reads it, and the ways to type into it. `view` gives the view of the
// moment (none while there is none); `restartShell` starts its shell again.
ClaudeGateTerminal claudeGateTerminalOf(std::function<LocalProcessTerminalView*()> view,
                                        std::function<void()> restartShell);
// The view tells the gate what happens in it: the end of the claude the gate
// watches, and output.
void connectGate(LocalProcessTerminalView& view, ClaudeGate* gate);

} // namespace orva
