#pragma once
// Window sizes kept in the settings: a stored size that the window cannot
// take or the screen cannot show gives way to the default, and a window is
// always placed with its title bar on the screen.
#include <QSize>

class QWidget;

// The size `window` opens at from a stored width and height: each one below
// the window's minimum or beyond the screen's free area takes the default's,
// which is itself kept within the free area.
QSize stored_window_size(const QWidget& window, int width, int height, QSize fallback);

// Moves `window` into the screen's free area: wholly where it fits, and its
// top-left corner (the title bar) always.
void keep_on_screen(QWidget& window);
