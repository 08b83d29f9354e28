/*
 * Builds the settings the claude search reads. probeShell picks SHELL when it names a shell, else
 * the fallback shell. platformDefaults takes the home folder from the current AppContext, or from
 * QDir when that is empty, copies this process's environment and SHELL, then derives the fixed
 * install paths from that home.
 */
#include "workflow/ClaudeSearchEnvironment.h"

#include "platform/AppContext.h"

#include <QDir>

namespace orva {

QStringList ClaudeSearchEnvironment::defaultFixedPaths(const QString& homePath)
{
    return {QStringLiteral("/opt/homebrew/bin/claude"), QStringLiteral("/usr/local/bin/claude"),
            homePath + QStringLiteral("/.local/bin/claude"), homePath + QStringLiteral("/.claude/local/claude")};
}

std::optional<QString> ClaudeSearchEnvironment::probeShell() const
{
    // A SHELL that is set but empty counts as unset, so "SHELL=" falls through to the fallback.
    if (shellPath && !shellPath->isEmpty())
        return shellPath;
    if (!fallbackShellPath.isEmpty())
        return fallbackShellPath;
    return std::nullopt;
}

ClaudeSearchEnvironment ClaudeSearchEnvironment::platformDefaults()
{
    ClaudeSearchEnvironment search;
    search.homePath = AppContext::current().homePath;
    if (search.homePath.isEmpty())
        search.homePath = QDir::homePath();
    search.environment = QProcessEnvironment::systemEnvironment();
    if (search.environment.contains(QStringLiteral("SHELL")))
        search.shellPath = search.environment.value(QStringLiteral("SHELL"));
    // Runs after the home fallback, so these paths follow whichever home was chosen above.
    search.fixedPaths = defaultFixedPaths(search.homePath);
    return search;
}

} // namespace orva
