/*
 * Keeps the one project folder the user has chosen, turning panel answers into a stored
 * FolderBookmark record and three notifying properties. At construction restoreBookmark() reads
 * the record back and publishes its folder only if it decodes, resolves as neither failed nor
 * stale, and passes the access probe; any refusal removes the stored record. selectDirectory() and
 * createProjectDirectory() queue the panel on the event loop, save the bookmark as soon as the
 * user confirms, then publish the path on a further event-loop turn. Each setter emits its signal
 * only when the value really changes, so publishing the same folder again stays silent.
 */
#include "workspace/DirectoryAccessService.h"

#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "workspace/FileOps.h"
#include "workspace/FolderBookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace orva {

namespace {
// The panel of a service given none: there is nothing to show, and every
// panel is answered as cancelled. The application gives its Qt dialogs.
class NoFolderPanel : public FolderPanel {
public:
    // Both panel kinds end the same way, so a service built without a panel never leaves a request
    // waiting: the completion runs at once, inside the begin call.
    void beginOpenPanel(const OpenPanelOptions&, Completion completion) override { cancel(completion); }
    void beginSavePanel(const SavePanelOptions&, Completion completion) override { cancel(completion); }

private:
    static void cancel(const Completion& completion)
    {
        logLine(QStringLiteral("[DirectoryAccessService] No folder panel to show"));
        // An empty path with cancel; every caller here returns early on any response other than
        // ok.
        completion(PanelResponse::cancel, {});
    }
};
} // namespace

DirectoryAccessService& DirectoryAccessService::shared()
{
    // Allocated on first call and never deleted; the function-local static is initialised once
    // even if several threads make that first call.
    static DirectoryAccessService* instance = new DirectoryAccessService();
    return *instance;
}

// A null panel or an empty probe falls back to a default here, so panel_ and accessProbe_ are
// never empty afterwards and the methods below call them without checks.
DirectoryAccessService::DirectoryAccessService(std::shared_ptr<FolderPanel> panel,
                                               std::function<bool(const QString&)> accessProbe, QObject* parent)
    : QObject(parent)
    , panel_(panel ? std::move(panel) : std::make_shared<NoFolderPanel>())
    , accessProbe_(accessProbe ? std::move(accessProbe) : std::function<bool(const QString&)>(&FolderBookmark::canAccess))
{
    // Restored before the constructor returns, so the properties already hold the remembered
    // folder and no outside listener can have connected yet to see this first change.
    restoreBookmark();
}

// Folder access here is the process's own file permissions: there is no
// scoped grant to begin on restore or to end when the folder is forgotten.
DirectoryAccessService::~DirectoryAccessService() = default;

OpenPanelOptions DirectoryAccessService::selectPanelOptions()
{
    OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    options.canCreateDirectories = true;
    options.title = QStringLiteral("터미널 작업 디렉토리 선택");
    options.message = QStringLiteral("터미널이 사용할 작업 디렉토리를 선택해주세요");
    options.prompt = QStringLiteral("선택");
    options.directory = AppContext::current().homePath;
    return options;
}

SavePanelOptions DirectoryAccessService::createPanelOptions()
{
    SavePanelOptions options;
    options.canCreateDirectories = true;
    options.title = QStringLiteral("프로젝트 폴더 생성");
    options.message = QStringLiteral("Xcode 프로젝트를 생성할 새 폴더의 이름과 위치를 지정해주세요");
    options.prompt = QStringLiteral("생성");
    options.nameFieldLabel = QStringLiteral("폴더 이름:");
    options.nameFieldStringValue = QStringLiteral("MyProject");
    options.showsTagField = false;
    const QString documents = AppContext::current().documentsPath;
    // Leaves the directory at its default when the context has no documents path, rather than
    // pointing the panel at an empty path.
    if (!documents.isEmpty())
        options.directory = documents;
    return options;
}

std::optional<QString> DirectoryAccessService::projectFolderNow() const
{
    // Answers none at once when no folder was restored or chosen, or when access was cleared.
    if (!hasAccess_ || selectedDirectory_.isEmpty())
        return std::nullopt;
    QString error;
    // Decoded from the kept bytes on every call, so a folder moved or replaced since it was chosen
    // is caught now. A record whose path differs from the selected folder, as after a saveBookmark
    // that failed while the new path was still published, also gives none.
    const auto bookmark = FolderBookmark::decode(bookmark_, &error);
    if (!bookmark || bookmark->path != selectedDirectory_
        || bookmark->resolve(&error) != FolderBookmark::Resolution::resolved)
        return std::nullopt;
    return selectedDirectory_;
}

void DirectoryAccessService::restoreBookmark()
{
    // No record stored: nothing to restore or remove, and the properties keep their empty,
    // no-access start.
    if (!UserDefaults::contains(bookmarkKey))
        return;
    const QByteArray stored = UserDefaults::data(bookmarkKey);
    QString error;
    const auto bookmark = FolderBookmark::decode(stored, &error);
    // Starts as failed so a record that does not decode takes the same branch as one that does not
    // resolve, with the decode error logged.
    FolderBookmark::Resolution resolution = FolderBookmark::Resolution::failed;
    if (bookmark)
        resolution = bookmark->resolve(&error);
    // Each of the three refusals below removes the stored record, so a bad record is tried on one
    // launch only and the user has to choose the folder again.
    if (resolution == FolderBookmark::Resolution::failed) {
        logLine(QStringLiteral("Failed to resolve bookmark: ") + error);
        UserDefaults::remove(bookmarkKey);
        return;
    }
    if (resolution == FolderBookmark::Resolution::stale) {
        logLine(QStringLiteral("⚠️ Bookmark is stale, need to re-select directory"));
        UserDefaults::remove(bookmarkKey);
        return;
    }
    // Checked only for a resolved record; by default this is FolderBookmark::canAccess, replaced
    // by tests through the constructor.
    if (!accessProbe_(bookmark->path)) {
        logLine(QStringLiteral("Failed to access security-scoped resource"));
        UserDefaults::remove(bookmarkKey);
        return;
    }
    setSelectedDirectory(bookmark->path);
    setHasAccess(true);
    // The stored bytes are kept as read, not encoded again, so securityScopedBookmark equals the
    // user default.
    setBookmark(stored);
    logLine(QStringLiteral("Restored directory access: ") + bookmark->path);
}

void DirectoryAccessService::saveBookmark(const QString& folderPath)
{
    QString error;
    const auto bookmark = FolderBookmark::create(folderPath, &error);
    // No record could be made: the user default and bookmark_ keep their previous value, while the
    // callers still go on to publish the new path.
    if (!bookmark) {
        logLine(QStringLiteral("Failed to create bookmark: ") + error);
        return;
    }
    const QByteArray bytes = bookmark->encode();
    // Stored before the property changes, so listeners of the bookmark signal find the remembered
    // folder already saved.
    UserDefaults::setData(bookmarkKey, bytes);
    setBookmark(bytes);
    logLine(QStringLiteral("Security-scoped bookmark saved"));
}

void DirectoryAccessService::selectDirectory()
{
    // The guard lets each deferred step notice that the service was destroyed before it ran.
    QPointer<DirectoryAccessService> self(this);
    // Deferred to the next event-loop turn, so a QML handler that calls this returns before any
    // panel opens.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->panel_->beginOpenPanel(selectPanelOptions(), [self](PanelResponse response, const QString& path) {
            if (!self || response != PanelResponse::ok || path.isEmpty())
                return;
            // Made absolute and cleaned, e.g. "/home/a/../b/" becomes "/home/b", so equal folders
            // give equal strings, which XcodeService uses as its cache key.
            const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            self->saveBookmark(folder);
            // Published on a later turn, after the panel's completion has returned; the bookmark
            // is saved by then.
            QTimer::singleShot(0, self.data(), [self, folder] {
                if (!self)
                    return;
                self->publish(folder);
                logLine(QStringLiteral("✅ Directory access granted: ") + folder);
            });
        });
    });
}

void DirectoryAccessService::createProjectDirectory()
{
    QPointer<DirectoryAccessService> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->panel_->beginSavePanel(createPanelOptions(), [self](PanelResponse response, const QString& path) {
            if (!self || response != PanelResponse::ok || path.isEmpty())
                return;
            const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
            QString error;
            // On failure nothing is saved or published, and the properties keep the previous
            // folder.
            if (!fileops::makePath(folder, &error)) {
                logLine(QStringLiteral("[DirectoryAccessService] Failed to create directory: ") + error);
                return;
            }
            self->saveBookmark(folder);
            QTimer::singleShot(0, self.data(), [self, folder] {
                if (!self)
                    return;
                self->publish(folder);
                logLine(QStringLiteral("[DirectoryAccessService] Project directory access granted: ") + folder);
            });
        });
    });
}

void DirectoryAccessService::clearDirectoryAccess()
{
    // The stored record goes first, so the next start's restoreBookmark finds no key; each
    // property then emits only if it held something.
    UserDefaults::remove(bookmarkKey);
    setSelectedDirectory(QString());
    setHasAccess(false);
    setBookmark(QByteArray());
}

void DirectoryAccessService::publish(const QString& folderPath)
{
    // The path changes before hasAccess, so a listener of selectedDirectoryChanged may still read
    // hasAccess as false, as on the first choice after a start without a record.
    setSelectedDirectory(folderPath);
    setHasAccess(true);
}

void DirectoryAccessService::setSelectedDirectory(const QString& path)
{
    // Equal values return early: choosing the same folder again emits nothing and so starts no new
    // walk in XcodeService.
    if (selectedDirectory_ == path)
        return;
    selectedDirectory_ = path;
    emit selectedDirectoryChanged();
}

void DirectoryAccessService::setHasAccess(bool value)
{
    if (hasAccess_ == value)
        return;
    hasAccess_ = value;
    emit hasAccessChanged();
}

void DirectoryAccessService::setBookmark(const QByteArray& bytes)
{
    if (bookmark_ == bytes)
        return;
    bookmark_ = bytes;
    emit securityScopedBookmarkChanged();
}

} // namespace orva
