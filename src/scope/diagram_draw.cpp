// The chart's drawing: layout, ranges, grid and curves.
#include "scope/diagram_columns.h"
#include "scope/diagram_geometry.h"
#include "scope/diagram_plot_scale.h"
#include "scope/diagram_surface.h"
#include "scope/diagramx.h"

#include <QWidget>
#include <cstring>
#include <optional>

namespace {

std::uint8_t usable_channel(std::uint8_t channel, std::uint8_t count)
{
    return channel < count ? channel : 0;
}

} // namespace

int Diagramx::x_of(const diagram_target& target, const diagram_view& v, double t) const
{
    return PlotScale(target, v, v.channel[0]).x(t);
}

int Diagramx::y_of(const diagram_target& target, const diagram_view& v, std::uint8_t channel, double value) const
{
    return PlotScale(target, v, v.channel[channel]).y(value);
}

// Draws a whole target. Only the screen target, told by its address, resets the pending flags,
// draws overlays and overview and asks the widget to repaint; any other target is done after
// diagram_layout.
void Diagramx::diagram_draw(diagram_target& target, diagram_view& v)
{
    const bool screen = &target == &screen_target;
    if (screen) {
        // Cleared before the test for a missing image, so a request with nothing to draw on is
        // still used up.
        stale = false;
        samples_pending = false;
        ++whole_drawings;
        frame_started_ns_ = frame_clock();
        redrawn_rect_ = {};
        plot_changes_known_ = false;
        if (plot_image.isNull())
            return;
    }
    bool drawn = false;
    {
        // Lives only for this block: Qt allows one active painter on an image, and another canvas
        // is opened on plot_image further down.
        std::optional<Canvas> own;
        Canvas* canvas = target.canvas;
        if (canvas == nullptr) {
            own.emplace(plot_image);
            canvas = &*own;
        }
        drawn = diagram_layout(*canvas, target, v);
    }
    if (!screen)
        return;
    // Marks the kept copy as out of date before any overlay goes on; the pixels are copied later
    // by diagram_back_ready.
    diagram_save_back();
    // A drawing of part of the plot image has no overlay to draw.
    const bool whole = redrawn_rect_.isEmpty();
    if (drawn && whole) {
        Canvas canvas(plot_image);
        if (dragging)
            diagram_draw_rubber_band(canvas);
        diagram_draw_overlays(canvas, nullptr);
    }
    if (drawn)
        diagram_draw_overview();
    diagram_note_drawn(drawn);
    if (whole) {
        whole_drawing_pixels += std::uint64_t(plot_image.width()) * std::uint64_t(plot_image.height());
        diagram_show_plot();
    } else {
        whole_drawing_pixels += std::uint64_t(redrawn_rect_.width()) * std::uint64_t(redrawn_rect_.height());
        plot->update(diagram_changed_region());
    }
}

bool Diagramx::diagram_layout(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const bool laid = diagram_measure(canvas, target, v);
    // A screen drawing of new samples alone draws again only what they move.
    const QRect redrawn = diagram_redrawn_rect(target, v, laid);
    // Each step within the rectangle has a painter state of its own: text
    // drawn after the clipping was switched off and set again may leave the
    // clip. The pen, brush and font it leaves hold on, as the canvas knows them.
    auto within_rect = [&](auto draw) {
        if (redrawn.isEmpty()) {
            draw();
            return;
        }
        QPainter& painter = canvas.painter();
        painter.save();
        painter.setClipRect(redrawn);
        draw();
        const QPen pen = painter.pen();
        const QBrush brush = painter.brush();
        const QFont font = painter.font();
        painter.restore();
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setFont(font);
    };
    // The live window's curves come with the plot's background and grid
    // (see diagram_layers.cpp).
    const bool layered = laid && diagram_layered(target, v);
    within_rect([&] {
        canvas.set_brush(v.background);
        const CanvasRect all{target.x, target.y, target.x + target.width, target.y + target.height};
        if (!layered) {
            canvas.fill_rect(all);
            return;
        }
        const CanvasRect plot = diagram_curve_area(target, v);
        // Four strips around the plot, with no overlap: for a target of 800 by 600 and a plot from
        // 50, 40 to 780, 560 they are the rows 0 to 40, the columns 0 to 50 and 780 to 800 beside
        // it, and the rows 560 to 600. The plot itself is left to the layers.
        canvas.fill_rect({all.left, all.top, all.right, plot.top});
        canvas.fill_rect({all.left, plot.top, plot.left, plot.bottom});
        canvas.fill_rect({plot.right, plot.top, all.right, plot.bottom});
        canvas.fill_rect({all.left, plot.bottom, all.right, all.bottom});
    });
    if (!laid)
        return false;
    // The grid lies within the plot and its frame, which are always drawn.
    if (!layered)
        diagram_draw_grid(canvas, target, v);
    // Curves go over the grid, and axes and frame over the curves.
    diagram_draw_curves(canvas, target, v, layered);
    within_rect([&] { diagram_draw_over_curves(canvas, target, v); });
    return true;
}

// Works from the outside in, and the order matters: text heights give plot_height, diagram_window
// gives the value ranges, the ranges give the axis labels, the label widths give plot_left and
// plot_width, and only then can the time axis be divided. Returns false with v partly filled when
// height or width runs out.
bool Diagramx::diagram_measure(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const int W = target.width, H = target.height;
    auto s = [&](int n) { return diagram_scale_px(canvas, n); };
    v.margin = std::uint16_t(s(5));

    canvas.set_font(diagram_font(10, true));
    v.band_bottom = std::uint16_t(s(2) + canvas.text_height(x_title) + s(5));
    canvas.set_font(diagram_font(9, true));
    const int h = canvas.text_height(QStringLiteral("0"));
    v.band_top = std::uint16_t(3 * h);
    // What the bands leave over: unscaled, with H 300, digits 12 high and a title 14 high, it is
    // 300 - (4 + 36 + 5 + 12 + 21) = 222.
    v.plot_height = H - (s(4) + v.band_top + v.margin + h + v.band_bottom);
    if (v.plot_height <= 0 || 2 * s(35) >= W)
        return false;
    v.plot_bottom = v.band_top + v.plot_height;
    diagram_window(v);

    canvas.set_font(diagram_font(8, false));
    const bool screen = &target == &screen_target;
    const int dpi = canvas.painter().device()->logicalDpiX();
    // Widths hold for one resolution only, so another dpi drops them, together with the time axis
    // that was worked out from them. The size limit keeps changing labels from filling memory.
    if (text_widths_.size() > 4096 || dpi != text_widths_dpi_) {
        text_widths_.clear();
        text_widths_dpi_ = dpi;
        time_axis_for_ = {};
    }
    const TextWidth width = [&canvas, &target, this](const QString& text) {
        return diagram_text_width(canvas, target, text);
    };
    // Room for one label per three text heights: 240 pixels and text 12 high allow 6.
    const int room = v.plot_height / (3 * canvas.text_height(QStringLiteral("0")));
    v.left_channel = usable_channel(v.left_channel, channel_count);
    v.right_channel = usable_channel(v.right_channel, channel_count);
    const diagram_channel& left = v.channel[v.left_channel];
    v.left_axis = diagram_value_ticks(left.min, left.max, room, width);
    v.plot_left = s(5) + v.left_axis.label_width + s(3) + v.margin / 2;
    int right_room = 0;
    if (diagram_has_right_axis()) {
        const diagram_channel& right = v.channel[v.right_channel];
        v.right_axis = diagram_value_ticks(right.min, right.max, room, width);
        right_room = v.right_axis.label_width + s(6);
    } else {
        v.right_axis = {};
    }
    // Unscaled, with W 800, margin 5 and labels 30 wide on both sides, plot_left is 40 and
    // right_room 36, which leaves 800 - (5 + 40 + 36 + 2) = 717.
    v.plot_width = W - (s(5) + v.plot_left + right_room + v.margin / 2);
    if (v.plot_width <= 0)
        return false;

    const time_axis_key key{v.t_min, v.t_max, v.plot_width, s(14)};
    // The screen reuses its last axis while the whole key matches; other targets work theirs out
    // each time.
    if (!screen || !(key == time_axis_for_)) {
        v.time_axis = diagram_tick_step(v.t_min, v.t_max, v.plot_width, s(14), width);
        if (screen) {
            time_axis_for_ = key;
            time_axis_ = v.time_axis;
        }
    } else {
        v.time_axis = time_axis_;
    }
    return true;
}

int Diagramx::diagram_text_width(Canvas& canvas, const diagram_target& target, const QString& text)
{
    // The screen keeps the measures: a scale that moves mostly brings back
    // labels it has measured before, and the titles stay.
    if (&target != &screen_target)
        return canvas.text_width(text);
    // The font is part of the key, as the same text has another width in bold or at another size.
    std::pair<QFont, QString> key{canvas.font(), text};
    const auto known = text_widths_.constFind(key);
    if (known != text_widths_.cend())
        return *known;
    return *text_widths_.insert(std::move(key), canvas.text_width(text));
}

void Diagramx::diagram_draw_over_curves(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const int X = target.x, Y = target.y;
    diagram_draw_after_curves(canvas, target, v);
    diagram_draw_left_axis(canvas, target, v);
    if (diagram_has_right_axis())
        diagram_draw_right_axis(canvas, target, v);
    diagram_draw_time_axis(canvas, target, v);

    canvas.set_pen(color_black);
    // Without this the frame would be filled with the current brush and cover the curves.
    canvas.clear_brush();
    canvas.rectangle({X + v.plot_left, Y + v.plot_bottom - v.plot_height, X + v.plot_left + v.plot_width + 1,
                      Y + v.plot_bottom + 1});
}

// Picks the window's slots, then the value and time ranges that go with them. An automatic window
// stops just before window_end, and its slots must be set first, since diagram_autoscale and
// diagram_time_range read them.
void Diagramx::diagram_window(diagram_view& v)
{
    if (v.automatic) {
        const std::uint32_t count = diagram_sample_count();
        const std::uint32_t kept = std::min(v.kept, capacity - 2);
        if (count == 0)
            v.window_start = v.window_end = 0;
        else {
            v.window_start = head;
            // A span of kept intervals needs kept + 1 samples: with kept 100 and 150 samples held
            // the window ends 101 slots after head, with 60 it ends at tail. The cap of capacity -
            // 2 keeps that end from coming round to head, which would look empty.
            v.window_end = count > kept + 1 ? ring_add(head, kept + 1) : tail;
        }
        diagram_autoscale(v);
        diagram_time_range(v);
        return;
    }
    for (int c = 0; c < channel_count; ++c) {
        v.channel[c].max = v.channel[c].zoom_max;
        v.channel[c].min = v.channel[c].zoom_min;
    }
    v.window_start = ring_add(head, v.zoom_offset % capacity);
    v.window_end = ring_add(v.window_start, v.zoom_length % capacity);
    // The trims move the borders inwards from the end slots' times, so the range may begin and end
    // between samples.
    v.t_min = slot_time(v.window_start) + v.trim_left;
    v.t_max = slot_time(v.window_end) - v.trim_right;
}

bool Diagramx::diagram_window_extremes(diagram_view& v)
{
    if (diagram_sample_count() == 0)
        return false;
    // Any columns give the extremes: those of the last drawing serve.
    if (&v == &view && v.window_start == head && v.window_end == tail
        && diagram_follow_spans(diagram_columns(screen_target, v))) {
        // Reached only when the window is all the ring holds and no held value is NaN; otherwise
        // the samples are walked below.
        for (std::uint8_t c = 0; c < channel_count; ++c)
            spans_.extremes(c, v.channel[c].min, v.channel[c].max);
        return true;
    }
    // Seeded from the first sample, so the range takes in no zero that the samples lack.
    // Comparisons with NaN are false, so a later NaN changes nothing.
    for (int c = 0; c < channel_count; ++c)
        v.channel[c].max = v.channel[c].min = slot_value(v.window_start, std::uint8_t(c));
    for (std::uint32_t i = v.window_start; i != v.window_end; i = ring_add(i, 1)) {
        const double* values = slot_values(i);
        for (int c = 0; c < channel_count; ++c) {
            diagram_channel& ch = v.channel[c];
            if (values[c] > ch.max)
                ch.max = values[c];
            if (values[c] < ch.min)
                ch.min = values[c];
        }
    }
    return true;
}

void Diagramx::diagram_autoscale(diagram_view& v)
{
    const bool held = diagram_window_extremes(v);
    for (int c = 0; c < channel_count; ++c) {
        diagram_channel& ch = v.channel[c];
        if (ch.fixed) {
            ch.max = ch.fixed_max;
            ch.min = ch.fixed_min;
        } else if (!held) {
            ch.max = 1;
            ch.min = -1;
            continue;
        }
        const double span = ch.max - ch.min;
        // A flat range would divide by zero when values are turned into pixels: 5 to 5 becomes 4
        // to 6, while a measured 0 to 10 gets a twentieth on each side, -0.5 to 10.5.
        if (span == 0) {
            ch.max += 1;
            ch.min -= 1;
        } else if (!ch.fixed) {
            ch.max += 0.05 * span;
            ch.min -= 0.05 * span;
        }
    }
}

void Diagramx::diagram_time_range(diagram_view& v)
{
    if (diagram_sample_count() == 0) {
        v.t_min = 0;
        v.t_max = v.kept * period;
        return;
    }
    v.t_min = slot_time(v.window_start);
    // With whole_window_span the axis has its full length from the start: kept 100 and period 0.1
    // give 10 however few samples there are. Otherwise it ends at the newest sample in the window,
    // one slot before window_end.
    v.t_max = whole_window_span ? v.t_min + std::min(v.kept, capacity - 2) * period
                                : slot_time(ring_sub(v.window_end, 1));
    // A single sample has no duration, and a zero span could not be divided into pixels.
    if (v.t_min == v.t_max) {
        v.t_max += 1;
        v.t_min -= 1;
    }
}

void Diagramx::diagram_grid_ticks(const diagram_target& target, diagram_view& v) const
{
    const int X = target.x, Y = target.y;
    const diagram_channel& left = v.channel[v.left_channel];
    v.left_tick_count = 0;
    // With a step of zero or less the value would not move up towards max, so no tick is made.
    if (v.left_axis.step > 0) {
        for (double value = v.left_axis.first_tick;
             value <= left.max && v.left_tick_count < diagram_left_tick_slots;
             value = diagram_next_tick(value, v.left_axis.step)) {
            // Pixels count downwards from the top: with plot_height 200 and a range of 0 to 10,
            // value 2.5 lies 50 above plot_bottom.
            const int pos =
                Y + v.plot_bottom - diagram_nearest(v.plot_height * (value - left.min) / (left.max - left.min));
            v.left_ticks[v.left_tick_count++] = {value, pos};
        }
    }
    v.time_tick_count = 0;
    if (!v.time_axis.format.isEmpty()) {
        for (double t = v.time_axis.first_tick; t <= v.t_max && v.time_tick_count < diagram_time_tick_slots;
             t = diagram_next_tick(t, v.time_axis.step)) {
            const int pos = X + v.plot_left + diagram_nearest(v.plot_width * (t - v.t_min) / (v.t_max - v.t_min));
            v.time_ticks[v.time_tick_count++] = {t, pos};
        }
    }
}

void Diagramx::diagram_draw_grid(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const int X = target.x, Y = target.y;
    diagram_grid_ticks(target, v);
    canvas.set_pen(color_grey, 1, Qt::DotLine);
    auto line = [&](QPoint from, QPoint to) {
        if (&target == &screen_target)
            grid_lines_.line(canvas, color_grey, from, to);
        else
            canvas.line(from, to);
    };
    for (std::uint16_t i = 0; i < v.left_tick_count; ++i) {
        const int pos = v.left_ticks[i].pos;
        line({X + v.plot_left, pos}, {X + v.plot_left + v.plot_width, pos});
    }
    for (std::uint16_t i = 0; i < v.time_tick_count; ++i) {
        const int pos = v.time_ticks[i].pos;
        line({pos, Y + v.plot_bottom}, {pos, Y + v.plot_bottom - v.plot_height});
    }
    canvas.set_pen(color_black);
}

CanvasRect Diagramx::diagram_curve_area(const diagram_target& target, const diagram_view& v) const
{
    return {target.x + v.plot_left, target.y + v.plot_bottom - v.plot_height, target.x + v.plot_left + v.plot_width,
            target.y + v.plot_bottom};
}

SampleColumns Diagramx::diagram_columns(const diagram_target& target, const diagram_view& v) const
{
    SampleColumns place{PlotScale(target, v, v.channel[0]), period};
    const std::uint32_t span = std::min(v.kept, capacity - 2);
    if (whole_window_span && v.automatic && span > 0 && diagram_sample_count() > 0) {
        // Columns tied to sample numbers stay the same as the window moves on, which lets spans_
        // keep its work from drawing to drawing.
        place.anchored = true;
        place.first = head_number;
        place.span = span;
        place.width = v.plot_width;
    }
    return place;
}

bool Diagramx::diagram_follow_spans(const SampleColumns& place)
{
    const std::uint32_t count = diagram_sample_count();
    // A full window has one sample more than it has intervals; while more are held, the ring does
    // not match the window and the spans are not used.
    if (!place.anchored || count > std::min(view.kept, capacity - 2) + 1)
        return false;
    return spans_.follow({samples.data(), capacity, channel_count, head, head_number, head_number + count}, place);
}

bool Diagramx::diagram_layered(const diagram_target& target, const diagram_view& v)
{
    // The comparisons come first because diagram_follow_spans also brings spans_ up to date, which
    // is wanted here only for the live window on the screen.
    return &target == &screen_target && &v == &view && v.window_start == head && v.window_end == tail
           && diagram_follow_spans(diagram_columns(target, v));
}

void Diagramx::diagram_draw_curves(Canvas& canvas, const diagram_target& target, diagram_view& v, bool layered)
{
    const CanvasRect area = diagram_curve_area(target, v);
    if (&target == &screen_target && whole_window_span) {
        // What lies under the curves, for the columns that later samples
        // change: drawn when a live frame first needs it (see
        // diagram_under_ready), into the picture of the last drawing when it
        // fits: a new one each drawing would cost the system fresh pages.
        under_area = area;
        if (under_image.size() != QSize(area.width(), area.height()) || under_image.format() != plot_image.format())
            under_image = QImage(area.width(), area.height(), plot_image.format());
        under_stale = true;
        over_image = QImage();
    }
    if (layered) {
        diagram_draw_layers(canvas, target, v, diagram_columns(target, v), area);
        return;
    }
    diagram_draw_curves_from(canvas, target, v, v.window_start, area);
}

void Diagramx::diagram_under_ready()
{
    if (!under_stale)
        return;
    under_stale = false;
    // The background and the grid, as the whole drawing laid them.
    Canvas canvas(under_image);
    // Chart coordinates are kept and the painter moved instead: with under_area.left at 40, x 40
    // lands in column 0.
    canvas.painter().translate(-under_area.left, -under_area.top);
    canvas.set_brush(view.background);
    canvas.fill_rect(under_area);
    diagram_draw_grid(canvas, screen_target, view);
}

// Walks the samples from slot from, which may lie past window_start, and strokes one polyline per
// visible channel, thinned by ColumnReducer. The caller's clip is put back at the end.
void Diagramx::diagram_draw_curves_from(Canvas& canvas, const diagram_target& target, const diagram_view& v,
                                        std::uint32_t from, CanvasRect clip)
{
    QPainter& painter = canvas.painter();
    const bool clipped = painter.hasClipping();
    const CanvasRect saved = canvas.clip_rect();
    canvas.set_clip(clip);
    const SampleColumns place = diagram_columns(target, v);
    for (std::uint8_t c = 0; c < channel_count; ++c) {
        if (!visible[c])
            continue;
        points.clear();
        ColumnReducer columns(points);
        const PlotScale scale(target, v, v.channel[c]);
        // n counts samples from head and runs along with slot, so the time stays right when slot
        // wraps.
        std::uint32_t n = ring_sub(from, head);
        // The walk stops after the first sample at or past t_max, wherever it
        // starts, or right of the clip: nothing further reaches into it.
        double previous = (from == v.window_start ? n : n - 1) * period;
        for (std::uint32_t slot = from; slot != tail && previous < v.t_max; slot = ring_add(slot, 1)) {
            const double t = n * period;
            const int x = place.x(n++);
            // The point is added before the test, so that the line still reaches the clip's right
            // edge.
            columns.add({x, scale.y(slot_value(slot, c))});
            if (x >= clip.right)
                break;
            previous = t;
        }
        // The reducer holds back the last column until it is flushed.
        columns.flush();
        if (!points.empty()) {
            canvas.set_pen(colour[c]);
            canvas.polyline(points);
        }
    }
    if (clipped)
        canvas.set_clip(saved);
    else
        canvas.clear_clip();
}

void Diagramx::diagram_save_back()
{
    // Copied when first needed: most live frames lay nothing over the plot.
    back_behind = true;
}

void Diagramx::diagram_back_ready()
{
    if (!back_behind)
        return;
    back_behind = false;
    // The bytes can be copied over only into an image of equal size and format, which reuses its
    // memory; a first or resized image gets a copy of its own.
    if (back_image.size() != plot_image.size() || back_image.format() != plot_image.format())
        back_image = plot_image.copy();
    else
        std::memcpy(back_image.bits(), plot_image.constBits(), std::size_t(plot_image.sizeInBytes()));
}
