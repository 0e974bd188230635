/*
 * Fits stored window sizes and positions to the screen's free area. Width and height are judged
 * separately, so one may be the stored value and the other the fallback. With no free area known,
 * sizes are bounded only by Qt's maximum and the window isn't moved.
 */
#include "widgets/window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

QRect free_area(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int size_or_default(int stored, int minimum, int most, int fallback)
{
    if (stored >= minimum && stored <= most)
        return stored;
    // The inner max keeps clamp's bounds in order when the minimum exceeds the free area; the
    // minimum then wins.
    return std::clamp(fallback, minimum, std::max(minimum, most));
}

// The start of a span of `length` inside [low, high]: unchanged where it fits,
// else moved in, never before `low`.
int span_start(int start, int length, int low, int high)
{
    // Both ends are inclusive: length 100 in [0, 799] starts at 700 at the latest.
    return std::max(low, std::min(start, high - length + 1));
}

} // namespace

QSize stored_window_size(const QWidget& window, int width, int height, QSize fallback)
{
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo({1, 1});
    QSize most = free_area(window).size();
    if (most.isEmpty())
        most = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return {size_or_default(width, minimum.width(), most.width(), fallback.width()),
            size_or_default(height, minimum.height(), most.height(), fallback.height())};
}

void keep_on_screen(QWidget& window)
{
    const QRect area = free_area(window);
    if (area.isEmpty())
        return;
    const QRect frame = window.frameGeometry();
    window.move(span_start(frame.left(), frame.width(), area.left(), area.right()),
                span_start(frame.top(), frame.height(), area.top(), area.bottom()));
}
