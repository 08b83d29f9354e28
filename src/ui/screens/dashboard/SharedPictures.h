#pragma once

// The dashboard's rounded backgrounds (its frame, its panel and every task
// card) and the frame's shadow, drawn from pictures shared by every item of
// the same look. SmoothRect and SoftShadow paint each item into a picture of
// its own whenever one is made: a dashboard opening made the frame's shadow
// and rounded mask (two pictures of 3 MB each, and a copy of each on the
// first paint), the panel's and a dozen cards', every time it opened, most of
// it in fresh memory. These items show the same pixels: the picture is
// painted once for each size and look and kept, and a shape larger than a
// card is drawn as plain rectangles with only its corners taken from a small
// picture. An item whose size is not whole pixels (which a painted item
// rounds in a way of its own) is painted as before, by the painted item.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orva {

class SmoothRect;
class SoftShadow;

// The picture SmoothRect paints for a plain fill of an item of `itemSize`
// on a screen of `devicePixelRatio`: transparent outside the shape,
// antialiased.
QImage roundedFillImage(QSize itemSize, double devicePixelRatio, double radius, const QColor& color);

// SmoothRect's shape in one colour (no border, no gradient), with the same
// corners: a rectangle whose corner curves start 1.28 radii from each corner.
class RoundedFill : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
public:
    explicit RoundedFill(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    // How the item is drawn at its size: one shared picture; rectangles and
    // four corner pictures (a large opaque shape where an item unit is a
    // pixel); by a SmoothRect (a size that is not whole pixels); or not at
    // all (no size or no colour).
    enum class Drawing { Nothing, Picture, Corners, Painted };
    Drawing drawing() const;

signals:
    void appearanceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // The size, look or screen changed: the nodes are made anew.
    void redraw();

    double radius_ = 0;
    QColor color_ = Qt::transparent;
    bool stale_ = true;
    // Draws the item where a picture would not be exact.
    QPointer<SmoothRect> painted_;
};

// SoftShadow's shadow (a blurred rounded rectangle filling the item, drawn
// from its top-left corner) shown from the shared picture.
class SharedSoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius NOTIFY appearanceChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
public:
    explicit SharedSoftShadow(QQuickItem* parent = nullptr);

    double blurRadius() const { return blur_; }
    void setBlurRadius(double r);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    QColor color() const { return color_; }
    void setColor(const QColor& c);

signals:
    void appearanceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void redraw();

    // SoftShadow's defaults.
    double blur_ = 20, cornerRadius_ = 12;
    QColor color_ = QColor(0, 0, 0, 84);
    bool stale_ = true;
    QPointer<SoftShadow> painted_;
};

} // namespace orva
