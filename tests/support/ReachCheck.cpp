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

QString describe(const QQuickItem* item)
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
            out << describe(item) + QStringLiteral(": %1x%2, at best %3,%4 %5x%6 of it in the window")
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

QStringList controlsOutOfReach(QQuickItem* scope)
{
    QStringList out;
    if (scope)
        collect(scope, scope->mapRectToScene(QRectF(0, 0, scope->width(), scope->height())), out);
    return out;
}

} // namespace orva::test
