// The onboarding's fixed content: the sample apps, the idea examples shared
// with the entry screen, the guide address, the page rules, and the symbols
// its pages draw.
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolTable.h"
#include "ui/screens/onboarding/OnboardingContent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace {

using namespace orva;
namespace C = DesignTokens::Colors;

// Checks that sampleApps() returns exactly these five rows in this order, each with its symbol
// name, Korean title, subtitle and token colour, so an added, dropped or reordered sample fails
// either the size check or a traced row.
TEST(SampleApps, RowsInOrder)
{
    struct Row {
        const char* icon;
        const char* name;
        const char* description;
        QColor color;
    };
    const Row rows[] = {
        {"timer", "포모도로 앱", "집중 시간 관리", C::orange()},
        {"checkmark.circle.fill", "습관 만들기", "일상 습관 트래킹", C::green()},
        {"waveform", "소음 측정기", "주변 소음 체크", C::blue()},
        {"location.north.fill", "나침반/수평계", "방향과 각도 측정", C::teal()},
        {"text.book.closed.fill", "방명록", "메시지 기록", C::purple()},
    };
    const QList<SampleApp>& samples = onboarding::sampleApps();
    // The size is asserted first so the indexed loop below never reads past either list.
    ASSERT_EQ(samples.size(), static_cast<qsizetype>(std::size(rows)));
    for (qsizetype i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(samples[i].icon, QString::fromUtf8(rows[i].icon));
        EXPECT_EQ(samples[i].name, QString::fromUtf8(rows[i].name));
        EXPECT_EQ(samples[i].description, QString::fromUtf8(rows[i].description));
        EXPECT_EQ(samples[i].color, rows[i].color);
    }
}

// Each id must parse as a UUID and be distinct, the same list object must come back on a second
// call, and the QML-facing samples() maps must carry the same values row by row, so an id handed
// to QML names the same C++ row.
TEST(SampleApps, IdentitiesDistinctAndStableWithinARun)
{
    const QList<SampleApp>& first = onboarding::sampleApps();
    QSet<QString> ids;
    for (const SampleApp& sample : first) {
        // QUuid::fromString gives a null UUID for text that is not a UUID, so an empty or
        // malformed id fails here with the id printed.
        EXPECT_FALSE(QUuid::fromString(sample.id).isNull()) << sample.id.toStdString();
        ids.insert(sample.id);
    }
    // The set collapses duplicates, so equal sizes mean no two samples share an id.
    EXPECT_EQ(ids.size(), first.size());
    // Every later read, from C++ or from QML, gives the same rows.
    const QList<SampleApp>& again = onboarding::sampleApps();
    // Addresses are compared, not contents: sampleApps() must hand back one shared list rather
    // than build fresh rows, and fresh ids, on each call.
    EXPECT_EQ(&first, &again);
    // samples() is read through a newly constructed OnboardingContent, so the ids must not depend
    // on the instance.
    const QVariantList rows = OnboardingContent().samples();
    ASSERT_EQ(rows.size(), first.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows[i].toMap();
        EXPECT_EQ(row.value(QStringLiteral("id")).toString(), first[i].id);
        EXPECT_EQ(row.value(QStringLiteral("name")).toString(), first[i].name);
        EXPECT_EQ(row.value(QStringLiteral("icon")).toString(), first[i].icon);
        EXPECT_EQ(row.value(QStringLiteral("description")).toString(), first[i].description);
        EXPECT_EQ(row.value(QStringLiteral("color")).value<QColor>(), first[i].color);
    }
}

// The entry screen's placeholder must be the first idea sentence, both from the free function and
// from the QML-facing object.
TEST(IdeaExamples, InOrderAndTheFirstIsTheEntryPlaceholder)
{
    const QStringList ideas = onboarding::exampleIdeas();
    EXPECT_EQ(ideas, (QStringList{
                         QStringLiteral("매일매일 운동을 기록하는 앱을 만들고 싶어요"),
                         QStringLiteral("할 일 목록을 관리하는 간단한 투두 앱이 필요해요"),
                         QStringLiteral("여행 계획을 세우고 일정을 공유하는 앱을 만들고 싶어요"),
                     }));
    // Each card is identified by its sentence.
    EXPECT_EQ(QSet<QString>(ideas.begin(), ideas.end()).size(), ideas.size());
    EXPECT_EQ(onboarding::ideaPlaceholder(), ideas.first());
    EXPECT_EQ(OnboardingContent().ideaPlaceholder(), ideas.first());
}

// Only the shape of the guide address is pinned: https, some host, a path containing a /ko/
// segment and ending in quickstart.
TEST(GuideAddress, IsAnHttpsPageOfTheKoreanDocumentation)
{
    const QUrl address = onboarding::guideAddress();
    EXPECT_TRUE(address.isValid());
    EXPECT_EQ(address.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(address.host().isEmpty());
    EXPECT_TRUE(address.path().contains(QStringLiteral("/ko/"))) << address.toString().toStdString();
    EXPECT_TRUE(address.path().endsWith(QStringLiteral("quickstart"))) << address.toString().toStdString();
    EXPECT_EQ(OnboardingContent().guideAddress(), address);
}

// The four rows are the whole truth table: canContinue is true only when both ticks are set.
TEST(RequirementPage, NextNeedsBothTicks)
{
    struct Case {
        bool installed, loggedIn, expected;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{true, true, true}}) {
        EXPECT_EQ(onboarding::canContinue(c.installed, c.loggedIn), c.expected)
            << "installed " << c.installed << " logged in " << c.loggedIn;
    }
}

// A request inside 0..kPageCount-1 moves there; anything else keeps the current page, e.g. page 1
// asking for 3 or -1 stays on 1.
TEST(Pages, ARequestMovesOnlyToAnotherPage)
{
    struct Case {
        int current, requested, expected;
    };
    const Case cases[] = {
        {0, 1, 1}, {0, 2, 2}, {1, 0, 0}, {2, 1, 1}, {2, 0, 0}, // another page
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2},                       // the page shown
        {1, -1, 1}, {1, 3, 1},                                  // no such page
    };
    // The out-of-range rows assume three pages, so the count is pinned here.
    EXPECT_EQ(onboarding::kPageCount, 3);
    for (const Case& c : cases)
        EXPECT_EQ(onboarding::pageAfterRequest(c.current, c.requested), c.expected)
            << c.current << " asked for " << c.requested;
}

// Every symbol name the onboarding's QML files and sample rows draw is in the
// symbol table (an unknown name would leave an empty square).
TEST(Pages, KeepLessMarginOnALowerPage)
{
    // The expected margins fit 80 minus half the shortfall below 710, held between 24 and 80: 690
    // gives 80 - 10 = 70, 676 gives 80 - 17 = 63, while 516 would give -17 and so stays at 24.
    struct Case {
        const char* name;
        double pageHeight, margin;
    };
    const QList<Case> cases = {
        {"the height a page is laid out for", 710, 80},
        {"higher", 900, 80},
        {"20 lower: 10 off each end", 690, 70},
        {"34 lower (in a 1280x800 window)", 676, 63},
        {"in the smallest window", 516, 24},
        {"never below the smallest margin", 100, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(onboarding::pageMargin(c.pageHeight), c.margin);
    }
}

// Collects every quoted symbol-like literal on name: and icon: lines of the onboarding QML plus
// each sample's icon, requires a fixed set of names to be among them so the scan is known to read
// the files, then requires every collected name to be in knownSymbolNames().
TEST(Symbols, EveryNameThePagesDrawIsInTheTable)
{
    const QStringList known = knownSymbolNames();
    QSet<QString> used;
    const QDir dir(QStringLiteral(ORVA_ONBOARDING_QML_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.qml")}, QDir::Files);
    // At least ten QML files must be found, so a wrong ORVA_ONBOARDING_QML_DIR fails here instead
    // of passing with nothing scanned.
    ASSERT_GE(files.size(), 10);
    // The string literals on `name:` and `icon:` lines, ternaries included.
    const QRegularExpression property(QStringLiteral(R"re((?:\bname|\bicon)\s*:\s*([^\n]+))re"));
    // Only lowercase letter-and-digit parts joined by dots, starting with a letter, count as
    // symbol names, so "arrow.left" matches while Korean titles or capitalised text do not.
    const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    for (const QString& file : files) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = property.globalMatch(text); m.hasNext();) {
            const QString value = m.next().captured(1);
            for (auto l = literal.globalMatch(value); l.hasNext();)
                used.insert(l.next().captured(1));
        }
    }
    // Sample icons are set in C++, not in QML, so they are added separately.
    for (const SampleApp& sample : onboarding::sampleApps())
        used.insert(sample.icon);
    // The names the pages are known to draw are among those found.
    for (const char* name : {"arrow.left", "arrow.right", "wand.and.stars", "terminal.fill", "sparkles", "book.fill",
                             "checkmark.circle.fill", "circle", "quote.opening", "quote.closing"})
        EXPECT_TRUE(used.contains(QString::fromLatin1(name))) << name;
    for (const QString& name : used)
        EXPECT_TRUE(known.contains(name)) << name.toStdString();
}

// The font has one quotation mark, a closing one: the opening mark is the
// same glyph turned half round; every other name is drawn as it is.
TEST(Symbols, OpeningQuoteIsTheClosingMarkTurnedHalfRound)
{
    // has_value is asserted first so the equality below cannot pass merely because neither name
    // has a glyph.
    ASSERT_TRUE(symbolGlyph(QStringLiteral("quote.opening")).has_value());
    EXPECT_EQ(symbolGlyph(QStringLiteral("quote.opening")), symbolGlyph(QStringLiteral("quote.closing")));
    EXPECT_EQ(symbolRotation(QStringLiteral("quote.opening")), 180);
    EXPECT_EQ(symbolRotation(QStringLiteral("quote.closing")), 0);
    EXPECT_EQ(symbolRotation(QStringLiteral("no.such.symbol")), 0);
    // Only quote.opening may report a turn; every other known name must give 0.
    for (const QString& name : knownSymbolNames()) {
        if (name != QStringLiteral("quote.opening")) {
            EXPECT_EQ(symbolRotation(name), 0) << name.toStdString();
        }
    }
}

} // namespace
