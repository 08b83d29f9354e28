#pragma once

// How big the window and the boxes laid over it are. The window opens at its
// preferred size where its screen's free area (the screen without its panels)
// has room for it and for the frame the window manager puts round it, and at
// what that area leaves where it has not, its frame centred in the area; it
// may be made as small as the smallest window every screen is laid out for.
// A box of a fixed size (an overlay, the terminal) shrinks with the space it
// stands in and keeps its margins.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWindow;

namespace orva::fit {

// The size the screens are drawn for.
inline constexpr QSize kPreferredWindow{1120, 880};
// The smallest window every screen is laid out for (its field, buttons and
// scroll areas all within reach).
inline constexpr QSize kSmallestWindow{1024, 640};
// What an overlay keeps clear of the window's edges once it has to shrink.
inline constexpr double kOverlayMargin = 40;

// The frame a window is taken to have until the window manager has framed
// it: Qt learns the frame only once the window is mapped, after its first
// size has been chosen. A title bar as tall as the tallest common one (GNOME's
// on X11, 37) and thin borders, so that the window opens fitted under most
// window managers; once the real frame is known the window is fitted again if
// it does not fit.
inline constexpr QMargins kFrameAllowance{4, 38, 4, 4};
// Under Wayland a window is told neither where it stands nor where the panels
// are (its screen's free area is the whole screen), and Qt's frame margins
// count only a title bar Qt draws itself (3, 30, 3, 3 under Weston), none
// where the compositor draws it (KWin). So the window leaves room for a title
// bar (kFrameAllowance, or what Qt draws where that is more) and for a panel:
// Weston's and GNOME's are 32 high, Plasma's 44; 48 leaves room for each.
inline constexpr int kPanelAllowance = 48;

// What must stay clear round the window within its screen under Wayland, from
// the frame margins Qt reports there: the frame allowance, or the frame Qt
// draws where it is larger, and below it a panel's allowance.
QMargins waylandClearance(const QMargins& reportedFrame);

// The window's first geometry (its own area, without the frame) on a screen
// whose free area is `area`, with `frame` round it: the preferred size, each
// side cut to what the area leaves beside the frame; the frame centred in the
// area, and where even the frame does not fit, its top left corner at the
// area's. An empty `area` (no screen known) gives the preferred size.
QRect firstWindowGeometry(const QRect& area, const QMargins& frame);
// The smallest size the window may be given there: the smallest laid-out
// window, each side cut to what the area leaves beside the frame (a window
// never has to be larger than its screen).
QSize minimumWindowSize(const QSize& area, const QMargins& frame);
// Whether the window at `window` with `frame` round it lies within `area`
// (an empty area: no screen known, it fits).
bool frameFits(const QRect& window, const QMargins& frame, const QRect& area);
// The same where the window does not know where it stands (Wayland): whether
// its size with the frame is within the area's.
bool frameSizeFits(const QSize& window, const QMargins& frame, const QSize& area);

// Gives `window`, before it is first shown, its first size (and, where the
// window system lets a window place itself, its position) on its screen with
// the frame allowance counted, and keeps it fitted: once the window manager
// has framed it (its first exposure, or the first move or resize after which
// the frame is known) the window is fitted once more with the real frame if
// it does not fit; moved to another screen, its smallest size follows that
// screen, and a window larger than that screen's free area is cut to it. The
// person's own moves and resizes are left alone. Each step writes a log line.
void fitToScreen(QWindow& window);

// A length `preferred` long, in a space `space` long that it must stay
// `margin` clear of at both ends: the preferred length where it fits, else
// what the space leaves, never below zero.
double fittedLength(double preferred, double space, double margin);
// The same for an overlay, with the overlays' margin.
double overlayLength(double preferred, double space);

} // namespace orva::fit
