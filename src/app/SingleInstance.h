#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QThread;

namespace orva {

// One running Orva per person, as one application on macOS: the first start
// holds a lock in the person's run-time folder (XDG_RUNTIME_DIR, or Qt's
// fallback for it) and listens on a local socket beside it; a later start
// finds the lock held, asks the running one through the socket to raise its
// window, and ends before it has started anything of its own.
//
// The lock is the kernel's lock (flock) on the file com.kem.orva.lock, which
// the kernel lets go of when its process ends however it ends. What the file
// holds (the holder's process number, for people reading it) decides
// nothing: a file left by a crash, empty, naming a process that is gone or a
// process that is not Orva is simply locked again by the next start. A lock
// file whose permissions were taken away is given them back; where the file
// cannot be used at all (a folder in its place), a lock beside it of another
// name is used (com.kem.orva-2.lock, then -3), the same one by every start.
// Starts choose their lock one at a time (under a lock on the run-time
// folder), so two starts at once end with one running.
//
// The running one answers from a thread of its own, at once ("heard"), and
// again once its window is raised ("raised"), so that a start that comes
// while the first is still loading its window is answered in time.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process is the running one (or could take no lock at all,
        // and runs anyway).
        First,
        // Another process runs and has raised its window: end now.
        Raised,
        // Another process holds the lock but did not answer (heldLockPath()
        // names its lock): end now.
        Unanswered,
    };

    // How long a later start waits for the running one to answer at all,
    // and, once it has, for it to have raised its window.
    static constexpr int answerWaitMs = 1000;
    static constexpr int raiseWaitMs = 15000;

    // `runtimeFolder` empty: the person's run-time folder.
    explicit SingleInstance(QString runtimeFolder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or asks the process that holds it to raise its window:
    // gives up when the holder has not answered within `answerWait`, or has
    // answered but not raised its window within `raiseWait`. Logs the
    // outcome unless this process is the first.
    Claim claim(int answerWait = answerWaitMs, int raiseWait = raiseWaitMs);

    // The usual lock file.
    QString lockPath() const;
    // The lock file this process holds, or, after a claim that found
    // another process running, the one that process holds.
    QString heldLockPath() const;
    QString socketPath() const;

signals:
    // Another start asked this one to raise its window.
    void raiseRequested();

private:
    void listen();
    // In the listener's thread: answers a request on `socket`.
    void answer(QLocalSocket* socket);
    void stopListening();

    QString folder_;
    QString heldLock_;
    // The lock's open file while this process holds it.
    int lockFile_ = -1;
    std::unique_ptr<QThread> listener_;
    // Lives in listener_'s thread.
    QLocalServer* server_ = nullptr;
};

// The lock files a start tries, in order: the usual one, then the ones of
// other names beside it.
QStringList lockPathsIn(const QString& runtimeFolder);

// What a start tells the person when the running Orva holds `lockPath` but
// does not answer: close it, or remove that file and open Orva again.
QString unansweredMessage(const QString& lockPath);

// Tells the person so in a window (a widgets application is needed; without
// one, only the log says it) and returns once they have closed it.
void showUnansweredWindow(const QString& lockPath);

// Brings the application's window to the front: the modal dialog if one is
// open, else the window that last had the keyboard, else the first visible
// window; un-minimised, raised and asked to be activated.
void raiseApplicationWindow();

} // namespace orva
