#pragma once
// Places a window in the middle of the primary screen's free area, as the
// windows that open centred do; nothing when there is no screen.
class QWidget;

void center_on_screen(QWidget& window);
