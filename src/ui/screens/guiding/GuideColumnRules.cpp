/*
 * Implements the guide column's scroll rules as free functions in orva::guiding and exposes them
 * unchanged through the GuideColumnRules singleton. foldOf compares the content's top and bottom
 * with the view's edges. verdictOffset and keyboardOffset both go through revealTogether, which
 * asks revealOffset to show one span covering two ranges when that span fits, and the first range
 * alone when it does not. Nothing keeps state, so the calls can come in any order.
 */
#include "ui/screens/guiding/GuideColumnRules.h"

#include "ui/components/ScrollOffsets.h"

#include <algorithm>

namespace orva {

namespace guiding {

namespace {
// Overhangs of half a pixel or less count as nothing hidden: contentY 100.4 over originY 100 gives
// 0.4, so hiddenAbove stays false.
constexpr double kTolerance = 0.5;

// [firstTop, firstBottom] and [secondTop, secondBottom] in view together
// where they fit, else the first alone.
double revealTogether(double contentY, double viewHeight, double contentHeight, double firstTop, double firstBottom,
                      double secondTop, double secondBottom, double margin)
{
    // The joint span runs from the higher top to the lower bottom, whichever range comes first in
    // the content, so any gap between the two ranges counts toward its height.
    const double top = std::min(firstTop, secondTop);
    const double bottom = std::max(firstBottom, secondBottom);
    // It fits only with the margin clear at both ends: a view of 600 with margin 16 leaves 568, so
    // a span from 300 to 880 (580) falls back to the first range alone.
    if (bottom - top <= viewHeight - 2 * margin)
        return revealOffset(contentY, viewHeight, top, bottom, contentHeight, margin);
    return revealOffset(contentY, viewHeight, firstTop, firstBottom, contentHeight, margin);
}
} // namespace

Fold foldOf(double contentY, double originY, double viewHeight, double contentHeight)
{
    Fold fold;
    // The content starts at originY, not at zero, so the distance scrolled past its top is
    // contentY - originY.
    fold.hiddenAbove = contentY - originY > kTolerance;
    // The content ends at originY + contentHeight and the view at contentY + viewHeight: with
    // origin 0, content 1000 and view 400, contentY 590 leaves 10 hidden below, and 600 leaves 0.
    fold.hiddenBelow = (originY + contentHeight) - (contentY + viewHeight) > kTolerance;
    return fold;
}

double verdictOffset(double contentY, double viewHeight, double contentHeight, double resultTop, double resultBottom,
                     double rowTop, double rowBottom, double margin)
{
    return revealTogether(contentY, viewHeight, contentHeight, resultTop, resultBottom, rowTop, rowBottom, margin);
}

double keyboardOffset(double contentY, double viewHeight, double contentHeight, double buttonTop, double buttonBottom,
                      double lineTop, double lineBottom, double margin)
{
    // A line whose bottom is not below its top counts as no line, so only the button is revealed;
    // passed on, an empty range such as 0..0 would still stretch the joint span toward its
    // position.
    if (lineBottom <= lineTop)
        return revealOffset(contentY, viewHeight, buttonTop, buttonBottom, contentHeight, margin);
    return revealTogether(contentY, viewHeight, contentHeight, buttonTop, buttonBottom, lineTop, lineBottom, margin);
}

} // namespace guiding

// These methods only forward to the guiding functions, so QML and C++ share one rule for each
// decision.
bool GuideColumnRules::hidesAbove(double contentY, double originY, double viewHeight, double contentHeight) const
{
    return guiding::foldOf(contentY, originY, viewHeight, contentHeight).hiddenAbove;
}

bool GuideColumnRules::hidesBelow(double contentY, double originY, double viewHeight, double contentHeight) const
{
    return guiding::foldOf(contentY, originY, viewHeight, contentHeight).hiddenBelow;
}

double GuideColumnRules::verdictOffset(double contentY, double viewHeight, double contentHeight, double resultTop,
                                       double resultBottom, double rowTop, double rowBottom, double margin) const
{
    return guiding::verdictOffset(contentY, viewHeight, contentHeight, resultTop, resultBottom, rowTop, rowBottom,
                                  margin);
}

double GuideColumnRules::keyboardOffset(double contentY, double viewHeight, double contentHeight, double buttonTop,
                                        double buttonBottom, double lineTop, double lineBottom, double margin) const
{
    return guiding::keyboardOffset(contentY, viewHeight, contentHeight, buttonTop, buttonBottom, lineTop, lineBottom,
                                   margin);
}

} // namespace orva
