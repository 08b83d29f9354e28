// Every benchmark screen, a screen of text styles and one of grapheme
// clusters, drawn by the painter alone on an image (no item, no window)
// exactly as the reference images show them left of the scroll bar: in the
// first repaint, once every glyph tile is made, and at an offset. The references
// were made by the plain drawing path (every glyph drawn in order, by Qt or by
// filling its outline, none copied from a tile); a faster path that drops or
// moves a glyph, a colour, a decoration or a fallback character fails here.
// ORVA_WRITE_RENDER_REFERENCES=<folder> writes the images, drawn by the plain
// path, instead of comparing.
#include "ViewFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <string>

namespace orva {
namespace {

using testing::PaintedScreen;
using testing::expectSame;
using testing::fillScreen;

// `plain`: through the plain drawing path (a clipped painter copies no tiles),
// as the references are made.
enum class Path { any, plain };

// The screen drawn into an image `margin` pixels larger on each side, at that
// offset; the image is filled with `around` first.
QImage draw(PaintedScreen& painted, Path path = Path::any, int margin = 0, QColor around = Qt::transparent)
{
    QImage image(painted.size().toSize() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(around);
    QPainter painter(&image);
    if (path == Path::plain)
        painter.setClipRect(image.rect());
    painter.translate(margin, margin);
    painted.paint(painter);
    painter.end();
    return image;
}

bool fontsOfTheReferencesInstalled()
{
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"DejaVu Sans Mono", "Noto Sans Mono CJK KR", "Noto Color Emoji"}) {
        if (!families.contains(QString::fromLatin1(family)))
            return false;
    }
    return true;
}

TEST(RenderPixels, EveryBenchmarkScreenMatchesItsReferenceImage)
{
    const QString writeTo = qEnvironmentVariable("ORVA_WRITE_RENDER_REFERENCES");
    if (writeTo.isEmpty() && !fontsOfTheReferencesInstalled())
        GTEST_SKIP() << "the reference images were drawn with DejaVu Sans Mono, Noto Sans Mono CJK KR and Noto Color Emoji";
    for (const std::string name : {"plain", "varied", "korean", "emoji", "mixed", "styles", "clusters"}) {
        SCOPED_TRACE(name);
        PaintedScreen painted(120, 50);
        fillScreen(painted, name);
        if (!writeTo.isEmpty()) {
            ASSERT_TRUE(draw(painted, Path::plain).save(QDir(writeTo).filePath(QString::fromStdString(name) + ".png")));
            continue;
        }
        // The first repaint draws most glyphs with Qt, and makes a few tiles.
        const QImage first = draw(painted);
        QImage reference(QStringLiteral(ORVA_RENDER_REFERENCE_DIR "/%1.png").arg(QString::fromStdString(name)));
        ASSERT_FALSE(reference.isNull());
        reference = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expectSame(first, reference, painted.gridPixels(), "first repaint");
        // Repaints until every glyph's tile and ink is made: most glyphs are
        // copied from tiles then.
        int repaints = 0;
        QImage settled;
        do {
            settled = draw(painted);
        } while (painted.glyphTilesMadeInLastRepaint() > 0 && ++repaints < 2000);
        ASSERT_EQ(painted.glyphTilesMadeInLastRepaint(), 0);
        expectSame(settled, reference, painted.gridPixels(), "every tile made");
        // At an offset of whole pixels, on another background around it.
        const int margin = 5;
        const QImage offset = draw(painted, Path::any, margin, QColor(40, 90, 160));
        expectSame(offset.copy(QRect(QPoint(margin, margin), reference.size())), reference, painted.gridPixels(),
                   "at an offset");
    }
}

} // namespace
} // namespace orva
