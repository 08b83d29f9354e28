#include "ui/components/WindowFit.h"

#include <algorithm>

namespace orva::fit {

namespace {
QSize boundedBy(const QSize& wanted, const QSize& available)
{
    if (available.isEmpty())
        return wanted;
    return wanted.boundedTo(available);
}
} // namespace

QSize firstWindowSize(const QSize& available)
{
    return boundedBy(kPreferredWindow, available);
}

QSize minimumWindowSize(const QSize& available)
{
    return boundedBy(kSmallestWindow, available);
}

double fittedLength(double preferred, double space, double margin)
{
    return std::max(0.0, std::min(preferred, space - 2 * margin));
}

double overlayLength(double preferred, double space)
{
    return fittedLength(preferred, space, kOverlayMargin);
}

} // namespace orva::fit
