#pragma once

#include <QString>
#include <QStringList>

namespace orva {

// The folders and the settings store every service works in. The application
// uses the platform's defaults; tests install their own temporary folders with
// setCurrent() before any shared service is first used.
struct AppContext {
    QString containerPath;  // the App Group container (the workspace "ZAVE" lives inside)
    QString documentsPath;  // the user's Documents folder (the interview transcript)
    QString resourcesPath;  // the shipped prompt documents (locateResources)
    QString settingsPath;   // an INI file for user defaults; empty = the platform's native store
    QString homePath;       // the user's home folder

    static constexpr const char* kAppGroupIdentifier = "X4TR7PLQ2N.group.com.kem.orva";

    // Defaults of this platform: GenericDataLocation + the group id (on macOS
    // ~/Library/Group Containers/<id>), the Documents location, the prompt
    // documents' folder (locateResources), the native settings store.
    static AppContext platformDefaults();

    // The folder of the prompt documents for an executable in
    // `applicationDir`: the first that exists of <applicationDir>/resources
    // (the build tree), <applicationDir>/../share/orva/resources (the install
    // prefix's data folder) and <folder>/orva/resources for each of
    // `dataFolders` (the XDG data folders, most personal first); when none
    // exists, the first (whose absence the installer then reports).
    static QString locateResources(const QString& applicationDir, const QStringList& dataFolders);

    // The context shared services are built from. Until setCurrent() is called
    // this is platformDefaults().
    static const AppContext& current();
    static void setCurrent(const AppContext& context);
};

} // namespace orva
