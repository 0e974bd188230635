#pragma once
// The pace of the screen a window is on: ticks that only show what changed
// need not come more often than its frames.
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Milliseconds between two frames of the screen `widget` is on, rounded up
// (17 at 60 Hz); 60 Hz when the screen does not say.
inline int screen_frame_ms(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return int(std::ceil(1000.0 / (rate >= 1.0 ? rate : 60.0)));
}

// Milliseconds from the start of a live frame that took `cost_ns` to the
// next one, with frames `frame_ms` apart on the screen: the frames take at
// most one part in `share` of the thread, so that dear ones (a chart drawn
// whole at every frame, on a slow machine or in a large window) make the
// chart show fewer frames instead of taking more of the window thread. Never
// fewer than a quarter of the screen's frames.
inline qint64 live_frame_pause_ms(qint64 frame_ms, qint64 cost_ns, qint64 share)
{
    return std::clamp(cost_ns * share / 1'000'000, frame_ms, 4 * frame_ms);
}
