#pragma once

// The scroll bar beside the terminal's grid: a track along the item's right
// edge and a knob over it, whose place and length follow the scroll-back;
// a press above or below the knob pages, a drag of the knob scrolls, and a
// wheel or touchpad scrolls whole lines, keeping what it gave of less than a
// line for its next event. It reads the emulator's buffer and tells the item
// which line to show; the item moves the display and redraws.

#include "terminal/core/Terminal.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;
class QSGRectangleNode;

namespace orva {

class TerminalScrollBar {
public:
    static constexpr qreal width = 15;

    // Over the terminal's buffers; the terminal outlives it.
    explicit TerminalScrollBar(const Terminal& terminal);

    // The scroll-back: whether there is any, the place shown (0 the oldest
    // line, 1 the live screen) and the part of all lines the screen shows.
    bool canScroll() const;
    double position() const;
    double knobProportion() const;
    // The last line the display may start at (the live screen's first).
    int lastDisplayLine() const;
    // The line the display starts at for a position.
    int lineAt(double position) const;
    // A screenful up and down from the line shown.
    int pageUpLine() const;
    int pageDownLine() const;

    // For an item of `item` size: the track, and the knob on it.
    QRectF trackRect(QSizeF item) const;
    QRectF knobRect(QSizeF item) const;

    // The left button pressed on the track: the line to show when the press
    // pages (above or below the knob); none when it grabs the knob, or when
    // there is nothing to scroll.
    std::optional<int> press(QPointF point, QSizeF item);
    bool draggingKnob() const { return m_draggingKnob; }
    // The knob dragged to `point`: the line to show, or none.
    std::optional<int> dragKnob(QPointF point, QSizeF item) const;
    // The button went up, or the press lost the mouse.
    void release() { m_draggingKnob = false; }

    // The whole lines a wheel event is worth (positive towards the older
    // lines): precise deltas in pixels (a touchpad) by cells of whole
    // pixels, a wheel's in eighths of a degree by the system's lines per
    // notch; with what earlier events left over, unless this one turns the
    // other way.
    int wheelLines(QPoint pixelDelta, QPoint angleDelta, qreal cellHeight);

    // Draws the track, and the knob while there is something to scroll.
    void paint(QPainter& painter, QSizeF item) const;
    // The same in two rectangle nodes of the scene graph.
    void updateNodes(QSGRectangleNode& track, QSGRectangleNode& knob, QSizeF item) const;

private:
    const Terminal& m_terminal;
    // Wheel movement worth less than a line, kept for the next event.
    qreal m_wheelRemainder = 0;
    bool m_draggingKnob = false;
    qreal m_dragOffset = 0;
};

} // namespace orva
