// Draws the application's icon for the hicolor icon theme from one
// description: the scalable SVG and a PNG at each usual size, so the two never
// differ. Run by the build:
//
//   orva-icon OUTPUT-FOLDER NAME SIZE...
//
// writes OUTPUT-FOLDER/hicolor/scalable/apps/NAME.svg and, for each SIZE n,
// OUTPUT-FOLDER/hicolor/<n>x<n>/apps/NAME.png.
//
// The icon in the design's colours: a rounded dark tile (the cards' #191919
// over the background's #111111), a ring from indigo to purple, and inside it
// a shell prompt, a white chevron with a green cursor.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// Everything on a canvas of 256 x 256 units.
constexpr double kCanvas = 256;

// Tile geometry is in canvas units: a square from 16 to 240 with corner radius 56, filled top to
// bottom with a vertical gradient and outlined by a translucent stroke. Both outputs shrink the
// drawn rectangle by the edge width so that the stroke stays inside that square. With the edge
// width of 4, the drawn rectangle runs from 18 to 238, a side of 220, with radius 54.
struct Tile {
    double x = 16, y = 16, size = 224, radius = 56;
    QColor top = QColor(0x19, 0x19, 0x19);
    QColor bottom = QColor(0x11, 0x11, 0x11);
    QColor edge = QColor(255, 255, 255, 26); // white at 0.1
    double edgeWidth = 4;
};

// With radius 70 and width 18, the stroke covers radii 61 to 79 around the centre. The gradient
// runs diagonally across the ring's bounding square, from (58,58) to (198,198).
struct Ring {
    QPointF centre = {128, 128};
    double radius = 70;
    double width = 18;
    QColor from = QColor(94, 92, 230);  // indigo, top left
    QColor to = QColor(191, 90, 242);   // purple, bottom right
};

// An open polyline drawn with round caps and joins. Its colour's alpha becomes stroke-opacity in
// the SVG and the pen's alpha in the PNG.
struct Stroke {
    std::vector<QPointF> points;
    QColor colour;
    double width;
};

// The one description that both svg() and png() read, so a change here reaches the scalable icon
// and every raster size alike.
const Tile kTile;
const Ring kRing;
const std::vector<Stroke> kStrokes = {
    // The prompt's chevron, white at 0.9.
    {{{106, 104}, {130, 128}, {106, 152}}, QColor(255, 255, 255, 230), 16},
    // The cursor, the design's green.
    {{{140, 152}, {160, 152}}, QColor(48, 209, 88), 16},
};

// Gives #rrggbb with the alpha dropped; each caller writes the alpha separately through
// svgOpacity.
QString svgColour(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

// Writes alpha as a fraction with three significant digits: 26 gives 26/255, written "0.102", and
// 230 gives "0.902".
QString svgOpacity(const QColor& colour)
{
    return QString::number(colour.alphaF(), 'g', 3);
}

// Both gradients use userSpaceOnUse, so their end points are canvas units, the same coordinates
// png() passes to QLinearGradient.
QString svg()
{
    QString out;
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
    out += QStringLiteral("  <defs>\n");
    out += QStringLiteral("    <linearGradient id=\"tile\" x1=\"0\" y1=\"%1\" x2=\"0\" y2=\"%2\" gradientUnits=\"userSpaceOnUse\">\n")
               .arg(kTile.y)
               .arg(kTile.y + kTile.size);
    out += QStringLiteral("      <stop offset=\"0\" stop-color=\"%1\"/>\n").arg(svgColour(kTile.top));
    out += QStringLiteral("      <stop offset=\"1\" stop-color=\"%1\"/>\n").arg(svgColour(kTile.bottom));
    out += QStringLiteral("    </linearGradient>\n");
    out += QStringLiteral("    <linearGradient id=\"ring\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" gradientUnits=\"userSpaceOnUse\">\n")
               .arg(kRing.centre.x() - kRing.radius)
               .arg(kRing.centre.y() - kRing.radius)
               .arg(kRing.centre.x() + kRing.radius)
               .arg(kRing.centre.y() + kRing.radius);
    out += QStringLiteral("      <stop offset=\"0\" stop-color=\"%1\"/>\n").arg(svgColour(kRing.from));
    out += QStringLiteral("      <stop offset=\"1\" stop-color=\"%1\"/>\n").arg(svgColour(kRing.to));
    out += QStringLiteral("    </linearGradient>\n");
    out += QStringLiteral("  </defs>\n");
    // The stroke is centred on the outline. Moving the rectangle in by 2 and shrinking it by 4
    // keeps the whole 4-unit stroke within the tile's square, and the corner radius shrinks by the
    // same 2 to stay concentric.
    const double inset = kTile.edgeWidth / 2;
    // The two-argument arg() fills %5 and %6 together, with the edge's colour and its separate
    // opacity.
    out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" rx=\"%4\" fill=\"url(#tile)\" stroke=\"%5\" "
                          "stroke-opacity=\"%6\" stroke-width=\"%7\"/>\n")
               .arg(kTile.x + inset)
               .arg(kTile.y + inset)
               .arg(kTile.size - kTile.edgeWidth)
               .arg(kTile.radius - inset)
               .arg(svgColour(kTile.edge), svgOpacity(kTile.edge))
               .arg(kTile.edgeWidth);
    out += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"url(#ring)\" stroke-width=\"%4\"/>\n")
               .arg(kRing.centre.x())
               .arg(kRing.centre.y())
               .arg(kRing.radius)
               .arg(kRing.width);
    // The points become "x,y" pairs joined by spaces; the chevron gives "106,104 130,128 106,152".
    for (const Stroke& stroke : kStrokes) {
        QStringList points;
        for (const QPointF& point : stroke.points)
            points << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
        out += QStringLiteral("  <polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" stroke-width=\"%4\" "
                              "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
                   .arg(points.join(u' '), svgColour(stroke.colour), svgOpacity(stroke.colour))
                   .arg(stroke.width);
    }
    out += QStringLiteral("</svg>\n");
    return out;
}

// Rasterises by scaling the 256-unit canvas to size pixels. At 48 the scale is 0.1875, so the
// ring's 18-unit width becomes 3.375 px. The image starts transparent, so the corners outside the
// rounded tile stay clear.
QImage png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kCanvas, size / kCanvas);

    // Same inset and shrink as in svg(), so the raster and vector tiles line up.
    const double inset = kTile.edgeWidth / 2;
    QLinearGradient tileFill(0, kTile.y, 0, kTile.y + kTile.size);
    tileFill.setColorAt(0, kTile.top);
    tileFill.setColorAt(1, kTile.bottom);
    painter.setBrush(tileFill);
    painter.setPen(QPen(kTile.edge, kTile.edgeWidth));
    painter.drawRoundedRect(QRectF(kTile.x + inset, kTile.y + inset, kTile.size - kTile.edgeWidth,
                                   kTile.size - kTile.edgeWidth),
                            kTile.radius - inset, kTile.radius - inset);

    QLinearGradient ringStroke(kRing.centre - QPointF(kRing.radius, kRing.radius),
                               kRing.centre + QPointF(kRing.radius, kRing.radius));
    ringStroke.setColorAt(0, kRing.from);
    ringStroke.setColorAt(1, kRing.to);
    // No brush, so the ellipse is only stroked, as fill="none" does in the SVG.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(ringStroke), kRing.width));
    painter.drawEllipse(kRing.centre, kRing.radius, kRing.radius);

    for (const Stroke& stroke : kStrokes) {
        painter.setPen(QPen(stroke.colour, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(stroke.points.data(), int(stroke.points.size()));
    }
    // Ends painting before the image is returned.
    painter.end();
    return image;
}

// Creates any missing parent folders, then truncates and writes. It returns true only when the
// file opened and every byte was written.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// Exits 2 on too few arguments or on a size that is not a positive integer, and 1 when a file
// cannot be written. The SVG is written first, then the sizes in argument order; the first failure
// stops the run and leaves earlier files in place. With no SIZE arguments, only the SVG is
// written.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: orva-icon OUTPUT-FOLDER NAME SIZE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (!write(folder + QStringLiteral("/scalable/apps/") + name + QStringLiteral(".svg"), svg().toUtf8()))
        return 1;
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a number, such as "abc", so such text falls into the
        // size <= 0 check, as "-16" does.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0)
            return 2;
        // %1 fills both places: size 48 gives OUTPUT-FOLDER/hicolor/48x48/apps/NAME.png.
        const QString path = folder + QStringLiteral("/%1x%1/apps/").arg(size) + name + QStringLiteral(".png");
        QDir().mkpath(QFileInfo(path).path());
        if (!png(size).save(path, "PNG"))
            return 1;
    }
    return 0;
}
