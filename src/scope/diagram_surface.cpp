#include "scope/diagram_surface.h"

#include "scope/diagramx.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

diagram_mouse mouse_of(const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    return {event.button(), event.buttons(), event.modifiers(), at.x(), at.y()};
}

} // namespace

DiagramSurface::DiagramSurface(Diagramx& chart, const QImage& image, bool plot)
    : QWidget(&chart), chart(chart), image(image), is_plot(plot)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DiagramSurface::paintEvent(QPaintEvent* event)
{
    // Live frames repaint only what they changed.
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        painter.drawImage(r, image, r);
        if (is_plot)
            chart.plot_painted_pixels += std::uint64_t(r.width()) * std::uint64_t(r.height());
    }
    if (is_plot)
        ++chart.plot_paints;
}

void DiagramSurface::resizeEvent(QResizeEvent*)
{
    chart.diagram_resize();
}

void DiagramSurface::mousePressEvent(QMouseEvent* event)
{
    if (is_plot)
        chart.diagram_mouse_down(mouse_of(*event));
}

void DiagramSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (is_plot)
        chart.diagram_mouse_move(mouse_of(*event));
}

void DiagramSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (is_plot)
        chart.diagram_mouse_up(mouse_of(*event));
}
