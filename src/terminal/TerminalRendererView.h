#pragma once

// The drawn terminal: a Qt Quick item that owns one emulator, paces the
// drawing of its output, sizes the grid to the item, turns keys and
// input-method text into bytes for the emulator's delegate, and draws its
// frames. Beside it, each in a type of its own: the painter and the screen
// image it keeps (TerminalPainter, TerminalScreenImage), the scene-graph
// nodes a frame shows (TerminalScreenNodes), the scroll bar
// (TerminalScrollBar), the mouse selection (TerminalMouseSelection), and copy
// and paste (TerminalCopyPaste); the item hands them its events. It knows
// nothing of processes.

#include "terminal/TerminalCopyPaste.h"
#include "terminal/TerminalMouseSelection.h"
#include "terminal/TerminalScreenNodes.h"
#include "terminal/TerminalScrollBar.h"
#include "terminal/core/Terminal.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickWindow>
#include <QQuickPaintedItem>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QPainter;

namespace orva {

class TerminalPainter;
class TerminalScreenImage;

// A range in the composed text: location (-1 = none) and length.
struct TextRange {
    int location = -1;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};

class TerminalRendererView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(int cols READ cols NOTIFY gridSizeChanged)
    Q_PROPERTY(int rows READ rows NOTIFY gridSizeChanged)
    Q_PROPERTY(double scrollPosition READ scrollPosition NOTIFY scrollChanged)
    Q_PROPERTY(double knobProportion READ knobProportion NOTIFY scrollChanged)
    Q_PROPERTY(bool canScroll READ canScroll NOTIFY scrollChanged)

public:
    // Called before the application object is made. On X11 a frame's pixels
    // then go to the server over the socket rather than through a shared
    // memory image, which Qt checks with a round trip to the server before
    // every flush: a typed key's echo shows sooner, and floods keep their
    // frames short (docs/performance.md). What the person set in
    // QT_XCB_NO_MITSHM stands.
    static void prepareWindowSystem();
    static constexpr int defaultCols = 80;
    static constexpr int defaultRows = 24;
    static constexpr int scrollbackLines = 10000;
    static constexpr qreal scrollerWidth = TerminalScrollBar::width;
    // The natural width never goes below the terminal panel's width.
    static constexpr qreal minimumNaturalWidth = 700;

    explicit TerminalRendererView(QQuickItem* parent = nullptr);
    TerminalRendererView(int cols, int rows, QQuickItem* parent = nullptr);
    ~TerminalRendererView() override;

    Terminal& terminal() { return m_terminal; }
    const Terminal& terminal() const { return m_terminal; }
    int cols() const { return m_terminal.cols(); }
    int rows() const { return m_terminal.rows(); }

    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor defaultForeground() const { return m_defaultForeground; }
    void setDefaultForeground(const QColor& color) { m_defaultForeground = color; }
    QColor defaultBackground() const { return m_defaultBackground; }
    void setDefaultBackground(const QColor& color) { m_defaultBackground = color; }
    qreal cellWidth() const { return m_cellWidth; }
    qreal cellHeight() const { return m_cellHeight; }

    // Output from the child, on the main thread. It is fed to the emulator in
    // turns of the main loop of at most about feedBudgetMs each, in order;
    // what one turn leaves waits for the next. Nothing is dropped. Output that
    // arrives with nothing waiting and is fed whole in its turn (an echo of a
    // key, a prompt) is drawn in a frame made at once, within this call,
    // rather than at the window's next scheduled update, unless this item was
    // drawn less than a refresh interval ago (drawFrameNow()).
    void feedBytes(std::span<const std::uint8_t> bytes);
    static constexpr qint64 feedBudgetMs = 4;
    static constexpr std::size_t feedSliceBytes = 256;
    static constexpr std::size_t minimumSliceBytes = 8;
    static constexpr std::size_t firstBurstSliceBytes = 64;
    // Output received and not yet fed.
    std::size_t pendingOutput() const { return m_pendingOutput.size() - m_pendingOffset; }
    void feedText(std::string_view text);
    void resize(int cols, int rows);

    // Scroll-back.
    bool canScroll() const;
    double scrollPosition() const;
    double knobProportion() const;
    Q_INVOKABLE void scrollTo(double position);
    Q_INVOKABLE void pageUp();
    Q_INVOKABLE void pageDown();
    Q_INVOKABLE void scrollToBottom();
    QRectF scrollerRect() const;
    QRectF scrollerKnobRect() const;

    // Fits the grid to the item's size.
    void resizeToFit();

    // The bytes a key press sends, or nothing: the editing keys, the arrows,
    // Ctrl with a letter or one of [ \ ] ^ _, and printable text.
    static QByteArray bytesForKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    // The person's selection (TerminalMouseSelection): a drag selects cells,
    // a double click a word, a triple click a line.
    bool hasSelection() const { return !m_mouseSelection.isEmpty(); }
    QString selectedText() const;
    void clearSelection();
    // Puts the selected text on the clipboard; nothing when none is selected.
    void copySelection();
    // Sends text to the program as the person's own input, on the road the
    // keys take: bracketed when the program asked for it
    // (TerminalCopyPaste::bytesForPaste()).
    void paste(const QString& text);
    // The clipboard the item uses: the system's unless given another (not
    // owned; none puts the system's back).
    void setClipboard(TerminalClipboard* clipboard);

    // Input-method composition state.
    QString markedText() const { return m_markedText; }
    bool hasMarkedText() const { return !m_markedText.isEmpty(); }
    TextRange markedRange() const { return m_markedRange; }
    TextRange selectedRange() const { return m_selectedRange; }
    void setMarkedText(const QString& text, TextRange selected);
    void unmarkText();
    // Committed text: ends any composition and sends the UTF-8 bytes.
    void insertText(const QString& text);
    // The cursor cell, where an input method puts its candidate window: both
    // columns of a wide character the cursor stands on.
    QRectF cursorCellRect() const;

    // Draws the whole view (what paint() does), for any painter: the grid
    // by the painter, then the scroll bar.
    void render(QPainter& painter);
    // Glyph tiles and ink rectangles the last repaint made: 0 once every
    // glyph of the screen is known (for tests and benchmarks).
    int glyphTilesMadeInLastRepaint() const;
    QImage renderImage();

    // Brings the painter's screen image (pixels, at the window's device pixel
    // ratio) up to date, as a frame does: the rows whose pixels changed.
    const std::vector<int>& paintChangedRows(QSize pixels, qreal devicePixelRatio);
    // The screen image a frame shows, by rows, and one row's pixels in it.
    const QImage& screenImage() const;
    QRect screenRowPixels(int row) const;

    void paint(QPainter* painter) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void gridSizeChanged();
    void scrollChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

    // Runs after a size change: fits the grid. Subclasses add to it.
    virtual void layoutGrid();

    // All received output has been fed. Subclasses add to it.
    virtual void outputDrained() {}
    // The program asked to be told when the terminal gets and loses the
    // keyboard (1004): these bytes go to it.
    virtual void reportFocus(std::span<const std::uint8_t> report) { sendToDelegate(report); }

    // Hands bytes to the emulator's delegate, if it has one.
    void sendToDelegate(std::span<const std::uint8_t> bytes);

private:
    void updateCellSize();
    void updateImplicitSize();
    QSizeF cellSize() const { return QSizeF(m_cellWidth, m_cellHeight); }
    // Shows the buffer from line yDisp (clamped to the scroll-back).
    void setDisplayLine(int yDisp);
    // Brings the painter's cursor and selection up to date before a repaint.
    void preparePainter();
    // A frame begins: what pacing keeps of it.
    void frameStarted();

    Terminal m_terminal;
    QFont m_font;
    QColor m_defaultForeground;
    QColor m_defaultBackground;
    // The painter's cell size.
    qreal m_cellWidth = 0;
    qreal m_cellHeight = 0;
    std::unique_ptr<TerminalPainter> m_painter;
    std::unique_ptr<TerminalScreenImage> m_screen;
    TerminalScreenNodes m_nodes;
    TerminalScrollBar m_scrollBar{m_terminal};
    TerminalMouseSelection m_mouseSelection{m_terminal};
    TerminalCopyPaste m_copyPaste;

    std::vector<std::uint8_t> m_pendingOutput;
    std::size_t m_pendingOffset = 0;
    // The size of the next slice fed, between minimumSliceBytes and
    // feedSliceBytes, after what the last ones cost.
    std::size_t m_sliceBytes = feedSliceBytes;
    bool m_feedScheduled = false;
    bool m_feeding = false;
    // Within outputDrained(), where the process may hand over what it held.
    bool m_handingOver = false;
    // `arrived`: called for output that has just come, not for a backlog.
    void feedPendingOutput(bool arrived);
    // Has the window draw a frame now, at most once per refresh interval.
    void drawOutputNow();
    // The window draws a frame within this call (see the .cpp for what of
    // Qt that relies on), or, where Qt does not, at its next update.
    void drawFrameNow(QQuickWindow& window);
    // Sent update requests in a row that drew no frame; at
    // sentRequestMissesAllowed the posted request takes over for good.
    int m_sentRequestMisses = 0;
    static constexpr int sentRequestMissesAllowed = 3;
    // Marks the item for redraw after output, once the window's frame in
    // flight (if any) is swapped.
    void updateForOutput();
    // Follows the frames of the window the item is in.
    void watchWindowFrames();
    QPointer<QQuickWindow> m_watchedWindow;
    QMetaObject::Connection m_swapConnection;
    // When the window last swapped a frame (seen on the main thread), in
    // nanoseconds of the steady clock.
    qint64 m_lastSwapNs = 0;
    bool m_frameWanted = false;
    // When paint() last ran, in nanoseconds of the steady clock (written on
    // the render thread while the main thread waits for it).
    std::atomic<qint64> m_lastPaintNs{0};
    // When a frame was asked for and not drawn yet; 0 when none is (cleared
    // by paint(), with the main thread waiting).
    std::atomic<qint64> m_frameAskedNs{0};

    QString m_markedText;
    TextRange m_markedRange;
    TextRange m_selectedRange{0, 0};
};

} // namespace orva
