#include "app/SingleInstance.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

namespace orva {

namespace {

// What a later start sends, and what the running one answers once its
// window is raised; one line each.
constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaisedAnswer[] = "raised\n";
// Longer lines are not a request.
constexpr qsizetype kLongestRequest = 64;

// The window that last had the keyboard.
QPointer<QWindow>& lastFocusWindow()
{
    static QPointer<QWindow> window;
    return window;
}

QWindow* windowToRaise()
{
    if (QWindow* modal = QGuiApplication::modalWindow())
        return modal;
    if (QWindow* last = lastFocusWindow(); last && last->isVisible())
        return last;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

// Asks the process behind `path` to raise its window: true once it said it did.
bool askToRaise(const QString& path, const QDeadlineTimer& deadline)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(qMin<qint64>(deadline.remainingTime(), 1000))))
        return false;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    return answer == kRaisedAnswer;
}

} // namespace

SingleInstance::SingleInstance(QString runtimeFolder, QObject* parent)
    : QObject(parent)
    , folder_(runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                      : std::move(runtimeFolder))
{
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
}

QString SingleInstance::lockPath() const
{
    return QDir(folder_).filePath(QStringLiteral("com.kem.orva.lock"));
}

QString SingleInstance::socketPath() const
{
    return QDir(folder_).filePath(QStringLiteral("com.kem.orva.socket"));
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs)
{
    if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
        logLine(QStringLiteral("[SingleInstance] No run-time folder: another start will not find this one"));
        return Claim::First;
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // The lock is held for the whole run: only a lock whose process is gone
    // is stale, never an old one.
    lock_->setStaleLockTime(0);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (lock_->tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            logLine(QStringLiteral("[SingleInstance] Could not take the lock ") + lockPath()
                    + QStringLiteral(": another start will not find this one"));
            lock_.reset();
            return Claim::First;
        }
        // Held by a running process, which may still be starting or just
        // ending: ask it, or take the lock once it has let go.
        if (askToRaise(socketPath(), deadline)) {
            logLine(QStringLiteral("[SingleInstance] Orva is already running: its window was raised"));
            return Claim::Raised;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(50);
    }
    qint64 pid = 0;
    QString host, application;
    lock_->getLockInfo(&pid, &host, &application);
    logLine(QStringLiteral("[SingleInstance] Orva is already running (process %1) but did not answer at %2")
                .arg(pid)
                .arg(socketPath()));
    lock_.reset();
    return Claim::Unanswered;
}

void SingleInstance::listen()
{
    // A socket left by a process that is gone; the lock says none runs.
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        logLine(QStringLiteral("[SingleInstance] Could not listen at ") + socketPath() + QStringLiteral(": ")
                + server_->errorString());
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            answer(socket);
        }
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::focusWindowChanged, this, [](QWindow* window) {
            if (window)
                lastFocusWindow() = window;
        });
    }
}

void SingleInstance::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest)
            socket->abort();
        return;
    }
    const QByteArray request = socket->readLine(kLongestRequest + 1);
    if (request != kRaiseRequest) {
        socket->abort();
        return;
    }
    logLine(QStringLiteral("[SingleInstance] Another start of Orva: raising the window"));
    emit raiseRequested();
    socket->write(kRaisedAnswer);
    socket->flush();
    socket->disconnectFromServer();
}

void raiseApplicationWindow()
{
    QWindow* window = windowToRaise();
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
    // Where the window manager does not let it come forward, it is marked
    // as wanting attention instead.
    if (!window->isActive())
        window->alert(0);
}

} // namespace orva
