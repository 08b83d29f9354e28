#include "terminal/TerminalRendererView.h"

#include "terminal/TerminalPainter.h"
#include "terminal/SteadyClock.h"
#include "terminal/TerminalScreenImage.h"

#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QSGNode>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace orva {

namespace {

std::span<const std::uint8_t> asBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
std::span<const std::uint8_t> focusInReport() { return asBytes("\x1b[I"); }
std::span<const std::uint8_t> focusOutReport() { return asBytes("\x1b[O"); }

} // namespace

TerminalRendererView::TerminalRendererView(QQuickItem* parent)
    : TerminalRendererView(defaultCols, defaultRows, parent)
{
}

TerminalRendererView::TerminalRendererView(int cols, int rows, QQuickItem* parent)
    : QQuickPaintedItem(parent),
      m_terminal(cols, rows, scrollbackLines),
      m_font(TerminalFonts::defaultFont()),
      m_defaultForeground(TerminalPalette{}.foreground),
      m_defaultBackground(TerminalPalette{}.background),
      m_painter(std::make_unique<TerminalPainter>()),
      m_screen(std::make_unique<TerminalScreenImage>(*m_painter))
{
    setOpaquePainting(true);
    setFillColor(m_defaultBackground);
    setFlag(ItemAcceptsInputMethod, true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setActiveFocusOnTab(true);
    updateCellSize();
}

TerminalRendererView::~TerminalRendererView() = default;

// ---- The window system ----

// For Orva's own windows, before the application object is made (see the
// header); the one place the view touches the environment.
void TerminalRendererView::prepareWindowSystem()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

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
    m_mouseSelection.keepAfterOutput();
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
    m_frameAskedNs = now;
    drawFrameNow(*w);
}

// The echo's frame, drawn before this returns: no timer and no event queued
// for a later turn of the main loop stand between the output and its frame.
//
// What Qt documents for a window to draw is QWindow::requestUpdate() (what
// update() comes to): it posts QEvent::UpdateRequest for the platform to
// deliver at its next frame time, which where the platform gives no frame
// timing of its own (offscreen, an X server without a compositor) is a timer
// of 5 ms. This sends that event to the window instead, as the timer would,
// and relies on what QQuickWindow does with a sent one in Qt 6.4: it hands
// it to its render loop at once, and both the basic loop and the threaded
// loop (software or OpenGL, offscreen or xcb) polish the items and
// synchronize the scene graph within the call, so that this item's
// updatePaintNode(), and with it frameStarted(), has run when sendEvent()
// returns (the basic loop renders and swaps in the call too, the threaded
// one on its render thread right after). Qt does not promise that, so it is
// checked: a send that drew no frame leaves the frame to the posted request
// update() made, and once sentRequestMissesAllowed sends in a row drew none
// (a Qt that no longer draws a sent request), frames are asked for only by
// the posted request.
void TerminalRendererView::drawFrameNow(QQuickWindow& window)
{
    if (m_sentRequestMisses < sentRequestMissesAllowed) {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        if (m_frameAskedNs.load() == 0) {
            m_sentRequestMisses = 0;
            return;
        }
        ++m_sentRequestMisses;
    }
    window.requestUpdate();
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
    m_mouseSelection.keepAfterOutput();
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
    return m_scrollBar.canScroll();
}

double TerminalRendererView::scrollPosition() const
{
    return m_scrollBar.position();
}

double TerminalRendererView::knobProportion() const
{
    return m_scrollBar.knobProportion();
}

void TerminalRendererView::setDisplayLine(int yDisp)
{
    m_terminal.buffer().yDisp = std::clamp(yDisp, 0, m_scrollBar.lastDisplayLine());
    emit scrollChanged();
    update();
}

void TerminalRendererView::scrollTo(double position)
{
    setDisplayLine(m_scrollBar.lineAt(position));
}

void TerminalRendererView::pageUp()
{
    setDisplayLine(m_scrollBar.pageUpLine());
}

void TerminalRendererView::pageDown()
{
    setDisplayLine(m_scrollBar.pageDownLine());
}

void TerminalRendererView::scrollToBottom()
{
    setDisplayLine(m_terminal.buffer().yBase);
}

QRectF TerminalRendererView::scrollerRect() const
{
    return m_scrollBar.trackRect(size());
}

QRectF TerminalRendererView::scrollerKnobRect() const
{
    return m_scrollBar.knobRect(size());
}

void TerminalRendererView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollBar.canScroll()) {
        event->ignore();
        return;
    }
    const int step = m_scrollBar.wheelLines(event->pixelDelta(), event->angleDelta(), m_cellHeight);
    const int shown = m_terminal.buffer().yDisp;
    const int next = std::clamp(shown - step, 0, m_scrollBar.lastDisplayLine());
    if (next != shown)
        setDisplayLine(next);
    event->accept();
}

// ---- The mouse: selection, the scroll bar, the middle button's paste ----

void TerminalRendererView::mousePressEvent(QMouseEvent* event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const QPointF p = event->position();
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        // The X11 way: the middle button pastes the primary selection.
        if (m_copyPaste.hasPrimary())
            paste(m_copyPaste.primaryText());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!scrollerRect().contains(p)) {
        if (m_mouseSelection.press(p, event->timestamp(), cellSize()))
            update();
        return;
    }
    if (const std::optional<int> line = m_scrollBar.press(p, size()))
        setDisplayLine(*line);
}

void TerminalRendererView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (m_mouseSelection.dragging()) {
        if (const std::optional<int> line = m_mouseSelection.lineToShow(p, cellSize()))
            setDisplayLine(*line);
        if (m_mouseSelection.extend(p, cellSize()))
            update();
        event->accept();
        return;
    }
    if (!m_scrollBar.draggingKnob()) {
        event->ignore();
        return;
    }
    if (const std::optional<int> line = m_scrollBar.dragKnob(p, size()))
        setDisplayLine(*line);
    event->accept();
}

void TerminalRendererView::mouseReleaseEvent(QMouseEvent* event)
{
    m_scrollBar.release();
    // On X11 the selection is also the primary selection, which a middle
    // click pastes anywhere.
    if (event->button() == Qt::LeftButton && m_mouseSelection.release() && m_copyPaste.hasPrimary())
        m_copyPaste.setPrimary(selectedText());
    event->accept();
}

void TerminalRendererView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_mouseSelection.doubleClick(event->position(), cellSize()))
        update();
}

void TerminalRendererView::mouseUngrabEvent()
{
    // The press that began a drag has lost the mouse (a popup took it).
    m_scrollBar.release();
    m_mouseSelection.cancel();
}

// ---- Selection, copy and paste ----

QString TerminalRendererView::selectedText() const
{
    return m_mouseSelection.text();
}

void TerminalRendererView::clearSelection()
{
    if (m_mouseSelection.clear())
        update();
}

void TerminalRendererView::copySelection()
{
    m_copyPaste.copy(selectedText());
}

void TerminalRendererView::paste(const QString& text)
{
    const std::string bytes = TerminalCopyPaste::bytesForPaste(text, m_terminal.modes().bracketedPaste);
    if (bytes.empty())
        return;
    sendToDelegate(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void TerminalRendererView::setClipboard(TerminalClipboard* clipboard)
{
    m_copyPaste.setClipboard(clipboard);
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
        switch (TerminalCopyPaste::actionForKey(event->key(), event->modifiers(), TerminalCopyPaste::nativeKeyConvention)) {
        case ClipboardAction::copy:
            copySelection();
            event->accept();
            return;
        case ClipboardAction::paste:
            paste(m_copyPaste.clipboardText());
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
    // The screen image's changed rows (TerminalScreenNodes), then the scroll
    // bar's track and knob.
    const int rows = m_terminal.rows();
    const qreal ratio = w->effectiveDevicePixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    const std::vector<int>& changed = paintChangedRows(pixels, ratio);
    QSGNode* root = m_nodes.update(oldNode, *w, *m_screen, changed, rows, pixels, ratio);
    m_scrollBar.updateNodes(TerminalScreenNodes::scrollTrack(*root, rows), TerminalScreenNodes::scrollKnob(*root, rows),
                            size());
    return root;
}

void TerminalRendererView::preparePainter()
{
    m_painter->setCursorFilled(hasActiveFocus());
    m_painter->setSelection(m_mouseSelection.range());
}

const std::vector<int>& TerminalRendererView::paintChangedRows(QSize pixels, qreal devicePixelRatio)
{
    preparePainter();
    const std::vector<int>& changed =
        m_screen->paintChanges(m_terminal.buffer(), TerminalPalette{m_defaultForeground, m_defaultBackground}, pixels,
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
    m_scrollBar.paint(painter, size());
}

const QImage& TerminalRendererView::screenImage() const
{
    return m_screen->image();
}

QRect TerminalRendererView::screenRowPixels(int row) const
{
    return m_screen->rowPixels(row);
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
