#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace orva {

// One running Orva per person, as one application on macOS: the first start
// holds a lock in the person's run-time folder (XDG_RUNTIME_DIR, or Qt's
// fallback for it) and listens on a local socket beside it; a later start
// finds the lock held, asks the running one through the socket to raise its
// window, and ends before it has started anything of its own. A lock whose
// process is gone (a crash) is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process is the running one (or could take no lock at all,
        // and runs anyway).
        First,
        // Another process runs and has raised its window: end now.
        Raised,
        // Another process holds the lock but did not answer: end now.
        Unanswered,
    };

    // `runtimeFolder` empty: the person's run-time folder.
    explicit SingleInstance(QString runtimeFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or asks the process that holds it to raise its window,
    // waiting `timeoutMs` at most for one or the other. Logs the outcome
    // unless this process is the first.
    Claim claim(int timeoutMs = 10000);

    QString lockPath() const;
    QString socketPath() const;

signals:
    // Another start asked this one to raise its window.
    void raiseRequested();

private:
    void listen();
    void answer(QLocalSocket* socket);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings the application's window to the front: the modal dialog if one is
// open, else the window that last had the keyboard, else the first visible
// window; un-minimised, raised and asked to be activated.
void raiseApplicationWindow();

} // namespace orva
