/*
 * Keeps a scene-graph tree for the screen image: one textured node per row, a patch node at index
 * rows, then two rectangle nodes. Each update() either rebuilds every node from the image or
 * uploads only what changed. Small changes go into the patch, and whole rows are uploaded once the
 * patch would cover more than a quarter of one row's pixels. m_patchPixels carries the patch's
 * area from one frame to the next.
 */
#include "terminal/TerminalScreenNodes.h"

#include "terminal/TerminalScreenImage.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGRectangleNode>

#include <utility>

namespace orva {

QSGNode* TerminalScreenNodes::update(QSGNode* root, QQuickWindow& window, const TerminalScreenImage& screen,
                                     const std::vector<int>& changed, int rows, QSize pixels,
                                     qreal devicePixelRatio)
{
    // The root holds the row nodes, the patch, then the track and knob, so a root with any other
    // count of children is rebuilt.
    const bool fresh = !root || root->childCount() != rows + 3;
    if (fresh) {
        delete root;
        root = new QSGNode;
        for (int r = 0; r < rows + 1; ++r) {
            QSGImageNode* node = window.createImageNode();
            node->setFiltering(QSGTexture::Nearest);
            node->setOwnsTexture(true);
            root->appendChildNode(node);
        }
        root->appendChildNode(window.createRectangleNode());
        root->appendChildNode(window.createRectangleNode());
        // The new nodes show every row as it is now, so no patch area is pending.
        m_patchPixels = QRect();
    }
    const qreal ratio = devicePixelRatio;
    // Shows the screen image's pixels `area` in node `index`.
    auto show = [&](int index, const QRect& area) {
        auto* node = static_cast<QSGImageNode*>(root->childAtIndex(index));
        const QImage image = screen.image().copy(area);
        QSGTexture* texture = window.createTextureFromImage(image);
        // The old texture goes with the new one in place.
        QSGTexture* old = node->texture();
        node->setOwnsTexture(false);
        node->setTexture(texture);
        node->setOwnsTexture(true);
        delete old;
        node->setSourceRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
        node->setRect(QRectF(area.x() / ratio, area.y() / ratio, area.width() / ratio, area.height() / ratio));
    };
    auto* patch = static_cast<QSGImageNode*>(root->childAtIndex(rows));
    if (fresh) {
        for (int r = 0; r < rows; ++r)
            show(r, screen.rowPixels(r));
        // Qt's software renderer takes no image node without a texture.
        show(rows, QRect(0, 0, 1, 1));
        // An empty rect keeps the 1×1 placeholder texture from being drawn.
        patch->setRect(QRectF());
        return root;
    }
    // Where the pixels changed, and whether the patch can take it.
    const std::vector<std::pair<int, int>>& spans = screen.changedSpans();
    QRect area;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        const QRect band = screen.rowPixels(changed[i]);
        // spans[i] belongs to changed[i], so `changed` must be the vector paintChanges() just
        // returned, read together with changedSpans() from the same call.
        area |= QRect(spans[i].first, band.y(), spans[i].second - spans[i].first, band.height());
    }
    // None when the changed cells are drawn as they were.
    if (area.isEmpty())
        return root;
    const QRect grown = m_patchPixels.isEmpty() ? area : (m_patchPixels | area);
    // A quarter of one row's pixels: for an image 1600 px wide with 34 px rows, 1600*34/4 = 13600,
    // so a 100×34 area fits but a 500×34 one does not.
    const qint64 patchLimit = static_cast<qint64>(pixels.width()) * screen.rowPixels(0).height() / 4;
    auto fits = [&](const QRect& r) { return static_cast<qint64>(r.width()) * r.height() <= patchLimit; };
    std::vector<char>& upload = m_rowsToShow;
    upload.assign(static_cast<std::size_t>(rows), 0);
    QRect next;
    // The old patch and the new change fit together, so only the patch is uploaded and the rows
    // keep their older textures beneath it.
    if (fits(grown)) {
        next = grown;
    } else {
        // The rows under the patch, brought up to date, take it back.
        for (int r = 0; r < rows && !m_patchPixels.isEmpty(); ++r) {
            if (screen.rowPixels(r).intersects(m_patchPixels))
                upload[static_cast<std::size_t>(r)] = 1;
        }
        if (fits(area)) {
            next = area;
        } else {
            // The change is too large for a patch, so the changed rows are uploaded whole and the
            // patch is hidden below.
            for (int r : changed)
                upload[static_cast<std::size_t>(r)] = 1;
        }
    }
    for (int r = 0; r < rows; ++r) {
        if (upload[static_cast<std::size_t>(r)])
            show(r, screen.rowPixels(r));
    }
    if (!next.isEmpty())
        show(rows, next);
    else if (!m_patchPixels.isEmpty())
        patch->setRect(QRectF());
    // Empty means the patch is hidden and every row's own node is current.
    m_patchPixels = next;
    return root;
}

QSGRectangleNode& TerminalScreenNodes::scrollTrack(QSGNode& root, int rows)
{
    // Valid only for a root that update() built for the same `rows`; the knob follows at rows + 2.
    return *static_cast<QSGRectangleNode*>(root.childAtIndex(rows + 1));
}

QSGRectangleNode& TerminalScreenNodes::scrollKnob(QSGNode& root, int rows)
{
    return *static_cast<QSGRectangleNode*>(root.childAtIndex(rows + 2));
}

} // namespace orva
