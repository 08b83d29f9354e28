#pragma once

#include "support/FakeFolderPanel.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace orva::test {

// What the work screen's Qt Quick Tests need beyond `helpers`, as the QML
// type WorkTestRig (module Orva.Test.Work): work models whose folder panel
// the test answers, plan values, the fake `claude`'s log, and the children of
// this process.
class WorkTestRig : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool panelShowing READ panelShowing NOTIFY panelChanged)
    Q_PROPERTY(int panelShownCount READ panelShownCount NOTIFY panelChanged)
public:
    explicit WorkTestRig(QObject* parent = nullptr);
    ~WorkTestRig() override;

    // A WorkViewModel over the shared monitor, storage and command channel,
    // with a folder service of its own whose panel this rig answers. Owned by
    // `owner` (the rig when none).
    Q_INVOKABLE QObject* createWorkViewModel(QObject* owner = nullptr);
    // Chooses the folder (made when missing) without a panel, in the given
    // folder service, else the last model's.
    Q_INVOKABLE void chooseFolder(const QString& folder, QObject* directoryService = nullptr);

    bool panelShowing() const { return panel_->isShowing(); }
    int panelShownCount() const { return panel_->shownCount; }
    // Answers the panel as the user would: a folder (made when missing).
    Q_INVOKABLE void answerPanel(const QString& folder);
    Q_INVOKABLE void cancelPanel();

    // A Project value from Task.json text (undefined when it does not decode).
    Q_INVOKABLE QVariant decodeProject(const QString& json) const;
    // The interactive `claude` calls of the fake's log: [{pid, cwd, messages, lines, done, plans}]
    // (plans: how many times it rewrote the plan).
    Q_INVOKABLE QVariantList interactiveCalls() const;
    // "pid (name)" of each child of this process, zombies included.
    Q_INVOKABLE QStringList childProcesses() const;
    // Whether an interactive `claude` whose pid is given still runs.
    Q_INVOKABLE bool isRunning(qint64 pid) const;
    // Whether it is stopped (Ctrl+Z, SIGSTOP).
    Q_INVOKABLE bool isStopped(qint64 pid) const;
    // Sends it a signal by name ("TERM", "KILL", "STOP", "CONT").
    Q_INVOKABLE bool signalProcess(qint64 pid, const QString& name) const;
    // How the fake `claude` starts from now on in a terminal: "exit" (a
    // first-run question whose default leaves at once), "" as usual.
    Q_INVOKABLE bool setFakeClaudeStart(const QString& mode) const;
    // Sets (or, with an empty value, removes) a variable of this process's
    // environment, which the terminals made from now on inherit.
    Q_INVOKABLE void setEnvironment(const QString& name, const QString& value) const;
    // The rows of a terminal view's live screen, joined by line feeds.
    Q_INVOKABLE QString screenText(QObject* terminalView) const;
    // The middle of a cell of the live screen, in the view's coordinates.
    Q_INVOKABLE QPointF cellCenter(QObject* terminalView, int column, int row) const;
    // A drag of the mouse over a terminal view's live screen, from the left
    // edge of one cell to the left edge of another.
    Q_INVOKABLE void dragInTerminal(QObject* terminalView, int fromColumn, int fromRow, int toColumn, int toRow) const;
    // The live screen shows claude's empty input box, as the gate reads it
    // (its rules, its prompt row and the cursor in it).
    Q_INVOKABLE bool showsClaudeReadyBox(QObject* terminalView) const;
    // Milliseconds since the terminal's program last wrote anything.
    Q_INVOKABLE qint64 quietMs(QObject* terminalView) const;
    // How the screen is read, where the cursor is, and how long output has
    // rested: for a failing test's message.
    Q_INVOKABLE QString screenReading(QObject* terminalView) const;

    // The real claude CLI installed in the build folder (ORVA_REAL_CLAUDE),
    // made the `claude` the terminals and the search find, offline and without a login: a
    // home holding {"hasCompletedOnboarding": true}, no updater, no API-key
    // variables, and IS_SANDBOX=1 when this runs as root (claude refuses its
    // permissions flag to root otherwise). Its path, or "" when it is not
    // installed.
    Q_INVOKABLE QString useRealClaude() const;
    // The same claude behind a wrapper script that execs it, as the local
    // installer's ~/.claude/local/claude is: the script is the `claude` the
    // terminals and the search find. Its path, or "" without the CLI.
    Q_INVOKABLE QString useRealClaudeThroughWrapper() const;
    // Every message the person's side typed into the real claude, as its
    // session transcripts under ~/.claude/projects keep them, oldest first.
    Q_INVOKABLE QStringList realClaudeMessages() const;

signals:
    void panelChanged();

private:
    std::shared_ptr<FakeFolderPanel> panel_;
    QObject* lastDirectory_ = nullptr;
};

} // namespace orva::test
