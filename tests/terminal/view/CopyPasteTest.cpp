// Copy and paste: the keys that do them on each platform, what reaches the
// clipboard, what a paste sends to the program, and the primary selection a
// selection sets and a middle click pastes.

#include "ViewFixtures.h"
#include "terminal/TerminalCopyPaste.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <vector>

namespace orva {
namespace {

// Checks how the terminal view handles copy and paste: which key and modifier combinations count
// as copy or paste under each key convention, and what a copy puts on the clipboard. It also
// checks the bytes a paste sends to the program, and the primary selection that a selection sets
// and a middle click pastes. The view tests use the MouseOnView fixture's view, delegate and
// clipboard. Each phase clears delegate.sent first, because it collects every byte the view sends.
const QString GA = QString::fromUtf8("\xEA\xB0\x80");

// Adds nothing of its own; the fixture supplies the view, its delegate, the clipboard and the
// feed, drag, click and key helpers.
class CopyPasteTest : public testing::MouseOnView {};

TEST(TerminalClipboardKeys, EachPlatformsKeys)
{
    constexpr auto pc = KeyConvention::pc;
    constexpr auto mac = KeyConvention::mac;
    // Under pc, copy and paste need Control and Shift together, so that Control alone still
    // reaches the program.
    const Qt::KeyboardModifiers controlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        KeyConvention convention;
        int key;
        Qt::KeyboardModifiers modifiers;
        ClipboardAction action;
    };
    // Each row gives a key and its modifiers under one convention, with the action expected. The
    // rows expecting none check that an extra modifier, a missing one or the other platform's keys
    // give no action.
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
        EXPECT_EQ(TerminalCopyPaste::actionForKey(c.key, c.modifiers, c.convention), c.action)
            << "key " << std::hex << c.key << " modifiers " << c.modifiers.toInt() << " mac "
            << (c.convention == mac);
    }
    // The view tests below press Control+Shift for copy and paste because the native convention is
    // pc.
    EXPECT_EQ(TerminalCopyPaste::nativeKeyConvention, pc);
}

TEST_F(CopyPasteTest, CopyAndPasteKeysSendNothingOfTheirOwn)
{
    feedAll("hello world");
    drag(boundary(6, 0), boundary(11, 0));
    ASSERT_EQ(view.selectedText(), "world");

    // The third argument is the key event's text, the ^C byte a real key would carry; a copy must
    // use the key without sending that byte.
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "\x03");
    EXPECT_TRUE(delegate.sent.empty());
    EXPECT_EQ(clipboard.text(QClipboard::Clipboard), "world");

    clipboard.setText("echo one\n", QClipboard::Clipboard);
    press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16");
    press(Qt::Key_Insert, Qt::ShiftModifier);
    // Both paste keys send the same bytes, and the pasted newline becomes a carriage return, the
    // byte Enter sends.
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
    // With no clipboard of its own set, the view copies to the application's system clipboard.
    view.setClipboard(nullptr);
    feedAll(("ab " + GA + " cd").toStdString());
    // A double click on column 3 selects the word between the spaces, which checks that non-ASCII
    // text is copied intact.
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
    // In the plain case a lone newline becomes a carriage return; in the bracketed one a "\r\n"
    // pair also becomes a single one. Once the program switches mode 2004 back off, pastes are
    // plain again. An escape byte inside the pasted text is dropped, so the text cannot close the
    // bracket early.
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
        // The view's modes last across cases, so bracketed paste is switched off before the next
        // case starts.
        feedAll("\x1B[?2004l");
    }
}

TEST_F(CopyPasteTest, PrimarySelectionIsSetAndAMiddleClickPastesIt)
{
    // Turns on bracketed paste, which is why the middle click's paste below arrives between the
    // markers.
    feedAll("alpha beta\r\n\x1B[?2004h");
    clicks(cell(7, 0), 2);
    // A selection fills only the primary selection, never the clipboard.
    EXPECT_EQ(clipboard.text(QClipboard::Selection), "beta");
    EXPECT_TRUE(clipboard.text(QClipboard::Clipboard).isEmpty());
    clipboard.setText("from elsewhere", QClipboard::Selection);
    // The middle click pastes the primary selection's current text, which was set from outside
    // after the selection was made.
    mouse(QEvent::MouseButtonPress, cell(3, 3), Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, cell(3, 3), Qt::MiddleButton);
    EXPECT_EQ(delegate.sent, std::vector<QByteArray>{"\x1B[200~from elsewhere\x1B[201~"});
    // The middle click leaves the selection alone.
    EXPECT_EQ(view.selectedText(), "beta");

    // Without a primary selection (macOS, Windows) there is nothing to
    // paste and nothing is set.
    clipboard.primary = false;
    // Cleared so that the check below shows a new selection writes nothing once there is no
    // primary selection.
    clipboard.texts.clear();
    delegate.sent.clear();
    clicks(cell(1, 0), 2);
    EXPECT_TRUE(clipboard.texts.empty());
    mouse(QEvent::MouseButtonPress, cell(3, 3), Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, cell(3, 3), Qt::MiddleButton);
    EXPECT_TRUE(delegate.sent.empty());
}

} // namespace
} // namespace orva
