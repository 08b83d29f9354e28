// Selecting with the mouse, copying, pasting, and the cursor that shows
// whether the terminal has the keyboard.

#include "BenchmarkScreens.h"
#include "terminal/TerminalPainter.h"
#include "terminal/TerminalRendererView.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace orva {
namespace {

struct CapturingDelegate : TerminalDelegate {
    std::vector<QByteArray> sent;
    void send(std::span<const std::uint8_t> data) override
    {
        sent.emplace_back(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    }
};

// A clipboard with a primary selection, as X11 has, kept in the test.
struct FakeClipboard : TerminalClipboard {
    std::map<QClipboard::Mode, QString> texts;
    bool primary = true;
    bool hasPrimary() const override { return primary; }
    QString text(QClipboard::Mode mode) const override
    {
        const auto it = texts.find(mode);
        return it == texts.end() ? QString() : it->second;
    }
    void setText(const QString& text, QClipboard::Mode mode) override { texts[mode] = text; }
};

const QColor selectionColor = TerminalPalette{}.selection;
const QString GA = QString::fromUtf8("\xEA\xB0\x80");

class CopyPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.terminal().setDelegate(&delegate);
        view.setClipboard(&clipboard);
        testing::sizeViewToGrid(view, 80, 24);
    }

    void feedAll(const std::string& text) { testing::feedWhole(view, text); }

    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&view, &event);
    }

    // A mouse event at a point of the item, `later` milliseconds after the
    // last one.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton, quint64 later = 10)
    {
        time += later;
        const bool release = type == QEvent::MouseButtonRelease;
        const bool move = type == QEvent::MouseMove;
        QMouseEvent event(type, at, at, at, move ? Qt::NoButton : button, release ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&view, &event);
    }
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, 1000);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // Clicks at one place in quick succession.
    void clicks(QPointF at, int count)
    {
        for (int i = 0; i < count; ++i) {
            mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, i == 0 ? 1000 : 20);
            mouse(QEvent::MouseButtonRelease, at);
        }
    }

    // The place between cells left of column `col`, and the middle of a cell.
    QPointF boundary(int col, int row) const
    {
        return QPointF(view.cellWidth() * (col + 0.1), view.cellHeight() * (row + 0.5));
    }
    QPointF cell(int col, int row) const
    {
        return QPointF(view.cellWidth() * (col + 0.5), view.cellHeight() * (row + 0.5));
    }
    // The bottom row of pixels of the cell, where none of the glyphs here
    // draws.
    QColor cellBackground(const QImage& image, int col, int row) const
    {
        return image.pixelColor(static_cast<int>(view.cellWidth() * col) + 1,
                                static_cast<int>(view.cellHeight() * (row + 1)) - 1);
    }

    TerminalRendererView view{80, 24};
    CapturingDelegate delegate;
    FakeClipboard clipboard;
    quint64 time = 0;
};

TEST(TerminalClipboardKeys, EachPlatformsKeys)
{
    constexpr auto pc = KeyConvention::pc;
    constexpr auto mac = KeyConvention::mac;
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        KeyConvention convention;
        int key;
        Qt::KeyboardModifiers modifiers;
        ClipboardAction action;
    };
    const Case cases[] = {
        {pc, Qt::Key_C, controlShift, ClipboardAction::copy},
        {pc, Qt::Key_V, controlShift, ClipboardAction::paste},
        {pc, Qt::Key_Insert, Qt::ShiftModifier, ClipboardAction::paste},
        {pc, Qt::Key_Insert, Qt::ShiftModifier | Qt::KeypadModifier, ClipboardAction::paste},
        // Control alone stays the program's: ^C interrupts, ^V quotes.
        {pc, Qt::Key_C, Qt::ControlModifier, ClipboardAction::none},
        {pc, Qt::Key_V, Qt::ControlModifier, ClipboardAction::none},
        {pc, Qt::Key_C, controlShift | Qt::AltModifier, ClipboardAction::none},
        {pc, Qt::Key_Insert, Qt::NoModifier, ClipboardAction::none},
        {pc, Qt::Key_C, Qt::ShiftModifier, ClipboardAction::none},
        // Qt reports macOS's Command as Control and its Control as Meta.
        {mac, Qt::Key_C, Qt::ControlModifier, ClipboardAction::copy},
        {mac, Qt::Key_V, Qt::ControlModifier, ClipboardAction::paste},
        {mac, Qt::Key_C, Qt::MetaModifier, ClipboardAction::none},
        {mac, Qt::Key_C, controlShift, ClipboardAction::none},
        {mac, Qt::Key_Insert, Qt::ShiftModifier, ClipboardAction::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalRendererView::clipboardActionForKey(c.key, c.modifiers, c.convention), c.action)
            << "key " << std::hex << c.key << " modifiers " << c.modifiers.toInt() << " mac "
            << (c.convention == mac);
    }
    EXPECT_EQ(TerminalRendererView::nativeKeyConvention, pc);
}

TEST_F(CopyPasteTest, CopyAndPasteKeysSendNothingOfTheirOwn)
{
    feedAll("hello world");
    drag(boundary(6, 0), boundary(11, 0));
    ASSERT_EQ(view.selectedText(), "world");

    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03");
    EXPECT_TRUE(delegate.sent.empty());
    EXPECT_EQ(clipboard.text(QClipboard::Clipboard), "world");

    clipboard.setText("echo one\n", QClipboard::Clipboard);
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16");
    press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(delegate.sent, (std::vector<QByteArray>{"echo one\r", "echo one\r"}));

    // Control alone is still the program's.
    delegate.sent.clear();
    press(Qt::Key_C, Qt::ControlModifier, "\x03");
    press(Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(delegate.sent, (std::vector<QByteArray>{"\x03", "\x16"}));

    // With nothing selected a copy leaves the clipboard as it was, and still
    // sends nothing; an empty clipboard pastes nothing.
    delegate.sent.clear();
    view.clearSelection();
    clipboard.setText("kept", QClipboard::Clipboard);
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03");
    EXPECT_EQ(clipboard.text(QClipboard::Clipboard), "kept");
    clipboard.setText("", QClipboard::Clipboard);
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16");
    EXPECT_TRUE(delegate.sent.empty());
}

TEST_F(CopyPasteTest, CopyReachesTheSystemClipboard)
{
    view.setClipboard(nullptr);
    feedAll(("ab " + GA + " cd").toStdString());
    clicks(cell(3, 0), 2);
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GA);
    EXPECT_TRUE(delegate.sent.empty());
}

TEST_F(CopyPasteTest, PasteIsBracketedWhenTheProgramAskedForIt)
{
    struct Case {
        const char* name;
        std::string modes;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"plain", "", "ls\nls -l", "ls\rls -l"},
        {"bracketed", "\x1B[?2004h", "ls\r\nls -l\n", "\x1B[200~ls\rls -l\r\x1B[201~"},
        {"bracketed, then not", "\x1B[?2004h\x1B[?2004l", "ls\n", "ls\r"},
        {"its own bracket's end arrives as text", "\x1B[?2004h", "a\x1B[201~b\n",
         "\x1B[200~a[201~b\r\x1B[201~"},
        {"Korean", "\x1B[?2004h", GA, "\x1B[200~" + GA.toUtf8() + "\x1B[201~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.sent.clear();
        feedAll(c.modes);
        clipboard.setText(c.text, QClipboard::Clipboard);
        press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16");
        EXPECT_EQ(delegate.sent, std::vector<QByteArray>{c.bytes});
        feedAll("\x1B[?2004l");
    }
}

TEST_F(CopyPasteTest, DragDoubleAndTripleClick)
{
    feedAll(("run /usr/local/bin/tool --now\r\n" + GA + GA + " ok").toStdString());
    // A click alone selects nothing.
    clicks(cell(5, 0), 1);
    EXPECT_FALSE(view.hasSelection());
    // A drag, either way.
    drag(boundary(4, 0), boundary(8, 0));
    EXPECT_EQ(view.selectedText(), "/usr");
    drag(boundary(8, 0), boundary(4, 0));
    EXPECT_EQ(view.selectedText(), "/usr");
    // Onto the right half of a wide character: the whole of it.
    drag(boundary(0, 1), QPointF(view.cellWidth() * 2.6, view.cellHeight() * 1.5));
    EXPECT_EQ(view.selectedText(), GA + GA);
    // Over the end of a row and into the next.
    drag(boundary(26, 0), boundary(2, 1));
    EXPECT_EQ(view.selectedText(), QString("now\n") + GA);

    clicks(cell(8, 0), 2);
    EXPECT_EQ(view.selectedText(), "/usr/local/bin/tool");
    clicks(cell(8, 0), 3);
    EXPECT_EQ(view.selectedText(), "run /usr/local/bin/tool --now");
    // A fourth click starts again.
    clicks(cell(8, 0), 4);
    EXPECT_FALSE(view.hasSelection());

    // A double click the system reports is one, whatever the times of the
    // presses said (events a program made).
    mouse(QEvent::MouseButtonPress, cell(8, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseButtonRelease, cell(8, 0));
    mouse(QEvent::MouseButtonPress, cell(8, 0), Qt::LeftButton, 5000);
    mouse(QEvent::MouseButtonDblClick, cell(8, 0), Qt::LeftButton, 0);
    mouse(QEvent::MouseButtonRelease, cell(8, 0));
    EXPECT_EQ(view.selectedText(), "/usr/local/bin/tool");

    // A double click and a drag: word by word.
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseButtonRelease, cell(1, 0));
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, 20);
    mouse(QEvent::MouseMove, cell(6, 0));
    mouse(QEvent::MouseButtonRelease, cell(6, 0));
    EXPECT_EQ(view.selectedText(), "run /usr/local/bin/tool");
    // Two clicks far apart in time are two single clicks.
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseButtonRelease, cell(1, 0));
    mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton,
          static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval()) + 100);
    mouse(QEvent::MouseButtonRelease, cell(1, 0));
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(CopyPasteTest, PrimarySelectionIsSetAndAMiddleClickPastesIt)
{
    feedAll("alpha beta\r\n\x1B[?2004h");
    clicks(cell(7, 0), 2);
    EXPECT_EQ(clipboard.text(QClipboard::Selection), "beta");
    EXPECT_TRUE(clipboard.text(QClipboard::Clipboard).isEmpty());
    clipboard.setText("from elsewhere", QClipboard::Selection);
    mouse(QEvent::MouseButtonPress, cell(3, 3), Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, cell(3, 3), Qt::MiddleButton);
    EXPECT_EQ(delegate.sent, std::vector<QByteArray>{"\x1B[200~from elsewhere\x1B[201~"});
    // The middle click leaves the selection alone.
    EXPECT_EQ(view.selectedText(), "beta");

    // Without a primary selection (macOS, Windows) there is nothing to
    // paste and nothing is set.
    clipboard.primary = false;
    clipboard.texts.clear();
    delegate.sent.clear();
    clicks(cell(1, 0), 2);
    EXPECT_TRUE(clipboard.texts.empty());
    mouse(QEvent::MouseButtonPress, cell(3, 3), Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, cell(3, 3), Qt::MiddleButton);
    EXPECT_TRUE(delegate.sent.empty());
}

TEST_F(CopyPasteTest, SelectionIsDrawnAndOutputOverItClearsIt)
{
    feedAll(("hello world\r\n" + GA + "x").toStdString());
    drag(boundary(0, 0), boundary(5, 0));
    mouse(QEvent::MouseButtonPress, QPointF(view.cellWidth() * 1.4, view.cellHeight() * 1.5), Qt::LeftButton, 1000);
    mouse(QEvent::MouseMove, boundary(0, 1));
    mouse(QEvent::MouseButtonRelease, boundary(0, 1));
    // From the right half of the wide character back to its left: all of it.
    ASSERT_EQ(view.selectedText(), GA);
    QImage image = view.renderImage();
    EXPECT_EQ(cellBackground(image, 0, 1), selectionColor);
    EXPECT_EQ(cellBackground(image, 1, 1), selectionColor);
    EXPECT_EQ(cellBackground(image, 2, 1), QColor(Qt::black));

    drag(boundary(0, 0), boundary(5, 0));
    image = view.renderImage();
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(cellBackground(image, col, 0), selectionColor) << col;
    EXPECT_EQ(cellBackground(image, 5, 0), QColor(Qt::black));

    // Output elsewhere keeps it; output over it takes it away.
    feedAll("\r\nmore output");
    EXPECT_EQ(view.selectedText(), "hello");
    feedAll("\x1B[1;2HE");
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(cellBackground(view.renderImage(), 0, 0), QColor(Qt::black));
}

TEST_F(CopyPasteTest, SelectionFollowsTheScrollBack)
{
    for (int i = 0; i < 40; ++i)
        feedAll("line " + std::to_string(i) + "\r\n");
    view.scrollTo(0);
    drag(boundary(0, 1), QPointF(view.cellWidth() * 20, view.cellHeight() * 2.5));
    EXPECT_EQ(view.selectedText(), "line 1\nline 2");
    EXPECT_EQ(cellBackground(view.renderImage(), 0, 1), selectionColor);

    // Output at the bottom: the view stays, and so does the selection.
    feedAll("line 40\r\n");
    EXPECT_EQ(view.terminal().buffer().yDisp, 0);
    EXPECT_EQ(view.selectedText(), "line 1\nline 2");
    // Scrolled, it is drawn where its lines are.
    view.pageDown();
    ASSERT_EQ(view.terminal().buffer().yDisp, 18);
    const QImage image = view.renderImage();
    // (The cursor's outline is on the last row.)
    for (int row = 0; row < 23; ++row)
        EXPECT_EQ(cellBackground(image, 0, row), QColor(Qt::black)) << row;
    view.scrollTo(0);
    EXPECT_EQ(cellBackground(view.renderImage(), 0, 2), selectionColor);

    // A drag past the top of the grid scrolls the view back a line a move.
    view.pageDown();
    mouse(QEvent::MouseButtonPress, boundary(3, 0), Qt::LeftButton, 1000);
    mouse(QEvent::MouseMove, QPointF(view.cellWidth() * 3, -5));
    mouse(QEvent::MouseMove, QPointF(view.cellWidth() * 3, -5));
    mouse(QEvent::MouseButtonRelease, QPointF(view.cellWidth() * 3, -5));
    EXPECT_EQ(view.terminal().buffer().yDisp, 16);
    EXPECT_EQ(view.selectedText(), "line 16\nline 17\nlin");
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
    CapturingDelegate delegate;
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
