// `cmake --install` into a scratch prefix puts in place what a desktop
// application needs (the executable, its prompt documents, a desktop entry
// and an icon in the hicolor theme), and the installed `orva`, started from
// another folder, finds its documents and prepares the workspace.
#include "fakes/FakeCalls.h"
#include "support/TempContext.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>

namespace orva::test {
namespace {

using namespace std::chrono_literals;

// The value of `key` in the [Desktop Entry] group of a desktop file.
QString desktopValue(const QByteArray& entry, const QByteArray& key)
{
    bool inGroup = false;
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.startsWith(key + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return QString();
}

TEST(InstallTest, TheInstalledApplicationStartsFromAnotherFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));

    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ORVA_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(ORVA_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    // The executable and every prompt document.
    const QString orva = prefix + QStringLiteral("/bin/orva");
    ASSERT_TRUE(QFileInfo(orva).isExecutable());
    const QDir sourceDocuments(QStringLiteral(ORVA_SOURCE_RESOURCES));
    const QString documents = prefix + QStringLiteral("/share/orva/resources");
    const QStringList shipped = sourceDocuments.entryList(QDir::Files | QDir::Hidden);
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString& name : shipped)
        EXPECT_EQ(readWholeFile(documents + u'/' + name), readWholeFile(sourceDocuments.filePath(name))) << name.toStdString();

    // The desktop entry, naming the installed executable and the icon.
    const QByteArray entry = readWholeFile(prefix + QStringLiteral("/share/applications/com.kem.orva.desktop"));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(desktopValue(entry, "Type"), QStringLiteral("Application"));
    EXPECT_EQ(desktopValue(entry, "Name"), QStringLiteral("Orva"));
    EXPECT_EQ(desktopValue(entry, "Exec"), u'"' + orva + u'"');
    EXPECT_EQ(desktopValue(entry, "TryExec"), orva);
    EXPECT_EQ(desktopValue(entry, "Icon"), QStringLiteral("com.kem.orva"));
    EXPECT_EQ(desktopValue(entry, "Terminal"), QStringLiteral("false"));

    // The icon: scalable, and a PNG of each size in the folder of its size.
    const QString icons = prefix + QStringLiteral("/share/icons/hicolor");
    EXPECT_TRUE(readWholeFile(icons + QStringLiteral("/scalable/apps/com.kem.orva.svg")).startsWith("<svg "));
    const QStringList sized = QDir(icons).entryList({QStringLiteral("*x*")}, QDir::Dirs);
    EXPECT_GE(sized.size(), 5) << sized.join(u' ').toStdString();
    for (const QString& folder : sized) {
        const QImage image(icons + u'/' + folder + QStringLiteral("/apps/com.kem.orva.png"));
        const int size = folder.section(u'x', 0, 0).toInt();
        EXPECT_EQ(image.size(), QSize(size, size)) << folder.toStdString();
        // Opaque in the middle, clear in the corner.
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255) << folder.toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << folder.toStdString();
    }

    // The installed executable, started from another folder on a machine of
    // its own whose data folders hold no documents.
    const QString machine = scratch.filePath(QStringLiteral("machine"));
    installFakeMachine(machine);
    QDir().mkpath(machine + QStringLiteral("/xdg/data-dirs"));
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), machine + QStringLiteral("/xdg/data-dirs"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    QProcess started;
    started.setProcessEnvironment(environment);
    started.setWorkingDirectory(elsewhere);
    started.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString output = machine + QStringLiteral("/orva.log");
    started.setStandardOutputFile(output);
    started.start(orva, {});
    ASSERT_TRUE(started.waitForStarted(10000));

    // The workspace prepared from the installed documents, and the entry
    // screen's opening `claude -p` finished: the screen is ready for an idea.
    const QString calls = machine + QStringLiteral("/calls.log");
    const bool ready = waitUntil(
        [&] {
            const QList<FakeCall> opening = fakeCallsOfKind(calls, QStringLiteral("print"));
            return readWholeFile(output).contains("[PromptFileService] Successfully copied CLAUDE_DEV.md to ZAVE/project")
                && !opening.isEmpty() && opening.first().doneOrder >= 0;
        },
        30s);
    EXPECT_TRUE(ready) << readWholeFile(output).toStdString();
    EXPECT_FALSE(readWholeFile(output).contains("Initialization failed")) << readWholeFile(output).toStdString();
    EXPECT_TRUE(QFile::exists(machine + QStringLiteral("/xdg/data/X4TR7PLQ2N.group.com.kem.orva/ZAVE/system/CLAUDE_SYSTEM.md")));

    ::kill(pid_t(started.processId()), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return started.state() == QProcess::NotRunning; }, 30s));
    if (started.state() != QProcess::NotRunning) {
        started.kill();
        started.waitForFinished(10000);
    }
}

} // namespace
} // namespace orva::test
