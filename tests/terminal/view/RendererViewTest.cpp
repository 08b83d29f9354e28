// The item itself: keys and the input method, the pacing of output and its
// frames (drawn at once for an echo, also where Qt draws no frame for a sent
// update request), the grid's size, the cursor, and focus.

#include "ViewFixtures.h"
#include "terminal/TerminalRendererView.h"
#include "terminal/core/ScreenText.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orva {
namespace {

class RendererViewTest : public ::testing::Test {
protected:
    void SetUp() override { view.terminal().setDelegate(&delegate); }

    // Sized for exactly cols x rows cells beside the scroll bar.
    void sizeTo(int cols, int rows) { testing::sizeViewToGrid(view, cols, rows); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&view, &event);
    }

    void feedAll(const std::string& text) { testing::feedWhole(view, text); }

    // Lines pushed into the history of a rows-high screen.
    void pushHistory(int lines)
    {
        feedAll(std::string(static_cast<std::size_t>(view.rows() - 1 + lines), '\n'));
    }

    TerminalRendererView view{80, 24};
    testing::CapturingDelegate delegate;
};

TEST(TerminalKeys, KeyTableAndControlKeys)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QByteArray expected;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", "\r"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "\r"},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", "\x7F"},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "\t"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1B", "\x1B"},
        {Qt::Key_Up, Qt::NoModifier, "", "\x1B[A"},
        {Qt::Key_Down, Qt::NoModifier, "", "\x1B[B"},
        {Qt::Key_Right, Qt::NoModifier, "", "\x1B[C"},
        {Qt::Key_Left, Qt::NoModifier, "", "\x1B[D"},
        {Qt::Key_C, Qt::ControlModifier, "\x03", "\x03"},
        {Qt::Key_A, Qt::ControlModifier, "", "\x01"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "", "\x1A"},
        {Qt::Key_D, Qt::ControlModifier, "\x04", "\x04"},
        {Qt::Key_BracketLeft, Qt::ControlModifier, "", "\x1B"},
        {Qt::Key_Backslash, Qt::ControlModifier, "", "\x1C"},
        {Qt::Key_BracketRight, Qt::ControlModifier, "", "\x1D"},
        {Qt::Key_AsciiCircum, Qt::ControlModifier | Qt::ShiftModifier, "", "\x1E"},
        {Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier, "", "\x1F"},
        {Qt::Key_A, Qt::NoModifier, "a", "a"},
        {Qt::Key_A, Qt::ShiftModifier, "A", "A"},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("한"), QByteArray("\xED\x95\x9C")},
        // Keys the table does not name send nothing.
        {Qt::Key_F1, Qt::NoModifier, "", ""},
        {Qt::Key_Delete, Qt::NoModifier, "\x7F", ""},
        {Qt::Key_Home, Qt::NoModifier, "", ""},
        {Qt::Key_Shift, Qt::ShiftModifier, "", ""},
        {Qt::Key_1, Qt::ControlModifier, "1", ""},
        // Control+Tab leaves the terminal: it goes up to the screen.
        {Qt::Key_Tab, Qt::ControlModifier, "\t", ""},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalRendererView::bytesForKey(c.key, c.modifiers, c.text), c.expected)
            << "key " << std::hex << c.key;
}

TEST_F(RendererViewTest, KeyEventsReachTheDelegate)
{
    press(Qt::Key_Return, Qt::NoModifier, "\r");
    press(Qt::Key_C, Qt::ControlModifier, "\x03");
    press(Qt::Key_L, Qt::NoModifier, "l");
    press(Qt::Key_F5);
    EXPECT_EQ(delegate.sent, (std::vector<QByteArray>{"\r", "\x03", "l"}));
}

TEST_F(RendererViewTest, CompositionSendsOnlyTheCommittedTextOnce)
{
    view.feedText("ab");
    {
        QInputMethodEvent event(QString::fromUtf8("ㅎ"), {});
        QCoreApplication::sendEvent(&view, &event);
    }
    {
        QInputMethodEvent event(QString::fromUtf8("하"), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 1, 1)});
        QCoreApplication::sendEvent(&view, &event);
    }
    EXPECT_TRUE(delegate.sent.empty());
    EXPECT_TRUE(view.hasMarkedText());
    EXPECT_EQ(view.markedRange(), (TextRange{0, 1}));
    EXPECT_EQ(view.selectedRange(), (TextRange{1, 0}));
    // The candidate window sits at the cursor cell.
    const QRectF expected(view.cellWidth() * 2, 0, view.cellWidth(), view.cellHeight());
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), expected);
    EXPECT_TRUE(view.inputMethodQuery(Qt::ImEnabled).toBool());

    // One syllable committed while the next one starts.
    {
        QInputMethodEvent event(QString::fromUtf8("ㄱ"), {});
        event.setCommitString(QString::fromUtf8("한"));
        QCoreApplication::sendEvent(&view, &event);
    }
    ASSERT_EQ(delegate.sent.size(), 1u);
    EXPECT_EQ(delegate.sent[0], QByteArray("\xED\x95\x9C"));
    EXPECT_EQ(view.markedText(), QString::fromUtf8("ㄱ"));
    {
        QInputMethodEvent event;
        event.setCommitString(QString::fromUtf8("글"));
        QCoreApplication::sendEvent(&view, &event);
    }
    ASSERT_EQ(delegate.sent.size(), 2u);
    EXPECT_EQ(delegate.sent[1], QString::fromUtf8("글").toUtf8());
    EXPECT_FALSE(view.hasMarkedText());
    EXPECT_EQ(view.markedRange(), TextRange{});
    // A composition given up sends nothing.
    {
        QInputMethodEvent event(QString::fromUtf8("ㅁ"), {});
        QCoreApplication::sendEvent(&view, &event);
        QInputMethodEvent cancel;
        QCoreApplication::sendEvent(&view, &cancel);
    }
    EXPECT_EQ(delegate.sent.size(), 2u);
    EXPECT_FALSE(view.hasMarkedText());
}

TEST_F(RendererViewTest, OutputKeepsAScrolledBackViewAndFollowsAtTheBottom)
{
    pushHistory(50);
    view.scrollTo(0);
    view.feedText("more\r\nand more\r\n");
    EXPECT_EQ(view.terminal().buffer().yDisp, 0);
    view.scrollToBottom();
    view.feedText("x\r\n");
    EXPECT_EQ(view.terminal().buffer().yDisp, view.terminal().buffer().yBase);
    // Across a switch to the alternate screen.
    view.feedText("\x1B[?1049h");
    view.feedText(std::string(40, '\n'));
    EXPECT_EQ(view.terminal().buffer().yDisp, view.terminal().buffer().yBase);
    view.feedText("\x1B[?1049l");
    EXPECT_EQ(view.terminal().buffer().yDisp, view.terminal().buffer().yBase);

    // With the history full the oldest lines drop out; the shown lines stay shown.
    pushHistory(TerminalRendererView::scrollbackLines + 10);
    view.scrollTo(0.5);
    const int shown = view.terminal().buffer().yDisp;
    const BufferLine* shownLine = view.terminal().buffer().lines[shown];
    view.feedText(std::string(7, '\n'));
    EXPECT_EQ(view.terminal().buffer().yDisp, shown - 7);
    EXPECT_EQ(view.terminal().buffer().lines[view.terminal().buffer().yDisp], shownLine);
}

// A flood is fed over several turns of the main loop, in order, and nothing
// of it is dropped: the screen ends as an emulator fed all of it at once.
TEST_F(RendererViewTest, FloodIsFedOverSeveralTurnsWithNothingDropped)
{
    std::string flood = "x";
    for (int i = 0; i < 4000; ++i)
        flood += "\x1B[9999b";
    for (int i = 0; i < 3000; ++i)
        flood += "line " + std::to_string(i) + " \xED\x95\x9C\xEA\xB8\x80\r\n";
    flood += "\x1B[3;5Hend";
    view.feedText(flood);
    EXPECT_GT(view.pendingOutput(), 0u) << "one turn fed the whole flood";
    int turns = 1;
    while (view.pendingOutput() > 0) {
        QCoreApplication::processEvents();
        ++turns;
    }
    EXPECT_GT(turns, 2);
    Terminal reference(view.cols(), view.rows(), TerminalRendererView::scrollbackLines);
    reference.feedText(flood);
    EXPECT_EQ(visibleLines(view.terminal()), visibleLines(reference));
    EXPECT_EQ(view.terminal().cursorX(), reference.cursorX());
    EXPECT_EQ(view.terminal().cursorY(), reference.cursorY());
    EXPECT_EQ(view.terminal().buffer().lines.count(), reference.buffer().lines.count());
}

// A view in a shown window, whose frames are counted.
class TerminalOutputFrames : public testing::ShownView<> {};

// Output that comes while nothing waits (the echo of a key) is drawn in a
// frame made before the call that takes it returns; the window's scheduled
// update would come a tick later. More within a refresh interval of that
// frame waits for the window's schedule, as a flood's turns do.
TEST_F(TerminalOutputFrames, SmallOutputIsDrawnAtOnceAndAFloodIsNot)
{
    // Well past a refresh interval since the view was drawn.
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { sinceFrame.restart(); }, Qt::DirectConnection);
    auto settle = [&] { return QTest::qWaitFor([&] { return sinceFrame.elapsed() > 100; }, test::kWaitDeadlineMs); };
    ASSERT_TRUE(settle());

    // An echo: drawn before feedBytes returns.
    int before = frames;
    view->feedText("a");
    EXPECT_EQ(frames, before + 1) << "the echo was not drawn at once";
    EXPECT_EQ(lineText(*view->terminal().buffer().lines[0]).substr(0, 1), "a");

    // Two pieces at once: the first is drawn at once, the second in the
    // window's next scheduled frame.
    ASSERT_TRUE(settle());
    before = frames;
    view->feedText("b");
    view->feedText("c");
    EXPECT_EQ(frames, before + 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > before + 1; }, test::kWaitDeadlineMs))
        << "the second piece was never drawn";

    // A hidden view draws nothing at once.
    ASSERT_TRUE(settle());
    view->setVisible(false);
    before = frames;
    view->feedText("d");
    EXPECT_EQ(frames, before);
    view->setVisible(true);

    // A flood's first turn leaves the rest for later turns and draws no
    // frame of its own.
    ASSERT_TRUE(settle());
    std::string flood = "x";
    for (int i = 0; i < 4000; ++i)
        flood += "\x1B[9999b";
    // Frames drawn when each turn ended.
    int framesAtTurn = -1;
    QObject::connect(view, &TerminalRendererView::scrollChanged, &window, [&] { framesAtTurn = frames; });
    before = frames;
    view->feedText(flood);
    ASSERT_GT(view->pendingOutput(), 0u) << "one turn fed the whole flood";
    EXPECT_EQ(frames, before);
    // Its turns wait for the frames in between; the last of it is drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->pendingOutput() == 0 && frames > framesAtTurn; }, 60000))
        << "no frame after the flood's last turn";
}

// A window that drops the update requests sent to it while `deaf`, as a Qt
// would whose render loop drew no frame for a sent request.
class DeafWindow : public QQuickWindow {
public:
    bool deaf = false;
    int dropped = 0;

protected:
    bool event(QEvent* event) override
    {
        if (deaf && event->type() == QEvent::UpdateRequest) {
            ++dropped;
            return true;
        }
        return QQuickWindow::event(event);
    }
};
class TerminalEchoFallback : public testing::ShownView<DeafWindow> {};

// Where the update request the view sends for an echo draws no frame, the
// echo is drawn all the same in the window's next scheduled frame; after
// three such sends in a row the view no longer sends one, and its echoes
// come in the scheduled frames.
TEST_F(TerminalEchoFallback, EchoesAreDrawnWhereASentRequestDrawsNothing)
{
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { sinceFrame.restart(); }, Qt::DirectConnection);
    auto settle = [&] { return QTest::qWaitFor([&] { return sinceFrame.elapsed() > 100; }, test::kWaitDeadlineMs); };
    // Feeds an echo with the window deaf to sent requests: whether the view
    // sent one, and no frame was drawn within the call.
    auto echo = [&](const char* text) {
        window.deaf = true;
        const int dropped = window.dropped;
        const int before = frames;
        view->feedText(text);
        window.deaf = false;
        EXPECT_EQ(frames, before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames > before; }, test::kWaitDeadlineMs))
            << "the echo " << text << " was never drawn";
        return window.dropped > dropped;
    };
    for (const char* text : {"a", "b", "c"}) {
        ASSERT_TRUE(settle());
        EXPECT_TRUE(echo(text)) << "no request sent for " << text;
    }
    for (const char* text : {"d", "e"}) {
        ASSERT_TRUE(settle());
        EXPECT_FALSE(echo(text)) << "a request still sent for " << text;
    }
    EXPECT_EQ(lineText(*view->terminal().buffer().lines[0]).substr(0, 5), "abcde");
}

// When a turn has fed everything, the process hands over what the child wrote
// meanwhile (outputDrained()); that waits for the next turn, or one turn would
// go on for as long as the child keeps writing.
TEST(TerminalOutputTurns, OutputHandedOverAtTheEndOfATurnWaitsForTheNext)
{
    struct HandingOver : TerminalRendererView {
        int handedOver = 0;
        void outputDrained() override
        {
            if (handedOver < 3) {
                ++handedOver;
                feedText("more\r\n");
            }
        }
    } view;
    view.feedText("first\r\n");
    EXPECT_EQ(view.handedOver, 1);
    EXPECT_EQ(view.pendingOutput(), 6u) << "what was handed over was fed in the same turn";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.handedOver == 3 && view.pendingOutput() == 0; }, test::kWaitDeadlineMs));
    EXPECT_EQ(lineText(*view.terminal().buffer().lines[3]).substr(0, 4), "more");
}

TEST_F(RendererViewTest, GridFitsTheSizeAndNeverGoesBelowOneCell)
{
    sizeTo(50, 10);
    EXPECT_EQ(view.cols(), 50);
    EXPECT_EQ(view.rows(), 10);
    ASSERT_FALSE(delegate.sizes.empty());
    EXPECT_EQ(delegate.sizes.back(), (std::pair<int, int>{50, 10}));
    view.setSize(QSizeF(3, 3));
    EXPECT_EQ(view.cols(), 1);
    EXPECT_EQ(view.rows(), 1);
    // The natural width is never below the panel's width.
    EXPECT_EQ(view.implicitWidth(), TerminalRendererView::minimumNaturalWidth);
    EXPECT_DOUBLE_EQ(view.implicitHeight(), view.cellHeight());
    EXPECT_GT(view.cellWidth(), 5);
    EXPECT_GT(view.cellHeight(), view.cellWidth());
}

TEST_F(RendererViewTest, CursorOnlyOnTheLiveScreen)
{
    sizeTo(80, 24);
    pushHistory(30);
    view.feedText("\x1B[41G");
    // A pixel of the cursor's bottom edge, which the block and its outline
    // (the item has no keyboard here) both draw.
    auto cursorEdge = [&](const QImage& image) {
        return image.pixelColor(static_cast<int>(view.cellWidth() * 40.5), static_cast<int>(view.cellHeight() * 24) - 1);
    };
    EXPECT_NEAR(cursorEdge(view.renderImage()).red(), 178, 2);
    view.scrollTo(0);
    EXPECT_EQ(cursorEdge(view.renderImage()), QColor(Qt::black));
    view.scrollToBottom();
    view.feedText("\x1B[?25l");
    EXPECT_EQ(cursorEdge(view.renderImage()), QColor(Qt::black));
}

TEST_F(RendererViewTest, CursorCoversBothColumnsOfAWideCharacter)
{
    sizeTo(80, 24);
    struct Case {
        const char* name;
        std::string input;
        int column;
        int span;
    };
    const Case cases[] = {
        {"on a narrow cell", "a\x1B[1G", 0, 1},
        {"on the left half", "\xED\x95\x9C\x1B[1G", 0, 2},
        {"on the right half", "\xED\x95\x9C\x1B[2G", 0, 2},
        {"on an emoji", "ab\xF0\x9F\x98\x80\x1B[3G", 2, 2},
        {"after the wide character", "\xED\x95\x9C", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feedAll("\x1B[2J\x1B[H" + c.input);
        const QRectF rect = view.cursorCellRect();
        EXPECT_DOUBLE_EQ(rect.x(), view.cellWidth() * c.column);
        EXPECT_DOUBLE_EQ(rect.width(), view.cellWidth() * c.span);
        const QImage image = view.renderImage();
        // The cursor's white at the far edge of what it covers.
        const QColor edge = image.pixelColor(static_cast<int>(view.cellWidth() * (c.column + c.span) - 1),
                                             static_cast<int>(view.cellHeight() - 1));
        EXPECT_GT(edge.red(), 150);
    }
}

// The cursor is a filled block while the terminal has the keyboard and the
// block's outline, in the same colour, while it has not; the frame that
// follows a change of focus draws the cursor's row again, and only it.
TEST(TerminalCursorFocus, FilledWithTheKeyboardHollowWithout)
{
    QQuickWindow window;
    window.resize(800, 400);
    auto* view = new TerminalRendererView(80, 24, window.contentItem());
    auto* other = new QQuickItem(window.contentItem());
    testing::sizeViewToGrid(*view, 80, 24);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return window.isExposed(); }));
    testing::feedWhole(*view, "\x1B[5;4H");
    const qreal cw = view->cellWidth();
    const qreal ch = view->cellHeight();
    const QRect cursor = QRectF(cw * 3, ch * 4, cw, ch).toAlignedRect();
    const QColor bright(178, 178, 178);
    auto brightAt = [&](const QImage& image, int x, int y) { return image.pixelColor(x, y) == bright; };
    // Pixels of the cell's outline, and its middle.
    auto check = [&](const QImage& image, bool filled) {
        const int midX = cursor.center().x();
        const int midY = cursor.center().y();
        EXPECT_EQ(brightAt(image, midX, midY), filled);
        EXPECT_TRUE(brightAt(image, midX, cursor.top() + 0) || brightAt(image, midX, cursor.top() + 1));
        EXPECT_TRUE(brightAt(image, midX, cursor.bottom()) || brightAt(image, midX, cursor.bottom() - 1));
        EXPECT_TRUE(brightAt(image, cursor.left(), midY) || brightAt(image, cursor.left() + 1, midY));
        EXPECT_TRUE(brightAt(image, cursor.right(), midY) || brightAt(image, cursor.right() - 1, midY));
        // Nothing outside it.
        EXPECT_EQ(image.pixelColor(cursor.left() - 2, midY), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(cursor.right() + 2, midY), QColor(Qt::black));
    };
    const QSize pixels(static_cast<int>(std::ceil(view->width())), static_cast<int>(std::ceil(view->height())));

    // The window draws its own frames while the main loop runs; from here on
    // it does not run, and the frames below are the only ones.
    ASSERT_TRUE(test::waitUntil([&] { return window.isActive(); }));
    view->forceActiveFocus();
    ASSERT_TRUE(view->hasActiveFocus());
    {
        SCOPED_TRACE("with the keyboard");
        check(view->renderImage(), true);
        view->paintChangedRows(pixels, 1.0);
        check(view->screenImage(), true);
    }

    other->forceActiveFocus();
    ASSERT_FALSE(view->hasActiveFocus());
    {
        SCOPED_TRACE("without the keyboard");
        check(view->renderImage(), false);
        EXPECT_EQ(view->paintChangedRows(pixels, 1.0), std::vector<int>{4});
        check(view->screenImage(), false);
    }

    view->forceActiveFocus();
    ASSERT_TRUE(view->hasActiveFocus());
    EXPECT_EQ(view->paintChangedRows(pixels, 1.0), std::vector<int>{4});
    check(view->screenImage(), true);
    EXPECT_TRUE(view->paintChangedRows(pixels, 1.0).empty());

    // In the window's own frames: a change of focus alone brings one.
    const QPoint middle = cursor.center();
    other->forceActiveFocus();
    EXPECT_TRUE(test::waitUntil([&] { return !brightAt(view->screenImage(), middle.x(), middle.y()); }));
    view->forceActiveFocus();
    EXPECT_TRUE(test::waitUntil([&] { return brightAt(view->screenImage(), middle.x(), middle.y()); }));
}

// A program that asked for focus reports (1004, as claude does, which draws
// its own cursor by them) is told when the terminal gets and loses the
// keyboard; one that did not ask is sent nothing.
TEST(TerminalCursorFocus, FocusReportsOnlyWhenAsked)
{
    QQuickWindow window;
    window.resize(800, 400);
    auto* view = new TerminalRendererView(80, 24, window.contentItem());
    auto* other = new QQuickItem(window.contentItem());
    testing::CapturingDelegate delegate;
    view->terminal().setDelegate(&delegate);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActive(); }));

    view->forceActiveFocus();
    other->forceActiveFocus();
    EXPECT_TRUE(delegate.sent.empty()) << "not asked for";

    testing::feedWhole(*view, "\x1B[?1004h");
    view->forceActiveFocus();
    other->forceActiveFocus();
    EXPECT_EQ(delegate.sent, (std::vector<QByteArray>{"\x1B[I", "\x1B[O"}));

    delegate.sent.clear();
    testing::feedWhole(*view, "\x1B[?1004l");
    view->forceActiveFocus();
    other->forceActiveFocus();
    EXPECT_TRUE(delegate.sent.empty()) << "switched off";
    view->terminal().setDelegate(nullptr);
}

} // namespace
} // namespace orva

// Frames go to an X server over its socket, unless the person chose
// otherwise: their choice stands.
TEST(TerminalRendererView, WindowSystemKeepsThePersonsSharedMemoryChoice)
{
    const QByteArray before = qgetenv("QT_XCB_NO_MITSHM");
    const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    const std::vector<std::pair<std::optional<QByteArray>, QByteArray>> cases {
        {std::nullopt, "1"}, {QByteArray("0"), "0"}, {QByteArray(""), ""}, {QByteArray("1"), "1"}};
    for (const auto& [set, expected] : cases) {
        if (set)
            qputenv("QT_XCB_NO_MITSHM", *set);
        else
            qunsetenv("QT_XCB_NO_MITSHM");
        orva::TerminalRendererView::prepareWindowSystem();
        EXPECT_TRUE(qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) << (set ? set->constData() : "unset");
        EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), expected) << (set ? set->constData() : "unset");
    }
    if (wasSet)
        qputenv("QT_XCB_NO_MITSHM", before);
    else
        qunsetenv("QT_XCB_NO_MITSHM");
}
