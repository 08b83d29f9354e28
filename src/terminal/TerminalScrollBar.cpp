#include "terminal/TerminalScrollBar.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QSGRectangleNode>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace orva {

namespace {

// The scroll bar's two colours, shared by the scene-graph and painted drawings.
constexpr QColor trackColor(28, 28, 28);
constexpr QColor knobColor(110, 110, 110);

} // namespace

TerminalScrollBar::TerminalScrollBar(const Terminal& terminal)
    : m_terminal(terminal)
{
}

bool TerminalScrollBar::canScroll() const
{
    return m_terminal.rows() < m_terminal.buffer().lines.count();
}

double TerminalScrollBar::position() const
{
    const Buffer& buffer = m_terminal.buffer();
    const int total = buffer.lines.count();
    const int rows = m_terminal.rows();
    if (buffer.yDisp < 1 || rows >= total)
        return 0;
    return static_cast<double>(buffer.yDisp) / static_cast<double>(total - rows);
}

double TerminalScrollBar::knobProportion() const
{
    const int total = m_terminal.buffer().lines.count();
    const int rows = m_terminal.rows();
    if (rows >= total)
        return 1;
    return static_cast<double>(rows) / static_cast<double>(total);
}

int TerminalScrollBar::lastDisplayLine() const
{
    return std::max(m_terminal.buffer().lines.count() - m_terminal.rows(), 0);
}

int TerminalScrollBar::lineAt(double position) const
{
    const int maxLine = lastDisplayLine();
    if (!std::isfinite(position))
        position = 0;
    const double target = std::floor(maxLine * position);
    return std::min(maxLine, static_cast<int>(std::max(target, 0.0)));
}

int TerminalScrollBar::pageUpLine() const
{
    return std::max(m_terminal.buffer().yDisp - m_terminal.rows(), 0);
}

int TerminalScrollBar::pageDownLine() const
{
    return m_terminal.buffer().yDisp + m_terminal.rows();
}

QRectF TerminalScrollBar::trackRect(QSizeF item) const
{
    return QRectF(item.width() - width, 0, width, item.height());
}

QRectF TerminalScrollBar::knobRect(QSizeF item) const
{
    const QRectF track = trackRect(item);
    const qreal knobHeight = std::min(track.height(), std::max<qreal>(track.height() * knobProportion(), 18));
    const qreal top = (track.height() - knobHeight) * position();
    return QRectF(track.x() + 2, top, track.width() - 4, knobHeight);
}

std::optional<int> TerminalScrollBar::press(QPointF point, QSizeF item)
{
    if (!canScroll())
        return std::nullopt;
    const QRectF knob = knobRect(item);
    if (point.y() < knob.top())
        return pageUpLine();
    if (point.y() >= knob.bottom())
        return pageDownLine();
    m_draggingKnob = true;
    m_dragOffset = point.y() - knob.top();
    return std::nullopt;
}

std::optional<int> TerminalScrollBar::dragKnob(QPointF point, QSizeF item) const
{
    const qreal travel = trackRect(item).height() - knobRect(item).height();
    if (!m_draggingKnob || travel <= 0)
        return std::nullopt;
    return lineAt(std::clamp((point.y() - m_dragOffset) / travel, 0.0, 1.0));
}

int TerminalScrollBar::wheelLines(QPoint pixelDelta, QPoint angleDelta, qreal cellHeight)
{
    // Lines this event is worth, with what earlier events left over: wheels
    // and touchpads that report an eighth of a notch (or a few pixels) per
    // event add up to whole lines. A turn the other way starts afresh.
    qreal lines;
    if (!pixelDelta.isNull()) {
        // Precise (touchpad) deltas: cells of whole pixels.
        const int cell = static_cast<int>(cellHeight);
        lines = cell > 0 ? static_cast<qreal>(pixelDelta.y()) / cell : 0;
    } else {
        // A wheel notch is 120 eighths of a degree, worth the system's lines per notch.
        lines = angleDelta.y() * QGuiApplication::styleHints()->wheelScrollLines() / 120.0;
    }
    if ((lines > 0 && m_wheelRemainder < 0) || (lines < 0 && m_wheelRemainder > 0))
        m_wheelRemainder = 0;
    lines += m_wheelRemainder;
    // A hair of slack, so that eight eighths make a whole notch.
    const int step = static_cast<int>(lines + (lines > 0 ? 1e-9 : -1e-9));
    m_wheelRemainder = lines - step;
    return step;
}

void TerminalScrollBar::paint(QPainter& painter, QSizeF item) const
{
    painter.fillRect(trackRect(item), trackColor);
    if (canScroll())
        painter.fillRect(knobRect(item), knobColor);
}

void TerminalScrollBar::updateNodes(QSGRectangleNode& track, QSGRectangleNode& knob, QSizeF item) const
{
    // Set only when they differ: the renderer redraws a node given its
    // colour again.
    const QRectF trackArea = trackRect(item);
    if (track.rect() != trackArea)
        track.setRect(trackArea);
    if (track.color() != trackColor)
        track.setColor(trackColor);
    const QRectF knobArea = canScroll() ? knobRect(item) : QRectF();
    if (knob.rect() != knobArea)
        knob.setRect(knobArea);
    if (knob.color() != knobColor)
        knob.setColor(knobColor);
}

} // namespace orva
