/*
 * Paints a framed bar from a value and its range; the setters store the numbers and request a
 * repaint.
 */
#include "app/cgauge.h"

#include "widgets/canvas.h"

#include <QPainter>

CGauge::CGauge(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(16);
}

void CGauge::set_range(std::int64_t min, std::int64_t max)
{
    min_ = min;
    max_ = max;
    update();
}

void CGauge::set_progress(std::int64_t progress)
{
    // An unchanged value costs no repaint.
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
}

void CGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Canvas canvas(painter);
    const CanvasRect area{0, 0, width(), height()};
    canvas.set_pen(color_grey);
    canvas.set_brush(color_white);
    canvas.rectangle(area);
    // Range 50 to 150 at 75 is passed as a total of 100 and a position of 25.
    draw_progress_bar(canvas, {1, 1, width() - 1, height() - 1}, color_navy, max_ - min_, progress_ - min_);
}
