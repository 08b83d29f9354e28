#include "support/TextOverlap.h"

#include "support/ReachCheck.h"

#include <QColor>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegion>

#include <algorithm>
#include <vector>

namespace orva::test {

namespace {

// Qt's alignment flags as Text reports them.
constexpr int kAlignRight = 0x2;
constexpr int kAlignHCenter = 0x4;
constexpr int kAlignBottom = 0x40;
constexpr int kAlignVCenter = 0x80;

// Items in the order the scene graph draws them: an item's children of
// negative z before it, the others after it, each group by z, ties in the
// order of the tree.
void collectInPaintOrder(QQuickItem* item, std::vector<QQuickItem*>& out)
{
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (QQuickItem* child : children) {
        if (child->z() < 0)
            collectInPaintOrder(child, out);
    }
    out.push_back(item);
    for (QQuickItem* child : children) {
        if (child->z() >= 0)
            collectInPaintOrder(child, out);
    }
}

double drawnOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (const QQuickItem* at = item; at; at = at->parentItem())
        opacity *= at->opacity();
    return opacity;
}

// Whole pixels, each edge rounded to the nearest: two rectangles that meet
// by less than half a pixel do not meet.
QRect pixels(const QRectF& rect)
{
    const int left = qRound(rect.left());
    const int top = qRound(rect.top());
    const int right = qRound(rect.right());
    const int bottom = qRound(rect.bottom());
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

// The part of the window in which what `item` draws can be seen: cut by
// every ancestor that clips (a scroll area among them) and by the window.
QRectF clipOf(const QQuickItem* item)
{
    QRectF clip;
    if (const QQuickWindow* window = item->window())
        clip = QRectF(QPointF(0, 0), QSizeF(window->size()));
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->clip())
            clip = clip.intersected(at->mapRectToScene(QRectF(0, 0, at->width(), at->height())));
    }
    return clip;
}

bool isOpaqueColor(const QVariant& value)
{
    const QColor color = value.value<QColor>();
    return color.isValid() && color.alpha() == 255;
}

// What an opaque fill hides, in the window: its rectangle less its rounded
// corners (a smooth corner's curve runs 1.28 radii along each edge).
QRegion coverOf(const QQuickItem* item)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || drawnOpacity(item) < 0.999)
        return {};
    double reach = 0;
    if (item->inherits("QQuickRectangle")) {
        // A gradient fill is taken as one that lets what lies under it show.
        const QJSValue gradient = item->property("gradient").value<QJSValue>();
        if (!isOpaqueColor(item->property("color")) || !(gradient.isUndefined() || gradient.isNull()))
            return {};
        reach = item->property("radius").toDouble();
    } else if (item->inherits("orva::SmoothRect")) {
        const QColor end = item->property("gradientEnd").value<QColor>();
        if (!isOpaqueColor(item->property("color")) || (end.isValid() && end.alpha() != 255))
            return {};
        const double radius = item->property("radius").toDouble();
        for (const char* corner : {"topLeftRadius", "topRightRadius", "bottomRightRadius", "bottomLeftRadius"}) {
            const double r = item->property(corner).toDouble();
            reach = std::max(reach, 1.28 * (r >= 0 ? r : radius));
        }
    } else {
        return {};
    }
    const double w = item->width();
    const double h = item->height();
    reach = std::min(reach, std::min(w, h) / 2);
    const QRectF clip = clipOf(item);
    QRegion cover(pixels(item->mapRectToScene(QRectF(reach, 0, w - 2 * reach, h)).intersected(clip)));
    cover += pixels(item->mapRectToScene(QRectF(0, reach, w, h - 2 * reach)).intersected(clip));
    return cover;
}

bool isShownText(const QQuickItem* item)
{
    if (!item->inherits("QQuickText") || !item->isVisible() || drawnOpacity(item) <= 0)
        return false;
    if (item->property("text").toString().trimmed().isEmpty())
        return false;
    const QColor color = item->property("color").value<QColor>();
    return color.isValid() && color.alpha() > 0;
}

// Where the glyphs of a Text are laid out, in its own coordinates.
QRectF glyphRect(const QQuickItem* text)
{
    const double left = text->property("leftPadding").toDouble();
    const double right = text->property("rightPadding").toDouble();
    const double top = text->property("topPadding").toDouble();
    const double bottom = text->property("bottomPadding").toDouble();
    const double availableWidth = text->width() - left - right;
    const double availableHeight = text->height() - top - bottom;
    double w = text->property("contentWidth").toDouble();
    const double h = text->property("contentHeight").toDouble();
    // Elided, it is cut to the item's width (its implicit width is the whole
    // text's).
    if (text->property("elide").toInt() != 0 && availableWidth > 0)
        w = std::min(w, availableWidth);
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    double x = left;
    if (horizontal & kAlignRight)
        x = left + availableWidth - w;
    else if (horizontal & kAlignHCenter)
        x = left + (availableWidth - w) / 2;
    double y = top;
    if (vertical & kAlignBottom)
        y = top + availableHeight - h;
    else if (vertical & kAlignVCenter)
        y = top + (availableHeight - h) / 2;
    return QRectF(x, y, w, h);
}

QString quoted(const QQuickItem* text)
{
    QString shown = text->property("text").toString().simplified();
    if (shown.size() > 40)
        shown = shown.left(39) + QChar(0x2026);
    return QStringLiteral("\"%1\" (%2)").arg(shown, describeItem(text));
}

struct SeenText {
    QQuickItem* item = nullptr;
    size_t order = 0;
    QRegion seen;
};

} // namespace

QStringList overlappingTexts(QQuickItem* scope)
{
    QStringList out;
    if (!scope || !scope->window())
        return out;
    std::vector<QQuickItem*> order;
    collectInPaintOrder(scope->window()->contentItem(), order);

    std::vector<std::pair<size_t, QRegion>> covers;
    for (size_t i = 0; i < order.size(); ++i) {
        QRegion cover = coverOf(order[i]);
        if (!cover.isEmpty())
            covers.emplace_back(i, std::move(cover));
    }

    const QRectF frame = scope->mapRectToScene(QRectF(0, 0, scope->width(), scope->height()));
    std::vector<SeenText> texts;
    for (size_t i = 0; i < order.size(); ++i) {
        QQuickItem* item = order[i];
        if ((item != scope && !scope->isAncestorOf(item)) || !isShownText(item))
            continue;
        QRegion seen(pixels(item->mapRectToScene(glyphRect(item)).intersected(clipOf(item)).intersected(frame)));
        for (const auto& [at, cover] : covers) {
            if (at > i)
                seen -= cover;
        }
        if (!seen.isEmpty())
            texts.push_back({item, i, seen});
    }

    for (size_t a = 0; a < texts.size(); ++a) {
        for (size_t b = a + 1; b < texts.size(); ++b) {
            const SeenText& first = texts[a];
            const SeenText& second = texts[b];
            if (first.item->isAncestorOf(second.item) || second.item->isAncestorOf(first.item))
                continue;
            const QRect meet = first.seen.intersected(second.seen).boundingRect();
            if (meet.isEmpty())
                continue;
            out << QStringLiteral("%1 and %2 meet at %3,%4 %5x%6")
                       .arg(quoted(first.item), quoted(second.item))
                       .arg(meet.x())
                       .arg(meet.y())
                       .arg(meet.width())
                       .arg(meet.height());
        }
    }
    return out;
}

} // namespace orva::test
