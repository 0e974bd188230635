// Live drawing: each frame of a capture draws only the columns its new
// samples change, and exactly what a whole drawing would. While the window
// fills, the columns after the last one drawn; once it is full and rolls on,
// the channels' layers turn by whole columns (a sample's column is anchored
// to its number, see diagram_layers.cpp) and the plot is laid from them again,
// or only its columns at both ends while no column moved. The axes and scales
// stay as they are as long as the window keeps the extremes it was scaled to;
// otherwise the chart is drawn whole.
#include "scope/diagram_plot_scale.h"
#include "scope/diagram_surface.h"
#include "scope/diagramx.h"
#include "scope/image_rows.h"

#include <QPainter>
#include <cmath>
#include <cstring>
#include <utility>

PIXELS_OF_QT_PAINTER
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
    over_spans_.clear();
    for (int y = under_area.top; y < under_area.bottom && !over_blended; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(over_image.constScanLine(y));
        CanvasRect span{under_area.right, y, under_area.left, y + 1};
        for (int x = under_area.left; x < under_area.right; ++x) {
            const int alpha = qAlpha(line[x]);
            over_blended = over_blended || (alpha != 0 && alpha != 255);
            if (alpha != 0) {
                span.left = std::min(span.left, x);
                span.right = x + 1;
            }
        }
        if (span.left < span.right)
            over_spans_.push_back(span);
    }
}

void Diagramx::diagram_note_drawn(bool drawn)
{
    drawn_.valid = drawn && whole_window_span && view.automatic && !dragging && diagram_sample_count() > 0
                   && view.window_start == head && !under_image.isNull();
    if (!drawn_.valid)
        return;
    drawn_.head = head;
    drawn_.first = head_number;
    drawn_.tail = tail;
    drawn_.size = plot_image.size();
    drawn_.kept = view.kept;
    diagram_count_extremes();
}

void Diagramx::diagram_count_extremes()
{
    if (diagram_follow_spans(diagram_columns(screen_target, view))) {
        for (std::uint8_t c = 0; c < channel_count; ++c)
            spans_.extremes(c, drawn_.low[c], drawn_.high[c]);
        return;
    }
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

bool Diagramx::diagram_keeps_scales()
{
    // A sample beyond the extremes the chart was scaled to rescales it.
    for (std::uint32_t i = drawn_.tail; i != tail; i = ring_add(i, 1)) {
        const double* values = slot_values(i);
        for (int c = 0; c < channel_count; ++c)
            if (!view.channel[c].fixed && (values[c] < drawn_.low[c] || values[c] > drawn_.high[c]))
                return false;
    }
    if (head == drawn_.head)
        return true;
    // So does a dropped extreme that no sample left holds, and a first sample
    // that is no number (the extremes start from the first sample).
    bool recount = false;
    for (std::uint32_t i = drawn_.head; i != head && !recount; i = ring_add(i, 1))
        for (int c = 0; c < channel_count; ++c) {
            const double value = slot_value(i, std::uint8_t(c));
            recount = recount || (!view.channel[c].fixed && (value == drawn_.low[c] || value == drawn_.high[c]));
        }
    for (int c = 0; c < channel_count; ++c)
        recount = recount || (!view.channel[c].fixed && std::isnan(slot_value(head, std::uint8_t(c)) + drawn_.low[c]));
    if (!recount)
        return true;
    const drawn_window drawn = drawn_;
    diagram_count_extremes();
    for (int c = 0; c < channel_count; ++c)
        if (!view.channel[c].fixed && (drawn_.low[c] != drawn.low[c] || drawn_.high[c] != drawn.high[c]))
            return false;
    return true;
}

bool Diagramx::diagram_draw_appended()
{
    if (!drawn_.valid || !whole_window_span || !view.automatic || dragging || plot_image.size() != drawn_.size
        || view.kept != drawn_.kept)
        return false;
    const std::uint32_t dropped = ring_sub(head, drawn_.head);
    if (head_number - drawn_.first != dropped || dropped + 2 > ring_sub(drawn_.tail, drawn_.head))
        return false;
    samples_pending = false;
    if (tail == drawn_.tail)
        return true;
    if (!diagram_keeps_scales())
        return false;
    if (dropped > 0)
        return diagram_draw_rolled();

    const CanvasRect area = diagram_curve_area(screen_target, view);
    const auto [band, from] = diagram_new_band(area);
    view.window_end = tail;
    if (band.left < band.right) {
        diagram_back_ready();
        diagram_under_ready();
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
    frame_started_ns_ = frame_clock();
    diagram_draw_overview();
    return true;
}

bool Diagramx::diagram_draw_rolled()
{
    if (over_image.isNull())
        diagram_take_over_image();
    if (over_blended)
        return false;
    const SampleColumns place = diagram_columns(screen_target, view);
    const CanvasRect area = diagram_curve_area(screen_target, view);
    const std::int64_t shift = place.column(head_number) - place.column(drawn_.first);
    if (shift >= area.width() || !(area == under_area))
        return false;
    view.window_start = head;
    view.window_end = tail;
    // The first column loses the dropped samples; the last ones change as
    // while the window fills. When the samples kept move left, all of the
    // plot does.
    const CanvasRect first{area.left, area.top, area.left + 1, area.bottom};
    const CanvasRect band = diagram_new_band(area).rect;
    if (!diagram_layered(screen_target, view))
        return false;
    const HeldCurves held = diagram_hold_layers(screen_target, view, place, area);
    if (held.straight >= 0)
        return false;
    diagram_grid_ready(screen_target, view, area);
    // With nothing drawn over the plot, the screen takes only the pixels the
    // frame changed; otherwise all of the columns it laid again.
    const bool overlaid = diagram_overlaid();
    plot_changes_.reset(plot_image.width(), plot_image.height());
    auto show = [&](const CanvasRect& r) {
        if (r.left >= r.right)
            return;
        diagram_lay_plot(area, held, r);
        diagram_lay_over_image(r);
        // The back image keeps the plot without what is drawn over it. With
        // nothing drawn over, the plot image is that picture: the back image
        // is brought up from it when something is first laid over.
        if (!overlaid) {
            back_behind = true;
            return;
        }
        if (!back_behind) {
            const ImageRows back(back_image);
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(back[y] + r.left, reinterpret_cast<const QRgb*>(plot_image.constScanLine(y)) + r.left,
                            std::size_t(r.width()) * sizeof(QRgb));
        }
        Canvas screen(plot_image);
        screen.set_clip(r);
        diagram_paint_overlays(screen, nullptr);
        screen.clear_clip();
        plot->update(QRect(r.left, r.top, r.width(), r.height()));
    };
    if (shift > 0) {
        show(area);
    } else {
        show(first);
        show(band);
    }
    if (!overlaid)
        plot->update(plot_changes_.region());

    // A full window keeps its span: the overview stays as it is.
    const bool overview_kept = ring_sub(drawn_.tail, drawn_.head) == ring_sub(tail, head);
    drawn_.head = head;
    drawn_.first = head_number;
    drawn_.tail = tail;
    frame_started_ns_ = frame_clock();
    if (!overview_kept)
        diagram_draw_overview();
    return true;
}

PIXELS_OF_QT_PAINTER
void Diagramx::diagram_lay_over_image(const CanvasRect& r)
{
    const ImageRows rows(plot_image);
    for (const CanvasRect& span : over_spans_) {
        if (span.top < r.top || span.top >= r.bottom)
            continue;
        const auto* over = reinterpret_cast<const QRgb*>(over_image.constScanLine(span.top));
        QRgb* const out = rows[span.top];
        for (int x = std::max(span.left, r.left); x < std::min(span.right, r.right); ++x)
            if ((over[x] >> 24) != 0)
                out[x] = over[x];
    }
}

Diagramx::LiveBand Diagramx::diagram_new_band(const CanvasRect& area) const
{
    // The column of the last sample drawn changes, and every one after it;
    // so does the one before it, whose segment into the last point ended the
    // polyline and is drawn otherwise in its middle. The curves restart one
    // column further back, so that the segment into the band is drawn as
    // the whole drawing draws it.
    const SampleColumns place = diagram_columns(screen_target, view);
    auto column = [&](std::uint32_t slot) { return place.x(ring_sub(slot, head)); };
    auto column_start = [&](std::uint32_t slot) {
        const int x = column(slot);
        while (slot != head && column(ring_sub(slot, 1)) == x)
            slot = ring_sub(slot, 1);
        return slot;
    };
    auto column_before = [&](std::uint32_t slot) { return slot == head ? head : column_start(ring_sub(slot, 1)); };
    const std::uint32_t band_start = column_before(column_start(ring_sub(drawn_.tail, 1)));
    CanvasRect band = area;
    band.left = std::max(area.left, column(band_start));
    // Nothing is drawn right of the newest sample's column.
    band.right = std::min(area.right, column(ring_sub(tail, 1)) + 1);
    return {band, column_before(band_start)};
}
