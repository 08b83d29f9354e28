#pragma once

#include <QList>
#include <QString>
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

// The controls under `scope` that the keyboard never reached: `reached` are
// the items that had the keyboard, one after another, as Tab went round. A
// control here is what a person can use: an item marked `keyboardControl`,
// a text field or editor, or a mouse area that reacts to a click (not one
// that only drags or scrolls, nor a modal overlay's backdrop, nor the area
// of a marked control, which is part of it), shown and enabled. It counts as
// reached when a reached item is it or lies inside it (a field's editor). One line per control missed: its names up the tree.
QStringList controlsMissedByTab(QQuickItem* scope, const QList<QQuickItem*>& reached);

// An item for a report: its type and its names up the tree.
QString describeItem(const QQuickItem* item);

} // namespace orva::test
