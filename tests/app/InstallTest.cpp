// `cmake --install` into a scratch prefix puts in place what a desktop
// application needs (the executable, its prompt documents, a desktop entry
// and an AppStream description that Debian's validators accept, and the icon
// in the hicolor theme), and the installed `orva`, started from another
// folder, finds its documents and prepares the workspace.
#include "fakes/FakeCalls.h"
#include "support/TempContext.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

// What a validator said of a file: its exit code and its words.
struct Validation {
    int exitCode = -1;
    QString output;
};

// Runs `program` (a validator from Debian's packages, listed in
// scripts/packages.txt) with `arguments`; fails the test when it is not
// installed or does not end.
Validation validate(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (see scripts/packages.txt)";
        return {};
    }
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(path, arguments);
    if (!validator.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not end";
        validator.kill();
        validator.waitForFinished(10000);
        return {};
    }
    return {validator.exitCode(), QString::fromUtf8(validator.readAll())};
}

// The texts of the elements of an AppStream file, each element named by its
// path from the root and its attributes ("component/launchable[type=desktop-id]",
// "component/releases/release[date=...][version=...]"), in order.
QStringList metainfoElements(const QByteArray& xml)
{
    QStringList elements;
    QStringList path;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            QString name = reader.name().toString();
            QStringList attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes << u'[' + attribute.qualifiedName().toString() + u'=' + attribute.value().toString() + u']';
            attributes.sort();
            path << name + attributes.join(QString());
            elements << path.join(u'/');
        } else if (reader.isCharacters() && !reader.isWhitespace() && !elements.isEmpty()) {
            elements.last() += u' ' + reader.text().toString().simplified();
        } else if (reader.isEndElement()) {
            path.removeLast();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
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
    // As Debian's desktop-file-validate checks it: no error, no warning.
    const QString desktopFile = prefix + QStringLiteral("/share/applications/com.kem.orva.desktop");
    const Validation entryValidated = validate(QStringLiteral("desktop-file-validate"), {desktopFile});
    EXPECT_EQ(entryValidated.exitCode, 0) << entryValidated.output.toStdString();
    EXPECT_EQ(entryValidated.output.trimmed(), QString()) << entryValidated.output.toStdString();

    // The AppStream description beside it: accepted by appstreamcli without
    // the network, naming the installed desktop entry and the project's
    // version.
    const QString metainfo = prefix + QStringLiteral("/share/metainfo/com.kem.orva.metainfo.xml");
    const Validation metainfoValidated =
        validate(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(metainfoValidated.exitCode, 0) << metainfoValidated.output.toStdString();
    const QStringList described = metainfoElements(readWholeFile(metainfo));
    EXPECT_TRUE(described.contains(QStringLiteral("component[type=desktop-application]/id com.kem.orva")))
        << described.join(u'\n').toStdString();
    EXPECT_TRUE(described.contains(QStringLiteral("component[type=desktop-application]/name Orva")));
    const QString launchable = QStringLiteral("component[type=desktop-application]/launchable[type=desktop-id] ");
    const QStringList launched = described.filter(launchable);
    ASSERT_EQ(launched.size(), 1) << described.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("/share/applications/") + launched.first().mid(launchable.size())))
        << launched.first().toStdString();
    const QStringList releases = described.filter(QStringLiteral("component[type=desktop-application]/releases/release"));
    ASSERT_FALSE(releases.isEmpty()) << described.join(u'\n').toStdString();
    EXPECT_TRUE(releases.first().contains(QStringLiteral("[version=" ORVA_VERSION "]"))) << releases.first().toStdString();

    // The icon as kept in the source tree, each file where the hicolor theme
    // looks for it: scalable, and a PNG of each size in the folder of its
    // size.
    const QString icons = prefix + QStringLiteral("/share/icons/hicolor");
    const QDir sourceIcons(QStringLiteral(ORVA_SOURCE_ICONS));
    QStringList keptIcons;
    for (QDirIterator kept(sourceIcons.path(), QDir::Files, QDirIterator::Subdirectories); kept.hasNext();) {
        const QString relative = sourceIcons.relativeFilePath(kept.next());
        keptIcons << relative;
        EXPECT_EQ(readWholeFile(icons + u'/' + relative), readWholeFile(sourceIcons.filePath(relative)))
            << relative.toStdString();
    }
    EXPECT_TRUE(keptIcons.contains(QStringLiteral("scalable/apps/com.kem.orva.svg"))) << keptIcons.join(u' ').toStdString();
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
