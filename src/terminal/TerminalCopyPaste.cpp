/*
 * Maps clipboard keys to actions and moves text between the terminal and the clipboard.
 * TerminalClipboard forwards to the application's QClipboard. TerminalCopyPaste goes through
 * m_clipboard, which setClipboard can point at another TerminalClipboard, and which a null pointer
 * sets back to the system one. Pasted text becomes bytes through pasteBytes, with the bracketed
 * flag passed on.
 */
#include "terminal/TerminalCopyPaste.h"

#include "terminal/core/Paste.h"

#include <QGuiApplication>

namespace orva {

bool TerminalClipboard::hasPrimary() const
{
    // Whether the platform has a primary selection, as X11 does.
    return QGuiApplication::clipboard()->supportsSelection();
}

QString TerminalClipboard::text(QClipboard::Mode mode) const
{
    return QGuiApplication::clipboard()->text(mode);
}

void TerminalClipboard::setText(const QString& text, QClipboard::Mode mode)
{
    QGuiApplication::clipboard()->setText(text, mode);
}

ClipboardAction TerminalCopyPaste::actionForKey(int key, Qt::KeyboardModifiers modifiers, KeyConvention convention)
{
    // The keypad flag is dropped so keys on the number pad match too; any other extra modifier,
    // such as Alt, gives none because whole sets are compared.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    switch (convention) {
    case KeyConvention::pc:
        // With Shift added, plain Ctrl+C and Ctrl+V are left to reach the program as keys.
        if (held == (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (key == Qt::Key_C)
                return ClipboardAction::copy;
            if (key == Qt::Key_V)
                return ClipboardAction::paste;
        }
        if (held == Qt::ShiftModifier && key == Qt::Key_Insert)
            return ClipboardAction::paste;
        break;
    case KeyConvention::mac:
        // Command, which Qt reports as Control there.
        if (held == Qt::ControlModifier) {
            if (key == Qt::Key_C)
                return ClipboardAction::copy;
            if (key == Qt::Key_V)
                return ClipboardAction::paste;
        }
        break;
    }
    return ClipboardAction::none;
}

std::string TerminalCopyPaste::bytesForPaste(const QString& text, bool bracketed)
{
    // toStdString gives UTF-8.
    return pasteBytes(text.toStdString(), bracketed);
}

void TerminalCopyPaste::setClipboard(TerminalClipboard* clipboard)
{
    m_clipboard = clipboard ? clipboard : &m_systemClipboard;
}

void TerminalCopyPaste::copy(const QString& text)
{
    // An empty text leaves the clipboard as it was.
    if (!text.isEmpty())
        m_clipboard->setText(text, QClipboard::Clipboard);
}

QString TerminalCopyPaste::clipboardText() const
{
    return m_clipboard->text(QClipboard::Clipboard);
}

bool TerminalCopyPaste::hasPrimary() const
{
    return m_clipboard->hasPrimary();
}

void TerminalCopyPaste::setPrimary(const QString& text)
{
    m_clipboard->setText(text, QClipboard::Selection);
}

QString TerminalCopyPaste::primaryText() const
{
    return m_clipboard->text(QClipboard::Selection);
}

} // namespace orva
