#pragma once

#include "workflow/TerminalClaudeGate.h"

#include <functional>

namespace orva {

class LocalProcessTerminalView;

// The gate's terminal over a process terminal view: what it shows and who
// reads it, and the ways to type into it. `view` gives the view of the
// moment (none while there is none); `restartShell` starts its shell again.
TerminalClaudeGate::Terminal claudeGateTerminal(std::function<LocalProcessTerminalView*()> view,
                                                std::function<void()> restartShell);
// The view tells the gate what happens in it: the end of the claude the gate
// watches, and output.
void connectGate(LocalProcessTerminalView& view, TerminalClaudeGate* gate);

} // namespace orva
