// Live drawing: while a capture fills the window, each frame draws only the
// columns its new samples change, and exactly what a whole drawing would.
// The axes and scales stay as they are as long as the window keeps its first
// sample and the new samples stay inside the ranges it was scaled to.
#include "scope/diagram_plot_scale.h"
#include "scope/diagram_surface.h"
#include "scope/diagramx.h"

#include <QPainter>

void Diagramx::diagram_take_over_image()
{
    over_image = QImage(plot_image.size(), QImage::Format_ARGB32_Premultiplied);
    over_image.fill(Qt::transparent);
    {
        Canvas canvas(over_image);
        canvas.set_clip(under_area);
        diagram_draw_over_curves(canvas, screen_target, view);
    }
    over_blended = false;
    for (int y = under_area.top; y < under_area.bottom && !over_blended; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(over_image.constScanLine(y));
        for (int x = under_area.left; x < under_area.right; ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255) {
                over_blended = true;
                break;
            }
        }
    }
}

void Diagramx::diagram_note_drawn(bool drawn)
{
    drawn_.valid = drawn && whole_window_span && view.automatic && !dragging && diagram_sample_count() > 0
                   && view.window_start == head && !under_image.isNull();
    if (!drawn_.valid)
        return;
    drawn_.head = head;
    drawn_.tail = tail;
    drawn_.size = plot_image.size();
    for (int c = 0; c < channel_count; ++c)
        drawn_.low[c] = drawn_.high[c] = slot_value(head, std::uint8_t(c));
    for (std::uint32_t i = head; i != tail; i = ring_add(i, 1)) {
        const double* values = slot_values(i);
        for (int c = 0; c < channel_count; ++c) {
            if (values[c] < drawn_.low[c])
                drawn_.low[c] = values[c];
            if (values[c] > drawn_.high[c])
                drawn_.high[c] = values[c];
        }
    }
}

bool Diagramx::diagram_draw_appended()
{
    if (!drawn_.valid || !whole_window_span || !view.automatic || dragging || head != drawn_.head
        || plot_image.size() != drawn_.size)
        return false;
    samples_pending = false;
    if (tail == drawn_.tail)
        return true;
    // A sample beyond the extremes the chart was scaled to rescales it.
    for (std::uint32_t i = drawn_.tail; i != tail; i = ring_add(i, 1)) {
        const double* values = slot_values(i);
        for (int c = 0; c < channel_count; ++c)
            if (!view.channel[c].fixed && (values[c] < drawn_.low[c] || values[c] > drawn_.high[c]))
                return false;
    }

    // The column of the last sample drawn changes, and every one after it;
    // so does the one before it, whose segment into the last point ended the
    // polyline and is drawn otherwise in its middle. The curves restart one
    // column further back, so that the segment into the band is drawn as
    // the whole drawing draws it.
    const PlotScale scale(screen_target, view, view.channel[0]);
    auto column = [&](std::uint32_t slot) { return scale.x(ring_sub(slot, head) * period); };
    auto column_start = [&](std::uint32_t slot) {
        const int x = column(slot);
        while (slot != head && column(ring_sub(slot, 1)) == x)
            slot = ring_sub(slot, 1);
        return slot;
    };
    auto column_before = [&](std::uint32_t slot) { return slot == head ? head : column_start(ring_sub(slot, 1)); };
    const std::uint32_t band_start = column_before(column_start(ring_sub(drawn_.tail, 1)));
    const int band_left = column(band_start);
    const std::uint32_t from = column_before(band_start);

    // Nothing is drawn right of the newest sample's column.
    const CanvasRect area = diagram_curve_area(screen_target, view);
    CanvasRect band = area;
    band.left = std::max(area.left, band_left);
    band.right = std::min(area.right, column(ring_sub(tail, 1)) + 1);
    view.window_end = tail;
    if (band.left < band.right) {
        Canvas canvas(back_image);
        const QRect changed(band.left, band.top, band.width(), band.height());
        canvas.painter().drawImage(changed.topLeft(), under_image, changed.translated(-under_area.left, -under_area.top));
        diagram_draw_curves_from(canvas, screen_target, view, from, band);
        if (over_image.isNull())
            diagram_take_over_image();
        if (over_blended) {
            canvas.set_clip(band);
            diagram_draw_over_curves(canvas, screen_target, view);
            canvas.clear_clip();
        } else {
            canvas.painter().drawImage(changed.topLeft(), over_image, changed);
        }
        Canvas screen(plot_image);
        screen.painter().drawImage(changed.topLeft(), back_image, changed);
        screen.set_clip(band);
        diagram_paint_overlays(screen, nullptr);
        screen.clear_clip();
        plot->update(changed);
    }
    drawn_.tail = tail;
    since_frame.restart();
    diagram_draw_overview();
    header->update();
    return true;
}
