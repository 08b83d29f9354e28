#pragma once

// What the view's tests share: a delegate that keeps what the view sends, a
// clipboard kept in the test, a view with the mouse and keys sent to it, a
// view in a shown window whose frames are counted, and a comparison of two
// images pixel by pixel.

#include "BenchmarkScreens.h"
#include "terminal/TerminalRendererView.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTest>

#include <map>
#include <span>
#include <utility>
#include <vector>

namespace orva::testing {

struct CapturingDelegate : TerminalDelegate {
    std::vector<QByteArray> sent;
    std::vector<std::pair<int, int>> sizes;
    void send(std::span<const std::uint8_t> data) override
    {
        sent.emplace_back(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    }
    void sizeChanged(int cols, int rows) override { sizes.emplace_back(cols, rows); }
};

// A clipboard with a primary selection, as X11 has, kept in the test.
struct FakeClipboard : TerminalClipboard {
    std::map<QClipboard::Mode, QString> texts;
    bool primary = true;
    bool hasPrimary() const override { return primary; }
    QString text(QClipboard::Mode mode) const override
    {
        const auto it = texts.find(mode);
        return it == texts.end() ? QString() : it->second;
    }
    void setText(const QString& text, QClipboard::Mode mode) override { texts[mode] = text; }
};

// An 80 x 24 view with its delegate and a fake clipboard, sized for its grid,
// and the keys and mouse events a person sends it.
class MouseOnView : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.terminal().setDelegate(&delegate);
        view.setClipboard(&clipboard);
        sizeViewToGrid(view, 80, 24);
    }

    void feedAll(const std::string& text) { feedWhole(view, text); }

    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&view, &event);
    }

    // A mouse event at a point of the item, `later` milliseconds after the
    // last one.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton, quint64 later = 10)
    {
        time += later;
        const bool release = type == QEvent::MouseButtonRelease;
        const bool move = type == QEvent::MouseMove;
        QMouseEvent event(type, at, at, at, move ? Qt::NoButton : button, release ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&view, &event);
    }
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, 1000);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // Clicks at one place in quick succession.
    void clicks(QPointF at, int count)
    {
        for (int i = 0; i < count; ++i) {
            mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, i == 0 ? 1000 : 20);
            mouse(QEvent::MouseButtonRelease, at);
        }
    }

    // The place between cells left of column `col`, and the middle of a cell.
    QPointF boundary(int col, int row) const
    {
        return QPointF(view.cellWidth() * (col + 0.1), view.cellHeight() * (row + 0.5));
    }
    QPointF cell(int col, int row) const
    {
        return QPointF(view.cellWidth() * (col + 0.5), view.cellHeight() * (row + 0.5));
    }
    // The bottom row of pixels of the cell, where none of the glyphs here
    // draws.
    QColor cellBackground(const QImage& image, int col, int row) const
    {
        return image.pixelColor(static_cast<int>(view.cellWidth() * col) + 1,
                                static_cast<int>(view.cellHeight() * (row + 1)) - 1);
    }

    TerminalRendererView view{80, 24};
    CapturingDelegate delegate;
    FakeClipboard clipboard;
    quint64 time = 0;
};

// A 40 x 10 view filling a shown window of `Window`, which has drawn its
// first frame; the window's frames are counted.
template <typename Window = QQuickWindow>
class ShownView : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 300);
        view = new TerminalRendererView(40, 10, window.contentItem());
        view->setSize(QSizeF(500, 300));
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; }, Qt::DirectConnection);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frames > 0; }, test::kWaitDeadlineMs));
    }

    Window window;
    TerminalRendererView* view = nullptr;
    int frames = 0;
};

// Compares the pixels of `area` of two images of one size.
inline void expectSame(const QImage& drawn, const QImage& reference, QRect area, const char* when)
{
    SCOPED_TRACE(when);
    ASSERT_EQ(drawn.size(), reference.size());
    ASSERT_TRUE(drawn.rect().contains(area));
    int differing = 0;
    QPoint first(-1, -1);
    QRgb drawnPixel = 0;
    QRgb referencePixel = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a[x] != b[x] && differing++ == 0) {
                first = QPoint(x, y);
                drawnPixel = a[x];
                referencePixel = b[x];
            }
        }
    }
    EXPECT_EQ(differing, 0) << "first differing pixel at " << first.x() << "," << first.y() << ": drawn " << std::hex
                            << drawnPixel << ", reference " << referencePixel;
}

} // namespace orva::testing
