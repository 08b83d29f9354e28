#include "terminal/TerminalRendererView.h"

#include "terminal/TerminalPainter.h"
#include "terminal/core/Paste.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orva {

namespace {

std::span<const std::uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
std::span<const std::uint8_t> focusInReport() { return asBytes("\x1b[I"); }
std::span<const std::uint8_t> focusOutReport() { return asBytes("\x1b[O"); }

// The scroll bar's two colours, shared by the scene-graph and painted drawings.
constexpr QColor scrollerTrackColor(28, 28, 28);
constexpr QColor scrollerKnobColor(110, 110, 110);

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

bool TerminalClipboard::hasPrimary() const
{
    return QGuiApplication::clipboard()->supportsSelection();
}

QString TerminalClipboard::text(QClipboard::Mode mode) const
{
    return QGuiApplication::clipboard()->text(mode);
}

void TerminalClipboard::setText(const QString& text, QClipboard::Mode mode)
{
    QGuiApplication::clipboard()->setText(text, mode);
}

TerminalRendererView::TerminalRendererView(QQuickItem* parent)
    : TerminalRendererView(defaultCols, defaultRows, parent)
{
}

TerminalRendererView::TerminalRendererView(int cols, int rows, QQuickItem* parent)
    : QQuickPaintedItem(parent),
      m_terminal(cols, rows, scrollbackLines),
      m_font(TerminalPainter::defaultFont()),
      m_defaultForeground(TerminalPalette{}.foreground),
      m_defaultBackground(TerminalPalette{}.background),
      m_painter(std::make_unique<TerminalPainter>())
{
    setOpaquePainting(true);
    setFillColor(m_defaultBackground);
    setFlag(ItemAcceptsInputMethod, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setActiveFocusOnTab(true);
    updateCellSize();
}

TerminalRendererView::~TerminalRendererView() = default;

void TerminalRendererView::setFont(const QFont& font)
{
    m_font = font;
    m_painter->setFont(font);
    updateCellSize();
}

void TerminalRendererView::updateCellSize()
{
    m_cellWidth = m_painter->cellWidth();
    m_cellHeight = m_painter->cellHeight();
    updateImplicitSize();
    update();
}

void TerminalRendererView::updateImplicitSize()
{
    setImplicitSize(std::max(m_cellWidth * m_terminal.cols(), minimumNaturalWidth), m_cellHeight * m_terminal.rows());
}

// ---- Output ----

void TerminalRendererView::feedBytes(std::span<const std::uint8_t> bytes)
{
    m_pendingOutput.insert(m_pendingOutput.end(), bytes.begin(), bytes.end());
    if (m_feedScheduled || m_feeding)
        return;
    if (m_handingOver) {
        // Output held back while the last turn worked (see outputDrained()):
        // a backlog, fed from the next turn on.
        m_feedScheduled = true;
        QTimer::singleShot(0, this, [this] { feedPendingOutput(false); });
        return;
    }
    feedPendingOutput(true);
}

void TerminalRendererView::feedPendingOutput(bool arrived)
{
    m_feedScheduled = false;
    if (m_pendingOutput.size() == m_pendingOffset)
        return;
    m_feeding = true;
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 budgetNs = feedBudgetMs * 1'000'000;
    Buffer* before = &m_terminal.buffer();
    const bool following = before->yDisp == before->yBase;
    const int shownLine = before->yDisp;
    const int ringStart = before->lines.startIndex();
    // Small slices, so that even the dearest output (a screenful per repeat
    // sequence, into a scroll-back still growing) overruns the turn's time
    // by little. More than a slice arriving after a quiet spell starts with
    // a smaller one (what fits in one is still fed in one); a cheap slice
    // doubles the next ones, up to feedSliceBytes; one that takes more than
    // a quarter of the turn shrinks them to what would have taken an eighth,
    // down to a few bytes.
    if (arrived && pendingOutput() > feedSliceBytes)
        m_sliceBytes = firstBurstSliceBytes;
    while (m_pendingOffset < m_pendingOutput.size()) {
        const std::size_t size = std::min(m_sliceBytes, m_pendingOutput.size() - m_pendingOffset);
        const qint64 start = elapsed.nsecsElapsed();
        m_terminal.feed(std::span<const std::uint8_t>(m_pendingOutput.data() + m_pendingOffset, size));
        m_pendingOffset += size;
        const qint64 now = elapsed.nsecsElapsed();
        const qint64 spent = now - start;
        if (spent > budgetNs / 4) {
            const auto fitting = static_cast<std::size_t>(static_cast<double>(size) * static_cast<double>(budgetNs / 8) /
                                                          static_cast<double>(spent));
            m_sliceBytes = std::clamp(fitting, minimumSliceBytes, std::max(m_sliceBytes / 2, minimumSliceBytes));
        } else if (spent < budgetNs / 32 && size == m_sliceBytes) {
            m_sliceBytes = std::min(m_sliceBytes * 2, feedSliceBytes);
        }
        if (now >= budgetNs)
            break;
    }
    Buffer& buffer = m_terminal.buffer();
    if (following) {
        buffer.yDisp = buffer.yBase;
    } else if (&buffer == before) {
        // The emulator puts the display at the bottom whenever it scrolls; a
        // view scrolled back into the history stays on the lines it shows,
        // which move up by the lines a full ring dropped.
        const int capacity = buffer.lines.maxLength();
        const int dropped = (buffer.lines.startIndex() - ringStart + capacity) % capacity;
        buffer.yDisp = std::clamp(shownLine - dropped, 0, buffer.yBase);
    }
    m_feeding = false;
    // Output that changed the selected cells takes the selection away.
    if (!m_selection.isEmpty())
        m_selection.keepAfterOutput(buffer);
    emit scrollChanged();
    updateForOutput();
    if (m_pendingOffset < m_pendingOutput.size()) {
        // The rest in later turns of the main loop, which draws and takes
        // input in between.
        if (m_pendingOffset >= 1024 * 1024) {
            m_pendingOutput.erase(m_pendingOutput.begin(), m_pendingOutput.begin() + static_cast<std::ptrdiff_t>(m_pendingOffset));
            m_pendingOffset = 0;
        }
        m_feedScheduled = true;
        QTimer::singleShot(0, this, [this] { feedPendingOutput(false); });
        return;
    }
    m_pendingOutput.clear();
    m_pendingOffset = 0;
    // A small piece of output, fed whole as it came: the person is most
    // likely waiting to see it (the echo of a key).
    if (arrived)
        drawOutputNow();
    // The output the child wrote meanwhile comes with the next turn: fed in
    // this one, one turn would go on for as long as the child keeps writing.
    m_handingOver = true;
    outputDrained();
    m_handingOver = false;
}

void TerminalRendererView::updateForOutput()
{
    watchWindowFrames();
    // While the window's renderer still draws a frame with this item in it, a
    // new one would hold the main thread until that frame is done (a
    // renderer on its own thread synchronizes with the main thread once it is
    // free): output waits for the frame's swap, and goes into the next.
    const qint64 painted = m_lastPaintNs.load(std::memory_order_relaxed);
    if (m_watchedWindow && painted > m_lastSwapNs && steadyNanoseconds() - painted < 100'000'000) {
        m_frameWanted = true;
        return;
    }
    update();
}

void TerminalRendererView::watchWindowFrames()
{
    QQuickWindow* w = window();
    if (w == m_watchedWindow)
        return;
    QObject::disconnect(m_swapConnection);
    m_watchedWindow = w;
    m_lastSwapNs = steadyNanoseconds();
    if (w) {
        m_swapConnection = connect(
            w, &QQuickWindow::frameSwapped, this,
            [this] {
                m_lastSwapNs = steadyNanoseconds();
                if (m_frameWanted) {
                    m_frameWanted = false;
                    update();
                }
            },
            Qt::QueuedConnection);
    }
}

void TerminalRendererView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindowFrames();
    // The cursor shows whether the terminal has the keyboard: its row is
    // drawn again, and a program that asked for focus reports (claude draws
    // its own cursor by them) is told.
    if (change == ItemActiveFocusHasChanged) {
        update();
        if (m_terminal.modes().focusReports)
            reportFocus(value.boolValue ? focusInReport() : focusOutReport());
    }
}

void TerminalRendererView::prepareWindowSystem()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void TerminalRendererView::drawOutputNow()
{
    QQuickWindow* w = window();
    // A frame waiting for the one in flight comes after its swap.
    if (!w || !w->isExposed() || !isVisible() || m_frameWanted)
        return;
    const qint64 now = steadyNanoseconds();
    // One frame asked for is enough until it is drawn (a window that draws
    // nothing for a second is asked again).
    if (m_frameAskedNs != 0 && now - m_frameAskedNs < 1'000'000'000)
        return;
    // Within a refresh interval of this item's last frame, the frame the
    // window has scheduled comes soon enough, and a stream of small pieces
    // draws no faster than the display refreshes.
    const qreal refreshRate = w->screen() ? std::clamp<qreal>(w->screen()->refreshRate(), 30, 240) : 60;
    if (now - m_lastPaintNs.load(std::memory_order_relaxed) < static_cast<qint64>(1e9 / refreshRate))
        return;
    // What the window does when its scheduled update comes, done here and
    // now: the render loop draws a frame of what has changed. No timer and
    // no event queued for a later turn of the main loop stand between the
    // output and its frame.
    m_frameAskedNs = now;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(w, &request);
}

void TerminalRendererView::feedText(std::string_view text)
{
    feedBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void TerminalRendererView::resize(int cols, int rows)
{
    const int oldCols = m_terminal.cols();
    const int oldRows = m_terminal.rows();
    m_terminal.resize(cols, rows);
    if (!m_selection.isEmpty())
        m_selection.keepAfterOutput(m_terminal.buffer());
    if (oldCols != m_terminal.cols() || oldRows != m_terminal.rows()) {
        updateImplicitSize();
        emit gridSizeChanged();
        emit scrollChanged();
    }
    update();
}

// ---- Scrolling ----

bool TerminalRendererView::canScroll() const
{
    return m_terminal.rows() < m_terminal.buffer().lines.count();
}

double TerminalRendererView::scrollPosition() const
{
    const Buffer& buffer = m_terminal.buffer();
    const int total = buffer.lines.count();
    const int rows = m_terminal.rows();
    if (buffer.yDisp < 1 || rows >= total)
        return 0;
    return static_cast<double>(buffer.yDisp) / static_cast<double>(total - rows);
}

double TerminalRendererView::knobProportion() const
{
    const int total = m_terminal.buffer().lines.count();
    const int rows = m_terminal.rows();
    if (rows >= total)
        return 1;
    return static_cast<double>(rows) / static_cast<double>(total);
}

void TerminalRendererView::setDisplayLine(int yDisp)
{
    Buffer& buffer = m_terminal.buffer();
    const int maxLine = std::max(buffer.lines.count() - m_terminal.rows(), 0);
    buffer.yDisp = std::clamp(yDisp, 0, maxLine);
    emit scrollChanged();
    update();
}

void TerminalRendererView::scrollTo(double position)
{
    const int maxLine = std::max(m_terminal.buffer().lines.count() - m_terminal.rows(), 0);
    if (!std::isfinite(position))
        position = 0;
    const double target = std::floor(maxLine * position);
    setDisplayLine(std::min(maxLine, static_cast<int>(std::max(target, 0.0))));
}

void TerminalRendererView::pageUp()
{
    setDisplayLine(std::max(m_terminal.buffer().yDisp - m_terminal.rows(), 0));
}

void TerminalRendererView::pageDown()
{
    setDisplayLine(m_terminal.buffer().yDisp + m_terminal.rows());
}

void TerminalRendererView::scrollToBottom()
{
    setDisplayLine(m_terminal.buffer().yBase);
}

QRectF TerminalRendererView::scrollerRect() const
{
    return QRectF(width() - scrollerWidth, 0, scrollerWidth, height());
}

QRectF TerminalRendererView::scrollerKnobRect() const
{
    const QRectF track = scrollerRect();
    const qreal knobHeight = std::min(track.height(), std::max<qreal>(track.height() * knobProportion(), 18));
    const qreal top = (track.height() - knobHeight) * scrollPosition();
    return QRectF(track.x() + 2, top, track.width() - 4, knobHeight);
}

void TerminalRendererView::wheelEvent(QWheelEvent* event)
{
    if (!canScroll()) {
        event->ignore();
        return;
    }
    // Lines this event is worth, with what earlier events left over: wheels
    // and touchpads that report an eighth of a notch (or a few pixels) per
    // event add up to whole lines. A turn the other way starts afresh.
    qreal lines;
    if (!event->pixelDelta().isNull()) {
        // Precise (touchpad) deltas: cells of whole pixels.
        const int cell = static_cast<int>(m_cellHeight);
        lines = cell > 0 ? static_cast<qreal>(event->pixelDelta().y()) / cell : 0;
    } else {
        // A wheel notch is 120 eighths of a degree, worth the system's lines per notch.
        lines = event->angleDelta().y() * QGuiApplication::styleHints()->wheelScrollLines() / 120.0;
    }
    if ((lines > 0 && m_wheelRemainder < 0) || (lines < 0 && m_wheelRemainder > 0))
        m_wheelRemainder = 0;
    lines += m_wheelRemainder;
    // A hair of slack, so that eight eighths make a whole notch.
    const int step = static_cast<int>(lines + (lines > 0 ? 1e-9 : -1e-9));
    m_wheelRemainder = lines - step;
    Buffer& buffer = m_terminal.buffer();
    const int maxLine = std::max(buffer.lines.count() - m_terminal.rows(), 0);
    const int next = std::clamp(buffer.yDisp - step, 0, maxLine);
    if (next != buffer.yDisp)
        setDisplayLine(next);
    event->accept();
}

void TerminalRendererView::mousePressEvent(QMouseEvent* event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const QPointF p = event->position();
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        // The X11 way: the middle button pastes the primary selection.
        if (m_clipboard->hasPrimary())
            paste(m_clipboard->text(QClipboard::Selection));
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!scrollerRect().contains(p)) {
        startSelection(event);
        return;
    }
    if (!canScroll())
        return;
    const QRectF knob = scrollerKnobRect();
    if (p.y() < knob.top()) {
        pageUp();
    } else if (p.y() >= knob.bottom()) {
        pageDown();
    } else {
        m_draggingKnob = true;
        m_dragOffset = p.y() - knob.top();
    }
}

void TerminalRendererView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selecting) {
        extendSelection(event->position());
        event->accept();
        return;
    }
    if (!m_draggingKnob) {
        event->ignore();
        return;
    }
    const QRectF track = scrollerRect();
    const qreal travel = track.height() - scrollerKnobRect().height();
    if (travel > 0)
        scrollTo(std::clamp((event->position().y() - m_dragOffset) / travel, 0.0, 1.0));
    event->accept();
}

void TerminalRendererView::mouseReleaseEvent(QMouseEvent* event)
{
    m_draggingKnob = false;
    if (m_selecting && event->button() == Qt::LeftButton) {
        m_selecting = false;
        // On X11 the selection is also the primary selection, which a middle
        // click pastes anywhere.
        if (!m_selection.isEmpty() && m_clipboard->hasPrimary())
            m_clipboard->setText(selectedText(), QClipboard::Selection);
    }
    event->accept();
}

void TerminalRendererView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // The press before it has counted the clicks, unless its time said
    // otherwise (events made by a program): the system's word holds.
    if (m_selecting && m_clickCount == 1 && event->button() == Qt::LeftButton)
        selectFrom(event->position(), 2);
}

void TerminalRendererView::mouseUngrabEvent()
{
    // The press that began a drag has lost the mouse (a popup took it).
    m_draggingKnob = false;
    m_selecting = false;
}

// ---- Selection, copy and paste ----

GridPoint TerminalRendererView::gridPointAt(QPointF position, bool betweenCells) const
{
    const Buffer& buffer = m_terminal.buffer();
    const int rows = m_terminal.rows();
    const int cols = m_terminal.cols();
    if (m_cellWidth <= 0 || m_cellHeight <= 0)
        return {buffer.yDisp, 0};
    const qreal gridHeight = m_cellHeight * rows;
    const int row = std::clamp(static_cast<int>(std::floor(position.y() / m_cellHeight)), 0, rows - 1);
    const int line = std::clamp(buffer.yDisp + row, 0, std::max(buffer.lines.count() - 1, 0));
    const qreal x = position.x() / m_cellWidth;
    int column = betweenCells ? std::clamp(static_cast<int>(std::lround(x)), 0, cols)
                              : std::clamp(static_cast<int>(std::floor(x)), 0, cols - 1);
    if (betweenCells && position.y() < 0)
        column = 0;
    else if (betweenCells && position.y() >= gridHeight)
        column = cols;
    return {line, column};
}

void TerminalRendererView::startSelection(QMouseEvent* event)
{
    const QPointF p = event->position();
    const quint64 at = event->timestamp();
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool again = m_clickCount > 0 && at >= m_lastClickMs &&
                       at - m_lastClickMs <= static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                       (p - m_lastClickPosition).manhattanLength() <= hints->mouseDoubleClickDistance();
    m_lastClickMs = at;
    m_lastClickPosition = p;
    selectFrom(p, again ? m_clickCount % 3 + 1 : 1);
}

void TerminalRendererView::selectFrom(QPointF p, int clicks)
{
    m_clickCount = clicks;
    const GridSelection::Unit unit = clicks == 1   ? GridSelection::Unit::cell
                                     : clicks == 2 ? GridSelection::Unit::word
                                                   : GridSelection::Unit::line;
    const bool had = !m_selection.isEmpty();
    m_selection.begin(m_terminal.buffer(), gridPointAt(p, unit == GridSelection::Unit::cell), unit);
    m_selecting = true;
    if (had || !m_selection.isEmpty())
        update();
}

void TerminalRendererView::extendSelection(QPointF position)
{
    // Past the top or the bottom of the grid the view scrolls a line a move.
    const Buffer& buffer = m_terminal.buffer();
    if (position.y() < 0 && buffer.yDisp > 0)
        setDisplayLine(buffer.yDisp - 1);
    else if (position.y() >= m_cellHeight * m_terminal.rows() && buffer.yDisp < buffer.yBase)
        setDisplayLine(buffer.yDisp + 1);
    const std::optional<GridRange> before = m_selection.range(buffer);
    m_selection.extend(buffer, gridPointAt(position, m_selection.unit() == GridSelection::Unit::cell));
    if (m_selection.range(buffer) != before)
        update();
}

QString TerminalRendererView::selectedText() const
{
    return QString::fromStdString(m_selection.text(m_terminal.buffer()));
}

void TerminalRendererView::clearSelection()
{
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    update();
}

void TerminalRendererView::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        m_clipboard->setText(text, QClipboard::Clipboard);
}

void TerminalRendererView::paste(const QString& text)
{
    const std::string bytes = pasteBytes(text.toStdString(), m_terminal.modes().bracketedPaste);
    if (bytes.empty())
        return;
    sendToDelegate(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void TerminalRendererView::setClipboard(TerminalClipboard* clipboard)
{
    m_clipboard = clipboard ? clipboard : &m_systemClipboard;
}

ClipboardAction TerminalRendererView::clipboardActionForKey(int key, Qt::KeyboardModifiers modifiers,
                                                            KeyConvention convention)
{
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    switch (convention) {
    case KeyConvention::pc:
        if (held == (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (key == Qt::Key_C)
                return ClipboardAction::copy;
            if (key == Qt::Key_V)
                return ClipboardAction::paste;
        }
        if (held == Qt::ShiftModifier && key == Qt::Key_Insert)
            return ClipboardAction::paste;
        break;
    case KeyConvention::mac:
        // Command, which Qt reports as Control there.
        if (held == Qt::ControlModifier) {
            if (key == Qt::Key_C)
                return ClipboardAction::copy;
            if (key == Qt::Key_V)
                return ClipboardAction::paste;
        }
        break;
    }
    return ClipboardAction::none;
}

// ---- Layout ----

void TerminalRendererView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        layoutGrid();
}

void TerminalRendererView::layoutGrid()
{
    resizeToFit();
}

void TerminalRendererView::resizeToFit()
{
    // An item not laid out yet (no width or no height) keeps its grid.
    if (m_cellWidth <= 0 || m_cellHeight <= 0 || width() <= 0 || height() <= 0)
        return;
    const int cols = std::max(static_cast<int>(std::floor((width() - scrollerWidth) / m_cellWidth)), 1);
    const int rows = std::max(static_cast<int>(std::floor(height() / m_cellHeight)), 1);
    if (cols != m_terminal.cols() || rows != m_terminal.rows())
        resize(cols, rows);
}

// ---- Keys and text input ----

QByteArray TerminalRendererView::bytesForKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (modifiers & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QByteArray(1, static_cast<char>(key - Qt::Key_A + 1));
        switch (key) {
        case Qt::Key_BracketLeft:
            return QByteArray(1, '\x1B');
        case Qt::Key_Backslash:
            return QByteArray(1, '\x1C');
        case Qt::Key_BracketRight:
            return QByteArray(1, '\x1D');
        case Qt::Key_AsciiCircum:
            return QByteArray(1, '\x1E');
        case Qt::Key_Underscore:
            return QByteArray(1, '\x1F');
        case Qt::Key_6:
            if (modifiers & Qt::ShiftModifier)
                return QByteArray(1, '\x1E');
            break;
        case Qt::Key_Minus:
            if (modifiers & Qt::ShiftModifier)
                return QByteArray(1, '\x1F');
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Control+Tab is the screen's: it takes the keyboard out of the
            // terminal to the next control.
            return {};
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QByteArray(1, '\r');
    case Qt::Key_Backspace:
        return QByteArray(1, '\x7F');
    case Qt::Key_Tab:
        return QByteArray(1, '\t');
    case Qt::Key_Escape:
        return QByteArray(1, '\x1B');
    case Qt::Key_Up:
        return QByteArrayLiteral("\x1B[A");
    case Qt::Key_Down:
        return QByteArrayLiteral("\x1B[B");
    case Qt::Key_Right:
        return QByteArrayLiteral("\x1B[C");
    case Qt::Key_Left:
        return QByteArrayLiteral("\x1B[D");
    default:
        break;
    }
    if (modifiers & Qt::ControlModifier)
        return {};
    // Other keys send their text when it is printable; keys the table does not
    // name (function keys, Delete, Home, ...) send nothing.
    if (text.isEmpty())
        return {};
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return {};
    }
    return text.toUtf8();
}

void TerminalRendererView::keyPressEvent(QKeyEvent* event)
{
    // Copy and paste are the terminal's own; their keys send nothing.
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (clipboardActionForKey(event->key(), event->modifiers(), nativeKeyConvention)) {
        case ClipboardAction::copy:
            copySelection();
            event->accept();
            return;
        case ClipboardAction::paste:
            paste(m_clipboard->text(QClipboard::Clipboard));
            event->accept();
            return;
        case ClipboardAction::none:
            break;
        }
    }
    const QByteArray bytes = bytesForKey(event->key(), event->modifiers(), event->text());
    if (bytes.isEmpty()) {
        event->ignore();
        return;
    }
    // Printable text is committed text: it ends a composition. The editing
    // keys and control bytes go out as they are.
    const auto first = static_cast<unsigned char>(bytes.front());
    if (first >= 0x20 && first != 0x7F) {
        insertText(QString::fromUtf8(bytes));
    } else {
        sendToDelegate(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                     static_cast<std::size_t>(bytes.size())));
    }
    event->accept();
}

void TerminalRendererView::sendToDelegate(std::span<const std::uint8_t> bytes)
{
    if (TerminalDelegate* delegate = m_terminal.delegate())
        delegate->send(bytes);
}

void TerminalRendererView::insertText(const QString& text)
{
    unmarkText();
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return;
    sendToDelegate(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                 static_cast<std::size_t>(bytes.size())));
}

void TerminalRendererView::setMarkedText(const QString& text, TextRange selected)
{
    m_markedText = text;
    m_markedRange = TextRange{0, static_cast<int>(text.size())};
    m_selectedRange = selected;
    update();
}

void TerminalRendererView::unmarkText()
{
    // Committed text with nothing composed (every typed key) changes nothing
    // here: no frame is asked for.
    if (m_markedText.isEmpty() && m_markedRange == TextRange{})
        return;
    m_markedText.clear();
    m_markedRange = TextRange{};
    update();
}

void TerminalRendererView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        insertText(event->commitString());
    const QString preedit = event->preeditString();
    if (preedit.isEmpty()) {
        if (hasMarkedText())
            unmarkText();
    } else {
        TextRange selected{static_cast<int>(preedit.size()), 0};
        for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor)
                selected = TextRange{attribute.start, 0};
        }
        setMarkedText(preedit, selected);
    }
    event->accept();
}

QRectF TerminalRendererView::cursorCellRect() const
{
    return m_painter->cursorRect(m_terminal.buffer());
}

QVariant TerminalRendererView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        return cursorCellRect();
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return m_selectedRange.location < 0 ? 0 : m_selectedRange.location;
    case Qt::ImSurroundingText:
        return m_markedText;
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    default:
        return QQuickPaintedItem::inputMethodQuery(query);
    }
}

// ---- Drawing ----

void TerminalRendererView::frameStarted()
{
    // On the render thread, if the window has one, while the main thread
    // waits: this frame has all the output fed so far.
    m_lastPaintNs.store(steadyNanoseconds(), std::memory_order_relaxed);
    m_frameAskedNs = 0;
    m_frameWanted = false;
}

void TerminalRendererView::paint(QPainter* painter)
{
    frameStarted();
    if (!painter)
        return;
    render(*painter);
}

QSGNode* TerminalRendererView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    frameStarted();
    QQuickWindow* w = window();
    if (!w || width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    // A node per row of the painter's screen image, a patch over them, then
    // the scroll bar's track and knob. A frame uploads only the rows whose
    // pixels changed, and the renderer redraws and sends to the window only
    // where those are; a change in a few columns (a typed key's echo) goes
    // into the patch alone, so that a frame takes a few columns rather than
    // whole rows. The rows under the patch are brought up to date once it
    // would grow too large or a larger change comes.
    const int rows = m_terminal.rows();
    QSGNode* root = oldNode;
    const bool fresh = !root || root->childCount() != rows + 3;
    if (fresh) {
        delete root;
        root = new QSGNode;
        for (int r = 0; r < rows + 1; ++r) {
            QSGImageNode* node = w->createImageNode();
            node->setFiltering(QSGTexture::Nearest);
            node->setOwnsTexture(true);
            root->appendChildNode(node);
        }
        root->appendChildNode(w->createRectangleNode());
        root->appendChildNode(w->createRectangleNode());
        m_patchPixels = QRect();
    }
    const qreal ratio = w->effectiveDevicePixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    const std::vector<int>& changed = paintChangedRows(pixels, ratio);
    // Shows the screen image's pixels `area` in node `index`.
    auto show = [&](int index, const QRect& area) {
        auto* node = static_cast<QSGImageNode*>(root->childAtIndex(index));
        const QImage image = m_painter->screen().copy(area);
        QSGTexture* texture = w->createTextureFromImage(image);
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
            show(r, m_painter->rowPixels(r));
        // Qt's software renderer takes no image node without a texture.
        show(rows, QRect(0, 0, 1, 1));
        patch->setRect(QRectF());
    } else {
        // Where the pixels changed, and whether the patch can take it.
        const std::vector<std::pair<int, int>>& spans = m_painter->changedSpans();
        QRect area;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            const QRect band = m_painter->rowPixels(changed[i]);
            area |= QRect(spans[i].first, band.y(), spans[i].second - spans[i].first, band.height());
        }
        // None when the changed cells are drawn as they were.
        if (!area.isEmpty()) {
            const QRect grown = m_patchPixels.isEmpty() ? area : (m_patchPixels | area);
            const qint64 patchLimit = static_cast<qint64>(pixels.width()) * m_painter->rowPixels(0).height() / 4;
            auto fits = [&](const QRect& r) { return static_cast<qint64>(r.width()) * r.height() <= patchLimit; };
            std::vector<char>& upload = m_rowsToShow;
            upload.assign(static_cast<std::size_t>(rows), 0);
            QRect next;
            if (fits(grown)) {
                next = grown;
            } else {
                // The rows under the patch, brought up to date, take it back.
                for (int r = 0; r < rows && !m_patchPixels.isEmpty(); ++r) {
                    if (m_painter->rowPixels(r).intersects(m_patchPixels))
                        upload[static_cast<std::size_t>(r)] = 1;
                }
                if (fits(area)) {
                    next = area;
                } else {
                    for (int r : changed)
                        upload[static_cast<std::size_t>(r)] = 1;
                }
            }
            for (int r = 0; r < rows; ++r) {
                if (upload[static_cast<std::size_t>(r)])
                    show(r, m_painter->rowPixels(r));
            }
            if (!next.isEmpty())
                show(rows, next);
            else if (!m_patchPixels.isEmpty())
                patch->setRect(QRectF());
            m_patchPixels = next;
        }
    }
    auto* track = static_cast<QSGRectangleNode*>(root->childAtIndex(rows + 1));
    auto* knob = static_cast<QSGRectangleNode*>(root->childAtIndex(rows + 2));
    // Set only when they differ: the renderer redraws a node given its
    // colour again.
    if (track->rect() != scrollerRect())
        track->setRect(scrollerRect());
    if (track->color() != scrollerTrackColor)
        track->setColor(scrollerTrackColor);
    const QRectF knobRect = canScroll() ? scrollerKnobRect() : QRectF();
    if (knob->rect() != knobRect)
        knob->setRect(knobRect);
    if (knob->color() != scrollerKnobColor)
        knob->setColor(scrollerKnobColor);
    return root;
}

void TerminalRendererView::preparePainter()
{
    m_painter->setCursorFilled(hasActiveFocus());
    m_painter->setSelection(m_selection.isEmpty() ? std::nullopt : m_selection.range(m_terminal.buffer()));
}

const std::vector<int>& TerminalRendererView::paintChangedRows(QSize pixels, qreal devicePixelRatio)
{
    preparePainter();
    const std::vector<int>& changed =
        m_painter->paintChanges(m_terminal.buffer(), TerminalPalette{m_defaultForeground, m_defaultBackground}, pixels,
                                devicePixelRatio, m_terminal.modes().cursorVisible);
    m_terminal.clearDirtyRange();
    return changed;
}

void TerminalRendererView::render(QPainter& painter)
{
    preparePainter();
    m_painter->paint(painter, m_terminal.buffer(), TerminalPalette{m_defaultForeground, m_defaultBackground},
                     QSizeF(width(), height()), m_terminal.modes().cursorVisible);
    m_terminal.clearDirtyRange();

    // Scroll bar: track, and the knob while there is something to scroll.
    const QRectF track = scrollerRect();
    painter.fillRect(track, scrollerTrackColor);
    if (canScroll())
        painter.fillRect(scrollerKnobRect(), scrollerKnobColor);
}

const QImage& TerminalRendererView::screenImage() const
{
    return m_painter->screen();
}

QRect TerminalRendererView::screenRowPixels(int row) const
{
    return m_painter->rowPixels(row);
}

int TerminalRendererView::glyphTilesMadeInLastRepaint() const
{
    return m_painter->glyphTilesMadeInLastRepaint();
}

QImage TerminalRendererView::renderImage()
{
    QImage image(std::max(1, static_cast<int>(std::ceil(width()))), std::max(1, static_cast<int>(std::ceil(height()))),
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    render(painter);
    return image;
}

} // namespace orva
