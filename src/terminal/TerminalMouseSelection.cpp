/*
 * Turns mouse presses, drags and releases on the item into a GridSelection over the terminal's
 * buffer. A press (or a reported double click) picks the unit from the click count and begins the
 * selection. While the button is down, lineToShow() and extend() follow the pointer, and release()
 * or cancel() ends the drag. gridPointAt() maps item coordinates to buffer lines and columns, and
 * every method that reads the buffer reads it through the terminal when called.
 */
#include "terminal/TerminalMouseSelection.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace orva {

TerminalMouseSelection::TerminalMouseSelection(const Terminal& terminal)
    : m_terminal(terminal)
{
}

std::optional<GridRange> TerminalMouseSelection::range() const
{
    if (m_selection.isEmpty())
        return std::nullopt;
    // The range is worked out from the current buffer on each call, so it follows any scrolling
    // the selection has kept up with.
    return m_selection.range(m_terminal.buffer());
}

QString TerminalMouseSelection::text() const
{
    return QString::fromStdString(m_selection.text(m_terminal.buffer()));
}

bool TerminalMouseSelection::clear()
{
    // Returning false lets the caller skip a redraw when nothing was selected.
    if (m_selection.isEmpty())
        return false;
    m_selection.clear();
    return true;
}

void TerminalMouseSelection::keepAfterOutput()
{
    if (!m_selection.isEmpty())
        m_selection.keepAfterOutput(m_terminal.buffer());
}

GridPoint TerminalMouseSelection::gridPointAt(QPointF position, QSizeF cell, bool betweenCells) const
{
    const Buffer& buffer = m_terminal.buffer();
    const int rows = m_terminal.rows();
    const int cols = m_terminal.cols();
    // A cell size of zero would divide by zero, so the point is the start of the top displayed
    // line.
    if (cell.width() <= 0 || cell.height() <= 0)
        return {buffer.yDisp, 0};
    const qreal gridHeight = cell.height() * rows;
    // Rows outside the grid are clamped to its first or last row, and the line is clamped to the
    // buffer's lines.
    const int row = std::clamp(static_cast<int>(std::floor(position.y() / cell.height())), 0, rows - 1);
    const int line = std::clamp(buffer.yDisp + row, 0, std::max(buffer.lines.count() - 1, 0));
    const qreal x = position.x() / cell.width();
    // Between cells the x rounds to the nearest boundary (0 to cols); otherwise it floors to a
    // cell. With cells 8 wide, x = 13 gives 1.625: boundary 2, or cell 1.
    int column = betweenCells ? std::clamp(static_cast<int>(std::lround(x)), 0, cols)
                              : std::clamp(static_cast<int>(std::floor(x)), 0, cols - 1);
    // These cases override the column, so a drag above the grid reaches the start of the top row
    // and one below it reaches the end of the bottom row.
    if (betweenCells && position.y() < 0)
        column = 0;
    else if (betweenCells && position.y() >= gridHeight)
        column = cols;
    return {line, column};
}

bool TerminalMouseSelection::press(QPointF position, quint64 timestampMs, QSizeF cell)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    // A timestamp earlier than the last click does not count as a repeat, which keeps the unsigned
    // subtraction from wrapping. The count then cycles 1→2→3→1 through m_clickCount % 3 + 1.
    const bool again = m_clickCount > 0 && timestampMs >= m_lastClickMs &&
                       timestampMs - m_lastClickMs <= static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                       (position - m_lastClickPosition).manhattanLength() <= hints->mouseDoubleClickDistance();
    m_lastClickMs = timestampMs;
    m_lastClickPosition = position;
    return selectFrom(position, cell, again ? m_clickCount % 3 + 1 : 1);
}

bool TerminalMouseSelection::doubleClick(QPointF position, QSizeF cell)
{
    // The press before it has counted the clicks, unless its time said
    // otherwise: the system's word holds.
    if (!m_dragging || m_clickCount != 1)
        return false;
    return selectFrom(position, cell, 2);
}

bool TerminalMouseSelection::selectFrom(QPointF position, QSizeF cell, int clicks)
{
    m_clickCount = clicks;
    const GridSelection::Unit unit = clicks == 1   ? GridSelection::Unit::cell
                                     : clicks == 2 ? GridSelection::Unit::word
                                                   : GridSelection::Unit::line;
    const bool had = !m_selection.isEmpty();
    // Cell selections anchor between cells, while word and line selections anchor on the cell
    // under the pointer.
    m_selection.begin(m_terminal.buffer(), gridPointAt(position, cell, unit == GridSelection::Unit::cell), unit);
    m_dragging = true;
    // This reports a change whenever a selection existed before or exists now.
    return had || !m_selection.isEmpty();
}

std::optional<int> TerminalMouseSelection::lineToShow(QPointF position, QSizeF cell) const
{
    const Buffer& buffer = m_terminal.buffer();
    // This scrolls up only when the display is not at the top, and down only while it is above the
    // live screen (yBase).
    if (position.y() < 0 && buffer.yDisp > 0)
        return buffer.yDisp - 1;
    if (position.y() >= cell.height() * m_terminal.rows() && buffer.yDisp < buffer.yBase)
        return buffer.yDisp + 1;
    return std::nullopt;
}

bool TerminalMouseSelection::extend(QPointF position, QSizeF cell)
{
    const Buffer& buffer = m_terminal.buffer();
    const std::optional<GridRange> before = m_selection.range(buffer);
    m_selection.extend(buffer, gridPointAt(position, cell, m_selection.unit() == GridSelection::Unit::cell));
    // The range is compared before and after, so a move inside the same cell or word reports no
    // change.
    return m_selection.range(buffer) != before;
}

bool TerminalMouseSelection::release()
{
    // Returns true only when a drag ends with something selected.
    const bool ended = m_dragging && !m_selection.isEmpty();
    m_dragging = false;
    return ended;
}

} // namespace orva
