// A real window fitted to its screen by fitToScreen on Qt's offscreen
// platform with two screens side by side (1280x800, and 1024x600 right of
// it) and a window frame of 2 px (TwoScreens.json): its first size and
// place, a window the frame pushes out of the screen fitted again once the
// frame is known, the person's own resizes left alone, and a move to the
// smaller screen.
#include "support/Waiting.h"
#include "ui/components/WindowFit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace orva::test {
namespace {

class WindowFitOnScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == QLatin1String("wide"))
                wide_ = screen;
            else if (screen->name() == QLatin1String("small"))
                small_ = screen;
        }
        ASSERT_TRUE(wide_ && small_) << "the offscreen platform was not given TwoScreens.json";
        window_ = std::make_unique<QRasterWindow>();
        window_->setScreen(wide_);
    }

    // Shown, its frame known, and what its being framed set going done.
    bool showFramed()
    {
        window_->show();
        const bool framed = waitUntil([&] { return window_->isExposed() && !window_->frameMargins().isNull(); });
        QCoreApplication::sendPostedEvents();
        return framed;
    }

    QRect frameOf() const { return window_->geometry().marginsAdded(window_->frameMargins()); }

    QScreen* wide_ = nullptr;
    QScreen* small_ = nullptr;
    std::unique_ptr<QRasterWindow> window_;
};

TEST_F(WindowFitOnScreensTest, ItOpensCentredWithRoomForAFrameAndKeepsAFrameThatFits)
{
    fit::fitToScreen(*window_);
    const QRect expected = fit::firstWindowGeometry(wide_->availableGeometry(), fit::kFrameAllowance);
    EXPECT_EQ(window_->size(), expected.size());
    EXPECT_EQ(window_->minimumSize(), fit::minimumWindowSize(wide_->availableGeometry().size(), fit::kFrameAllowance));
    ASSERT_TRUE(showFramed());
    // The 2 px frame is smaller than the allowance: it stands where the
    // frame allowance was centred, not fitted again.
    EXPECT_EQ(window_->size(), expected.size());
    EXPECT_EQ(frameOf().topLeft(), expected.topLeft() - QPoint(fit::kFrameAllowance.left(), fit::kFrameAllowance.top()));
    EXPECT_TRUE(wide_->availableGeometry().contains(frameOf()));
}

TEST_F(WindowFitOnScreensTest, AWindowItsFrameWouldPushOffTheScreenIsFittedAgainOnce)
{
    fit::fitToScreen(*window_);
    // As large as the screen before the frame is known: with the frame it
    // would stick out.
    window_->setGeometry(wide_->geometry());
    ASSERT_TRUE(showFramed());
    const QMargins frame = window_->frameMargins();
    EXPECT_TRUE(waitUntil([&] { return wide_->availableGeometry().contains(frameOf()); }))
        << "the frame stays outside the screen";
    EXPECT_EQ(window_->geometry(), fit::firstWindowGeometry(wide_->availableGeometry(), frame));

    // Once: the person may then make it as large as they like.
    window_->resize(wide_->size());
    ASSERT_TRUE(waitUntil([&] { return window_->size() == wide_->size(); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->size(), wide_->size()) << "the person's own resize was undone";
}

TEST_F(WindowFitOnScreensTest, OnASmallerScreenItFitsThatScreensFreeArea)
{
    fit::fitToScreen(*window_);
    ASSERT_TRUE(showFramed());
    ASSERT_GT(window_->height() + 4, small_->availableGeometry().height()) << "it would fit the small screen anyway";
    window_->setPosition(small_->geometry().topLeft() + QPoint(2, 2));
    ASSERT_TRUE(waitUntil([&] { return window_->screen() == small_; })) << "the window did not move to the small screen";
    const QSize room = small_->availableGeometry().size().shrunkBy(window_->frameMargins());
    EXPECT_TRUE(waitUntil([&] {
        return window_->width() <= room.width() && window_->height() <= room.height();
    })) << "it stays " << window_->width() << "x" << window_->height() << " on a screen that leaves "
        << room.width() << "x" << room.height();
    EXPECT_EQ(window_->minimumSize(), fit::kSmallestWindow.boundedTo(room));
    // Cut only as far as the screen needs.
    EXPECT_EQ(window_->height(), room.height());
    EXPECT_EQ(window_->width(), std::min(room.width(), fit::firstWindowGeometry(wide_->availableGeometry(), fit::kFrameAllowance).width()));
}

} // namespace
} // namespace orva::test
