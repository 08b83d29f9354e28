/*
 * Finds an Xcode project or workspace under a folder and keeps a verdict per folder for the
 * screens. walkForVerdict() and findProjectIn() walk the folder through walkFolder, stopping at
 * the first match or when background work is stopping; they run on the caller's thread or on the
 * pool through runInBackground, with results brought back by runOnMainThread. Each verdict passes
 * through storeVerdict(), which fills cache_, emits verdictReady and recomputes
 * selectedProjectName from the folder DirectoryAccessService has selected. startBackgroundVerify()
 * uses pending_ so a folder has at most one such walk at a time, and each change of the selected
 * folder drives refreshSelectedProject().
 */
#include "workspace/XcodeService.h"

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "workspace/BackgroundWork.h"
#include "workspace/DirectoryAccessService.h"
#include "workspace/FolderWalk.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace orva {

namespace {
QString lastComponent(const QString& path)
{
    // Text after the last slash; a path without one is returned whole, and one ending in a slash
    // gives an empty name.
    return path.section(QLatin1Char('/'), -1);
}

// "App.xcodeproj" -> ("App", "xcodeproj"); a name without a dot, or one that
// is only a dot and an extension, has no extension.
std::pair<QString, QString> splitExtension(const QString& name)
{
    // dot is -1 with no dot, and 0 for a leading dot; with several dots only the last splits, e.g.
    // "A.b.xcodeproj" gives ("A.b", "xcodeproj").
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

XcodeProjectVerdict walkForVerdict(const QString& folder)
{
    logLine(QStringLiteral("[XcodeService] Verifying project in: ") + folder);
    std::optional<QString> found;
    // The visitor returns false to stop the walk, at the first match or when background work is
    // stopping.
    const bool listed = walkFolder(folder, [&](const QString& path) {
        // A stop request ends the walk with found unset, so unless the listing failed the verdict
        // is the no-project one.
        if (backgroundWorkStopping())
            return false;
        const QString extension = splitExtension(lastComponent(path)).second;
        // Either kind counts and the first one met wins; findProjectIn instead prefers a
        // workspace.
        if (extension == QLatin1String("xcodeproj") || extension == QLatin1String("xcworkspace")) {
            found = path;
            return false;
        }
        return true;
    });
    if (!listed) {
        logLine(QStringLiteral("[XcodeService] Failed to enumerate directory"));
        return {false, std::nullopt, XcodeService::unreadableFolderMessage()};
    }
    if (!found) {
        logLine(QStringLiteral("[XcodeService] No Xcode project found in directory"));
        return {false, std::nullopt, XcodeService::noProjectMessage()};
    }
    // The name drops the extension: "/p/App.xcworkspace" gives "App".
    const QString name = splitExtension(lastComponent(*found)).first;
    logLine(QStringLiteral("[XcodeService] Xcode project found: ") + name + QStringLiteral(" at ") + *found);
    return {true, name, std::nullopt};
}

// The workspace or project to open (see findXcodeProject()); any thread.
std::optional<QString> findProjectIn(const QString& folder)
{
    std::optional<QString> workspace;
    std::optional<QString> project;
    const bool listed = walkFolder(folder, [&](const QString& path) {
        if (backgroundWorkStopping())
            return false;
        // A workspace ends the walk at once; a project only records the first one met and walking
        // goes on, in case a workspace comes later.
        if (path.endsWith(QLatin1String(".xcworkspace"))) {
            workspace = path;
            return false;
        }
        if (path.endsWith(QLatin1String(".xcodeproj")) && !project)
            project = path;
        return true;
    });
    if (!listed) {
        logLine(QStringLiteral("[XcodeService] - Failed to enumerate directory"));
        return std::nullopt;
    }
    // Workspace over project: with a/App.xcodeproj visited before b/App.xcworkspace, the result is
    // the workspace.
    return workspace ? workspace : project;
}

} // namespace

XcodeService& XcodeService::shared()
{
    // Kept for the life of the process.
    static XcodeService* instance = new XcodeService(DirectoryAccessService::shared());
    return *instance;
}

XcodeService::XcodeService(DirectoryAccessService& directoryAccess, QObject* parent)
    : QObject(parent)
    , directoryAccessService(directoryAccess)
    , opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // Each change of the selected folder, clearing included, recomputes the name and, for a
    // non-empty folder, starts a walk.
    connect(&directoryAccessService, &DirectoryAccessService::selectedDirectoryChanged, this,
            &XcodeService::refreshSelectedProject);
    // A folder restored before this service existed sent its signal to no one, so it is verified
    // here.
    if (directoryAccessService.hasSelectedDirectory())
        refreshSelectedProject();
}

XcodeService::~XcodeService() = default;

QString XcodeService::noProjectMessage()
{
    return QStringLiteral("선택한 디렉토리와 하위 폴더에 Xcode 프로젝트가 없습니다.\n"
                          "(.xcodeproj 또는 .xcworkspace 파일을 찾을 수 없습니다)");
}

QString XcodeService::unreadableFolderMessage()
{
    return QStringLiteral("디렉토리를 읽는 중 오류가 발생했습니다.");
}

void XcodeService::setHasXcode(bool hasXcode)
{
    if (hasXcode_ == hasXcode)
        return;
    hasXcode_ = hasXcode;
    emit hasXcodeChanged();
}

void XcodeService::setOpener(std::function<bool(const QUrl&)> opener)
{
    opener_ = std::move(opener);
}

std::optional<QString> XcodeService::findXcodeProject(const QString& folder) const
{
    return findProjectIn(folder);
}

XcodeProjectVerdict XcodeService::verifyXcodeProject(const QString& folder)
{
    const XcodeProjectVerdict verdict = walkForVerdict(folder);
    // Stored like a background result, so a later cachedVerdict for this folder returns it without
    // walking again.
    storeVerdict(folder, verdict);
    return verdict;
}

void XcodeService::verifyXcodeProjectAsync(const QString& folder, QObject* context,
                                           std::function<void(const XcodeProjectVerdict&)> done)
{
    QPointer<XcodeService> self(this);
    // Kept so that, back on the main thread, done is skipped once context is gone; the cache is
    // updated either way.
    const CallbackContext caller(context);
    runInBackground([self, caller, folder, done = std::move(done)] {
        const XcodeProjectVerdict verdict = walkForVerdict(folder);
        runOnMainThread([self, caller, folder, verdict, done] {
            // Stored only while the service lives; done still runs for a live caller even after
            // the service is destroyed.
            if (self)
                self->storeVerdict(folder, verdict);
            if (!caller.isGone() && done)
                done(verdict);
        });
    });
}

// Nothing here removes entries: a hit returns the last verdict, which only verifyXcodeProject, an
// async walk or refreshSelectedProject renews.
std::optional<XcodeProjectVerdict> XcodeService::cachedVerdict(const QString& folder)
{
    const auto it = cache_.constFind(folder);
    if (it != cache_.constEnd())
        return *it;
    // A miss starts a walk and returns none; the caller waits for verdictReady with this folder
    // and asks again.
    startBackgroundVerify(folder);
    return std::nullopt;
}

void XcodeService::startBackgroundVerify(const QString& folder)
{
    // An empty folder is never walked, and a folder already being walked is not walked twice; the
    // value 1 only marks presence.
    if (folder.isEmpty() || pending_.contains(folder))
        return;
    pending_.insert(folder, 1);
    QPointer<XcodeService> self(this);
    runInBackground([self, folder] {
        const XcodeProjectVerdict verdict = walkForVerdict(folder);
        runOnMainThread([self, folder, verdict] {
            if (!self)
                return;
            // Cleared before storing, so by the time verdictReady fires a new walk of the same
            // folder may be started.
            self->pending_.remove(folder);
            self->storeVerdict(folder, verdict);
        });
    });
}

void XcodeService::storeVerdict(const QString& folder, const XcodeProjectVerdict& verdict)
{
    // insert replaces any earlier verdict for the folder.
    cache_.insert(folder, verdict);
    emit verdictReady(folder);
    // Runs after each store, for any folder; the name changes only if the selected folder's entry
    // gave a different one.
    updateSelectedProjectName();
}

void XcodeService::refreshSelectedProject()
{
    // Recomputed from the cache first, so a folder verified before shows its name at once and a
    // cleared folder empties it, before the new walk reports.
    updateSelectedProjectName();
    const QString folder = directoryAccessService.selectedDirectory();
    if (!folder.isEmpty())
        startBackgroundVerify(folder);
}

void XcodeService::updateSelectedProjectName()
{
    const QString folder = directoryAccessService.selectedDirectory();
    QString name;
    if (!folder.isEmpty()) {
        const auto it = cache_.constFind(folder);
        // A verdict without projectName (no project, or the folder could not be listed) leaves the
        // name empty, as does a folder not yet verified.
        if (it != cache_.constEnd() && it->projectName)
            name = *it->projectName;
    }
    if (name == selectedProjectName_)
        return;
    selectedProjectName_ = name;
    emit selectedProjectNameChanged();
}

bool XcodeService::openXcodeProject()
{
    const QString folder = directoryAccessService.selectedDirectory();
    if (folder.isEmpty()) {
        logLine(QStringLiteral("[XcodeService] - No working directory selected"));
        return false;
    }
    // The folder may hold hundreds of thousands of files: it is walked off
    // the main thread, and the project opened once found.
    QPointer<XcodeService> self(this);
    runInBackground([self, folder] {
        const auto project = findProjectIn(folder);
        runOnMainThread([self, folder, project] {
            if (!self)
                return;
            if (!project) {
                logLine(QStringLiteral("[XcodeService] - No Xcode project found in ") + folder);
                emit self->openFinished(OpenOutcome::NoProject);
                return;
            }
            // opener_ defaults to QDesktopServices::openUrl, which hands the location to the
            // desktop's registered application; setOpener replaces it.
            const bool taken = self->opener_(QUrl::fromLocalFile(*project));
            // Logged as opening even when the opener refused; the next line then records the
            // refusal.
            logLine(QStringLiteral("[XcodeService] - Opening Xcode project: ") + lastComponent(*project));
            if (!taken)
                logLine(QStringLiteral("[XcodeService] - No application opened ") + lastComponent(*project));
            // NotOpened rather than NoProject: the project was found but nothing took it.
            emit self->openFinished(taken ? OpenOutcome::Opened : OpenOutcome::NotOpened);
        });
    });
    // True only means the walk was started; how it ended comes through openFinished.
    return true;
}

} // namespace orva
