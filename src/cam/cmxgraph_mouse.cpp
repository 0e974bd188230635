// The cam graph's point targets and the point drag.
#include "cam/cmxgraph.h"

#include <algorithm>
#include <cmath>

// collect_marks stops at cam_max_marks, so the marks fit in targets. The chain is relinked at each
// placing, and the null after the last mark keeps leftover targets out of it.
void CMxGraph::place_targets()
{
    target_count = std::uint32_t(marks.size());
    for (std::uint32_t k = 0; k < target_count; ++k) {
        diagram_target& target = targets[k];
        target.x = marks[k].x - cam_target_size / 2;
        target.y = marks[k].y - cam_target_size / 2;
        target.next = k + 1 < target_count ? &targets[k + 1] : nullptr;
    }
}

void CMxGraph::empty_targets()
{
    marks.clear();
    target_count = 0;
}

diagram_target* CMxGraph::diagram_extra_targets()
{
    return target_count > 0 ? &targets[0] : nullptr;
}

void CMxGraph::point_down(diagram_target& target, const diagram_mouse& m)
{
    // The address gives the number, which also finds the mark, since target k was placed from
    // marks[k].
    const std::uint32_t k = std::uint32_t(&target - targets.data());
    if (m.button != Qt::LeftButton || !show_points || k >= target_count || view.plot_height <= 0)
        return;
    const std::uint32_t index = marks[k].index;
    if (index >= point_count())
        return;
    drag_index = index;
    y_at_press = last_y = m.y;
    value_at_press = cmxgraph_get_punto(index);
    selected_point = index;
    selected_shown = 1;
    start_drag(drag_point);
    diagram_redraw();
    if (on_select)
        on_select(index);
}

void CMxGraph::point_up(diagram_target&, const diagram_mouse&)
{
    if (drag_mode() == drag_point)
        diagram_pan_stop();
}

void CMxGraph::diagram_drag_step(std::uint8_t mode)
{
    if (mode == drag_point)
        point_step();
}

// Up raises the value: one plot height of movement is the whole shown span.
void CMxGraph::point_step()
{
    const int y = mouse_position().y();
    if (y == last_y || view.plot_height <= 0 || drag_index >= point_count())
        return;
    const diagram_channel& ch = view.channel[0];
    // Worked out from the press and not from the last step, so rounding does not add up. With a
    // span of 1000 over 400 pixels, 10 pixels up give d = -25, and the value rises by 25.
    double d = (y - y_at_press) * (ch.max - ch.min) / view.plot_height;
    d = std::trunc(d > 0 ? d + 0.5 : d - 0.5);
    const double wanted = value_at_press - d;
    if (!std::isfinite(wanted) || wanted == cmxgraph_get_punto(drag_index))
        return;
    // Clamped while still a double, so the conversion stays in range and the value fits the 16
    // bits on_value takes.
    const std::int32_t value = std::int32_t(std::clamp(wanted, 0.0, 65535.0));
    edit_point(value, drag_index);
    last_y = y;
    if (on_value)
        on_value(std::uint16_t(value), drag_index);
}
