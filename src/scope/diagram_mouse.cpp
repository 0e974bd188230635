// The chart's mouse and scroll bar: hit tree, rubber-band zoom, panning,
// scrolling and the grips' drags.
#include "scope/diagramx.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>

namespace {

// Spans narrower than this, absolutely or against their ends' magnitude, hold
// too few distinct doubles to lay out ticks on.
bool too_narrow(double low, double high)
{
    const double span = high - low;
    // The negated test also catches a NaN or a negative span. The second bound grows with the
    // ends: near 1e6 a span must reach 1e-6.
    return !(span >= 1e-12) || span < 1e-12 * std::max(std::fabs(low), std::fabs(high));
}

} // namespace

diagram_target* Diagramx::diagram_hit_test(int px, int py)
{
    // Grips come first because they lie over the plot and would otherwise be hidden from the mouse
    // by it; those of a hidden cursor pair are passed over.
    for (diagram_target* grip = screen_target.first_child; grip != nullptr; grip = grip->next)
        if (grip_active(grip_index(grip)) && grip->contains(px, py))
            return grip;
    for (diagram_target* extra = diagram_extra_targets(); extra != nullptr; extra = extra->next)
        if (extra->contains(px, py))
            return extra;
    for (diagram_target* t = &screen_target; t != nullptr; t = t->next)
        if (t->contains(px, py))
            return t;
    return nullptr;
}

void Diagramx::diagram_mouse_down(const diagram_mouse& m)
{
    mouse_now = {m.x, m.y};
    // The target hit here gets the moves and the release that follow, even once the pointer has
    // left it. A press that hits nothing leaves null, and the rest of the gesture is ignored.
    captured = diagram_hit_test(m.x, m.y);
    if (captured != nullptr && captured->on_down)
        captured->on_down(*captured, m);
}

void Diagramx::diagram_mouse_move(const diagram_mouse& m)
{
    mouse_now = {m.x, m.y};
    if (captured != nullptr && captured->on_move)
        captured->on_move(*captured, m);
}

void Diagramx::diagram_mouse_up(const diagram_mouse& m)
{
    mouse_now = {m.x, m.y};
    if (captured != nullptr && captured->on_up)
        captured->on_up(*captured, m);
    captured = nullptr;
}

void Diagramx::diagram_plot_down(const diagram_mouse& m)
{
    if (m.button == Qt::LeftButton) {
        drag_start = {m.x, m.y};
        drag_rect = drag_rect_prev = {m.x, m.y, m.x, m.y};
        dragging = 1;
    } else if (m.button == Qt::RightButton && diagram_window_count() > 0) {
        // Equal positions make the first tick a no-op until the pointer moves.
        pan_now = pan_last = {m.x, m.y};
        start_drag(drag_pan);
    }
}

void Diagramx::diagram_plot_move(const diagram_mouse& m)
{
    if ((m.buttons & Qt::LeftButton) && dragging) {
        // The former rectangle is kept so that its frame can be erased. The new one is put in
        // rising order whichever way the drag goes, which the drawing and zoom code rely on.
        drag_rect_prev = drag_rect;
        drag_rect = {std::min(drag_start.x(), m.x), std::min(drag_start.y(), m.y), std::max(drag_start.x(), m.x),
                     std::max(drag_start.y(), m.y)};
        Canvas canvas(plot_image);
        diagram_draw_rubber_band(canvas);
    }
    // A pan records just the position here; diagram_pan_tick moves the chart, so several moves
    // between two ticks cost one redraw.
    if (m.buttons & Qt::RightButton)
        pan_now = {m.x, m.y};
}

void Diagramx::diagram_plot_up(const diagram_mouse&)
{
    if (dragging)
        diagram_zoom_rect(screen_target, view, drag_rect);
    diagram_pan_stop();
}

void Diagramx::diagram_zoom_rect(diagram_target& target, diagram_view& v, CanvasRect rect)
{
    {
        Canvas canvas(plot_image);
        diagram_restore_frame(canvas, rect);
    }
    plot_widget()->update();
    // Cleared before any drawing, since diagram_note_drawn refuses a frame drawn during a drag as
    // a base for live drawing. A click without movement ends at the next test, with its frame
    // erased and the view unchanged.
    dragging = 0;
    int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (l >= r || t >= b)
        return;
    // A drag to the right and down zooms in; one in another direction goes back to the automatic
    // view. From (100, 50) to (40, 90) the right edge is 100, not beyond the start, so the view
    // becomes automatic.
    if (drag_start.x() < r && drag_start.y() < b) {
        const int top = v.plot_bottom - v.plot_height;
        l = std::clamp(l, v.plot_left, v.plot_left + v.plot_width);
        r = std::clamp(r, v.plot_left, v.plot_left + v.plot_width);
        t = std::clamp(t, top, v.plot_bottom);
        b = std::clamp(b, top, v.plot_bottom);
        if (r != l && b != t) {
            const double T = v.t_max - v.t_min;
            // With the plot at 50, 500 pixels wide and showing 0 to 10, l = 150 gives 100 * 10 /
            // 500 = 2.
            const double start = (l - v.plot_left) * T / v.plot_width + v.t_min;
            const double end = (r - v.plot_left) * T / v.plot_width + v.t_min;
            if (too_narrow(v.t_min, v.t_max) || too_narrow(start, end))
                return;
            // All ranges are worked out and tested before the view is touched, so a channel that
            // is too narrow leaves no half-applied zoom.
            std::array<std::pair<double, double>, diagram_max_channels> ranges{};
            for (int c = 0; c < channel_count; ++c) {
                const diagram_channel& ch = v.channel[c];
                const double span = ch.max - ch.min;
                // Rows grow downwards, so the bottom edge gives the low end. With plot_bottom 300,
                // height 200 and a channel from 0 to 10, b = 250 gives 2.5 and t = 150 gives 7.5.
                ranges[c] = {(v.plot_bottom - b) * span / v.plot_height + ch.min,
                             (v.plot_bottom - t) * span / v.plot_height + ch.min};
                if (too_narrow(ch.min, ch.max) || too_narrow(ranges[c].first, ranges[c].second))
                    return;
            }
            v.zoom_t_start = start;
            v.zoom_t_end = end;
            for (int c = 0; c < channel_count; ++c) {
                v.channel[c].zoom_min = ranges[c].first;
                v.channel[c].zoom_max = ranges[c].second;
            }
            diagram_apply_time_window(v);
        }
    } else {
        v.automatic = 1;
    }
    diagram_draw(target, v);
}

double Diagramx::newest_time() const
{
    return ring_sub(ring_sub(tail, 1), head) * period;
}

void Diagramx::diagram_apply_time_window(diagram_view& v)
{
    if (diagram_sample_count() <= 1)
        return;
    std::uint32_t k = 0;
    if (v.zoom_t_start > 0) {
        // The start rounds down to a sample and trim_left holds the part of that interval before
        // the window: with a period of 0.5, a start of 1.3 gives k = 2 and a trim of 0.3.
        k = std::uint32_t(v.zoom_t_start / period);
        v.trim_left = v.zoom_t_start - k * period;
    } else {
        v.zoom_t_start = 0;
        v.trim_left = 0;
    }
    const double t_last = newest_time();
    std::uint32_t e = 0;
    if (v.zoom_t_end < t_last) {
        // The end goes to the next sample: 3.2 at a period of 0.5 gives e = 7 and a trim of 0.3.
        e = std::uint32_t(v.zoom_t_end / period) + 1;
        v.trim_right = e * period - v.zoom_t_end;
    } else {
        v.zoom_t_end = t_last;
        v.trim_right = 0;
        // The newest sample's index, which t_last / period may miss by one.
        e = ring_sub(ring_sub(tail, 1), head);
    }
    // This counts intervals, not samples: from 2 to 7 it is 5, with six samples at their ends.
    v.zoom_length = e - k;
    v.zoom_offset = k;
    v.automatic = 0;
}

void Diagramx::start_drag(std::uint8_t mode)
{
    drag = mode;
    plot_widget()->setCursor(mode == drag_pan ? Qt::SizeAllCursor : Qt::PointingHandCursor);
    pan_timer.start();
}

void Diagramx::diagram_pan_stop()
{
    plot_widget()->unsetCursor();
    pan_timer.stop();
    drag = drag_none;
}

bool Diagramx::diagram_mouse_inside() const
{
    return 0 <= mouse_now.x() && mouse_now.x() <= plot_image.width() && 0 <= mouse_now.y() &&
           mouse_now.y() <= plot_image.height();
}

void Diagramx::diagram_pan_tick()
{
    if (drag == drag_pan)
        diagram_pan(view);
    else
        diagram_drag_step(drag);
    if (!diagram_mouse_inside())
        diagram_pan_stop();
}

void Diagramx::diagram_pan(diagram_view& v)
{
    if (pan_now == pan_last)
        return;
    const int dy = pan_now.y() - pan_last.y();
    for (int c = 0; c < channel_count; ++c) {
        diagram_channel& ch = v.channel[c];
        // Dragging down raises the range, so the curves follow the pointer: 20 pixels of 200 on a
        // range of 0 to 10 show 1 to 11.
        const double d = (ch.max - ch.min) * dy / v.plot_height;
        ch.zoom_min = ch.min + d;
        ch.zoom_max = ch.max + d;
    }
    const double T = v.t_max - v.t_min;
    const double dt = T * (pan_now.x() - pan_last.x()) / v.plot_width;
    const double t_last = newest_time();
    double start = v.t_min - dt, end = v.t_max - dt;
    // At either end of the data the window stops and keeps its span T instead of shrinking.
    if (end > t_last) {
        start = t_last - T;
        end = t_last;
    } else if (start < 0) {
        start = 0;
        end = T;
    }
    v.zoom_t_start = start;
    v.zoom_t_end = end;
    diagram_apply_time_window(v);
    diagram_draw(screen_target, v);
    pan_last = pan_now;
}

void Diagramx::diagram_scroll_change()
{
    scroll_timer.start();
}

void Diagramx::diagram_scroll_tick()
{
    // The timer runs until a tick finds the bar where the last one left it, so a burst of changes
    // is drawn at the timer's pace.
    if (scroll_bar->value() == scroll_applied) {
        scroll_timer.stop();
        return;
    }
    diagram_scroll_to(scroll_bar->value(), 10000);
    // Read again, because diagram_scroll_to may have moved the bar; the value asked for would make
    // the next tick scroll once more.
    scroll_applied = scroll_bar->value();
}

void Diagramx::diagram_scroll_to(int p, int pmax)
{
    const double total = diagram_total();
    if (total <= 0)
        return;
    const double T = view.t_max - view.t_min;
    double start = p * total / pmax;
    double end = start + T;
    if (end > total) {
        start = total - T;
        end = total;
        // Without the blocker, setValue would signal a change as if the user had scrolled. With a
        // total of 20 and a span of 5 the bar goes back to 7500 of 10000.
        const QSignalBlocker quiet(scroll_bar);
        scroll_bar->setValue(int(pmax * (total - T) / total));
    }
    // Scrolling moves the time alone: the level ranges in view are copied to the zoom fields,
    // which could still hold those of an earlier zoom.
    for (int c = 0; c < channel_count; ++c) {
        view.channel[c].zoom_max = view.channel[c].max;
        view.channel[c].zoom_min = view.channel[c].min;
    }
    view.zoom_t_start = start;
    view.zoom_t_end = end;
    diagram_apply_time_window(view);
    diagram_draw(screen_target, view);
}
