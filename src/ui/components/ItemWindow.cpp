/*
 * Works out which item indices of a fixed-stride list meet a viewport's seen area, and shows them
 * as the rows of a list model whose one role gives each row's index in the whole list. Every
 * setter stores its value, emits layoutChanged and calls refresh, and the viewport and list
 * setters first call watch. watch follows the viewport's and the list's geometry signals and the
 * viewport window's afterAnimating. refresh adds the items in sight at once and leaves the margin
 * to frame(), which runs before each frame. moveTo turns each new range into row removals and
 * insertions at the edges, and it sets madeSinceFrame_, which frame() reads.
 */
#include "ui/components/ItemWindow.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace orva {

// Example: total 100, stride 50, extent 40, span 120 to 300, margin 0. firstAt = floor((120 - 40)
// / 50) + 1 = 2, because item 1 ends at 90 and item 2 ends at 140. endAt = ceil(300 / 50) = 6,
// because item 5 starts at 250 and item 6 at 300. The result is {2, 4}.
IndexRange itemsInSpan(int total, double stride, double extent, double seenStart, double seenEnd, double margin)
{
    // A NaN stride fails the `stride > 0` test, so it gives an empty range just as zero does.
    if (total <= 0 || !(stride > 0) || !std::isfinite(seenStart) || !std::isfinite(seenEnd))
        return {};
    const double low = seenStart - std::max(0.0, margin);
    const double high = seenEnd + std::max(0.0, margin);
    if (!(high > low))
        return {};
    const double length = extent > 0 ? extent : stride;
    // The first item that ends after `low`, and the one after the last that
    // starts before `high`.
    const double firstAt = std::floor((low - length) / stride) + 1;
    const double endAt = std::ceil(high / stride);
    // Clamping before the cast keeps far-off positions within int. A span lying wholly before or
    // after the list clamps to first equal to end, which gives the empty range.
    const int first = static_cast<int>(std::clamp(firstAt, 0.0, static_cast<double>(total)));
    const int end = static_cast<int>(std::clamp(endAt, 0.0, static_cast<double>(total)));
    if (end <= first)
        return {};
    return {first, end - first};
}

ItemWindow::ItemWindow(QObject* parent)
    : QAbstractListModel(parent)
{
}

ItemWindow::~ItemWindow()
{
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
}

int ItemWindow::rowCount(const QModelIndex& parent) const
{
    // The list is flat: no row has children.
    return parent.isValid() ? 0 : range_.count;
}

QVariant ItemWindow::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= range_.count || role != ItemIndexRole)
        return {};
    // A row is an offset into the window, so row 0 is item range_.first.
    return range_.first + index.row();
}

QHash<int, QByteArray> ItemWindow::roleNames() const
{
    return {{ItemIndexRole, "itemIndex"}};
}

void ItemWindow::setTotal(int total)
{
    // A negative total clamps to zero, so on an empty list setTotal(-3) changes nothing.
    total = std::max(0, total);
    if (total == total_)
        return;
    total_ = total;
    emit layoutChanged();
    refresh();
}

void ItemWindow::setStride(double stride)
{
    if (stride == stride_)
        return;
    stride_ = stride;
    emit layoutChanged();
    refresh();
}

void ItemWindow::setExtent(double extent)
{
    if (extent == extent_)
        return;
    extent_ = extent;
    emit layoutChanged();
    refresh();
}

void ItemWindow::setOrientation(Qt::Orientation orientation)
{
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    emit layoutChanged();
    refresh();
}

void ItemWindow::setViewport(QQuickItem* item)
{
    if (item == viewport_)
        return;
    viewport_ = item;
    watch();
    emit layoutChanged();
    refresh();
}

void ItemWindow::setList(QQuickItem* item)
{
    if (item == list_)
        return;
    list_ = item;
    watch();
    emit layoutChanged();
    refresh();
}

void ItemWindow::setMargin(double margin)
{
    if (margin == margin_)
        return;
    margin_ = margin;
    emit layoutChanged();
    refresh();
}

void ItemWindow::watch()
{
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    // Signals are looked up by name, so one that the item's type lacks (a plain Item has no
    // contentX) is skipped.
    auto follow = [this](QObject* sender, const char* signal) {
        const int index = sender->metaObject()->indexOfSignal(signal);
        if (index < 0)
            return;
        const int slot = metaObject()->indexOfMethod("refresh()");
        connections_.append(QMetaObject::connect(sender, index, this, slot));
    };
    for (QQuickItem* item : {viewport_.data(), list_.data()}) {
        if (!item)
            continue;
        for (const char* signal : {"xChanged()", "yChanged()", "widthChanged()", "heightChanged()",
                                   "contentXChanged()", "contentYChanged()", "visibleChanged()"})
            follow(item, signal);
        // Calling watch again on windowChanged moves the afterAnimating connection to the
        // viewport's current window.
        connections_.append(connect(item, &QQuickItem::windowChanged, this, [this] { watch(); }));
    }
    // Anything else that moves the list (a section above it growing, an
    // entrance) shows in the next frame: look again before each one.
    QQuickWindow* window = viewport_ ? viewport_->window() : nullptr;
    if (window)
        connections_.append(connect(window, &QQuickWindow::afterAnimating, this, &ItemWindow::frame));
}

IndexRange ItemWindow::itemsMeeting(double margin) const
{
    if (!viewport_ || !list_ || total_ <= 0 || !(stride_ > 0))
        return {};
    // Mapping the viewport's bounds into the list's coordinates folds in scrolling and the list's
    // offset, since item 0 sits at the list's origin.
    const QRectF seen = viewport_->mapRectToItem(list_, QRectF(0, 0, viewport_->width(), viewport_->height()));
    const bool vertical = orientation_ == Qt::Vertical;
    return itemsInSpan(total_, stride_, extent(), vertical ? seen.top() : seen.left(),
                       vertical ? seen.bottom() : seen.right(), margin);
}

void ItemWindow::refresh()
{
    const IndexRange whole = itemsMeeting(margin_);
    QQuickWindow* window = viewport_ ? viewport_->window() : nullptr;
    if (!window) {
        moveTo(whole);
        return;
    }
    // What is held and still wanted stays, what is in sight is added; the
    // rest of the margin waits for the next frame.
    const IndexRange seen = itemsMeeting(0);
    // kept is the part of the current range that the whole wanted range still covers. Example:
    // current {10, 8} and whole {12, 10} give kept {12, 6}.
    const int keepFirst = std::max(range_.first, whole.first);
    const IndexRange kept {keepFirst, std::max(0, std::min(range_.end(), whole.end()) - keepFirst)};
    IndexRange next = kept;
    if (seen.count > 0) {
        // Ranges that merely touch also merge. Otherwise the union would have a gap, so only what
        // is in sight is taken.
        if (kept.count > 0 && kept.first <= seen.end() && seen.first <= kept.end()) {
            const int first = std::min(kept.first, seen.first);
            next = {first, std::max(kept.end(), seen.end()) - first};
        } else {
            next = seen;
        }
    }
    moveTo(next);
    // A range short of the whole margin schedules a frame, so that frame() can fill it in.
    if (range_ != whole)
        window->update();
}

void ItemWindow::frame()
{
    refresh();
    // When refresh or an earlier call has already made items since the last frame, the margin
    // waits one frame more. This keeps the creation of in-sight items and margin items in separate
    // frames.
    if (!madeSinceFrame_)
        moveTo(itemsMeeting(margin_));
    madeSinceFrame_ = false;
}

void ItemWindow::moveTo(IndexRange next)
{
    if (next == range_)
        return;
    const IndexRange current = range_;
    // Only growth at either end counts as making items; trimming does not.
    if (next.count > 0 && (current.count == 0 || next.first < current.first || next.end() > current.end()))
        madeSinceFrame_ = true;
    const bool overlaps = current.count > 0 && next.count > 0 && next.first < current.end() && current.first < next.end();
    // Disjoint ranges replace every row. range_ is set to the count each step leaves, so rowCount
    // agrees with the rows while each change is signalled.
    if (!overlaps) {
        if (current.count > 0) {
            beginRemoveRows({}, 0, current.count - 1);
            range_ = {next.first, 0};
            endRemoveRows();
        }
        if (next.count > 0) {
            range_ = {next.first, 0};
            beginInsertRows({}, 0, next.count - 1);
            range_ = next;
            endInsertRows();
        }
        range_ = next;
        emit rangeChanged();
        return;
    }
    // Rows leave and enter at the edges; the rows of items that stay keep
    // their item (its index is the window's first plus the row).
    if (next.first > current.first) {
        beginRemoveRows({}, 0, next.first - current.first - 1);
        range_ = {next.first, current.end() - next.first};
        endRemoveRows();
    }
    if (next.end() < range_.end()) {
        beginRemoveRows({}, next.end() - range_.first, range_.count - 1);
        range_ = {range_.first, next.end() - range_.first};
        endRemoveRows();
    }
    if (next.first < range_.first) {
        beginInsertRows({}, 0, range_.first - next.first - 1);
        range_ = {next.first, range_.end() - next.first};
        endInsertRows();
    }
    if (next.end() > range_.end()) {
        beginInsertRows({}, range_.count, next.end() - range_.first - 1);
        range_ = next;
        endInsertRows();
    }
    range_ = next;
    emit rangeChanged();
}

} // namespace orva
