#include "support/ReachCheck.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>

namespace orva::test {

namespace {

bool isControl(const QQuickItem* item)
{
    if (item->property("keyboardControl").toBool())
        return true;
    // A mouse area's own `enabled` says whether it takes the mouse.
    if (item->inherits("QQuickMouseArea"))
        return item->isEnabled() && item->property("enabled").toBool();
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

bool isShown(const QQuickItem* item)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->opacity() <= 0)
            return false;
    }
    return true;
}

} // namespace

QString describeItem(const QQuickItem* item)
{
    QStringList names;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            names << at->objectName();
    }
    QString kind = QString::fromLatin1(item->metaObject()->className());
    kind = kind.section(QLatin1String("_QML"), 0, 0);
    return kind + QStringLiteral(" in ") + names.join(QStringLiteral(" < "));
}

namespace {

// The offset within [low, high] that shows [top, bottom] of a view `view`
// long, moving from `now` as little as it can; a span longer than the view
// shows its start.
double scrolledTo(double now, double top, double bottom, double view, double low, double high)
{
    double at = bottom - top <= view ? std::clamp(now, bottom - view, top) : top;
    return std::clamp(at, low, std::max(low, high));
}

// Where the control lies in the window with every scroll area scrolled to
// show it, clipped by every area that clips it; `limit` becomes the size of
// the smallest such area (the window included).
QRectF bestPlace(const QQuickItem* control, QSizeF& limit)
{
    QRectF rect(0, 0, control->width(), control->height());
    const QQuickItem* at = control;
    while (QQuickItem* parent = at->parentItem()) {
        rect = at->mapRectToItem(parent, rect);
        QQuickItem* flickable = parent->parentItem();
        if (flickable && flickable->inherits("QQuickFlickable")
            && flickable->property("contentItem").value<QQuickItem*>() == parent) {
            const double w = flickable->width();
            const double h = flickable->height();
            const double lowY = flickable->property("originY").toDouble() - flickable->property("topMargin").toDouble();
            const double highY = flickable->property("originY").toDouble() + flickable->property("contentHeight").toDouble()
                                 + flickable->property("bottomMargin").toDouble() - h;
            const double lowX = flickable->property("originX").toDouble() - flickable->property("leftMargin").toDouble();
            const double highX = flickable->property("originX").toDouble() + flickable->property("contentWidth").toDouble()
                                 + flickable->property("rightMargin").toDouble() - w;
            const double y = scrolledTo(flickable->property("contentY").toDouble(), rect.top(), rect.bottom(), h, lowY, highY);
            const double x = scrolledTo(flickable->property("contentX").toDouble(), rect.left(), rect.right(), w, lowX, highX);
            rect = rect.translated(-x, -y).intersected(QRectF(0, 0, w, h));
            limit = limit.boundedTo(QSizeF(w, h));
            at = flickable;
            continue;
        }
        if (parent->clip()) {
            rect = rect.intersected(QRectF(0, 0, parent->width(), parent->height()));
            limit = limit.boundedTo(parent->size());
        }
        at = parent;
    }
    if (const QQuickWindow* window = control->window()) {
        rect = rect.intersected(QRectF(QPointF(0, 0), QSizeF(window->size())));
        limit = limit.boundedTo(QSizeF(window->size()));
    }
    return rect;
}

void collect(QQuickItem* item, const QRectF& frame, QStringList& out)
{
    if (!isShown(item))
        return;
    if (isControl(item)) {
        QSizeF limit = QSizeF(item->width(), item->height()).boundedTo(frame.size());
        const QRectF place = bestPlace(item, limit).intersected(frame);
        const bool whole = place.width() >= std::min(item->width(), limit.width()) - 1
                           && place.height() >= std::min(item->height(), limit.height()) - 1;
        if (place.isEmpty() || !whole) {
            out << describeItem(item) + QStringLiteral(": %1x%2, at best %3,%4 %5x%6 of it in the window")
                                        .arg(item->width())
                                        .arg(item->height())
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width())
                                        .arg(place.height());
        }
    }
    for (QQuickItem* child : item->childItems())
        collect(child, frame, out);
}

} // namespace

namespace {

// A mouse area that lies in the backdrop of a modal overlay: it keeps the
// mouse from what is under the overlay, no control of its own.
bool isBackdrop(const QQuickItem* area)
{
    for (const QQuickItem* at = area->parentItem(); at; at = at->parentItem()) {
        if (at->property("modalOverlay").toBool()) {
            const auto* backdrop = at->property("backdrop").value<QQuickItem*>();
            return backdrop && (backdrop == area || backdrop->isAncestorOf(area));
        }
    }
    return false;
}

// Asks QObject whether a signal has a receiver, a QML handler included
// (QObject keeps that question to its subclasses).
struct ReceiverCheck : QObject {
    static bool isConnected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&ReceiverCheck::isSignalConnected))(signal);
    }
};

bool reactsToClick(const QQuickItem* area)
{
    const QMetaObject* meta = area->metaObject();
    for (const char* signal : {"clicked(QQuickMouseEvent*)", "doubleClicked(QQuickMouseEvent*)",
                               "pressAndHold(QQuickMouseEvent*)"}) {
        const int index = meta->indexOfSignal(signal);
        if (index >= 0 && ReceiverCheck::isConnected(area, meta->method(index)))
            return true;
    }
    return false;
}

bool isKeyboardTarget(const QQuickItem* item)
{
    if (item->property("keyboardControl").toBool())
        return true;
    if (item->inherits("QQuickMouseArea"))
        return item->isEnabled() && item->property("enabled").toBool() && reactsToClick(item) && !isBackdrop(item);
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// A mouse area inside a keyboard control is part of it (the button's own
// area), no control of its own.
void collectMissed(QQuickItem* item, const QList<QQuickItem*>& reached, bool inControl, QStringList& out)
{
    if (!isShown(item) || !item->isEnabled())
        return;
    const bool marked = item->property("keyboardControl").toBool();
    if (isKeyboardTarget(item) && !(inControl && item->inherits("QQuickMouseArea"))) {
        const bool found = std::any_of(reached.begin(), reached.end(), [item](const QQuickItem* r) {
            return r && (r == item || item->isAncestorOf(r));
        });
        if (!found)
            out << describeItem(item);
    }
    for (QQuickItem* child : item->childItems())
        collectMissed(child, reached, inControl || marked, out);
}

} // namespace

QStringList controlsMissedByTab(QQuickItem* scope, const QList<QQuickItem*>& reached)
{
    QStringList out;
    if (scope)
        collectMissed(scope, reached, false, out);
    return out;
}

QStringList controlsOutOfReach(QQuickItem* scope)
{
    QStringList out;
    if (scope)
        collect(scope, scope->mapRectToScene(QRectF(0, 0, scope->width(), scope->height())), out);
    return out;
}

} // namespace orva::test
