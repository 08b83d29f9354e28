#pragma once

// Copy and paste in the terminal: the keys that copy and paste on each
// platform, the clipboard the text goes to and comes from (the system's
// clipboard and, where the system has one, its primary selection), and the
// bytes a paste sends to the program. The item decides when; this knows how.

#include <QClipboard>
#include <QString>

#include <string>

namespace orva {

// Where the terminal copies to and pastes from: the system's clipboard and,
// where the system has one (X11), its primary selection.
class TerminalClipboard {
public:
    virtual ~TerminalClipboard() = default;
    virtual bool hasPrimary() const;
    virtual QString text(QClipboard::Mode mode) const;
    virtual void setText(const QString& text, QClipboard::Mode mode);
};

// The keys that copy and paste: Control+Shift+C, Control+Shift+V and
// Shift+Insert on Linux and Windows; Command+C and Command+V on macOS,
// where Qt reports Command as Control.
enum class KeyConvention { pc, mac };
enum class ClipboardAction { none, copy, paste };

class TerminalCopyPaste {
public:
#ifdef Q_OS_MACOS
    static constexpr KeyConvention nativeKeyConvention = KeyConvention::mac;
#else
    static constexpr KeyConvention nativeKeyConvention = KeyConvention::pc;
#endif
    // Whether a key press copies, pastes or neither; the keys that copy or
    // paste send nothing to the program.
    static ClipboardAction actionForKey(int key, Qt::KeyboardModifiers modifiers, KeyConvention convention);

    // The bytes a paste of `text` sends to the program, as the person's own
    // input: bracketed when the program asked for it (pasteBytes()).
    static std::string bytesForPaste(const QString& text, bool bracketed);

    // The clipboard used: the system's unless given another (not owned; none
    // puts the system's back).
    void setClipboard(TerminalClipboard* clipboard);

    // Puts text on the clipboard; nothing for empty text.
    void copy(const QString& text);
    // The clipboard's text, which a paste key pastes.
    QString clipboardText() const;
    // Whether there is a primary selection (X11): the person's selection
    // becomes it, and a middle click pastes it.
    bool hasPrimary() const;
    void setPrimary(const QString& text);
    QString primaryText() const;

private:
    TerminalClipboard m_systemClipboard;
    TerminalClipboard* m_clipboard = &m_systemClipboard;
};

} // namespace orva
