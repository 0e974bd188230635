#pragma once
// The pace of the screen a window is on: ticks that only show what changed
// need not come more often than its frames.
#include <QScreen>
#include <QWidget>
#include <cmath>

// Milliseconds between two frames of the screen `widget` is on, rounded up
// (17 at 60 Hz); 60 Hz when the screen does not say.
inline int screen_frame_ms(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return int(std::ceil(1000.0 / (rate >= 1.0 ? rate : 60.0)));
}
