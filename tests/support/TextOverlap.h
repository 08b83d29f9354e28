#pragma once

#include <QStringList>

class QQuickItem;

namespace orva::test {

// The texts under `scope` that a person sees printed over one another in its
// window. Every Text that is shown (visible, its text not blank, drawn at
// some opacity in a colour that is not clear) takes the rectangle its glyphs
// are laid out in (its painted size, no wider than the item where it is
// elided, placed by its alignment and padding), cut by `scope`, the window
// and every area that clips it; of that, what an opaque fill drawn after it
// covers is hidden (a Rectangle or SmoothRect of an opaque colour at full
// opacity, its rounded corners left out). Two texts whose seen parts meet by
// more than rounding, neither lying inside the other, make one line: both
// texts, their names up the tree, and where they meet in the window. Empty
// when no two meet.
QStringList overlappingTexts(QQuickItem* scope);

} // namespace orva::test
