/*
 * Gives QML one object for view rules. Text cutting, scroll offsets, fitted lengths, contrast and
 * key handling are passed straight to free functions, while keyboard traversal is done here over
 * the items of a scope's tree. An item counts as a keyboard control when its keyboardControl
 * property is true and it and every item above it, up to the scope, are visible and enabled. The
 * control list is rebuilt in tree order on each call. nextControl and moveKeyboard step through
 * that list with wrap-around, and controlHolding and isWithin tell which control or scope holds an
 * item.
 */
#include "ui/components/ViewRules.h"

#include "ui/components/ContrastRatio.h"
#include "ui/components/DisplayCut.h"
#include "ui/components/KeyRoles.h"
#include "ui/components/ScrollOffsets.h"
#include "ui/components/WindowFit.h"

#include <QList>
#include <QVariant>

namespace orva {

QString ViewRules::oneLine(const QString& text) const
{
    return cutForDisplay(text, kOneLineChars, 0).text;
}

QString ViewRules::title(const QString& text) const
{
    return displayText(text, kTitleChars, kTitleLines);
}

QString ViewRules::paragraph(const QString& text) const
{
    return displayText(text, kParagraphChars, kParagraphLines);
}

double ViewRules::revealOffset(double contentY, double viewHeight, double top, double bottom, double contentHeight,
                               double margin) const
{
    return orva::revealOffset(contentY, viewHeight, top, bottom, contentHeight, margin);
}

double ViewRules::lineAlignedOffset(double desired, double lineHeight, double contentHeight, double viewHeight,
                                    double cursorTop, double cursorBottom) const
{
    return orva::lineAlignedOffset(desired, lineHeight, contentHeight, viewHeight, cursorTop, cursorBottom);
}

double ViewRules::wholeLinesHeight(double space, double lineHeight) const
{
    return orva::wholeLinesHeight(space, lineHeight);
}

double ViewRules::fittedLength(double preferred, double space, double margin) const
{
    return fit::fittedLength(preferred, space, margin);
}

double ViewRules::overlayLength(double preferred, double space) const
{
    return fit::overlayLength(preferred, space);
}

double ViewRules::contrastRatio(const QColor& foreground, const QColor& background) const
{
    return orva::contrastRatio(foreground, background);
}

bool ViewRules::isDismissKey(int key, int modifiers) const
{
    return orva::isDismissKey(key, modifiers);
}

bool ViewRules::isPressKey(int key, int modifiers) const
{
    return orva::isPressKey(key, modifiers);
}

int ViewRules::tabStep(int key, int modifiers, bool takesTab) const
{
    return orva::tabStep(key, modifiers, takesTab);
}

namespace {
void collectControls(QQuickItem* item, QList<QQuickItem*>& out)
{
    // A hidden or disabled item removes its whole subtree from traversal.
    if (!item->isVisible() || !item->isEnabled())
        return;
    // A control's own children are still searched, so nested controls follow their parent in the
    // list.
    if (item->property("keyboardControl").toBool())
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collectControls(child, out);
}
// The controls of `scope` (not the scope itself), in tree order.
QList<QQuickItem*> controlsOf(QQuickItem* scope)
{
    QList<QQuickItem*> controls;
    for (QQuickItem* child : scope->childItems())
        collectControls(child, controls);
    return controls;
}
} // namespace

QQuickItem* ViewRules::nextControl(QQuickItem* scope, QQuickItem* from, bool forward) const
{
    if (!scope)
        return nullptr;
    const QList<QQuickItem*> controls = controlsOf(scope);
    if (controls.isEmpty())
        return nullptr;
    qsizetype at = -1;
    // Walking up from `from` finds the innermost listed control that holds it and stops at the
    // scope. A null item, or one outside every control, leaves the index at -1.
    for (QQuickItem* item = from; item && item != scope && at < 0; item = item->parentItem())
        at = controls.indexOf(item);
    // With no current control, forward starts at the first control and backward at the last.
    if (at < 0)
        return forward ? controls.first() : controls.last();
    const qsizetype n = controls.size();
    // Adding n - 1 instead of subtracting 1 keeps the index non-negative. With 3 controls, forward
    // from 2 gives 0 and backward from 0 gives 2.
    return controls[(at + (forward ? 1 : n - 1)) % n];
}

bool ViewRules::moveKeyboard(QQuickItem* scope, QQuickItem* from, bool forward) const
{
    QQuickItem* next = nextControl(scope, from, forward);
    if (next)
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The result tells whether a control was found to focus.
    return next != nullptr;
}

QQuickItem* ViewRules::controlHolding(QQuickItem* scope, QQuickItem* item) const
{
    // An item outside the scope yields null before the control list is built.
    if (!scope || !isWithin(item, scope))
        return nullptr;
    const QList<QQuickItem*> controls = controlsOf(scope);
    // The nearest control at or above the item wins; the scope itself never counts.
    for (QQuickItem* at = item; at && at != scope; at = at->parentItem()) {
        if (controls.contains(at))
            return at;
    }
    return nullptr;
}

bool ViewRules::isWithin(QQuickItem* item, QQuickItem* scope) const
{
    if (!scope)
        return false;
    // The item itself counts, so isWithin(scope, scope) is true, while a null item is never
    // within.
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (at == scope)
            return true;
    }
    return false;
}

} // namespace orva
