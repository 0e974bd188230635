/*
 * Keeps a widget's picture in an image that paint events only copy, and passes mouse events on to
 * optional callbacks in widget coordinates.
 */
#include "scope/drawn_image.h"

#include <QMouseEvent>
#include <QPainter>

DrawnImage::DrawnImage(QWidget* parent, QSize size) : QWidget(parent), image(size, QImage::Format_RGB32)
{
    setMinimumSize(size);
    image.fill(Qt::white);
}

void DrawnImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void DrawnImage::resizeEvent(QResizeEvent*)
{
    // A new size discards the drawn picture and starts white; a resize to the image's own size
    // keeps it.
    if (size() != image.size()) {
        image = QImage(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
}

void DrawnImage::mousePressEvent(QMouseEvent* event)
{
    if (mouse_down)
        mouse_down(event->position().toPoint());
}

void DrawnImage::mouseMoveEvent(QMouseEvent* event)
{
    if (mouse_move)
        mouse_move(event->position().toPoint());
}

void DrawnImage::mouseReleaseEvent(QMouseEvent*)
{
    if (mouse_up)
        mouse_up();
}

// Leaving counts as a release, so mouse_up can also run with no press before it.
void DrawnImage::leaveEvent(QEvent*)
{
    if (mouse_up)
        mouse_up();
}
