#include "terminal/TerminalScreenImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>

namespace orva {

TerminalScreenImage::TerminalScreenImage(TerminalPainter& painter)
    : m_painter(painter)
{
}

namespace {

// Rows around a changed one whose pixels its glyphs may reach.
constexpr int inkReachRows = 2;

} // namespace

bool TerminalScreenImage::RowState::operator==(const RowState& other) const
{
    return present == other.present && cursorColumn == other.cursorColumn && cursorSpan == other.cursorSpan &&
           cursorFilled == other.cursorFilled && selectedFirst == other.selectedFirst &&
           selectedLast == other.selectedLast && cells == other.cells && clusters == other.clusters;
}

TerminalScreenImage::RowState TerminalScreenImage::rowState(const Buffer& buffer, int row, bool cursorShown) const
{
    RowState state;
    const BufferLine* line = buffer.lines[buffer.yDisp + row];
    if (line) {
        state.present = true;
        const int count = std::min(buffer.cols, line->size());
        state.cells.assign(line->cells.begin(), line->cells.begin() + count);
        for (int c = 0; c < count; ++c) {
            if (state.cells[static_cast<std::size_t>(c)].isCluster()) {
                state.clusters += line->scalars(c);
                state.clusters.push_back(U'\0');
            }
        }
        std::tie(state.selectedFirst, state.selectedLast) = m_painter.selectedColumns(buffer, row, count);
    }
    if (cursorShown && buffer.y == row) {
        const QRectF cursor = m_painter.cursorRect(buffer);
        state.cursorColumn = static_cast<int>(std::lround(cursor.x() / m_painter.cellWidth()));
        state.cursorSpan = static_cast<int>(std::lround(cursor.width() / m_painter.cellWidth()));
        state.cursorFilled = m_painter.cursorFilled();
    }
    return state;
}

bool TerminalScreenImage::rowUnchanged(const Buffer& buffer, int row, bool cursorShown, const RowState& state) const
{
    int cursorColumn = -1;
    int cursorSpan = 0;
    bool cursorFilled = true;
    if (cursorShown && buffer.y == row) {
        const QRectF cursor = m_painter.cursorRect(buffer);
        cursorColumn = static_cast<int>(std::lround(cursor.x() / m_painter.cellWidth()));
        cursorSpan = static_cast<int>(std::lround(cursor.width() / m_painter.cellWidth()));
        cursorFilled = m_painter.cursorFilled();
    }
    if (cursorColumn != state.cursorColumn || cursorSpan != state.cursorSpan || cursorFilled != state.cursorFilled)
        return false;
    const BufferLine* line = buffer.lines[buffer.yDisp + row];
    if (!line || !state.present)
        return !line && !state.present;
    const int count = std::min(buffer.cols, line->size());
    if (static_cast<std::size_t>(count) != state.cells.size())
        return false;
    if (m_painter.selectedColumns(buffer, row, count) != std::make_pair(state.selectedFirst, state.selectedLast))
        return false;
    if (!sameCells(state.cells.data(), line->cells.data(), state.cells.size()))
        return false;
    // Equal cells hold clusters in the same places; their text is compared
    // only where there are any.
    return state.clusters.empty() || state == rowState(buffer, row, cursorShown);
}

std::pair<int, int> TerminalScreenImage::changedColumns(const RowState& before, const RowState& after) const
{
    const int whole = std::max(m_screenCols, 1);
    if (before.present != after.present || before.clusters != after.clusters)
        return {0, whole};
    int first = std::numeric_limits<int>::max();
    int end = 0;
    auto add = [&](int from, int to) {
        if (from < to) {
            first = std::min(first, from);
            end = std::max(end, to);
        }
    };
    const std::size_t common = std::min(before.cells.size(), after.cells.size());
    std::size_t from = 0;
    while (from < common && before.cells[from] == after.cells[from])
        ++from;
    if (from < common) {
        std::size_t to = common;
        while (to > from && before.cells[to - 1] == after.cells[to - 1])
            --to;
        add(static_cast<int>(from), static_cast<int>(to));
    }
    add(static_cast<int>(common), static_cast<int>(std::max(before.cells.size(), after.cells.size())));
    if (before.cursorColumn != after.cursorColumn || before.cursorSpan != after.cursorSpan ||
        before.cursorFilled != after.cursorFilled) {
        if (before.cursorColumn >= 0)
            add(before.cursorColumn, before.cursorColumn + before.cursorSpan);
        if (after.cursorColumn >= 0)
            add(after.cursorColumn, after.cursorColumn + after.cursorSpan);
    }
    if (before.selectedFirst != after.selectedFirst || before.selectedLast != after.selectedLast) {
        add(before.selectedFirst, before.selectedLast);
        add(after.selectedFirst, after.selectedLast);
    }
    if (first > end)
        return {0, 0};
    return {first, end};
}

int TerminalScreenImage::inkReachColumns() const
{
    // As far as a glyph may reach down (inkReachRows), across.
    return static_cast<int>(std::ceil(m_painter.cellHeight() * inkReachRows / std::max<qreal>(m_painter.cellWidth(), 1))) + 2;
}

int TerminalScreenImage::columnEdge(int column) const
{
    if (column <= 0)
        return 0;
    if (column >= m_screenCols)
        return m_screen.width();
    return std::min(static_cast<int>(std::floor(m_painter.cellWidth() * m_devicePixelRatio * column + 0.5)), m_screen.width());
}

void TerminalScreenImage::paintPart(const Buffer& buffer, const TerminalPalette& palette, bool cursorVisible,
                                int paintFirst, int paintLast, int paintFrom, int paintTo, int compareFirst,
                                int compareLast, int copyFrom, int copyTo, int stretchFirst, int stretchLast)
{
    // The painted part, in device pixels of the screen image.
    const int left = columnEdge(paintFrom);
    const int top = rowEdge(paintFirst);
    const int width = columnEdge(paintTo) - left;
    const int height = rowEdge(paintLast + 1) - top;
    if (width <= 0 || height <= 0)
        return;
    if (m_part.width() < width || m_part.height() < height || m_part.format() != m_screen.format())
        m_part = QImage(std::max(width, m_part.width()), std::max(height, m_part.height()), m_screen.format());
    const QImage& part = m_part;
    {
        // Painted where it stands on the screen (whole pixels apart), so
        // that it gets the same pixels as the screen image would.
        // What glyphs paint beyond the part, in the rest of the picture, is
        // never read.
        QPainter painter(&m_part);
        painter.translate(-left, -top);
        painter.scale(m_devicePixelRatio, m_devicePixelRatio);
        const QRectF fill(left / m_devicePixelRatio, top / m_devicePixelRatio, width / m_devicePixelRatio,
                          height / m_devicePixelRatio);
        m_painter.paintRows(painter, buffer, palette, fill, cursorVisible, paintFirst, paintLast, paintFrom, paintTo);
    }
    // Into the screen image: the compared rows' copied columns, which only
    // glyphs of the painted part reach.
    const int copyLeft = columnEdge(copyFrom);
    const int copyWidth = columnEdge(copyTo) - copyLeft;
    const auto copyBytes = static_cast<std::size_t>(copyWidth) * 4;
    for (int row = compareFirst; row <= compareLast; ++row) {
        const QRect band = rowPixels(row);
        // The pixels across that differ, [first, end) from copyLeft.
        int first = copyWidth;
        int end = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            auto* now = reinterpret_cast<quint32*>(m_screen.scanLine(y)) + copyLeft;
            const auto* painted = reinterpret_cast<const quint32*>(part.constScanLine(y - top)) + (copyLeft - left);
            if (std::memcmp(now, painted, copyBytes) == 0)
                continue;
            int from = 0;
            while (now[from] == painted[from])
                ++from;
            int to = copyWidth;
            while (now[to - 1] == painted[to - 1])
                --to;
            std::memcpy(now + from, painted + from, static_cast<std::size_t>(to - from) * 4);
            first = std::min(first, from);
            end = std::max(end, to);
        }
        const bool cellsChanged =
            row >= stretchFirst && row <= stretchLast && m_rowChanged[static_cast<std::size_t>(row)];
        if (first < end || cellsChanged) {
            m_changedRows.push_back(row);
            m_changedSpans.emplace_back(copyLeft + std::min(first, end), copyLeft + end);
        }
    }
}

int TerminalScreenImage::rowEdge(int row) const
{
    if (row <= 0)
        return 0;
    if (row >= static_cast<int>(m_rowStates.size()))
        return m_screen.height();
    return static_cast<int>(std::floor(m_painter.cellHeight() * m_devicePixelRatio * row + 0.5));
}

QRect TerminalScreenImage::rowPixels(int row) const
{
    const int top = rowEdge(row);
    return QRect(0, top, m_screen.width(), rowEdge(row + 1) - top);
}

const std::vector<int>& TerminalScreenImage::paintChanges(const Buffer& buffer, const TerminalPalette& palette,
                                                      QSize pixelSize, qreal devicePixelRatio, bool cursorVisible)
{
    m_changedRows.clear();
    m_changedSpans.clear();
    const int rows = buffer.rows;
    if (rows <= 0 || pixelSize.isEmpty())
        return m_changedRows;
    const bool cursorShown = cursorVisible && buffer.yDisp == buffer.yBase;
    const bool whole = m_screen.size() != pixelSize || m_devicePixelRatio != devicePixelRatio ||
                       static_cast<int>(m_rowStates.size()) != rows || m_screenCols != buffer.cols ||
                       m_palette.foreground != palette.foreground || m_palette.background != palette.background ||
                       m_palette.selection != palette.selection || m_fontGeneration != m_painter.fontGeneration();
    const QSizeF size(pixelSize.width() / devicePixelRatio, pixelSize.height() / devicePixelRatio);
    if (whole) {
        if (m_screen.size() != pixelSize)
            m_screen = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
        m_devicePixelRatio = devicePixelRatio;
        m_screenCols = buffer.cols;
        m_palette = palette;
        m_fontGeneration = m_painter.fontGeneration();
        m_rowStates.resize(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            m_rowStates[static_cast<std::size_t>(r)] = rowState(buffer, r, cursorShown);
        QPainter painter(&m_screen);
        painter.scale(devicePixelRatio, devicePixelRatio);
        m_painter.paint(painter, buffer, palette, size, cursorVisible);
        for (int r = 0; r < rows; ++r)
            m_changedRows.push_back(r);
        m_changedSpans.assign(m_changedRows.size(), {0, m_screen.width()});
        return m_changedRows;
    }

    // The rows whose cells changed, and the stretches around them: a changed
    // row's glyphs may reach the rows next to it, whose pixels are compared.
    std::vector<char>& changed = m_rowChanged;
    changed.assign(static_cast<std::size_t>(rows), 0);
    m_rowChangedColumns.resize(static_cast<std::size_t>(rows));
    bool any = false;
    for (int r = 0; r < rows; ++r) {
        RowState& before = m_rowStates[static_cast<std::size_t>(r)];
        if (rowUnchanged(buffer, r, cursorShown, before))
            continue;
        RowState state = rowState(buffer, r, cursorShown);
        if (state == before)
            continue;
        m_rowChangedColumns[static_cast<std::size_t>(r)] = changedColumns(before, state);
        before = std::move(state);
        changed[static_cast<std::size_t>(r)] = 1;
        any = true;
    }
    if (!any)
        return m_changedRows;
    m_painter.beginRepaint();
    const qsizetype lineBytes = static_cast<qsizetype>(m_screen.width()) * 4;
    const std::size_t screenBytes = static_cast<std::size_t>(lineBytes) * static_cast<std::size_t>(m_screen.height());
    if (m_rowsBeforeBytes != screenBytes) {
        m_rowsBefore.reset(new uchar[screenBytes]);
        m_rowsBeforeBytes = screenBytes;
    }
    // Opened only for a stretch painted whole across: an echo is painted in
    // a part of its own.
    std::optional<QPainter> screenPainter;
    for (int r = 0; r < rows;) {
        if (!changed[static_cast<std::size_t>(r)]) {
            ++r;
            continue;
        }
        // A stretch of changed rows no more than twice the reach apart.
        int last = r;
        for (int next = r + 1; next < rows && next <= last + 2 * inkReachRows; ++next) {
            if (changed[static_cast<std::size_t>(next)])
                last = next;
        }
        // Compared: the changed rows and those their glyphs reach. Painted:
        // those and the rows whose glyphs reach them. Kept: what the painted
        // rows' glyphs may reach beyond, put back as it was. A row whose
        // cells changed is taken as changed without a comparison (in a flood
        // that is every row: no copy of the screen, no comparison of it), so
        // only the other rows are saved first.
        const int keptFirst = std::max(r - 3 * inkReachRows, 0);
        const int keptLast = std::min(last + 3 * inkReachRows, rows - 1);
        const int compareFirst = std::max(r - inkReachRows, 0);
        const int compareLast = std::min(last + inkReachRows, rows - 1);
        const int paintFirst = std::max(r - 2 * inkReachRows, 0);
        const int paintLast = std::min(last + 2 * inkReachRows, rows - 1);
        // The stretch's own changed rows (a changed row beyond it, of the
        // next stretch, is put back here and painted with that one).
        auto changedHere = [&](int row) { return row >= r && row <= last && changed[static_cast<std::size_t>(row)]; };
        // Where the cells changed in a few columns only, the same across:
        // the columns their glyphs may reach (compared and copied) and the
        // columns whose glyphs may reach those (painted), in a picture of
        // their own.
        int changedFirst = std::numeric_limits<int>::max();
        int changedEnd = 0;
        for (int row = r; row <= last; ++row) {
            if (!changed[static_cast<std::size_t>(row)])
                continue;
            const auto [from, to] = m_rowChangedColumns[static_cast<std::size_t>(row)];
            changedFirst = std::min(changedFirst, from);
            changedEnd = std::max(changedEnd, to);
        }
        // A glyph's cells are at most two columns wide: one changed may hold
        // the left half of a wide one, and one painted may reach a column
        // further back.
        const int reach = inkReachColumns();
        const int copyFrom = changedFirst - reach - 1;
        const int copyTo = changedEnd + reach + 1;
        const int paintFrom = copyFrom - reach - 1;
        const int paintTo = copyTo + reach;
        if (changedFirst < changedEnd && (paintTo - paintFrom) * 2 <= buffer.cols) {
            paintPart(buffer, palette, cursorVisible, paintFirst, paintLast, paintFrom, paintTo, compareFirst,
                      compareLast, copyFrom, copyTo, r, last);
            r = last + 1;
            continue;
        }
        auto rowBytes = [&](int row, auto&& each) {
            const QRect band = rowPixels(row);
            for (int y = band.top(); y <= band.bottom(); ++y)
                each(m_screen.scanLine(y),
                     m_rowsBefore.get() + static_cast<std::size_t>(lineBytes) * static_cast<std::size_t>(y));
        };
        for (int row = keptFirst; row <= keptLast; ++row) {
            if (!changedHere(row))
                rowBytes(row, [&](const uchar* now, uchar* saved) {
                    std::memcpy(saved, now, static_cast<std::size_t>(lineBytes));
                });
        }
        const int paintTop = rowEdge(paintFirst);
        const int paintBottom = rowEdge(paintLast + 1);
        const QRectF fill(0, paintTop / devicePixelRatio, size.width(), (paintBottom - paintTop) / devicePixelRatio);
        if (!screenPainter) {
            screenPainter.emplace(&m_screen);
            screenPainter->scale(devicePixelRatio, devicePixelRatio);
        }
        m_painter.paintRows(*screenPainter, buffer, palette, fill, cursorVisible, paintFirst, paintLast);
        for (int row = keptFirst; row <= keptLast; ++row) {
            if (changedHere(row)) {
                m_changedRows.push_back(row);
                continue;
            }
            const bool compared = row >= compareFirst && row <= compareLast;
            bool differs = false;
            rowBytes(row, [&](uchar* now, const uchar* saved) {
                if (!compared)
                    std::memcpy(now, saved, static_cast<std::size_t>(lineBytes));
                else if (!differs && std::memcmp(now, saved, static_cast<std::size_t>(lineBytes)) != 0)
                    differs = true;
            });
            if (differs)
                m_changedRows.push_back(row);
        }
        m_changedSpans.resize(m_changedRows.size(), {0, m_screen.width()});
        r = last + 1;
    }
    return m_changedRows;
}

} // namespace orva
