// The live window's curves, one layer a channel. A channel whose scale moves
// is drawn again whole, the others keep their pixels: new samples change only
// the columns at the ends, as in the live frames. Each layer is drawn from the
// column spans with the polyline a whole drawing draws, so the picture is the
// same.
//
// A channel whose scale moved since the last frame has its curve drawn
// straight into the frame: its layer would be drawn whole, laid over the
// frame and drawn whole again at the next frame anyway. So is every channel
// drawn before it. The channels after it make one picture (see
// diagram_composite.h), laid in one pass with the plot's background and grid
// (see diagram_grid_rows.h); the curves drawn straight go on after it, and the
// picture is laid again over what they touched, so the curves still lie over
// one another in the channels' order.
//
// When the window rolls on, every sample kept moves left by whole columns. A
// layer does not move its pixels for that: its columns form a ring, and only
// the column where the ring starts moves (the phase).
#include "scope/diagramx.h"
#include "scope/image_rows.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Where in `r` a polyline stroked with a one-pixel pen may have drawn: bands
// of `band` columns, each with the rows it may touch (one more on each side).
std::vector<CanvasRect> polyline_bands(std::span<const QPoint> points, const CanvasRect& r)
{
    constexpr int band = 16;
    std::vector<CanvasRect> bands;
    if (points.empty() || r.left >= r.right)
        return bands;
    std::vector<std::pair<int, int>> rows(std::size_t((r.width() + band - 1) / band), {INT_MAX, INT_MIN});
    auto touch = [&](QPoint a, QPoint b) {
        const int from = std::max(std::min(a.x(), b.x()) - 1, r.left);
        const int to = std::min(std::max(a.x(), b.x()) + 1, r.right - 1);
        for (int i = (from - r.left) / band; from <= to && i <= (to - r.left) / band; ++i) {
            auto& [low, high] = rows[std::size_t(i)];
            low = std::min(low, std::min(a.y(), b.y()) - 1);
            high = std::max(high, std::max(a.y(), b.y()) + 1);
        }
    };
    touch(points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        touch(points[i - 1], points[i]);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int left = r.left + int(i) * band;
        const int top = std::max(rows[i].first, r.top), bottom = std::min(rows[i].second + 1, r.bottom);
        if (top < bottom)
            bands.push_back({left, top, std::min(left + band, r.right), bottom});
    }
    return bands;
}

// Clears the plot columns of `r` in a layer whose ring holds them `offset`
// columns further on. Most parts are a column or two wide: a painter costs
// more to set up than the pixels it clears.
void clear_columns(QImage& layer, const CanvasRect& r, int offset)
{
    if (r.left >= r.right)
        return;
    const ImageRows rows(layer);
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(rows[y] + r.left + offset, 0, std::size_t(r.width()) * sizeof(QRgb));
}

} // namespace

void Diagramx::diagram_layer_part(std::uint8_t c, const PlotScale& scale, const SampleColumns& place,
                                  std::size_t from, CanvasRect clip)
{
    if (clip.left >= clip.right)
        return;
    layer_changes_.push_back(clip);
    channel_layer& layer = layers_[c];
    const std::array<RingStretch, 2> stretches = ring_stretches(layer.area, layer.phase, clip);
    for (const RingStretch& stretch : stretches)
        clear_columns(layer.image, stretch.plot, stretch.offset);
    points.clear();
    spans_.curve(c, scale, place, points, from, clip.right);
    if (points.empty())
        return;
    Canvas canvas(layer.image);
    QPainter& painter = canvas.painter();
    canvas.set_pen(colour[c]);
    for (const RingStretch& stretch : stretches) {
        const CanvasRect& r = stretch.plot;
        if (r.left >= r.right)
            continue;
        // Whole pixels: the curve is drawn in the layer as on the plot.
        painter.resetTransform();
        painter.translate(stretch.offset, 0);
        canvas.set_clip(r);
        canvas.polyline(points);
        canvas.clear_clip();
    }
}

void Diagramx::diagram_draw_straight(Canvas& canvas, const diagram_view& v, std::uint8_t c, const PlotScale& scale,
                                     const SampleColumns& place, const CanvasRect& area)
{
    channel_layer& layer = layers_[c];
    layer.valid = false;
    layer.min = v.channel[c].min;
    layer.max = v.channel[c].max;
    points.clear();
    spans_.curve(c, scale, place, points, 0, area.right);
    canvas.set_clip(area);
    canvas.set_pen(colour[c]);
    canvas.polyline(points);
    canvas.clear_clip();
}

bool Diagramx::diagram_layer_ready(std::uint8_t c, const PlotScale& scale, const SampleColumns& place,
                                   const CanvasRect& area)
{
    const std::uint64_t end = head_number + diagram_sample_count();
    const std::int64_t origin = place.column(head_number);
    channel_layer& layer = layers_[c];
    const std::int64_t shift = origin - layer.origin;
    const bool kept = layer.valid && layer.colour == colour[c] && layer.image.size() == plot_image.size()
                      && layer.area == area && layer.span == place.span && layer.width == place.width && layer.first <= head_number
                      && layer.end <= end && layer.end > head_number && shift >= 0 && shift < area.width();
    if (!kept) {
        if (layer.image.size() != plot_image.size())
            layer.image = QImage(plot_image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.area = area;
        layer.phase = 0;
        diagram_layer_part(c, scale, place, 0, area);
    } else {
        // Every sample kept moves left by `shift` columns; the columns
        // coming in at the right held the dropped ones.
        layer.phase = int((layer.phase + shift) % area.width());
        const CanvasRect coming{area.right - int(shift), area.top, area.right, area.bottom};
        // From the column before the last sample drawn on, the new samples
        // change them; right of the newest sample's column the layer is
        // still clear.
        CanvasRect changed{area.right, area.top, area.right, area.bottom};
        std::size_t from = 0;
        if (end > layer.end) {
            const std::size_t last = spans_.index_of(layer.end - 1);
            const int x = spans_.x(last > 0 ? last - 1 : 0, scale, place);
            const int newest = spans_.x(spans_.size() - 1, scale, place) + 1;
            changed = {std::max(x, area.left), area.top, std::min(newest, area.right), area.bottom};
            from = last > 1 ? last - 2 : 0;
        }
        // The columns coming in are cleared with the changed ones when
        // those reach over them.
        if (shift > 0 && !(changed.left <= coming.left && changed.right >= coming.right))
            diagram_layer_part(c, scale, place, spans_.size(), coming);
        // The first column loses the dropped samples.
        if (head_number > layer.first && spans_.size() > 0) {
            const int x = spans_.x(0, scale, place);
            diagram_layer_part(c, scale, place, 0, {x, area.top, std::min(x + 1, area.right), area.bottom});
        }
        diagram_layer_part(c, scale, place, from, changed);
    }
    layer = {std::move(layer.image), true, layer.min, layer.max, colour[c], area, place.span,
             place.width, origin, head_number, end, layer.phase};
    return !kept;
}

Diagramx::HeldCurves Diagramx::diagram_hold_layers(const diagram_target& target, const diagram_view& v,
                                                   const SampleColumns& place, const CanvasRect& area)
{
    HeldCurves held{-1, {area.left, area.top, area.left, area.bottom}, 0};
    for (std::uint8_t c = 0; c < channel_count; ++c)
        if (visible[c] && (layers_[c].min != v.channel[c].min || layers_[c].max != v.channel[c].max))
            held.straight = c;
    std::array<RingLayer, diagram_max_channels> layers{};
    std::uint32_t mask = 0;
    bool rebuilt = false;
    layer_changes_.clear();
    for (std::uint8_t c = std::uint8_t(held.straight + 1); c < channel_count; ++c) {
        if (!visible[c])
            continue;
        rebuilt = diagram_layer_ready(c, PlotScale(target, v, v.channel[c]), place, area) || rebuilt;
        layers[held.count++] = {&layers_[c].image, layers_[c].phase, bgr_color(colour[c]).rgba()};
        mask |= 1u << c;
    }
    // Without a sample the layers hold nothing to lay.
    if (spans_.size() == 0)
        held.count = 0;
    if (held.count == 0)
        return held;
    // Nothing lies right of the newest sample's column.
    const PlotScale scale(target, v, v.channel[0]);
    held.shown.right = std::min(area.right, spans_.x(spans_.size() - 1, scale, place) + 1);
    composite_.follow({layers.data(), held.count}, mask, area, held.shown, plot_image.size(),
                      place.column(head_number), rebuilt, layer_changes_);
    return held;
}

void Diagramx::diagram_grid_ready(const diagram_target& target, diagram_view& v, const CanvasRect& area)
{
    diagram_grid_ticks(target, v);
    std::array<int, diagram_time_tick_slots> columns{};
    for (std::uint16_t i = 0; i < v.time_tick_count; ++i)
        columns[i] = v.time_ticks[i].pos;
    std::array<int, diagram_left_tick_slots> rows{};
    for (std::uint16_t i = 0; i < v.left_tick_count; ++i)
        rows[i] = v.left_ticks[i].pos;
    grid_rows_.prepare(plot_image.width(), area.top, area.bottom, v.background, color_grey,
                       std::span(columns.data(), v.time_tick_count), area.left, area.right,
                       std::span(rows.data(), v.left_tick_count));
}

void Diagramx::diagram_lay_plot(const CanvasRect& area, const HeldCurves& held, const CanvasRect& r)
{
    // The plot's background, the grid and the held curves in one pass; the
    // pixels that change are marked in plot_changes_.
    if (held.count > 0)
        composite_.lay_on(plot_image, r, grid_rows_, plot_changes_);
    const int bare = std::max(r.left, held.count > 0 ? held.shown.right : area.left);
    if (bare >= r.right)
        return;
    const ImageRows rows(plot_image);
    const std::size_t bytes = std::size_t(r.right - bare) * sizeof(QRgb);
    for (int y = r.top; y < r.bottom; ++y) {
        if (std::memcmp(rows[y] + bare, grid_rows_.row(y) + bare, bytes) == 0)
            continue;
        std::memcpy(rows[y] + bare, grid_rows_.row(y) + bare, bytes);
        plot_changes_.mark(y, bare, r.right);
    }
}

void Diagramx::diagram_draw_layers(Canvas& canvas, const diagram_target& target, diagram_view& v,
                                   const SampleColumns& place, const CanvasRect& area)
{
    const HeldCurves held = diagram_hold_layers(target, v, place, area);
    diagram_grid_ready(target, v, area);
    plot_changes_.reset(plot_image.width(), plot_image.height());
    diagram_lay_plot(area, held, area);
    // The curves drawn straight, then the held ones laid again where they went.
    for (std::uint8_t c = 0; int(c) <= held.straight; ++c) {
        if (!visible[c])
            continue;
        diagram_draw_straight(canvas, v, c, PlotScale(target, v, v.channel[c]), place, area);
        for (const CanvasRect& band : polyline_bands(points, area)) {
            for (int y = band.top; y < band.bottom; ++y)
                plot_changes_.mark(y, band.left, band.right);
            if (held.count > 0)
                composite_.lay_over(plot_image, band);
        }
    }
    plot_changes_known_ = true;
}
