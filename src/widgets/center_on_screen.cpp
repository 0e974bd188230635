/*
 * Offsets by half the window's current size, so size the window before calling.
 */
#include "widgets/center_on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void center_on_screen(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}
