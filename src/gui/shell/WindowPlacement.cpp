/*
 * Computes the main window's frame: firstWindow sizes it from the available area and the designed
 * size and centres it, and fitted keeps a saved frame but shrinks and shifts it into the available
 * area, falling back to firstWindow for an invalid frame.
 */
#include "WindowPlacement.h"

#include <QtGlobal>

namespace WindowPlacement {

namespace {
constexpr int kMaxFirstWidth = 1400;
constexpr int kMaxFirstHeight = 950;
} // namespace

QRect firstWindow(const QRect& available, const QSize& designed)
{
    const auto side = [](int room, int designedSide, int largest) {
        // E.g. 1920 wide, designed 1000: 85% is 1632, capped at 1400, so the width is 1400.
        return qMin(room, qMax(designedSide, qMin(largest, room * 85 / 100)));
    };
    QRect frame(0, 0, side(available.width(), designed.width(), kMaxFirstWidth),
                side(available.height(), designed.height(), kMaxFirstHeight));
    frame.moveCenter(available.center());
    return frame;
}

QRect fitted(const QRect& saved, const QRect& available, const QSize& designed)
{
    if (!saved.isValid())
        return firstWindow(available, designed);
    QRect frame = saved;
    frame.setWidth(qMin(saved.width(), available.width()));
    frame.setHeight(qMin(saved.height(), available.height()));
    if (frame.right() > available.right())
        frame.moveRight(available.right());
    if (frame.bottom() > available.bottom())
        frame.moveBottom(available.bottom());
    if (frame.left() < available.left())
        frame.moveLeft(available.left());
    if (frame.top() < available.top())
        frame.moveTop(available.top());
    return frame;
}

} // namespace WindowPlacement
