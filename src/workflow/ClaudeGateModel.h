#pragma once

// The gate's port to the work model: what the model hands the gate
// (ClaudeInput, through ClaudeGateInbox) and what the gate asks of the model
// (ClaudeGateModel). The gate itself is ClaudeGate; its port to the terminal
// is ClaudeGateTerminal.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace orva {

// "claude --dangerously-skip-permissions\n": the command that starts `claude`
// in the work screen's terminal.
inline QByteArray claudeStartCommand()
{
    return QByteArrayLiteral("claude --dangerously-skip-permissions\n");
}

// One thing the work model types for `claude`: the start of work (the
// instruction with the guide's path), or a prompt, with the task it is about
// when it is about one (an approval or a fix request from the task popup).
struct ClaudeInput {
    enum class Kind { startWork, prompt };

    Kind kind = Kind::prompt;
    QString prompt;
    std::optional<qint64> taskId;

    static ClaudeInput startWork() { return {Kind::startWork, {}, std::nullopt}; }
    static ClaudeInput withPrompt(const QString& text, std::optional<qint64> taskId = std::nullopt)
    {
        return {Kind::prompt, text, taskId};
    }
    // The same press: the same action, with the same text, for the same task.
    bool operator==(const ClaudeInput&) const = default;
};

// The gate as the work model reaches it (ClaudeGate is the one there is):
// where the model leaves what it wants typed for `claude`, and its wish for
// `claude` to be started. Named for what the model does with it, so that it
// is not read as the gate itself (ClaudeGate) or as the other direction
// (ClaudeGateModel, what the gate asks of the model). What is left here is
// typed only into the input box of the `claude` the terminal started, never
// where the shell or another program would read it.
class ClaudeGateInbox {
public:
    virtual ~ClaudeGateInbox() = default;

    // Types the input into claude's box once it is ready (now, when it is),
    // asking the model for its text at that moment; until then it is held,
    // and the gate says why.
    virtual void submit(const ClaudeInput& input) = 0;

    // The shell has been up half a second: the gate types the `claude`
    // command once the shell sits at its prompt with an empty line.
    virtual void startClaudeWhenReady() = 0;
};

// What the gate needs of the work model.
class ClaudeGateModel {
public:
    virtual ~ClaudeGateModel() = default;

    // The gate every input passes from now on; forgotten again (only while
    // it is this one) when it goes.
    virtual void setClaudeGate(ClaudeGateInbox* gate) = 0;
    virtual void clearClaudeGate(ClaudeGateInbox* gate) = 0;

    // The text `input` is typed as now (the start-of-work instruction first
    // where one is due). Asking changes nothing: a text cut short and typed
    // again is the same text. None: nothing to type.
    virtual std::optional<QString> textToType(const ClaudeInput& input) = 0;

    // claude has read the whole text typed for `input`: the model takes it
    // as sent (the instruction no longer due, work started).
    virtual void textRead(const ClaudeInput& input) = 0;

    // The gate has started a new `claude`: it has not read the guide, so its
    // first prompt carries the start-of-work instruction.
    virtual void claudeStartedAgain() = 0;

    // The folder `claude` may be started in: the project folder, while it is
    // chosen, there, and still the one its bookmark names. None: claude is
    // not started at all (it runs any command with its permissions
    // bypassed, so never in the person's home or wherever Orva began).
    virtual std::optional<QString> claudeFolder() const = 0;
};

} // namespace orva
