/*
 * Computes the window's inner rectangle by arithmetic alone, from a stored geometry or from the
 * built-in size. Both functions take the frame off the screen area to limit the size, then add its
 * left and top margins back to the position.
 */
#include "mainwindow/windowgeometry.h"

#include <algorithm>

namespace mainwindow {

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    // Widened before multiplying, so that large areas cannot overflow int.
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

QRect fitWindowGeometry(
    const QRect &inner, const QList<QRect> &availableAreas, const QMargins &frame)
{
    if (availableAreas.isEmpty())
        return inner;
    const QRect outer = inner.marginsAdded(frame);
    QRect area = availableAreas.first();
    qint64 best = 0;
    for (const QRect &candidate : availableAreas) {
        const qint64 shared = overlap(outer, candidate);
        // Strictly greater: on a tie the earlier screen wins, and without any overlap the first
        // one stays.
        if (shared > best) {
            best = shared;
            area = candidate;
        }
    }
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs bounds in order.
    const int width
        = std::clamp(inner.width(), 1, std::max(1, area.width() - frame.left() - frame.right()));
    const int height
        = std::clamp(inner.height(), 1, std::max(1, area.height() - frame.top() - frame.bottom()));
    const int outerWidth = width + frame.left() + frame.right();
    const int outerHeight = height + frame.top() + frame.bottom();
    // With an area from 0 to 1920 and an outer width of 808, a left edge of 1500 moves to 1112.
    const int left = std::clamp(
        outer.left(), area.left(), std::max(area.left(), area.left() + area.width() - outerWidth));
    const int top = std::clamp(
        outer.top(), area.top(), std::max(area.top(), area.top() + area.height() - outerHeight));
    return QRect(left + frame.left(), top + frame.top(), width, height);
}

QRect firstStartGeometry(
    const QSize &builtIn, int toolbarWidth, const QRect &availableArea, const QMargins &frame)
{
    const QSize room(std::max(1, availableArea.width() - frame.left() - frame.right()),
        std::max(1, availableArea.height() - frame.top() - frame.bottom()));
    const QSize size
        = QSize(std::max(builtIn.width(), toolbarWidth), builtIn.height()).boundedTo(room);
    // The size never exceeds the room, so the margin is not negative: room 1912, width 800 and
    // frame 4 give 4 + 556 = 560.
    const int left = availableArea.left() + frame.left() + (room.width() - size.width()) / 2;
    const int top = availableArea.top() + frame.top() + (room.height() - size.height()) / 2;
    return QRect(QPoint(left, top), size);
}

} // namespace mainwindow
