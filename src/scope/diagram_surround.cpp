// What lies around the plot of a live chart costs nothing while it stays.
// Everything drawn around the plot follows from the layout, the titles, the
// axes' headers, the time axis and the two value axes' scales, so a part
// whose inputs equal the last drawing's would come out with the very pixels
// it holds. A screen drawing for new samples alone therefore draws the plot
// and its frame, and beside them only a value axis whose scale moved: one
// rectangle, which the painters clip to and copy fastest. The overlays
// (cursors, trigger marks, rubber band) reach anywhere: while one shows, the
// chart is drawn whole.
#include "scope/diagramx.h"

#include <QFontMetrics>

QRect Diagramx::diagram_redrawn_rect(const diagram_target& target, const diagram_view& v, bool laid)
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
    redrawn_rect_ = {};
    if (!samples_drawing_ || !whole_window_span || diagram_overlaid() || !laid || !before.valid
        || !(before.layout == now.layout))
        return {};
    // The frame's right column and bottom row are drawn with the plot: the
    // grid's lines end on them. A value axis's labels reach half a line
    // above and below the plot; its marks stay beside it.
    const CanvasRect area = diagram_curve_area(target, v);
    QRect rect(area.left, area.top, area.width() + 1, area.height() + 1);
    const bool left = !(before.left == now.left), right = !(before.right == now.right);
    if (left || right) {
        const int reach = QFontMetrics(diagram_font(8, false), &plot_image).height() / 2 + 1;
        rect.adjust(left ? -area.left : 0, -reach, right ? plot_image.width() - (area.right + 1) : 0, reach);
    }
    redrawn_rect_ = rect & plot_image.rect();
    return redrawn_rect_;
}

QRegion Diagramx::diagram_changed_region() const
{
    // Laid through the layers, the plot's inside changed where the lay and
    // the straight curves marked it; the frame and the axes' marks reach
    // into it only within the margin of its edges.
    if (!plot_changes_known_)
        return redrawn_rect_;
    const CanvasRect area = diagram_curve_area(screen_target, view);
    const int edge = view.margin + 2;
    const QRect inside(area.left + edge, area.top + edge, area.width() - 2 * edge, area.height() - 2 * edge);
    return QRegion(redrawn_rect_).subtracted(inside) + plot_changes_.region();
}
