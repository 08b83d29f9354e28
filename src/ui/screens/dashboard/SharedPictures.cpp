#include "ui/screens/dashboard/SharedPictures.h"

#include "ui/components/PaintedItems.h"

#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace orva {

QImage roundedFillImage(QSize itemSize, double devicePixelRatio, double radius, const QColor& color)
{
    if (itemSize.isEmpty())
        return {};
    QImage image(itemSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (color.alpha() == 0)
        return image;
    // As a painted item prepares its painter (antialiased, scaled to the
    // screen) and as SmoothRect then fills its shape.
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(devicePixelRatio, devicePixelRatio);
    painter.fillPath(continuousRoundedRect(QRectF(QPointF(0, 0), itemSize), radius, radius, radius, radius), color);
    return image;
}

namespace {

// A shape whose picture fills no more item units than this is drawn as one
// picture (a task card has 26,400); a larger one as rectangles and corners.
constexpr double kLargestPicture = 64 * 1024;

// How far a corner's curve reaches along each edge: the curve of
// continuousRoundedRect, reduced as it is to half the shorter side.
double cornerExtent(double radius, QSizeF size)
{
    return std::clamp(radius * 1.28, 0.0, std::min(size.width(), size.height()) / 2);
}

// What a picture shows: its kind, size, screen, lengths and colour.
struct PictureKey {
    int kind = 0;
    QSize size;
    double devicePixelRatio = 1;
    double a = 0;
    double b = 0;
    quint64 color = 0;
    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

// The pictures painted lately, kept for every item that shows the same one
// (a dashboard opened again shows the same frame, shadow and cards). Items
// may update their nodes on a render thread, so the store is locked.
QImage keptPicture(const PictureKey& key, const std::function<QImage()>& paint)
{
    struct Kept {
        PictureKey key;
        QImage image;
    };
    static QMutex lock;
    static std::vector<Kept> kept;
    {
        const QMutexLocker locker(&lock);
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.key == key; });
        if (found != kept.end()) {
            // The most recently used last, so that the oldest goes first.
            std::rotate(found, found + 1, kept.end());
            return kept.back().image;
        }
    }
    QImage image = paint();
    const QMutexLocker locker(&lock);
    constexpr std::size_t keptAtMost = 12;
    if (kept.size() >= keptAtMost)
        kept.erase(kept.begin());
    kept.push_back({key, image});
    return image;
}

QImage sharedRoundedFillImage(QSize itemSize, double devicePixelRatio, double radius, const QColor& color)
{
    return keptPicture({0, itemSize, devicePixelRatio, radius, 0, color.rgba64()},
                       [&] { return roundedFillImage(itemSize, devicePixelRatio, radius, color); });
}

QSGImageNode* pictureNode(QQuickWindow* window, const QImage& image, const QRectF& rect, bool smooth)
{
    QSGImageNode* node = window->createImageNode();
    node->setTexture(window->createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel));
    node->setOwnsTexture(true);
    node->setRect(rect);
    node->setSourceRect(QRectF(0, 0, image.width(), image.height()));
    node->setFiltering(smooth ? QSGTexture::Linear : QSGTexture::Nearest);
    return node;
}

QSGRectangleNode* rectangleNode(QQuickWindow* window, const QRectF& rect, const QColor& color)
{
    QSGRectangleNode* node = window->createRectangleNode();
    node->setRect(rect);
    node->setColor(color);
    return node;
}

double devicePixelRatioOf(const QQuickItem* item)
{
    return item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
}

// Whether the item covers whole pixels, in its own units and on the screen;
// a painted item rounds any other size in a way of its own.
bool wholePixels(const QQuickItem* item)
{
    const double dpr = devicePixelRatioOf(item);
    auto whole = [](double v) { return v == std::floor(v); };
    return whole(item->width()) && whole(item->height()) && whole(item->width() * dpr)
        && whole(item->height() * dpr);
}

QSize sizeOf(const QQuickItem* item)
{
    return {static_cast<int>(item->width()), static_cast<int>(item->height())};
}

// The changes of an item's place that change its drawing: a window, a screen.
bool movesToAnotherScreen(QQuickItem::ItemChange change)
{
    return change == QQuickItem::ItemSceneChange || change == QQuickItem::ItemDevicePixelRatioHasChanged;
}

} // namespace

// ---------------------------------------------------------------------------
RoundedFill::RoundedFill(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void RoundedFill::setRadius(double radius)
{
    if (radius != radius_) {
        radius_ = radius;
        redraw();
        emit appearanceChanged();
    }
}

void RoundedFill::setColor(const QColor& color)
{
    if (color != color_) {
        color_ = color;
        redraw();
        emit appearanceChanged();
    }
}

void RoundedFill::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void RoundedFill::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (movesToAnotherScreen(change))
        redraw();
}

void RoundedFill::redraw()
{
    stale_ = true;
    update();
    const bool painted = drawing() == Drawing::Painted;
    if (painted && !painted_)
        painted_ = new SmoothRect(this);
    if (painted_) {
        painted_->setVisible(painted);
        if (painted) {
            painted_->setSize(size());
            painted_->setRadius(radius_);
            painted_->setColor(color_);
        }
    }
}

RoundedFill::Drawing RoundedFill::drawing() const
{
    if (!(width() > 0) || !(height() > 0) || color_.alpha() == 0)
        return Drawing::Nothing;
    if (!wholePixels(this))
        return Drawing::Painted;
    // Rectangles and corners meet without a seam where an item unit is a
    // pixel, and a colour looks the same filled as drawn from a picture only
    // when it is opaque.
    if (devicePixelRatioOf(this) == 1.0 && color_.alpha() == 255 && width() * height() > kLargestPicture) {
        const double corner = std::ceil(cornerExtent(radius_, size()));
        if (2 * corner < width() && 2 * corner < height())
            return Drawing::Corners;
    }
    return Drawing::Picture;
}

QSGNode* RoundedFill::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    const Drawing how = drawing();
    QQuickWindow* win = window();
    if (how == Drawing::Nothing || how == Drawing::Painted || !win) {
        delete oldNode;
        stale_ = true;
        return nullptr;
    }
    if (oldNode && !stale_)
        return oldNode;
    delete oldNode;
    stale_ = false;
    auto root = std::make_unique<QSGNode>();
    const double w = width(), h = height();
    if (how == Drawing::Picture) {
        root->appendChildNode(pictureNode(win, sharedRoundedFillImage(sizeOf(this), devicePixelRatioOf(this), radius_, color_),
                                          QRectF(0, 0, w, h), smooth()));
        return root.release();
    }
    // Corners: each corner's picture is cut from a small shape of the same
    // radius whose corners lie apart, so it holds the pixels of that corner
    // of the whole shape; everything between the corners is covered whole.
    const double c = std::ceil(cornerExtent(radius_, size()));
    if (c > 0) {
        const int tile = static_cast<int>(c);
        const int side = 2 * tile + 2;
        const QImage sheet = sharedRoundedFillImage(QSize(side, side), 1.0, radius_, color_);
        const QPoint from[4] = {{0, 0}, {side - tile, 0}, {0, side - tile}, {side - tile, side - tile}};
        const QPointF to[4] = {{0, 0}, {w - c, 0}, {0, h - c}, {w - c, h - c}};
        for (int i = 0; i < 4; ++i) {
            root->appendChildNode(
                pictureNode(win, sheet.copy(QRect(from[i], QSize(tile, tile))), QRectF(to[i], QSizeF(c, c)), smooth()));
        }
        root->appendChildNode(rectangleNode(win, QRectF(c, 0, w - 2 * c, c), color_));
        root->appendChildNode(rectangleNode(win, QRectF(c, h - c, w - 2 * c, c), color_));
    }
    root->appendChildNode(rectangleNode(win, QRectF(0, c, w, h - 2 * c), color_));
    return root.release();
}

// ---------------------------------------------------------------------------
SharedSoftShadow::SharedSoftShadow(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void SharedSoftShadow::setBlurRadius(double r)
{
    if (r != blur_) {
        blur_ = r;
        redraw();
        emit appearanceChanged();
    }
}

void SharedSoftShadow::setCornerRadius(double r)
{
    if (r != cornerRadius_) {
        cornerRadius_ = r;
        redraw();
        emit appearanceChanged();
    }
}

void SharedSoftShadow::setColor(const QColor& c)
{
    if (c != color_) {
        color_ = c;
        redraw();
        emit appearanceChanged();
    }
}

void SharedSoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void SharedSoftShadow::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (movesToAnotherScreen(change))
        redraw();
}

void SharedSoftShadow::redraw()
{
    stale_ = true;
    update();
    const bool painted = !wholePixels(this);
    if (painted && !painted_)
        painted_ = new SoftShadow(this);
    if (painted_) {
        painted_->setVisible(painted);
        if (painted) {
            painted_->setSize(size());
            painted_->setBlurRadius(blur_);
            painted_->setCornerRadius(cornerRadius_);
            painted_->setColor(color_);
        }
    }
}

QSGNode* SharedSoftShadow::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QQuickWindow* win = window();
    const QSize size = sizeOf(this);
    if (!win || size.isEmpty() || !wholePixels(this)) {
        delete oldNode;
        stale_ = true;
        return nullptr;
    }
    if (oldNode && !stale_)
        return oldNode;
    delete oldNode;
    stale_ = false;
    // SoftShadow's picture, drawn at the item's size from its top-left corner.
    const QImage shadow = keptPicture({1, size, 1.0, blur_, cornerRadius_, color_.rgba64()},
                                      [&] { return softShadowImage(size, blur_, cornerRadius_, color_); });
    if (shadow.isNull())
        return nullptr;
    return pictureNode(win, shadow, QRectF(0, 0, size.width(), size.height()), smooth());
}

} // namespace orva
