// The chart's axes, titles, overview strip and scroll bar.
#include "scope/diagram_geometry.h"
#include "scope/diagram_surface.h"
#include "scope/diagramx.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace {

QString channel_caption(int channel, const QString& unit)
{
    return QStringLiteral("CH %1 [%2]").arg(channel + 1).arg(unit);
}

// The value's row on the plot of a target.
int row_of(const diagram_target& target, const diagram_view& v, const diagram_channel& ch, double value)
{
    // Rows grow downwards, so the value's share of the range is taken off the plot's bottom: with
    // a height of 200 and a range of -10 to 10, the value 5 lies 150 rows above it. The range must
    // not be empty.
    return target.y + v.plot_bottom - diagram_nearest(v.plot_height * (value - ch.min) / (ch.max - ch.min));
}

void draw_disc(Canvas& canvas, int x, int y, int size, std::uint32_t fill, std::uint32_t background)
{
    canvas.set_pen(color_black, 2);
    canvas.set_brush(fill);
    // A live drawing of the plot clips the headers away: an outline stroked
    // wholly outside the clip costs its stroking and draws nothing.
    const QPainter& painter = canvas.painter();
    // The two extra pixels on each side take in the outline, which the pen draws partly outside
    // the disc's rectangle.
    if (!painter.hasClipping() || painter.clipBoundingRect().intersects(QRectF(x - 2, y - 2, size + 4, size + 4)))
        canvas.ellipse({x, y, x + size, y + size});
    // The headers draw their caption after the disc, so the brush has to be the background again
    // and not the channel's colour.
    canvas.set_pen(color_black);
    canvas.set_brush(background);
}

} // namespace

// Text for the screen goes through label_pictures_, text for another target is drawn directly. The
// screen is told by its address, so a caller has to pass screen_target itself; a copy of it would
// count as another target.
void Diagramx::diagram_text_rect(Canvas& canvas, const diagram_target& target, CanvasRect rect, std::uint8_t align,
                                 const QString& text)
{
    if (&target == &screen_target)
        label_pictures_.draw(canvas, rect, align, text);
    else
        draw_text_rect(canvas, rect, align, text);
}

// The same choice for text placed by a point, with text_stamps_ serving the screen.
void Diagramx::diagram_text_out(Canvas& canvas, const diagram_target& target, int x, int y, const QString& text)
{
    if (&target == &screen_target)
        text_stamps_.text_out(canvas, x, y, text);
    else
        canvas.text_out(x, y, text);
}

void Diagramx::diagram_draw_left_header(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const int X = target.x, Y = target.y;
    canvas.set_font(diagram_font(9, true));
    canvas.set_font_color(color_navy);
    canvas.set_brush(v.background);
    // The height of a digit in the font just set is the unit of the whole header, so the font must
    // be chosen before this. With h = 12 the name starts 6 pixels down, and the disc and the
    // caption 18.
    const int h = canvas.text_height(QStringLiteral("0"));
    const diagram_channel& ch = v.channel[v.left_channel];
    const int name_width = diagram_text_width(canvas, target, ch.name);
    diagram_text_rect(canvas, target, {X + h / 2, Y + h / 2, X + h / 2 + name_width + 1, Y + h / 2 + h}, align_left,
                      ch.name);
    draw_disc(canvas, X + h / 2, Y + 3 * h / 2, h, colour[v.left_channel], v.background);
    const QString caption = channel_caption(v.left_channel, ch.unit);
    const int left = X + h / 2 + h + diagram_scale_px(canvas, 3);
    const int caption_width = diagram_text_width(canvas, target, caption);
    diagram_text_rect(canvas, target, {left, Y + 3 * h / 2, left + caption_width + 1, Y + 3 * h / 2 + h}, align_left,
                      caption);
}

void Diagramx::diagram_draw_left_axis(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    diagram_draw_left_header(canvas, target, v);
    diagram_draw_value_marks(canvas, target, v, v.left_channel, v.left_axis, false);
}

void Diagramx::diagram_draw_right_axis(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const int X = target.x, Y = target.y;
    canvas.set_font(diagram_font(9, true));
    canvas.set_font_color(color_navy);
    canvas.set_brush(v.background);
    const int h = canvas.text_height(QStringLiteral("0"));
    const diagram_channel& ch = v.channel[v.right_channel];
    const QString caption = channel_caption(v.right_channel, ch.unit);
    const int s3 = diagram_scale_px(canvas, 3);
    const int name_width = diagram_text_width(canvas, target, ch.name);
    const int caption_width = diagram_text_width(canvas, target, caption);
    // Name and caption share one left edge, and the wider of the two lines sets the block's width.
    // With a name of 40, a caption of 50, a gap of 3 and h = 12, the block is 65 wide and starts
    // 71 pixels before the target's right edge, which leaves half a text height free.
    const int w = std::max(name_width, caption_width + s3 + h);
    const int left = X + target.width - (w + h / 2);
    diagram_text_rect(canvas, target, {left, Y + h / 2, left + name_width + 1, Y + h / 2 + h}, align_left, ch.name);
    draw_disc(canvas, left, Y + 3 * h / 2, h, colour[v.right_channel], v.background);
    const int text_left = left + h + s3;
    diagram_text_rect(canvas, target, {text_left, Y + 3 * h / 2, text_left + caption_width + 1, Y + 3 * h / 2 + h},
                      align_left, caption);
    diagram_draw_value_marks(canvas, target, v, v.right_channel, v.right_axis, true);
}

// Labels, labelled marks and minor marks of a value axis.
void Diagramx::diagram_draw_value_marks(Canvas& canvas, const diagram_target& target, diagram_view& v,
                                        std::uint8_t channel, const diagram_axis& axis, bool right)
{
    // An axis without a step or a format gets no marks; its header is already drawn by then.
    if (axis.step <= 0 || axis.format.isEmpty())
        return;
    const int X = target.x;
    const diagram_channel& ch = v.channel[channel];
    const double span = ch.max - ch.min;
    canvas.set_font(diagram_font(8, false));
    canvas.set_font_color(color_black);
    canvas.set_brush(v.background);
    const int th = canvas.text_height(QStringLiteral("0"));
    const int half = v.margin / 2;
    const int edge = right ? X + v.plot_left + v.plot_width : X + v.plot_left;
    // Labels of the right axis start beyond its marks and take label_width; those of the left axis
    // fill the room between the target's border and the marks. Both are aligned right, so the
    // label ends line up.
    const int label_left = right ? edge + half + diagram_scale_px(canvas, 6) : X + diagram_scale_px(canvas, 5);
    const int label_right = right ? label_left + axis.label_width : edge - (diagram_scale_px(canvas, 3) + half);
    // The number of minor steps in a labelled one follows from the pixels that step takes: a
    // height of 200, a step of 5 and a range of 20 give 50 pixels. A result of 1 means no minor
    // marks.
    const int n = diagram_minor_count(v.plot_height * axis.step / span);
    const double minor = axis.step / n;

    auto minor_mark = [&](double value) {
        const int y = row_of(target, v, ch, value);
        canvas.set_pen(color_grey);
        // Minor marks lie outside the plot, to the right of the right edge or to the left of the
        // left one.
        if (right)
            canvas.line({edge + 1, y}, {edge + half + 1, y});
        else
            canvas.line({edge - half, y}, {edge, y});
    };
    // Below the first labelled value there is no label to start from, so these marks are counted
    // downwards from it. With a first tick of 5, a minor step of 1 and a minimum of 2.5 they fall
    // on 4 and 3.
    for (int k = 1; k < n && axis.first_tick - k * minor > ch.min; ++k)
        minor_mark(axis.first_tick - k * minor);

    auto labelled = [&](double value, int pos) {
        diagram_text_rect(canvas, target, {label_left, pos - th / 2, label_right, pos - th / 2 + th}, align_right,
                       diagram_format(value, axis.format));
        canvas.set_pen(color_black);
        // The offsets are the same for both axes: the mark crosses the edge, and so reaches into
        // the plot on either side.
        canvas.line({edge - half - 1, pos}, {edge + v.margin - 1, pos});
        for (int k = 1; k < n; ++k) {
            // Computed from the labelled value each time, so that rounding errors do not add up
            // from mark to mark.
            const double m = value + k * minor;
            // Stops before the next labelled value, whose own mark belongs there, and at the top
            // of the range, which may cut the last step short.
            if (!(m < value + axis.step && m < ch.max))
                break;
            minor_mark(m);
        }
    };
    // The left axis takes its ticks from the view, with rows that must already include the
    // target's offset, since they are used as they are. The right axis has no such list: it steps
    // through the values and places each with row_of.
    if (!right) {
        for (int i = 0; i < v.left_tick_count; ++i)
            labelled(v.left_ticks[i].value, v.left_ticks[i].pos);
        return;
    }
    // The cap ends the loop even when the step is so small against the range that the maximum
    // would be far off.
    int count = 0;
    for (double value = axis.first_tick; value <= ch.max && count < diagram_left_tick_slots;
         value = diagram_next_tick(value, axis.step), ++count)
        labelled(value, row_of(target, v, ch, value));
}

void Diagramx::diagram_draw_time_axis(Canvas& canvas, const diagram_target& target, diagram_view& v)
{
    const int X = target.x, Y = target.y, W = target.width, H = target.height;
    canvas.clear_brush();
    canvas.set_font(diagram_font(12, true));
    canvas.set_font_color(color_navy);
    diagram_text_out(canvas, target, X + (W - diagram_text_width(canvas, target, title)) / 2,
                     Y + (v.band_top - canvas.text_height(title)) / 2, title);
    canvas.set_font(diagram_font(10, x_title_bold));
    canvas.set_font_color(color_blue);
    diagram_text_out(canvas, target, X + (W - diagram_text_width(canvas, target, x_title)) / 2,
                     Y + H - v.band_bottom + 2, x_title);

    const diagram_axis& axis = v.time_axis;
    // Only the marks depend on the format; both titles are drawn by now.
    if (axis.format.isEmpty())
        return;
    canvas.set_font(diagram_font(8, false));
    canvas.set_font_color(color_black);
    const double span = v.t_max - v.t_min;
    const int n = diagram_minor_count(v.plot_width * axis.step / span);
    const double minor = axis.step / n;
    const int bottom = Y + v.plot_bottom;
    const int half = v.margin / 2;
    auto minor_mark = [&](double t) {
        // Cut to a whole pixel: in a plot 600 wide that spans 2 s, a time 0.5 s after the start
        // lies 150 pixels from the left edge.
        const int x = X + v.plot_left + int(v.plot_width * (t - v.t_min) / span);
        canvas.set_pen(color_grey);
        canvas.line({x, bottom + half}, {x, bottom});
    };
    // The stretch before the first labelled time, counted backwards from it as on the value axes.
    for (int k = 1; k < n && axis.first_tick - k * minor > v.t_min; ++k)
        minor_mark(axis.first_tick - k * minor);
    const int top = bottom + v.margin + 4;
    for (int i = 0; i < v.time_tick_count; ++i) {
        const diagram_tick& tick = v.time_ticks[i];
        const QString label = diagram_format(tick.value, axis.format);
        // Centred under its mark. The tick's position already includes the target's offset, unlike
        // the columns that minor_mark works out.
        diagram_text_out(canvas, target, tick.pos - diagram_text_width(canvas, target, label) / 2, top, label);
        canvas.set_pen(color_black);
        // From just below the minor marks up into the plot by the margin.
        canvas.line({tick.pos, bottom + half + 1}, {tick.pos, bottom - v.margin});
        for (int k = 1; k < n; ++k) {
            const double t = tick.value + k * minor;
            if (!(t < tick.value + axis.step && t < v.t_max))
                break;
            minor_mark(t);
        }
    }
}

double Diagramx::diagram_total() const
{
    // n samples span n - 1 periods: 501 samples at 0.001 s make 0.5 s, and no more than the window
    // length counts. Zero has to be caught first, because count - 1 is unsigned and would wrap to
    // a huge number, giving a full window for an empty chart.
    const std::uint32_t count = diagram_sample_count();
    if (count == 0)
        return 0;
    return std::min(count - 1, view.kept) * period;
}

double Diagramx::diagram_full_span() const
{
    // The length of a full window, however much of it is filled; the overview takes it as its
    // scale.
    return view.kept * period;
}

void Diagramx::diagram_draw_overview()
{
    // Done before the early return below, so that the scroll bar follows the view even when the
    // strip's picture stays the same.
    diagram_sync_scrollbar();
    const int L = header_image.width();
    // The test of the full span also guards the divisions below; without bars they divide by 1
    // instead.
    const bool bars = diagram_sample_count() >= 2 && diagram_full_span() > 0;
    const int w = L - 24;
    const double total = bars ? diagram_total() : 0;
    const double full = bars ? diagram_full_span() : 1;
    // The inner width w stands for the full span: with w = 500 a half-filled window gives a bar of
    // 250 pixels. The least widths of 2 here and 4 for the shown part keep both visible when their
    // share is tiny.
    const int d = std::max(diagram_nearest(w * total / full), 2);
    const int left = 12 + diagram_nearest(w * view.t_min / full);
    const int width = std::max(diagram_nearest(w * (view.t_max - view.t_min) / full), 4);
    // A rolling window keeps its overview: nothing to draw again.
    const overview_key key{header_image.size(), bars, d, left, width, total};
    // The key has to hold every changing value the drawing uses, or the strip would go stale. The
    // total is in it beside d because the end label can change while the bar keeps its width in
    // pixels.
    if (key == overview_for_)
        return;
    overview_for_ = key;
    header->update();

    Canvas canvas(header_image);
    canvas.set_brush(0xDDDDDD);
    canvas.fill_rect({0, 0, header_image.width(), header_image.height()});
    // Before two samples there is nothing to show: no bar framed around nothing.
    if (bars) {
        overview_boxes_.draw(canvas, {10, 10, L - 10, 22}, color_white, 1, 0, 1);
        // The buffered bar grows with the window: a new width at most frames.
        draw_bevel_box(canvas, {12, 12, 12 + d, 20}, color_blue, 1, 0, 0, align_left, QString());
        // The part in view, laid over the buffered bar and therefore drawn after it.
        overview_boxes_.draw(canvas, {left, 12, left + width, 20}, color_green, 2, 1, 1);

        // The dimension line below the bars, from the frame's left edge to just past the end of
        // the buffered bar.
        const int x1 = 10, x2 = 12 + d + 1;
        canvas.set_pen(color_black);
        canvas.line({x1, 22}, {x1, 38});
        canvas.line({x2, 22}, {x2, 38});
        // The heads take 5 pixels each; in a narrower span only the two end lines are drawn.
        if (x2 - x1 > 14) {
            canvas.set_brush(color_black);
            const QPoint left_head[] = {{x1, 30}, {x1 + 5, 25}, {x1 + 5, 35}};
            const QPoint right_head[] = {{x2, 30}, {x2 - 5, 25}, {x2 - 5, 35}};
            canvas.polygon(left_head);
            canvas.polygon(right_head);
        }
        canvas.set_font(diagram_font(8, false));
        canvas.set_font_color(color_black);
        canvas.set_brush(0xDDDDDD);
        const QString zero = diagram_format(0, QStringLiteral("0.000"));
        const QString end = diagram_format(total, QStringLiteral("0.000"));
        const int th = canvas.text_height(zero);
        const int zero_width = diagram_text_width(canvas, screen_target, zero);
        const int end_width = diagram_text_width(canvas, screen_target, end);
        // The labels stand 8 pixels inside the end lines, clear of the heads, so 22 leaves more
        // than 6 pixels between them. If they do not fit, both are left out.
        if (zero_width + end_width + 22 < x2 - x1) {
            draw_text_rect(canvas, {x1 + 8, 30 - th / 2, x1 + 8 + zero_width + 1, 30 - th / 2 + th}, align_left, zero);
            draw_text_rect(canvas, {x2 - 8 - end_width, 30 - th / 2, x2 - 8, 30 - th / 2 + th}, align_right, end);
        }
    }
}

void Diagramx::diagram_sync_scrollbar()
{
    // While this timer runs, the bar keeps its range and value; the first call after it has
    // stopped brings them up to date.
    if (scroll_timer.isActive())
        return;
    // Setting range and value would emit the bar's signals; blocked until the function returns,
    // they cannot come back as a scroll by the user.
    const QSignalBlocker quiet(scroll_bar);
    const double total = diagram_total();
    const double T = view.t_max - view.t_min;
    // All that is buffered is in view, so there is nothing to scroll. This also keeps a total of
    // zero out of the divisions below.
    if (total <= T) {
        scroll_bar->setEnabled(false);
        return;
    }
    // The page is the share of the total in view: 1 s of 4 s gives 2500 and a range of 0 to 7500,
    // and a view starting at 1.5 s then sits at 3750.
    const int page = std::max(int(10000 * T / total), 1);
    // Qt's maximum excludes the page; the bar's own scale stays 0..10000.
    scroll_bar->setRange(0, 10000 - page);
    scroll_bar->setPageStep(page);
    scroll_bar->setEnabled(true);
    // The right end is set directly because cutting to whole numbers can miss it by one: with 1 s
    // of 3 s in view the maximum is 6667, but a start at 2 s works out as 6666.
    if (view.t_max == total)
        scroll_bar->setValue(10000 - page);
    else if (view.t_min == 0)
        scroll_bar->setValue(0);
    else
        scroll_bar->setValue(int(10000 * view.t_min / total));
}
