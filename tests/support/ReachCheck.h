#pragma once

#include <QStringList>

class QQuickItem;

namespace orva::test {

// The controls under `scope` that a person cannot reach where `scope` lies
// (a screen or an overlay, as large as the window it stands for): a control
// (an item marked `keyboardControl`, a mouse area, a text field or editor
// that is shown and has a size) is in reach when, with every scroll area
// between it and the window scrolled as far as it goes to show it, all of it
// lies in the window, in `scope` and in every area that clips it, or, larger
// than such an area, fills it. One line per control out of reach: its names
// up the tree, and where it lies in the window at best.
QStringList controlsOutOfReach(QQuickItem* scope);

} // namespace orva::test
