#pragma once

// How big the window and the boxes laid over it are: the window opens at its
// preferred size where the screen has room and at the screen's free area
// where it has not, and may be made as small as the smallest window every
// screen is laid out for; a box of a fixed size (an overlay, the terminal)
// shrinks with the space it stands in and keeps its margins.

#include <QSize>

namespace orva::fit {

// The size the screens are drawn for.
inline constexpr QSize kPreferredWindow{1120, 880};
// The smallest window every screen is laid out for (its field, buttons and
// scroll areas all within reach).
inline constexpr QSize kSmallestWindow{1024, 640};
// What an overlay keeps clear of the window's edges once it has to shrink.
inline constexpr double kOverlayMargin = 40;

// The window's first size on a screen whose free area (without its panels)
// is `available`: the preferred size, each side cut to the free area. An
// empty `available` (no screen known) gives the preferred size.
QSize firstWindowSize(const QSize& available);
// The smallest size the window may be given on that screen: the smallest
// laid-out window, each side cut to the free area (a window never has to be
// larger than its screen).
QSize minimumWindowSize(const QSize& available);

// A length `preferred` long, in a space `space` long that it must stay
// `margin` clear of at both ends: the preferred length where it fits, else
// what the space leaves, never below zero.
double fittedLength(double preferred, double space, double margin);
// The same for an overlay, with the overlays' margin.
double overlayLength(double preferred, double space);

} // namespace orva::fit
