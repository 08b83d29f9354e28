/*
 * Implements the helpers that QML tests reach through: input-method events are built and sent
 * straight to an item, clipboard calls go to the application clipboard, and the reach and overlap
 * checks forward to support functions. Output capture points descriptor 1 at a temporary file;
 * startCapturingOutput must come before stopCapturingOutput.
 */
#include "support/QuickTestHelpers.h"

#include "support/ReachCheck.h"
#include "support/TextOverlap.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace orva::test {

QuickTestHelpers::QuickTestHelpers(QObject* parent)
    : QObject(parent)
{
}

// Defined here, where QTemporaryFile is complete, because a unique_ptr's deleter needs the full
// type.
QuickTestHelpers::~QuickTestHelpers() = default;

void QuickTestHelpers::compose(QObject* item, const QString& preedit) const
{
    QList<QInputMethodEvent::Attribute> attributes;
    // The cursor is placed after the whole preedit, as a typing input method would place it.
    attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1));
    QInputMethodEvent event(preedit, attributes);
    QCoreApplication::sendEvent(item, &event);
}

void QuickTestHelpers::commit(QObject* item, const QString& text) const
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(item, &event);
}

QString QuickTestHelpers::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void QuickTestHelpers::setClipboardText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

QStringList QuickTestHelpers::controlsOutOfReach(QQuickItem* scope) const
{
    return test::controlsOutOfReach(scope);
}

QStringList QuickTestHelpers::controlsMissedByTab(QQuickItem* scope, const QVariantList& reached) const
{
    QList<QQuickItem*> items;
    for (const QVariant& value : reached)
        items << qobject_cast<QQuickItem*>(value.value<QObject*>());
    return test::controlsMissedByTab(scope, items);
}

QStringList QuickTestHelpers::overlappingTexts(QQuickItem* scope) const
{
    return test::overlappingTexts(scope);
}

void QuickTestHelpers::startCapturingOutput()
{
    // Flushing first keeps text already buffered for the terminal out of the capture.
    std::fflush(stdout);
    capture_ = std::make_unique<QTemporaryFile>();
    capture_->open();
    savedStdout_ = ::dup(STDOUT_FILENO);
    ::dup2(capture_->handle(), STDOUT_FILENO);
}

QString QuickTestHelpers::stopCapturingOutput()
{
    if (!capture_)
        return {};
    // Flushed before restoring, or buffered output would miss the file.
    std::fflush(stdout);
    ::dup2(savedStdout_, STDOUT_FILENO);
    ::close(savedStdout_);
    savedStdout_ = -1;
    QFile read(capture_->fileName());
    read.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(read.readAll());
    // Destroying the QTemporaryFile removes the file.
    capture_.reset();
    return text;
}

} // namespace orva::test
