#include "app/SingleInstance.h"

#include "app/AppStart.h"
#include "platform/Log.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/WidgetPalette.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orva {

namespace {

// What a later start sends; what the running one answers at once, and once
// its window is raised; one line each. A running Orva of an earlier version
// answers only the second.
constexpr char kRaiseRequest[] = "raise\n";
constexpr char kHeardAnswer[] = "heard\n";
constexpr char kRaisedAnswer[] = "raised\n";
// Longer lines are not a request.
constexpr qsizetype kLongestRequest = 64;
// How often a start looks again while the holder of the lock cannot be
// reached or another start is choosing its lock.
constexpr int kRetryMs = 50;
constexpr int kChoosingRetryMs = 5;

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

// An open file, closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd)
        : fd_(fd)
    {
    }
    FileHandle(FileHandle&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int flockRetrying(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result < 0 && errno == EINTR);
    return result;
}

// Whether the file open as `fd` is still the one at `path` (its holder may
// have removed it, or someone replaced it, between our open and our lock).
bool standsAt(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat atPath {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &atPath) == 0 && opened.st_dev == atPath.st_dev
        && opened.st_ino == atPath.st_ino;
}

enum class Attempt {
    Taken,    // this process holds the lock now
    Held,     // another process holds it
    Unusable, // no lock can be had at this path
    Moved,    // the file went away as it was taken: try again
};

// Opens the lock file at `path` (making it if need be) and locks it.
Attempt tryTake(const QByteArray& path, FileHandle& taken)
{
    // Not through a link, and without waiting where a FIFO stands.
    constexpr int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    FileHandle file(openRetrying(path, flags, 0600));
    if (!file.isOpen() && errno == EACCES) {
        // A lock file of this person's whose permissions were taken away:
        // given back (the same change whichever start makes it first).
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && ::chmod(path.constData(), 0600) == 0)
            file = FileHandle(openRetrying(path, flags, 0600));
    }
    if (!file.isOpen())
        return Attempt::Unusable;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Attempt::Unusable;
    if (flockRetrying(file.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Attempt::Held : Attempt::Unusable;
    if (!standsAt(file.get(), path))
        return Attempt::Moved;
    taken = std::move(file);
    return Attempt::Taken;
}

// Whether another process holds the lock at `path` (which is left as it is).
bool heldByAnother(const QByteArray& path)
{
    const FileHandle file(openRetrying(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return file.isOpen() && flockRetrying(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// The run-time folder locked while a start chooses its lock, so that starts
// choose one at a time. Given up on at `deadline` (a start stopped while it
// chose); the choice is then made without it.
class ChoosingTurn {
public:
    ChoosingTurn(const QString& folder, const QDeadlineTimer& deadline)
        : folder_(openRetrying(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (!folder_.isOpen())
            return;
        while (flockRetrying(folder_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || deadline.hasExpired()) {
                folder_.reset();
                return;
            }
            QThread::msleep(kChoosingRetryMs);
        }
    }

private:
    FileHandle folder_;
};

struct Choice {
    Attempt attempt = Attempt::Unusable;
    QString path;
    FileHandle taken;
};

// Goes through the lock files in order: takes the first that can be used,
// unless another process holds it or one after it.
Choice choose(const QStringList& paths, const QString& folder, const QDeadlineTimer& deadline)
{
    const ChoosingTurn turn(folder, deadline);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        Choice choice;
        choice.path = paths[i];
        choice.attempt = tryTake(QFile::encodeName(paths[i]), choice.taken);
        if (choice.attempt == Attempt::Unusable)
            continue;
        if (choice.attempt == Attempt::Taken) {
            // A running Orva that took a later one while this one could not
            // be used (the folder in its way since removed) stays the
            // running one.
            for (qsizetype later = i + 1; later < paths.size(); ++later) {
                if (heldByAnother(QFile::encodeName(paths[later])))
                    return {Attempt::Held, paths[later], {}};
            }
        }
        return choice;
    }
    return {};
}

// The process number the holder of a lock wrote into it; 0 when unknown.
qint64 holderOf(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine(32).trimmed().toLongLong();
}

enum class Answer {
    None,   // no answer
    Heard,  // heard, but its window was not raised in time
    Raised, // its window was raised
};

// Asks the process behind `socketPath` to raise its window: waits for it to
// answer at all until `answerDeadline`, then `raiseWait` for the raise.
Answer askToRaise(const QString& socketPath, const QDeadlineTimer& answerDeadline, int raiseWait)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(qMax<qint64>(answerDeadline.remainingTime(), 0))))
        return Answer::None;
    socket.write(kRaiseRequest);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(answerDeadline.remainingTime(), 0))))
        return Answer::None;
    QDeadlineTimer deadline = answerDeadline;
    bool heard = false;
    QByteArray received;
    for (;;) {
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine(kLongestRequest + 1);
            if (line == kRaisedAnswer)
                return Answer::Raised;
            if (line != kHeardAnswer || heard)
                return heard ? Answer::Heard : Answer::None;
            heard = true;
            deadline = QDeadlineTimer(raiseWait);
        }
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 0))))
            return heard ? Answer::Heard : Answer::None;
    }
}

} // namespace

QStringList lockPathsIn(const QString& runtimeFolder)
{
    const QDir folder(runtimeFolder);
    return {folder.filePath(QStringLiteral("com.kem.orva.lock")), folder.filePath(QStringLiteral("com.kem.orva-2.lock")),
            folder.filePath(QStringLiteral("com.kem.orva-3.lock"))};
}

SingleInstance::SingleInstance(QString runtimeFolder, QObject* parent)
    : QObject(parent)
    , folder_(runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                      : std::move(runtimeFolder))
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
    if (lockFile_ >= 0) {
        // Quitting lets go of the lock, and the file goes with it (a start
        // that opened it meanwhile sees that it went and takes a new one).
        const QByteArray path = QFile::encodeName(heldLock_);
        if (standsAt(lockFile_, path))
            ::unlink(path.constData());
        ::close(lockFile_);
    }
}

QString SingleInstance::lockPath() const
{
    return lockPathsIn(folder_).constFirst();
}

QString SingleInstance::heldLockPath() const
{
    return heldLock_.isEmpty() ? lockPath() : heldLock_;
}

QString SingleInstance::socketPath() const
{
    return QDir(folder_).filePath(QStringLiteral("com.kem.orva.socket"));
}

SingleInstance::Claim SingleInstance::claim(int answerWait, int raiseWait)
{
    if (folder_.isEmpty() || !QDir().mkpath(folder_)) {
        logLine(QStringLiteral("[SingleInstance] No run-time folder: another start will not find this one"));
        return Claim::First;
    }
    const QStringList paths = lockPathsIn(folder_);
    const QDeadlineTimer answerDeadline(answerWait);
    for (;;) {
        Choice choice = choose(paths, folder_, answerDeadline);
        if (choice.attempt == Attempt::Moved)
            continue;
        if (choice.attempt == Attempt::Unusable) {
            logLine(QStringLiteral("[SingleInstance] Could not take the lock ") + lockPath()
                    + QStringLiteral(" nor one beside it: another start will not find this one"));
            return Claim::First;
        }
        heldLock_ = choice.path;
        if (choice.attempt == Attempt::Taken) {
            lockFile_ = choice.taken.release();
            // For people reading it: who holds it.
            const QByteArray holder = QByteArray::number(qint64(::getpid())) + "\norva\n";
            if (::ftruncate(lockFile_, 0) != 0 || ::pwrite(lockFile_, holder.constData(), size_t(holder.size()), 0) < 0)
                logLine(QStringLiteral("[SingleInstance] Could not write into the lock ") + heldLock_);
            if (heldLock_ != lockPath())
                logLine(QStringLiteral("[SingleInstance] ") + lockPath() + QStringLiteral(" cannot be used: holding ")
                        + heldLock_ + QStringLiteral(" instead"));
            listen();
            return Claim::First;
        }
        // Held by a running process, which may still be starting or just
        // ending: ask it, or take the lock once it has let go.
        const Answer answer = askToRaise(socketPath(), answerDeadline, raiseWait);
        if (answer == Answer::Raised) {
            logLine(QStringLiteral("[SingleInstance] Orva is already running: its window was raised"));
            return Claim::Raised;
        }
        if (answer == Answer::Heard || answerDeadline.hasExpired())
            break;
        QThread::msleep(kRetryMs);
    }
    logLine(QStringLiteral("[SingleInstance] Orva is already running (process %1) but did not answer at %2")
                .arg(holderOf(heldLock_))
                .arg(socketPath()));
    return Claim::Unanswered;
}

void SingleInstance::listen()
{
    // Answered from a thread of its own, while this one may still be
    // loading the window.
    listener_ = std::make_unique<QThread>();
    listener_->setObjectName(QStringLiteral("SingleInstance"));
    listener_->start();
    server_ = new QLocalServer;
    server_->moveToThread(listener_.get());
    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        server_,
        [this, &listening, &error] {
            // A socket left by a process that is gone; the lock says none runs.
            QLocalServer::removeServer(socketPath());
            server_->setSocketOptions(QLocalServer::UserAccessOption);
            listening = server_->listen(socketPath());
            error = server_->errorString();
            connect(server_, &QLocalServer::newConnection, server_, [this] {
                while (QLocalSocket* socket = server_->nextPendingConnection()) {
                    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { answer(socket); });
                    answer(socket);
                }
            });
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        logLine(QStringLiteral("[SingleInstance] Could not listen at ") + socketPath() + QStringLiteral(": ") + error);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::focusWindowChanged, this, [](QWindow* window) {
            if (window)
                lastFocusWindow() = window;
        });
    }
}

void SingleInstance::stopListening()
{
    if (!listener_)
        return;
    // Closed in its own thread, and deleted there as that thread ends.
    QMetaObject::invokeMethod(
        server_,
        [server = server_] {
            server->close();
            server->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    server_ = nullptr;
    listener_->quit();
    listener_->wait();
    listener_.reset();
}

// In the listener's thread.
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
    socket->write(kHeardAnswer);
    socket->flush();
    // The window is raised by the thread it belongs to, which answers again
    // through this thread once it has.
    const QPointer<QLocalSocket> asking(socket);
    QLocalServer* server = server_;
    QMetaObject::invokeMethod(
        this,
        [this, asking, server] {
            logLine(QStringLiteral("[SingleInstance] Another start of Orva: raising the window"));
            emit raiseRequested();
            QMetaObject::invokeMethod(
                server,
                [asking] {
                    if (!asking)
                        return;
                    asking->write(kRaisedAnswer);
                    asking->flush();
                    asking->disconnectFromServer();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QString unansweredMessage(const QString& lockPath)
{
    return QStringLiteral("Orva가 이미 실행 중이지만 응답하지 않아요. 실행 중인 Orva를 닫거나, 응답하지 않는 경우 다음 "
                          "파일을 지운 뒤 다시 열어 주세요:\n")
        + QDir::toNativeSeparators(lockPath);
}

void showUnansweredWindow(const QString& lockPath)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        logLine(QStringLiteral("[SingleInstance] No window to say so: remove ") + lockPath
                + QStringLiteral(" if Orva does not answer"));
        return;
    }
    logLine(QStringLiteral("[SingleInstance] Saying so in a window, with the file to remove: ") + lockPath);
    // The application's look and Qt's own texts (the button) in Korean, as
    // the rest of the application would have them.
    installQtTranslations();
    DesignTokens::loadDesignFonts();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orva"), unansweredMessage(lockPath), QMessageBox::Ok);
    box.setFont(DesignTokens::Fonts::body());
    box.setPalette(DesignTokens::widgetPalette());
    // The path as it is, to be selected and copied.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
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
