// What lies around the plot of a live chart costs nothing while it stays:
// a screen drawing for new samples alone draws the plot and its frame, and
// beside them only a value axis whose scale or labels moved. Everything
// drawn around the plot follows from the layout, the titles, the axes'
// headers, the time axis and the two value axes' scales, so a part whose
// inputs equal the last drawing's would come out with the very pixels it
// holds. The overlays (cursors,
// trigger marks, rubber band) reach anywhere: while one shows, the chart is
// drawn whole.
#include "scope/diagramx.h"

QRegion Diagramx::diagram_redrawn_region(const diagram_target& target, const diagram_view& v, bool laid)
{
    if (&target != &screen_target)
        return {};
    auto header_of = [&](std::uint8_t c) {
        return surround_header{c, v.channel[c].name, v.channel[c].unit, colour[c]};
    };
    auto axis_of = [&](std::uint8_t c, const diagram_axis& axis) {
        return surround_axis{v.channel[c].min, v.channel[c].max, axis};
    };
    const drawn_surround now{laid,
                             {plot_image.size(), plot_image.logicalDpiX(), v.background, v.margin, v.band_top,
                              v.band_bottom, v.plot_left, v.plot_width, v.plot_height, v.plot_bottom, v.t_min, v.t_max,
                              v.time_axis, title, x_title, x_title_bold, header_of(v.left_channel),
                              header_of(v.right_channel)},
                             axis_of(v.left_channel, v.left_axis),
                             axis_of(v.right_channel, v.right_axis)};
    const drawn_surround before = surround_;
    surround_ = now;
    const bool overlaid = show_time_cursors || show_level_cursors || show_trigger || dragging;
    redrawn_region_ = {};
    if (!samples_drawing_ || !whole_window_span || overlaid || !laid || !before.valid
        || !(before.layout == now.layout))
        return {};
    // The frame's right column and bottom row are drawn with the plot: the
    // grid's lines end on them.
    const CanvasRect area = diagram_curve_area(target, v);
    const int W = plot_image.width(), H = plot_image.height();
    QRegion region(area.left, area.top, area.width() + 1, area.height() + 1);
    if (!(before.left == now.left))
        region += QRect(0, 0, area.left, H);
    if (!(before.right == now.right))
        region += QRect(area.right + 1, 0, W - (area.right + 1), H);
    redrawn_region_ = region;
    return region;
}
