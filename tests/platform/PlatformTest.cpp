/*
 * Tests the platform layer: how AppContext finds its folders and how a TempContext swaps it in and
 * out, that UserDefaults keep values in the current context's store, that strict UTF-8 decoding
 * refuses malformed input, and how the log helpers shorten, join and escape text. Tests that touch
 * files build them under a temporary folder or a TempContext.
 */
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/Utf8.h"
#include "support/TempContext.h"

#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orva;

TEST(AppContext, PlatformDefaultsNameTheGroupContainer)
{
    const AppContext defaults = AppContext::platformDefaults();
    EXPECT_TRUE(defaults.containerPath.endsWith(QStringLiteral("/X4TR7PLQ2N.group.com.kem.orva")))
        << defaults.containerPath.toStdString();
    EXPECT_FALSE(defaults.documentsPath.isEmpty());
    EXPECT_TRUE(defaults.resourcesPath.endsWith(QStringLiteral("/resources")));
    // The defaults give no settings file path; TempContext is what sets one.
    EXPECT_TRUE(defaults.settingsPath.isEmpty());
}

// The prompt documents are found in the build tree, under the install
// prefix's data folder and in the XDG data folders, in that order.
TEST(AppContext, ResourcesAreFoundBesideTheExecutableThenInTheDataFolders)
{
    struct Case {
        const char* name;
        QStringList folders; // made under a temporary root ("file:" makes a file)
        const char* expected;
    };
    // Each case leaves out the folders ranked above the one it expects, so it tests the next step
    // of the search; with no folder present, the build-tree path is still returned.
    const Case cases[] = {
        {"build tree", {"prefix/bin/resources", "prefix/share/orva/resources", "home/orva/resources"},
         "prefix/bin/resources"},
        {"install prefix", {"prefix/share/orva/resources", "home/orva/resources"}, "prefix/share/orva/resources"},
        {"personal data folder", {"home/orva/resources", "system/orva/resources"}, "home/orva/resources"},
        {"system data folder", {"system/orva/resources"}, "system/orva/resources"},
        {"a file is no folder", {"file:prefix/bin/resources", "file:home/orva/resources", "system/orva/resources"},
         "system/orva/resources"},
        {"nowhere", {}, "prefix/bin/resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QDir base(root.path());
        // The executable's folder always exists, even in cases with no resources beside it.
        base.mkpath(QStringLiteral("prefix/bin"));
        for (const QString& folder : c.folders) {
            // "file:" takes five characters, so "file:prefix/bin/resources" becomes an empty file
            // at prefix/bin/resources, after its parent folder is made.
            if (folder.startsWith(QLatin1String("file:"))) {
                const QString path = base.filePath(folder.mid(5));
                base.mkpath(QFileInfo(path).path());
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            } else {
                base.mkpath(folder);
            }
        }
        // Only the executable's folder and the data folders (personal first) are passed; the
        // install prefix's folder is reached from "prefix/bin" as "prefix/share/orva/resources".
        const QString found = AppContext::locateResources(
            base.filePath(QStringLiteral("prefix/bin")), {base.filePath(QStringLiteral("home")), base.filePath(QStringLiteral("system"))});
        EXPECT_EQ(found.toStdString(), base.filePath(QString::fromLatin1(c.expected)).toStdString());
    }
}

TEST(AppContext, TemporaryContextIsCurrentAndRestored)
{
    // Saved so the context can be checked after the temporary one is destroyed.
    const QString before = AppContext::current().containerPath;
    {
        test::TempContext temp;
        EXPECT_EQ(AppContext::current().containerPath, temp.context().containerPath);
        EXPECT_TRUE(QDir(temp.context().containerPath).exists());
    }
    // The TempContext's destructor has put the earlier context back.
    EXPECT_EQ(AppContext::current().containerPath, before);
}

TEST(UserDefaults, ValuesPersistInTheContextsStore)
{
    test::TempContext temp;
    // An absent key reads as false unless a default is given, and then as that default.
    EXPECT_FALSE(UserDefaults::boolValue(UserDefaults::kHasSeenOnboarding));
    EXPECT_TRUE(UserDefaults::boolValue(UserDefaults::kHasSeenOnboarding, true));
    UserDefaults::setBool(UserDefaults::kHasSeenOnboarding, true);
    EXPECT_TRUE(UserDefaults::boolValue(UserDefaults::kHasSeenOnboarding));

    // The explicit length of 11 keeps the leading zero byte and everything after it, which a plain
    // C-string constructor would stop at.
    const QByteArray blob("\x00\x01bookmark\xff", 11);
    UserDefaults::setData(UserDefaults::kTerminalDirectoryBookmark, blob);
    EXPECT_EQ(UserDefaults::data(UserDefaults::kTerminalDirectoryBookmark), blob);
    UserDefaults::remove(UserDefaults::kTerminalDirectoryBookmark);
    EXPECT_FALSE(UserDefaults::contains(UserDefaults::kTerminalDirectoryBookmark));
    EXPECT_TRUE(UserDefaults::data(UserDefaults::kTerminalDirectoryBookmark).isEmpty());
}

TEST(Utf8, StrictDecodingRefusesMalformedBytes)
{
    for (const ByteOrderMark bom : {ByteOrderMark::strip, ByteOrderMark::keep}) {
        // value_or(QString()) turns a refusal into an empty string, so the comparison fails
        // cleanly instead of reading an empty optional.
        EXPECT_EQ(decodeUtf8Strict(QByteArray("\xec\x95\x88\xeb\x85\x95"), bom).value_or(QString()), QStringLiteral("안녕"));
        EXPECT_FALSE(decodeUtf8Strict(QByteArray("ok \xff"), bom).has_value());
        EXPECT_FALSE(decodeUtf8Strict(QByteArray("\xec\x95"), bom).has_value()); // cut in the middle of a character
        EXPECT_FALSE(decodeUtf8Strict(QByteArray("\xc0\xaf"), bom).has_value()); // overlong form
    }
}

TEST(Utf8, ByteOrderMarkIsStrippedOrKept)
{
    const QByteArray withMark("\xef\xbb\xbf{}");
    EXPECT_EQ(decodeUtf8Strict(withMark, ByteOrderMark::strip), QStringLiteral("{}"));
    // With keep, the mark stays as the character U+FEFF at the front of the text.
    EXPECT_EQ(decodeUtf8Strict(withMark, ByteOrderMark::keep), QStringLiteral("\uFEFF{}"));
}

TEST(Log, ExcerptsKeepBothEndsOfALongText)
{
    // Worked case: "0123456789abcdef" with limit 10 keeps five characters at each end, and 16 − 10
    // = 6 are left out; a text no longer than the limit comes back whole.
    struct Case {
        QString text;
        qsizetype limit;
        QString excerpt;
    } cases[] = {
        {QStringLiteral("short"), 10, QStringLiteral("short")},
        {QStringLiteral("0123456789"), 10, QStringLiteral("0123456789")},
        {QStringLiteral("0123456789abcdef"), 10, QStringLiteral("01234 \u2026 [6 characters left out] \u2026 bcdef")},
        // A character outside the basic plane is never split.
        {QStringLiteral("ab\U0001F600cdefgh\U0001F600ij"), 6,
         QStringLiteral("ab \u2026 [10 characters left out] \u2026 ij")},
    };
    // The emoji case is 14 UTF-16 units; three at each end would split an emoji, so only "ab" and
    // "ij" are kept and 14 − 4 = 10 are reported as left out.
    for (const Case& c : cases)
        EXPECT_EQ(orva::logExcerpt(c.text, c.limit), c.excerpt) << c.text.toStdString();
}

TEST(Log, ExcerptsOfBytesDecodeOnlyTheEnds)
{
    struct Case {
        QByteArray bytes;
        qsizetype limit;
        QString excerpt;
    } cases[] = {
        {"short", 10, QStringLiteral("short")},
        {QByteArray(100, 'h'), 10, QStringLiteral("hhhhh \u2026 [90 bytes left out] \u2026 hhhhh")},
        // Cut between characters: "가" is three bytes.
        {"\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80", 8,
         QStringLiteral("\uac00 \u2026 [6 bytes left out] \u2026 \uac00")},
    };
    // Twelve bytes with limit 8 would keep four at each end, which splits a three-byte character,
    // so one whole character is kept at each end and 12 − 6 = 6 bytes are left out.
    for (const Case& c : cases)
        EXPECT_EQ(orva::logExcerpt(c.bytes, c.limit), c.excerpt) << c.bytes.toStdString();
}

TEST(Log, SeveralLinesBecomeOne)
{
    EXPECT_EQ(orva::oneLogLine(QStringLiteral("one")), QStringLiteral("one"));
    // A "\r\n" pair counts as one break, not two, so four lines give three separators.
    EXPECT_EQ(orva::oneLogLine(QStringLiteral("a\nb\r\nc\rd")), QStringLiteral("a \u2014 b \u2014 c \u2014 d"));
}

// What the log writes is plain text: a control character anywhere in a line
// (a reply setting the title or the clipboard, a file name) is written so
// that it is seen, not obeyed; tab and line feed stay, and so does text.
TEST(Log, ControlCharactersAreWrittenVisibly)
{
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"plain text and Korean", "claude 응답: 안녕 \xF0\x9F\x98\x80", "claude 응답: 안녕 \xF0\x9F\x98\x80"},
        {"tab and line feed", "a\tb\nc", "a\tb\nc"},
        {"title (OSC 0)", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"clipboard (OSC 52)", "\x1b]52;c;ZXZpbA==\x1b\\", "\\x1b]52;c;ZXZpbA==\\x1b\\"},
        {"carriage return, backspace, DEL", "ok\rno\bx\x7f", "ok\\x0dno\\x08x\\x7f"},
        {"C1 controls", "\xC2\x9B" "2J \xC2\x9D" "0;t\xC2\x9C \xC2\x85", "\\u009b2J \\u009d0;t\\u009c \\u0085"},
        {"the character after the C1 range", "\xC2\xA0", "\xC2\xA0"},
        {"bytes that are not UTF-8", "\x9B" "2J \xFF \xE0\x80\x80 \xED\xA0\x80 \xC3", "\\x9b2J \\xff \\xe0\\x80\\x80 \\xed\\xa0\\x80 \\xc3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orva::plainLogText(c.text), c.written);
    }
}
