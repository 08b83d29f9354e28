#pragma once

// The scene-graph nodes of a frame of the terminal: an image node per row
// of the screen image, a patch over them, then two rectangle nodes for the
// scroll bar's track and knob (which the scroll bar fills). A frame uploads
// only the rows whose pixels changed, and the renderer redraws and sends to
// the window only where those are; a change in a few columns (a typed key's
// echo) goes into the patch alone, so that a frame takes a few columns
// rather than whole rows. The rows under the patch are brought up to date
// once it would grow too large or a larger change comes.

#include <QRect>
#include <QSize>

#include <vector>

class QQuickWindow;
class QSGNode;
class QSGRectangleNode;

namespace orva {

class TerminalScreenImage;

class TerminalScreenNodes {
public:
    // Brings the nodes under `root` up to date with `screen` after a repaint
    // that changed `changed` (its rows, as paintChanges() returned them) in an
    // image of `pixels` device pixels at `devicePixelRatio`. Makes them
    // afresh, every row shown, when `root` is null or made for another number
    // of rows. Returns the root.
    QSGNode* update(QSGNode* root, QQuickWindow& window, const TerminalScreenImage& screen,
                    const std::vector<int>& changed, int rows, QSize pixels, qreal devicePixelRatio);
    // The scroll bar's track and knob under a root update() returned.
    static QSGRectangleNode& scrollTrack(QSGNode& root, int rows);
    static QSGRectangleNode& scrollKnob(QSGNode& root, int rows);

private:
    // The screen image's pixels the patch shows over the rows (the rows' own
    // nodes may show older pixels there); empty when it shows none.
    QRect m_patchPixels;
    // A frame's rows to upload (kept to save the allocation).
    std::vector<char> m_rowsToShow;
};

} // namespace orva
