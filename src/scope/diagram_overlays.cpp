// What the chart draws over its plot image and erases from the back image:
// the rubber band, the cursors with their grips and read-outs, the trigger marks.
#include "scope/diagram_geometry.h"
#include "scope/diagramx.h"

#include <QLabel>

namespace {

// Indices into cursor and cursor_handle. The time pair must stay below level_1, as k < level_1 is
// the test for a time cursor.
constexpr int time_1 = 0, time_2 = 1, level_1 = 2, level_2 = 3;
// The offsets of 10 used with the grips are half of this and must change with it.
constexpr int grip_size = 20;

QString readout(double value)
{
    return diagram_format(value, QStringLiteral("0.0000000"));
}

void set_readout(QLabel* label, double value)
{
    if (label != nullptr)
        label->setText(readout(value));
}

// Binary search of a tick table ordered by rising (time) or falling (left) pos.
int diagram_find_tick(const diagram_tick* table, int count, int pos, bool falling)
{
    // An empty table starts with high = -1, skips the loop and returns -1.
    int low = 0, high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (table[mid].pos == pos)
            return mid;
        const bool before = falling ? table[mid].pos > pos : table[mid].pos < pos;
        if (before)
            low = mid + 1;
        else
            high = mid - 1;
    }
    // Just an exact hit counts; the read-outs work out the value themselves when they get -1.
    return -1;
}

// A cursor keeps its place on the plot when the extent under it changes.
void lay_out(diagram_cursor& cursor, double extent)
{
    // A pixel of -1 marks a cursor not yet placed. A span of 0 is treated the same way, which
    // keeps it out of the division below. The value is an offset from the start of the extent, not
    // an absolute time or level.
    if (cursor.pixel == -1 || cursor.span == 0) {
        cursor.span = extent;
        cursor.value = cursor.number == 1 ? extent / 4 : 3 * extent / 4;
    } else if (cursor.span != extent) {
        // A cursor at 2 of 8 goes to 5 when the extent becomes 20, still a quarter of the way
        // along.
        cursor.value = cursor.value * extent / cursor.span;
        cursor.span = extent;
    }
}

void draw_grip_face(Canvas& canvas, std::span<const QPoint> outer, std::span<const QPoint> shade,
                    std::span<const QPoint> inner, CanvasRect box, std::uint8_t number)
{
    // The order matters: each polygon covers part of the one before, leaving the yellow and grey
    // visible as a bevel around the white face.
    canvas.set_pen(color_black);
    canvas.set_brush(color_yellow);
    canvas.polygon(outer);
    canvas.set_pen(color_grey);
    canvas.set_brush(color_grey);
    canvas.polygon(shade);
    canvas.set_pen(color_black);
    canvas.set_brush(color_white);
    canvas.polygon(inner);
    canvas.set_font(QFont(QStringLiteral("Arial"), 8));
    canvas.set_font_color(color_black);
    canvas.clear_brush();
    const QString text = QString::number(number);
    canvas.text_out(box.left + (box.width() - canvas.text_width(text)) / 2,
                    box.top + (box.height() - canvas.text_height(text)) / 2, text);
}

} // namespace

int Diagramx::grip_index(const diagram_target* target) const
{
    // Targets are told apart by address, so null or a target that is no grip gives -1, which
    // diagram_paint_overlays takes as nothing to raise.
    for (int k = 0; k < 4; ++k)
        if (target == &cursor_handle[k])
            return k;
    return -1;
}

bool Diagramx::grip_active(int k) const
{
    return k < level_1 ? show_time_cursors != 0 : show_level_cursors != 0;
}

bool Diagramx::diagram_overlaid() const
{
    // diagram_draw_rolled asks this to decide whether the plot image can stand for the picture
    // without overlays.
    return show_time_cursors || show_level_cursors || show_trigger || dragging;
}

void Diagramx::diagram_restore(Canvas& canvas, CanvasRect rect)
{
    diagram_back_ready();
    // Clipped to the image, because callers ask for a margin that can reach past its edges.
    const QRect area = QRect(rect.left, rect.top, rect.width(), rect.height()).intersected(back_image.rect());
    if (!area.isEmpty())
        canvas.painter().drawImage(area.topLeft(), back_image, area);
}

void Diagramx::diagram_restore_frame(Canvas& canvas, CanvasRect r)
{
    // Four strips, two pixels wide, cover the frame's edges; the inside was not painted and need
    // not be copied.
    diagram_restore(canvas, {r.left - 1, r.top - 1, r.right + 1, r.top + 1});
    diagram_restore(canvas, {r.left - 1, r.bottom - 1, r.right + 1, r.bottom + 1});
    diagram_restore(canvas, {r.left - 1, r.top - 1, r.left + 1, r.bottom + 1});
    diagram_restore(canvas, {r.right - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

void Diagramx::diagram_draw_rubber_band(Canvas& canvas)
{
    // The old frame goes before the new one is drawn. The overlays come last, since the erased
    // strips may have cut through cursors or marks.
    diagram_restore_frame(canvas, drag_rect_prev);
    canvas.set_pen(color_white);
    canvas.clear_brush();
    canvas.rectangle(drag_rect);
    diagram_draw_overlays(canvas, nullptr);
}

void Diagramx::diagram_draw_overlays(Canvas& canvas, diagram_target* raise)
{
    // Painting is kept apart from the update of the whole widget so that live drawing can call it
    // under a clip and update just the part that changed.
    diagram_paint_overlays(canvas, raise);
    plot_widget()->update();
}

void Diagramx::diagram_paint_overlays(Canvas& canvas, diagram_target* raise)
{
    // A rolled frame may leave the back image behind, to be brought up from the plot image. That
    // has to happen before an overlay is painted there, or the overlay would be copied along.
    if (show_time_cursors || show_level_cursors || show_trigger)
        diagram_back_ready();
    const int raised = grip_index(raise);
    if (raised >= 0) {
        auto at = std::find(cursor_order.begin(), cursor_order.end(), raised);
        // The raised grip moves to the end, to be drawn last and on top, while the others keep
        // their order: {0, 1, 2, 3} with 1 raised becomes {0, 2, 3, 1}. The order must hold each
        // index once, or at + 1 would pass the end.
        std::rotate(at, at + 1, cursor_order.end());
    }
    // All lines are drawn before the grips, so no line crosses a grip. This pass also places the
    // grips that the loop below draws and the read-outs measure from.
    if (show_time_cursors) {
        diagram_draw_time_cursor(canvas, time_1);
        diagram_draw_time_cursor(canvas, time_2);
    }
    if (show_level_cursors) {
        diagram_draw_level_cursor(canvas, level_1);
        diagram_draw_level_cursor(canvas, level_2);
    }
    diagram_draw_trigger_marks(canvas);
    for (int i = 0; i < 4; ++i) {
        const int k = cursor_order[i];
        if (show_level_cursors) {
            if (k >= level_1)
                diagram_draw_level_grip(canvas, k);
            // Here i stands for a channel, not a place in the drawing order: the loop is shared to
            // refresh the channels' read-outs.
            if (i < channel_count)
                diagram_level_readouts(std::uint8_t(i));
        }
        if (show_time_cursors && k < level_1)
            diagram_draw_time_grip(canvas, k);
    }
}

void Diagramx::diagram_draw_time_cursor(Canvas& canvas, int k)
{
    diagram_cursor& c = cursor[k];
    const double T = view.t_max - view.t_min;
    lay_out(c, T);
    // With 500 pixels for 10 units, a value of 2.5 gives pixel 125; with the plot at 50 the grip
    // starts at 165 and its tip is at column 175.
    c.pixel = diagram_nearest(view.plot_width * c.value / T);
    diagram_target& grip = cursor_handle[k];
    grip.x = view.plot_left + c.pixel - 10;
    grip.y = view.plot_bottom - view.plot_height - 10;
    c.pixel = std::min(c.pixel, view.plot_width);
    canvas.set_pen(color_black);
    canvas.line({view.plot_left + c.pixel, grip.y + 10}, {view.plot_left + c.pixel, view.plot_bottom});
}

void Diagramx::diagram_draw_level_cursor(Canvas& canvas, int k)
{
    diagram_cursor& c = cursor[k];
    // Level cursors are kept on the left channel's scale, as offsets above its minimum;
    // diagram_level_readouts converts them for the other channels.
    const diagram_channel& left = view.channel[view.left_channel];
    const double S = left.max - left.min;
    lay_out(c, S);
    c.pixel = diagram_nearest(view.plot_height * c.value / S);
    diagram_target& grip = cursor_handle[k];
    grip.x = view.plot_left + view.plot_width - 10;
    // Pixels count up from the bottom while rows grow downwards: pixel 50 above a bottom of 300
    // puts the grip at 240 and its centre on row 250.
    grip.y = view.plot_bottom - c.pixel - 10;
    c.pixel = std::min(c.pixel, view.plot_height);
    canvas.set_pen(color_black);
    canvas.line({grip.x, view.plot_bottom - c.pixel}, {view.plot_left, view.plot_bottom - c.pixel});
}

void Diagramx::diagram_draw_time_grip(Canvas& canvas, int k)
{
    const diagram_target& g = cursor_handle[k];
    // r and b are the last pixels inside the grip, hence the - 1; the tip at cx points down to the
    // cursor's line.
    const int l = g.x, t = g.y, r = g.x + grip_size - 1, b = g.y + grip_size - 1, cx = g.x + 10;
    const QPoint outer[] = {{l, t}, {r, t}, {r, t + 10}, {cx, b}, {l, t + 10}};
    const QPoint shade[] = {{cx, b - 2}, {cx, t + 10}, {r - 1, t + 1}, {r - 1, t + 10}};
    const QPoint inner[] = {{l + 2, t + 2}, {r - 2, t + 2}, {r - 2, t + 9}, {cx, b - 3}, {l + 2, t + 9}};
    draw_grip_face(canvas, outer, shade, inner, {l, t, r + 1, t + 12}, cursor[k].number);
    // Needs both time cursors laid out, which the line pass in diagram_paint_overlays has done by
    // now.
    diagram_time_readouts();
}

void Diagramx::diagram_draw_level_grip(Canvas& canvas, int k)
{
    const diagram_target& g = cursor_handle[k];
    const int l = g.x, t = g.y, r = g.x + grip_size - 1, b = g.y + grip_size - 1, cy = g.y + 10;
    const QPoint outer[] = {{l, cy}, {l + 10, t}, {r, t}, {r, b}, {l + 10, b}};
    const QPoint shade[] = {{l + 2, cy}, {l + 10, cy}, {r - 1, b - 1}, {l + 10, b - 1}};
    const QPoint inner[] = {{l + 3, cy}, {l + 10, t + 2}, {r - 2, t + 2}, {r - 2, b - 2}, {l + 10, b - 2}};
    // The number's box starts near the shoulder at l + 8, so that the text is centred in the
    // square part and not over the tip on the left.
    draw_grip_face(canvas, outer, shade, inner, {l + 8, t, r + 1, b + 1}, cursor[k].number);
}

void Diagramx::diagram_time_readouts()
{
    auto time_at = [this](int k) {
        const int column = cursor_handle[k].x + 10;
        const int tick = diagram_find_tick(view.time_ticks.data(), view.time_tick_count, column, false);
        // On a tick's own column the read-out takes the tick's value, so it agrees with the axis;
        // elsewhere it is the offset added to the start of the window.
        return tick >= 0 ? view.time_ticks[tick].value : view.t_min + cursor[k].value;
    };
    const double t1 = time_at(time_1), t2 = time_at(time_2);
    set_readout(readout_t1, t1);
    set_readout(readout_t2, t2);
    // Signed: cursor 1 at 2 and cursor 2 at 5 read -3.
    set_readout(readout_dt, t1 - t2);
}

void Diagramx::diagram_level_readouts(std::uint8_t c)
{
    const diagram_channel& left = view.channel[view.left_channel];
    const diagram_channel& own = view.channel[c];
    auto level_at = [&](int k) {
        if (c == view.left_channel) {
            const int row = cursor_handle[k].y + 10;
            const int tick = diagram_find_tick(view.left_ticks.data(), view.left_tick_count, row, true);
            return tick >= 0 ? view.left_ticks[tick].value : left.min + cursor[k].value;
        }
        // The same height on another scale: with the left channel from 0 to 10 and this one from
        // -1 to 1, a cursor at 2.5 reads 2.5 * 2 / 10 - 1 = -0.5.
        return cursor[k].value * (own.max - own.min) / (left.max - left.min) + own.min;
    };
    const double y1 = level_at(level_1), y2 = level_at(level_2);
    set_readout(readout_y1[c], y1);
    set_readout(readout_y2[c], y2);
    set_readout(readout_dy[c], y1 - y2);
}

void Diagramx::diagram_draw_trigger_marks(Canvas& canvas)
{
    if (!show_trigger || view.plot_width <= 0 || view.plot_height <= 0)
        return;
    const int s = 14;
    const int left = view.plot_left, right = view.plot_left + view.plot_width;
    const int bottom = view.plot_bottom, top = view.plot_bottom - view.plot_height;
    canvas.set_font(QFont(QStringLiteral("Arial"), 8));
    canvas.set_font_color(color_white);
    auto mark = [&](std::initializer_list<QPoint> corners, std::uint32_t outline, QPoint centre) {
        canvas.set_pen(outline);
        canvas.set_brush(color_red);
        canvas.polygon(std::span<const QPoint>(corners.begin(), corners.size()));
        canvas.clear_brush();
        const QString t = QStringLiteral("T");
        canvas.text_out(centre.x() - canvas.text_width(t) / 2, centre.y() - canvas.text_height(t) / 2, t);
    };
    auto dotted = [&](QPoint from, QPoint to) {
        // A solid line in the background colour goes first, so that curves do not show through the
        // gaps between the red dots.
        canvas.set_pen(view.background);
        canvas.line(from, to);
        canvas.set_pen(color_red, 1, Qt::DotLine);
        canvas.line(from, to);
    };

    // Time counts from the window's first sample: 200 samples before the trigger at a period of
    // 0.01 put it at 2.
    const double t = pretrigger * period;
    const double T = view.t_max - view.t_min;
    // Inside the window the mark sits on the axis at the trigger's place; outside, an arrow at the
    // nearer end points to where it lies.
    if (view.t_min <= t && t <= view.t_max) {
        const int x = left + diagram_nearest(view.plot_width * (t - view.t_min) / T);
        // Strict bounds keep the dotted line off the plot's edges, while the mark is still drawn
        // there.
        if (left < x && x < right)
            dotted({x, top}, {x, bottom});
        mark({{x, bottom - 3 * s / 4}, {x + s / 2, bottom - s / 4}, {x + s / 2, bottom + s / 4},
              {x - s / 2, bottom + s / 4}, {x - s / 2, bottom - s / 4}, {x, bottom - 3 * s / 4}},
             color_yellow, {x, bottom});
    } else if (t < view.t_min) {
        const int x = left + 2;
        mark({{x, bottom}, {x + s / 2, bottom - s / 2}, {x + s, bottom - s / 2}, {x + s, bottom + s / 2},
              {x + s / 2, bottom + s / 2}},
             color_black, {x + 2 * s / 3, bottom});
    } else {
        const int x = right - 2;
        mark({{x, bottom}, {x - s / 2, bottom - s / 2}, {x - s, bottom - s / 2}, {x - s, bottom + s / 2},
              {x - s / 2, bottom + s / 2}},
             color_black, {x - 2 * s / 3, bottom});
    }

    // A trigger channel out of range falls back to channel 0. The level is measured on that
    // channel's own scale, which need not be the left one.
    const std::uint8_t c = trigger_channel < channel_count ? trigger_channel : 0;
    const diagram_channel& ch = view.channel[c];
    if (ch.min <= trigger_level && trigger_level <= ch.max) {
        const int y = bottom - diagram_nearest(view.plot_height * (trigger_level - ch.min) / (ch.max - ch.min));
        if (top < y && y < bottom)
            dotted({left, y}, {right, y});
        mark({{left + 3 * s / 4, y}, {left + s / 4, y + s / 2}, {left - s / 4, y + s / 2}, {left - s / 4, y - s / 2},
              {left + s / 4, y - s / 2}, {left + 3 * s / 4, y}},
             color_yellow, {left, y});
    } else if (trigger_level < ch.min) {
        // The tip is the lowest corner, pointing down to a level below the range; the last case
        // mirrors it at the top.
        const int y = bottom - 2;
        mark({{left, y}, {left + s / 2, y - s / 2}, {left + s / 2, y - s}, {left - s / 2, y - s},
              {left - s / 2, y - s / 2}},
             color_black, {left, y - 2 * s / 3});
    } else {
        const int y = top + 2;
        mark({{left, y}, {left + s / 2, y + s / 2}, {left + s / 2, y + s}, {left - s / 2, y + s},
              {left - s / 2, y + s / 2}},
             color_black, {left, y + 2 * s / 3});
    }
}

void Diagramx::diagram_drag_time_cursor(diagram_target& grip, const diagram_mouse& m)
{
    // pan_last doubles as the last pointer position handled by a grip, so a pointer at rest causes
    // no redraw.
    if (QPoint(m.x, m.y) == pan_last)
        return;
    const int k = grip_index(&grip);
    diagram_cursor& c = cursor[k];
    // The pointer may leave the plot, but the cursor stops at its edge: with 500 pixels for a span
    // of 10, any position beyond the right end gives 10.
    const int p = std::clamp(m.x - view.plot_left, 0, std::max(view.plot_width, 0));
    if (view.plot_width != 0)
        c.value = p * c.span / view.plot_width;
    Canvas canvas(plot_image);
    // Erasing must come before the overlays are drawn: grip.x and c.pixel still tell the old
    // place, and drawing overwrites them. One pixel is added around the 20-pixel grip.
    diagram_restore(canvas, {grip.x - 1, grip.y - 1, grip.x + 21, grip.y + 21});
    const int x = view.plot_left + c.pixel;
    diagram_restore(canvas, {x - 1, view.plot_bottom - view.plot_height, x + 2, view.plot_bottom + 1});
    // Everything is drawn again, not just this cursor, because the erased areas may have held
    // parts of the others.
    diagram_draw_overlays(canvas, &grip);
    pan_last = {m.x, m.y};
}

void Diagramx::diagram_drag_level_cursor(diagram_target& grip, const diagram_mouse& m)
{
    if (QPoint(m.x, m.y) == pan_last)
        return;
    const int k = grip_index(&grip);
    diagram_cursor& c = cursor[k];
    // Measured upwards from the bottom, as level values are, and held within the plot's height.
    const int p = std::clamp(view.plot_bottom - m.y, 0, std::max(view.plot_height, 0));
    if (view.plot_height != 0)
        c.value = p * c.span / view.plot_height;
    Canvas canvas(plot_image);
    diagram_restore(canvas, {grip.x - 1, grip.y - 1, grip.x + 21, grip.y + 21});
    const int y = view.plot_bottom - c.pixel;
    // Takes the old line's row and one on either side, across the full width of the plot.
    diagram_restore(canvas, {view.plot_left, y - 1, view.plot_left + view.plot_width + 1, y + 2});
    diagram_draw_overlays(canvas, &grip);
    pan_last = {m.x, m.y};
}
