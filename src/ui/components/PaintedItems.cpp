/*
 * Paints Qt Quick items with QPainter, all built on continuousRoundedRect, which turns a rectangle
 * and four corner radii into a closed path. SmoothRect fills and strokes that path. ConicBorder
 * strokes it with an angular gradient. ProgressBarShape fills it as a track with a horizontally
 * scaled fill. ShapeStroke strokes an outline taken from an AnyShape or a named icon path. Soft
 * shadows pass from softShadowImage, which blurs only a corner-sized tile and stretches its middle
 * row and column, through a small locked store to SoftShadow::paint. Every setter stores a changed
 * value, schedules a repaint and emits appearanceChanged.
 */
#include "ui/components/PaintedItems.h"

#include "ui/components/IconPaths.h"
#include "ui/components/PathTrim.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace orva {

QPainterPath continuousRoundedRect(const QRectF& rect, double topLeft, double topRight, double bottomRight,
                                   double bottomLeft)
{
    // Each corner: a cubic from 1.28 r before the corner to 1.28 r after it
    // with both controls 0.354 r from the corner on the edges, which meets a
    // circular corner of radius r at its middle but curves in more gently.
    const double half = std::min(rect.width(), rect.height()) / 2;
    // Extent is how far along each edge a corner curve reaches. A radius of zero or less gives 0,
    // a square corner, and no extent passes half the shorter side, so opposite curves never
    // overlap. Example: in a 100 x 40 rect, r = 10 gives 12.8, while r = 20 gives 25.6, clamped to
    // 20.
    auto extent = [&](double r) { return std::clamp(r * 1.28, 0.0, half); };
    auto control = [&](double r) {
        const double e = extent(r);
        // The control distance keeps the 0.354 / 1.28 ratio to the extent, so a clamped corner
        // shrinks its handles in proportion. Unclamped r = 10 gives 3.54; r = 20 clamped to 20
        // gives about 5.53.
        return r > 0 ? e * (0.354 / 1.28) : 0.0;
    };
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    QPainterPath path;
    // The path starts on the top edge just after the top-left curve and runs clockwise on screen,
    // with each curve ending where the next straight edge begins. Corners with a radius of 0 or
    // less skip the curve, and their edges meet at a right angle.
    path.moveTo(l + extent(topLeft), t);
    path.lineTo(r - extent(topRight), t);
    if (topRight > 0)
        path.cubicTo(r - control(topRight), t, r, t + control(topRight), r, t + extent(topRight));
    path.lineTo(r, b - extent(bottomRight));
    if (bottomRight > 0)
        path.cubicTo(r, b - control(bottomRight), r - control(bottomRight), b, r - extent(bottomRight), b);
    path.lineTo(l + extent(bottomLeft), b);
    if (bottomLeft > 0)
        path.cubicTo(l + control(bottomLeft), b, l, b - control(bottomLeft), l, b - extent(bottomLeft));
    path.lineTo(l, t + extent(topLeft));
    if (topLeft > 0)
        path.cubicTo(l, t + control(topLeft), l + control(topLeft), t, l + extent(topLeft), t);
    // Closing the subpath makes a stroke join at the start point instead of leaving two caps
    // there.
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------
SmoothRect::SmoothRect(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SmoothRect::changed()
{
    // update() only schedules a repaint, so several setters in a row still lead to one paint. The
    // single signal serves every property, since all of them NOTIFY appearanceChanged.
    update();
    emit appearanceChanged();
}
// Each setter ignores an unchanged value, so a binding that reassigns the same value neither
// repaints nor re-emits.
void SmoothRect::setRadius(double r) { if (r != radius_) { radius_ = r; changed(); } }
// The per-corner radii start at -1, which corner() reads as "use radius", so setting one corner
// overrides only that corner. Setting it back to any negative value returns it to `radius`.
void SmoothRect::setTopLeftRadius(double r) { if (r != topLeft_) { topLeft_ = r; changed(); } }
void SmoothRect::setTopRightRadius(double r) { if (r != topRight_) { topRight_ = r; changed(); } }
void SmoothRect::setBottomRightRadius(double r) { if (r != bottomRight_) { bottomRight_ = r; changed(); } }
void SmoothRect::setBottomLeftRadius(double r) { if (r != bottomLeft_) { bottomLeft_ = r; changed(); } }
void SmoothRect::setColor(const QColor& c) { if (c != color_) { color_ = c; changed(); } }
void SmoothRect::setGradientEnd(const QColor& c) { if (c != gradientEnd_) { gradientEnd_ = c; changed(); } }
void SmoothRect::setBorderColor(const QColor& c) { if (c != borderColor_) { borderColor_ = c; changed(); } }
void SmoothRect::setBorderWidth(double w) { if (w != borderWidth_) { borderWidth_ = w; changed(); } }
void SmoothRect::setBorderMode(BorderMode m) { if (m != borderMode_) { borderMode_ = m; changed(); } }

void SmoothRect::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    // corner() has already replaced negative per-corner radii with `radius`. A negative `radius`
    // itself still reaches continuousRoundedRect, which clamps it to a square corner.
    const QPainterPath shape =
        continuousRoundedRect(bounds, corner(topLeft_), corner(topRight_), corner(bottomRight_), corner(bottomLeft_));
    // A valid gradientEnd takes priority over the plain fill, even when `color` is transparent.
    // Otherwise a fully transparent colour skips the fill altogether.
    if (gradientEnd_.isValid()) {
        QLinearGradient g(bounds.topLeft(), bounds.bottomRight());
        g.setColorAt(0, color_);
        g.setColorAt(1, gradientEnd_);
        painter->fillPath(shape, g);
    } else if (color_.alpha() > 0) {
        painter->fillPath(shape, color_);
    }
    // No border is drawn when the width is zero or less or the colour is fully transparent.
    if (borderWidth_ <= 0 || borderColor_.alpha() == 0)
        return;
    QPen pen(borderColor_, borderWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    // The brush is cleared so the drawPath calls below only stroke; the fill was already done with
    // fillPath.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen);
    switch (borderMode_) {
    case Inside: {
        // Insetting by half the pen width puts the line's outer edge on the item's bounds. Each
        // radius shrinks by the same amount so the inner and outer corners stay in step: radius 12
        // with a 2-pixel border gives a path inset 1 with radius 11.
        const double in = borderWidth_ / 2;
        auto shrink = [&](double r) { return std::max(0.0, r - in); };
        painter->drawPath(continuousRoundedRect(bounds.adjusted(in, in, -in, -in), shrink(corner(topLeft_)),
                                                shrink(corner(topRight_)), shrink(corner(bottomRight_)),
                                                shrink(corner(bottomLeft_))));
        break;
    }
    case Clipped:
        // The clip keeps only the inner half of the centred line, so the visible border is half of
        // borderWidth wide.
        painter->setClipPath(shape);
        painter->drawPath(shape);
        break;
    case Centered:
        // Half of the line falls outside the item's bounds here.
        painter->drawPath(shape);
        break;
    }
}

// ---------------------------------------------------------------------------
ConicBorder::ConicBorder(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}
void ConicBorder::setAngle(double a) { if (a != angle_) { angle_ = a; update(); emit appearanceChanged(); } }
void ConicBorder::setRadius(double r) { if (r != radius_) { radius_ = r; update(); emit appearanceChanged(); } }
void ConicBorder::setLineWidth(double w) { if (w != lineWidth_) { lineWidth_ = w; update(); emit appearanceChanged(); } }
void ConicBorder::setColor(const QColor& c) { if (c != color_) { color_ = c; update(); emit appearanceChanged(); } }
void ConicBorder::setFaintOpacity(double o) { if (o != faintOpacity_) { faintOpacity_ = o; update(); emit appearanceChanged(); } }

void ConicBorder::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    // Qt's conical gradient runs counter-clockwise from its angle; the colour
    // stops are symmetric, so only the start angle needs mirroring.
    QConicalGradient g(bounds.center(), -angle_);
    QColor faint = color_;
    // The faint stops use the colour's own alpha times faintOpacity. An opaque colour with
    // faintOpacity 0.1 gives alpha 0.1 at both ends of the gradient.
    faint.setAlphaF(static_cast<float>(color_.alphaF() * faintOpacity_));
    g.setColorAt(0, faint);
    // Full colour sits half-way round, opposite the start angle, and fades both ways to faint at
    // the start angle.
    g.setColorAt(0.5, color_);
    g.setColorAt(1, faint);
    QPen pen(QBrush(g), lineWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // As in SmoothRect's Inside mode, the path is inset by half the line width so the whole line
    // lies inside the item. The radius shrinks by the same amount, but not below 0.
    const double in = lineWidth_ / 2;
    const double r = std::max(0.0, radius_ - in);
    painter->drawPath(continuousRoundedRect(bounds.adjusted(in, in, -in, -in), r, r, r, r));
}

// ---------------------------------------------------------------------------
ShapeStroke::ShapeStroke(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ShapeStroke::setShape(AnyShape* shape)
{
    if (shape == shape_)
        return;
    // Only the connections from the old shape to this item are removed, so a shape no longer in
    // use cannot trigger repaints here.
    if (shape_)
        disconnect(shape_, nullptr, this, nullptr);
    shape_ = shape;
    // The shape's changed signal repaints this item. Because this item is the connection's
    // context, the connection ends when either object is destroyed.
    if (shape_)
        connect(shape_, &AnyShape::changed, this, [this] { update(); });
    update();
    emit appearanceChanged();
}
void ShapeStroke::setShapeName(const QString& n) { if (n != shapeName_) { shapeName_ = n; update(); emit appearanceChanged(); } }
void ShapeStroke::setStrokeColor(const QColor& c) { if (c != strokeColor_) { strokeColor_ = c; update(); emit appearanceChanged(); } }
void ShapeStroke::setStrokeWidth(double w) { if (w != strokeWidth_) { strokeWidth_ = w; update(); emit appearanceChanged(); } }
void ShapeStroke::setProgress(double p) { if (p != progress_) { progress_ = p; update(); emit appearanceChanged(); } }

QPainterPath ShapeStroke::currentPath() const
{
    const QSizeF size(width(), height());
    // A set shape wins over shapeName. Because shape_ is a QPointer, a destroyed shape reads as
    // null and the named path is used instead. Either source is asked for a path at the item's
    // current size.
    if (shape_)
        return shape_->path(size);
    return IconPaths::byName(shapeName_, size);
}

void ShapeStroke::paint(QPainter* painter)
{
    // Nothing is drawn at progress 0 or below.
    if (progress_ <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(strokeColor_, strokeWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QPainterPath path = currentPath();
    // At progress 1 or more the whole path is drawn without measuring it. Between 0 and 1,
    // PathMeasure yields the part of the path for that progress.
    if (progress_ >= 1)
        painter->drawPath(path);
    else
        painter->drawPath(PathMeasure(path).trimmed(progress_));
}

// ---------------------------------------------------------------------------
ProgressBarShape::ProgressBarShape(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}
void ProgressBarShape::setProgress(double p) { if (p != progress_) { progress_ = p; update(); emit appearanceChanged(); } }
void ProgressBarShape::setCornerRadius(double r) { if (r != cornerRadius_) { cornerRadius_ = r; update(); emit appearanceChanged(); } }
void ProgressBarShape::setBackgroundColor(const QColor& c) { if (c != background_) { background_ = c; update(); emit appearanceChanged(); } }
void ProgressBarShape::setForegroundColor(const QColor& c) { if (c != foreground_) { foreground_ = c; update(); emit appearanceChanged(); } }

void ProgressBarShape::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    const double r = cornerRadius_;
    const QPainterPath track = continuousRoundedRect(bounds, r, r, r, r);
    // The track outline becomes the clip, so the scaled fill below is cut to the track's rounded
    // ends and a progress above 1 cannot spill past the item.
    painter->setClipPath(track);
    painter->fillPath(track, background_);
    // At exactly 0 only the track is drawn.
    if (progress_ == 0)
        return;
    QTransform scale;
    // Scaling about the origin, which is the track's left edge, stretches the whole rounded track.
    // Width 200 at progress 0.25 gives a fill from x 0 to 50 whose corners are squeezed to a
    // quarter of their width.
    scale.scale(progress_, 1);
    painter->fillPath(scale.map(track), foreground_);
}

// ---------------------------------------------------------------------------
namespace {
// One horizontal and one vertical box blur pass over the alpha channel of a
// premultiplied ARGB image, run three times: close to a Gaussian. Outside
// the image each line goes on with its edge pixel.
void boxBlurAlpha(QImage& img, int radius)
{
    // A radius of 0 or less leaves the image as it is.
    if (radius < 1)
        return;
    const int w = img.width(), h = img.height();
    auto* bits = reinterpret_cast<QRgb*>(img.bits());
    // The stride is counted in pixels, not bytes, because rows may be padded; the pointer steps
    // below count QRgb values.
    const qsizetype stride = img.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    // The alphas of one row or column are copied out first, so the sums read the original values
    // while that line is overwritten. One buffer sized for the longer side serves both directions.
    std::vector<int> line(std::max(w, h));
    const int span = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            const int outer = dir == 0 ? h : w;
            const int inner = dir == 0 ? w : h;
            // Along a row pixels are next to each other, along a column a
            // row apart.
            const qsizetype step = dir == 0 ? 1 : stride;
            for (int o = 0; o < outer; ++o) {
                QRgb* first = dir == 0 ? bits + o * stride : bits + o;
                QRgb* px = first;
                for (int i = 0; i < inner; ++i, px += step)
                    line[i] = qAlpha(*px);
                int sum = 0;
                // The running sum starts with the window around index 0, with indices below 0
                // clamped to the first pixel. For radius 1 over alphas 0, 0, 255, the sum is 0 + 0
                // + 0.
                for (int i = -radius; i <= radius; ++i)
                    sum += line[std::clamp(i, 0, inner - 1)];
                px = first;
                for (int i = 0; i < inner; ++i, px += step) {
                    *px = qRgba(0, 0, 0, sum / span);
                    sum += line[std::clamp(i + radius + 1, 0, inner - 1)] - line[std::clamp(i - radius, 0, inner - 1)];
                }
            }
        }
    }
}
} // namespace

QImage blurredShadow(QSize size, double blurRadius, double cornerRadius, const QColor& color)
{
    const int w = size.width(), h = size.height();
    // An empty size gives a null image, which SoftShadow::paint skips.
    if (w <= 0 || h <= 0)
        return {};
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        // The painter lives in its own block so it has finished drawing before the pixels are
        // blurred.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // The shape is inset by blurRadius on every side, leaving room for the blur to fade out
        // before the image edge.
        const QRectF inner = QRectF(0, 0, w, h).adjusted(blurRadius, blurRadius, -blurRadius, -blurRadius);
        p.fillPath(continuousRoundedRect(inner, cornerRadius, cornerRadius, cornerRadius, cornerRadius), Qt::black);
    }
    // The blur radius is about two standard deviations; three box passes of
    // radius r/3 spread as far.
    boxBlurAlpha(mask, static_cast<int>(std::lround(blurRadius / 3)));
    QImage tinted(w, h, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(color);
    {
        QPainter p(&tinted);
        // DestinationIn keeps the flat colour only where the mask has alpha, scaled by that alpha,
        // so the result is `color` shaped and faded by the blurred mask.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    return tinted;
}

int softShadowCornerSpan(QSize size, double blurRadius, double cornerRadius)
{
    // The shape's corner curve reaches 1.28 radii along each edge (less on a
    // small shape), the shape starts `blurRadius` in, and the three pairs of
    // box passes carry each pixel three box radii further; two more pixels
    // for the shape's antialiased edge.
    const double half = std::max(0.0, std::min(size.width(), size.height()) / 2.0 - blurRadius);
    const double curve = std::clamp(cornerRadius * 1.28, 0.0, half);
    const auto box = std::max<long>(0, std::lround(blurRadius / 3));
    // Example: 400 x 300, blur 20, corner 12 gives half 130, curve 15.36 and box 7, so the span is
    // 20 + 16 + 21 + 2 = 59.
    return static_cast<int>(std::ceil(std::max(0.0, blurRadius)) + std::ceil(curve)) + 3 * static_cast<int>(box) + 2;
}

QImage softShadowImage(QSize size, double blurRadius, double cornerRadius, const QColor& color)
{
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    // Away from the corners a blurred rounded rectangle is the same along
    // each edge: every column between the corner spans is the middle one,
    // and every row likewise. So only a tile of the two corner spans and one
    // pixel between them is blurred, and the middle row and column are
    // repeated to the full size.
    const int corner = softShadowCornerSpan(size, blurRadius, cornerRadius);
    // The tile is never larger than the image. For 400 x 300 with span 59 it is 119 x 119, while
    // an image only 100 pixels wide keeps its full width and its columns are copied whole.
    const int tileWidth = std::min(w, 2 * corner + 1);
    const int tileHeight = std::min(h, 2 * corner + 1);
    const QImage tile = blurredShadow(QSize(tileWidth, tileHeight), blurRadius, cornerRadius, color);
    // A shadow small enough to be one tile is returned as blurred.
    if (tileWidth == w && tileHeight == h)
        return tile;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // When the tile has the full width, all w columns come from the tile and nothing is stretched.
    const int left = tileWidth == w ? w : corner;           // columns copied from the tile's left
    const int right = tileWidth == w ? 0 : corner;          // and from its right
    const qsizetype rowBytes = static_cast<qsizetype>(w) * static_cast<qsizetype>(sizeof(QRgb));
    for (int y = 0; y < h; ++y) {
        int ty = y;
        if (tileHeight < h) {
            // The rows between the corners are all the middle one.
            if (y > corner && y < h - corner) {
                std::memcpy(image.scanLine(y), image.constScanLine(corner), static_cast<size_t>(rowBytes));
                continue;
            }
            // Top rows map straight across, row `corner` maps to the tile's middle row, and bottom
            // rows map to the tile's bottom rows. With h 300 and a 119-row tile, row 241 reads
            // tile row 60 and row 299 reads tile row 118.
            ty = y < corner ? y : (y >= h - corner ? y - (h - tileHeight) : corner);
        }
        const auto* from = reinterpret_cast<const QRgb*>(tile.constScanLine(ty));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::copy(from, from + left, to);
        // Columns between the spans repeat the tile's middle column. For width 400, columns 0 to
        // 58 and 341 to 399 come from the tile's edges, and columns 59 to 340 all repeat tile
        // column 59.
        std::fill(to + left, to + w - right, from[left < tileWidth ? left : 0]);
        std::copy(from + tileWidth - right, from + tileWidth, to + w - right);
    }
    return image;
}

namespace {

// The last shadows drawn, kept for the next item that asks for the same one
// (an overlay opened again draws the same shadow). Items may paint on the
// render thread, so the store is locked.
QImage sharedSoftShadowImage(QSize size, double blurRadius, double cornerRadius, const QColor& color)
{
    struct Kept {
        QSize size;
        double blurRadius;
        double cornerRadius;
        QColor color;
        QImage image;
    };
    static QMutex lock;
    static std::vector<Kept> kept;
    {
        const QMutexLocker locker(&lock);
        for (const Kept& k : kept) {
            // An entry matches only on exactly equal size, radii and colour.
            if (k.size == size && k.blurRadius == blurRadius && k.cornerRadius == cornerRadius && k.color == color)
                return k.image;
        }
    }
    // The shadow is built with the lock released, so a slow blur does not hold up other painters.
    // Two callers that miss at the same time may both build and store the same shadow.
    QImage image = softShadowImage(size, blurRadius, cornerRadius, color);
    const QMutexLocker locker(&lock);
    constexpr std::size_t keptAtMost = 4;
    // At most four shadows are kept. The oldest stored is dropped first, and a hit does not move
    // an entry forward.
    if (kept.size() >= keptAtMost)
        kept.erase(kept.begin());
    kept.push_back({size, blurRadius, cornerRadius, color, image});
    return image;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}
void SoftShadow::setBlurRadius(double r) { if (r != blur_) { blur_ = r; update(); emit appearanceChanged(); } }
void SoftShadow::setCornerRadius(double r) { if (r != cornerRadius_) { cornerRadius_ = r; update(); emit appearanceChanged(); } }
void SoftShadow::setColor(const QColor& c) { if (c != color_) { color_ = c; update(); emit appearanceChanged(); } }

void SoftShadow::paint(QPainter* painter)
{
    // The size is rounded up so a fractional item is fully covered: 100.4 x 50 asks for 101 x 50.
    const QSize size(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height())));
    const QImage shadow = sharedSoftShadowImage(size, blur_, cornerRadius_, color_);
    if (!shadow.isNull())
        painter->drawImage(0, 0, shadow);
}

} // namespace orva
