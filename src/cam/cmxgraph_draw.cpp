// The cam graph's drawing: one shared scale, a time axis that counts points,
// the caption in place of the channel header, and the point circles.
#include "cam/cmxgraph.h"

#include <algorithm>

void CMxGraph::diagram_autoscale(diagram_view& v)
{
    if (!diagram_window_extremes(v)) {
        Diagramx::diagram_autoscale(v);
        return;
    }
    // Both curves on one scale, so that they can be compared.
    double max = v.channel[0].max, min = v.channel[0].min;
    for (int c = 1; c < channel_count; ++c) {
        max = std::max(max, v.channel[c].max);
        min = std::min(min, v.channel[c].min);
    }
    for (int c = 0; c < channel_count; ++c) {
        diagram_channel& ch = v.channel[c];
        if (ch.fixed) {
            ch.max = ch.fixed_max;
            ch.min = ch.fixed_min;
            if (ch.max == ch.min) {
                ch.max += 1;
                ch.min -= 1;
            }
            continue;
        }
        const double span = max - min;
        ch.max = span == 0 ? max + 10 : max + 0.05 * span;
        ch.min = span == 0 ? min - 10 : min - 0.05 * span;
    }
}

void CMxGraph::diagram_time_range(diagram_view& v)
{
    // An empty table has no sampling period to span.
    if (diagram_sample_count() == 0) {
        v.t_min = 0;
        v.t_max = 1;
        return;
    }
    Diagramx::diagram_time_range(v);
}

double CMxGraph::diagram_total() const
{
    const std::uint32_t count = diagram_sample_count();
    return count == 0 ? 0 : (count - 1) * period;
}

void CMxGraph::diagram_draw_left_header(Canvas& canvas, const diagram_target& target, diagram_view&)
{
    canvas.set_font(diagram_font(9, true));
    canvas.set_font_color(color_blue);
    canvas.clear_brush();
    const int h = canvas.text_height(QStringLiteral("0"));
    canvas.text_out(target.x + h / 2, target.y + 3 * h / 2, y_caption);
}

bool CMxGraph::diagram_layout(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const bool drawn = Diagramx::diagram_layout(canvas, target, v);
    // Marks of a drawing that never reached the curves would point at
    // places that are not drawn, with no plot to measure a drag against.
    if (!drawn && &target == &screen_target)
        empty_targets();
    return drawn;
}

std::vector<cam_point_mark> CMxGraph::collect_marks(const diagram_target& target, const diagram_view& v) const
{
    std::vector<cam_point_mark> drawn;
    if (diagram_sample_count() == 0 || v.t_max <= v.t_min)
        return drawn;
    // Half a sample of slack: the window's ends are computed times.
    const double slack = period / 2;
    std::uint32_t first = v.window_start;
    first += (cam_samples_per_point - first % cam_samples_per_point) % cam_samples_per_point;
    for (std::uint32_t slot = first; slot < tail && drawn.size() < cam_max_marks; slot += cam_samples_per_point) {
        const double t = slot_time(slot);
        if (t > v.t_max + slack)
            break;
        if (t < v.t_min - slack)
            continue;
        const cam_slot& point = cam_slots[slot];
        drawn.push_back({x_of(target, v, t), y_of(target, v, 0, slot_value(slot, 0)), point.value, point.index,
                         point.position});
    }
    return drawn;
}

void CMxGraph::diagram_draw_after_curves(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    std::vector<cam_point_mark> drawn = collect_marks(target, v);
    if (show_points)
        draw_circles(canvas, drawn);
    if (&target == &screen_target) {
        marks = std::move(drawn);
        place_targets();
    }
}

void CMxGraph::draw_circles(Canvas& canvas, std::span<const cam_point_mark> drawn)
{
    const int r = diagram_scale_px(canvas, 5);
    canvas.clear_brush();
    for (const cam_point_mark& mark : drawn) {
        if (selected_shown && mark.index == selected_point)
            canvas.set_pen(selected_colour, diagram_scale_px(canvas, 2));
        else if (range_shown && range_start <= mark.index && mark.index <= range_end)
            canvas.set_pen(range_colour, diagram_scale_px(canvas, 1));
        else
            canvas.set_pen(color_black, diagram_scale_px(canvas, 1));
        canvas.ellipse({mark.x - r, mark.y - r, mark.x + r, mark.y + r});
    }
    canvas.set_pen(color_black);
}
