#pragma once

// The person's selection with the mouse over the terminal's grid: a press and
// a drag select cells, a second press at the same place in quick succession a
// word, a third a line, and a drag after either extends it by words or lines.
// Over the core's GridSelection, which keeps the selection on its text while
// output scrolls it and clears it when output changes a selected cell. The
// item hands it the mouse's places on the item and redraws when told to.

#include "terminal/core/Selection.h"
#include "terminal/core/Terminal.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace orva {

class TerminalMouseSelection {
public:
    // Over the terminal's buffers; the terminal outlives it.
    explicit TerminalMouseSelection(const Terminal& terminal);

    bool isEmpty() const { return m_selection.isEmpty(); }
    // The selected cells, for drawing; none when nothing is selected.
    std::optional<GridRange> range() const;
    QString text() const;
    // Whether something was selected (and is no longer).
    bool clear();
    // After output or a resize: output that changed a selected cell, a
    // resize, or a switch to or from the alternate screen clears it.
    void keepAfterOutput();

    // The left button pressed on the grid at `position` (item coordinates,
    // `cell` the cell size) at `timestampMs`: the presses at one place within
    // the system's double-click time count 1, 2, 3 and round again, and begin
    // a selection by cells, words or lines. The methods that take the mouse
    // return whether what is drawn as selected may have changed.
    bool press(QPointF position, quint64 timestampMs, QSizeF cell);
    // A double click the system reports is one, whatever the times of the
    // presses said (events made by a program): words, when the press before
    // it counted a single click.
    bool doubleClick(QPointF position, QSizeF cell);
    // The left button went down on the grid and is still down.
    bool dragging() const { return m_dragging; }
    // While dragging past the top or the bottom of the grid, the display
    // scrolls a line a move: the line to show before extend(), or none.
    std::optional<int> lineToShow(QPointF position, QSizeF cell) const;
    // Extends the selection to the pointer, by the unit it began with.
    bool extend(QPointF position, QSizeF cell);
    // The left button went up: whether it ended a drag with something
    // selected.
    bool release();
    // The press that began a drag has lost the mouse (a popup took it).
    void cancel() { m_dragging = false; }

    // The place on the grid under a point of the item: between two cells,
    // or the cell itself. Above the grid it is the start of the top row,
    // below it the end of the bottom row.
    GridPoint gridPointAt(QPointF position, QSizeF cell, bool betweenCells) const;

private:
    // Begins a selection at a point by cells (one click), words (two) or
    // lines (three).
    bool selectFrom(QPointF position, QSizeF cell, int clicks);

    const Terminal& m_terminal;
    GridSelection m_selection;
    bool m_dragging = false;
    // Presses in quick succession at one place: 1 to 3.
    int m_clickCount = 0;
    quint64 m_lastClickMs = 0;
    QPointF m_lastClickPosition;
};

} // namespace orva
