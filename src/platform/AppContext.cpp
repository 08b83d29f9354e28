/*
 * Keeps one process-wide AppContext behind a mutex and works out where the shipped resources
 * folder is. current() fills it with platformDefaults() on its first call if setCurrent() has not
 * run first. It returns a reference to the stored value, and a later setCurrent() overwrites that
 * value.
 */
#include "AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

namespace orva {

namespace {
// Taken by both current() and setCurrent(), so the lazy fill and a replacement never overlap.
QMutex contextMutex;
std::optional<AppContext>& storedContext()
{
    // A function-local static, so it is built on first use rather than during static
    // initialization.
    static std::optional<AppContext> context;
    return context;
}

QString installedResources()
{
    // applicationDirPath() needs a running application object, so without one the working
    // directory is searched instead.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    return AppContext::locateResources(appDir,
                                       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
}
} // namespace

QString AppContext::locateResources(const QString& applicationDir, const QStringList& dataFolders)
{
    const QDir beside(applicationDir);
    QStringList candidates = {beside.filePath(QStringLiteral("resources")),
                              QDir::cleanPath(beside.filePath(QStringLiteral("../share/orva/resources")))};
    for (const QString& folder : dataFolders)
        candidates << QDir(folder).filePath(QStringLiteral("orva/resources"));
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    // The list always holds the two fixed entries, so first() is never taken from an empty list.
    return candidates.first();
}

AppContext AppContext::platformDefaults()
{
    AppContext context;
    const QString home = QDir::homePath();
#ifdef Q_OS_MACOS
    context.containerPath = QDir(home).filePath(QStringLiteral("Library/Group Containers/")
                                                + QLatin1String(kAppGroupIdentifier));
#else
    context.containerPath = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QLatin1String(kAppGroupIdentifier));
#endif
    context.documentsPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    context.resourcesPath = installedResources();
    context.homePath = home;
    return context;
}

const AppContext& AppContext::current()
{
    QMutexLocker lock(&contextMutex);
    auto& stored = storedContext();
    // Only the first call with nothing installed builds the defaults; later calls reuse them.
    if (!stored)
        stored = platformDefaults();
    return *stored;
}

void AppContext::setCurrent(const AppContext& context)
{
    QMutexLocker lock(&contextMutex);
    storedContext() = context;
}

} // namespace orva
