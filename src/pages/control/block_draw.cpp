/*
 * Paints the blocks of a control diagram and the connectors between them on a Canvas. draw_block
 * fills the background, calls the painter for the block's kind and adds the bevelled frame last;
 * draw_block_frame can also be called alone to show hovering. The connect functions derive start
 * and end points from the rectangles of two blocks and pass the path to draw_band. Pen, brush and
 * font are state kept in the canvas, so the helpers set what they need and the order of those
 * calls matters.
 */
#include "pages/control/block_draw.h"

#include "pages/control/block_pictures.h"
#include "widgets/ui_language.h"

#include <QPainterPath>
#include <array>
#include <cmath>

namespace {

constexpr uint32_t khaki = 0xB1E4DD;
constexpr uint32_t light_grey = 0xE0E2E2;
constexpr uint32_t title_grey = 0xE6E6E6;
constexpr uint32_t bevel_bottom = 0xDADADA;
constexpr uint32_t silver = 0xC0C0C0;
constexpr uint32_t highlight = 0xDCFBFC;

// Takes a separate margin for each side, in the order left, top, right, bottom. Nothing is
// clamped: margins larger than the rectangle turn it inside out.
CanvasRect shrink(CanvasRect r, int l, int t, int rr, int b)
{
    return {r.left + l, r.top + t, r.right - rr, r.bottom - b};
}

// The margins are slightly smaller than the bevel, so content may reach a little under it. This
// works because draw_block paints the frame after the content.
CanvasRect inner_area(CanvasRect r)
{
    return shrink(r, 3, 3, 2, 2);
}

QString caption(const block_rec& block, int line)
{
    // A line without text gives an empty string. The language is looked up on every call, so a
    // repaint after a language change shows the new texts.
    const Text4* text = block.caption_lines[size_t(line)];
    return text != nullptr ? text_in(*text, ui_language()) : QString();
}

// One text line of the font: the height of "X" plus 2 px.
int line_height(Canvas& canvas)
{
    // Measured in the font that is set at that moment, so callers must choose family, size and
    // boldness first.
    return canvas.text_height(QStringLiteral("X")) + 2;
}

void centred_text(Canvas& canvas, CanvasRect r, const QString& text)
{
    // Without a brush no background is painted behind the letters. The brush stays cleared
    // afterwards. Text wider than the rectangle is not cut but overhangs on both sides: 40 px in
    // 30 px starts 5 px left of it.
    canvas.clear_brush();
    canvas.text_out(r.left + (r.width() - canvas.text_width(text)) / 2, r.top + (r.height() - canvas.text_height(text)) / 2,
                    text);
}

void filled_triangle(Canvas& canvas, QPoint a, QPoint b, QPoint c)
{
    // Pen and brush remain black on return; draw_curve_plot draws its vertical axis with that pen.
    canvas.set_pen(color_black);
    canvas.set_brush(color_black);
    const std::array<QPoint, 3> points = {a, b, c};
    canvas.polygon(points);
}

void draw_curve_plot(Canvas& canvas, CanvasRect area, const BlockCurves& curves)
{
    // The 4 px margin leaves room for the arrow tips and the axis ends, which stick out 2 or 3 px
    // beyond the plot area.
    const CanvasRect p = shrink(area, 4, 4, 4, 4);
    const int midx = (p.left + p.right) / 2;
    const int midy = (p.top + p.bottom) / 2;
    // The dotted centre lines come first, so the black axes and the curves are painted over them.
    canvas.set_pen(light_grey, 1, Qt::DotLine);
    canvas.line({p.left - 2, midy}, {p.right, midy});
    canvas.line({midx, p.bottom + 2}, {midx, p.top});
    canvas.set_pen(color_black);
    canvas.line({p.left - 2, p.bottom}, {p.right, p.bottom});
    filled_triangle(canvas, {p.right, p.bottom - 2}, {p.right + 3, p.bottom}, {p.right, p.bottom + 2});
    canvas.line({p.left, p.bottom + 2}, {p.left, p.top});
    filled_triangle(canvas, {p.left - 2, p.top}, {p.left, p.top - 3}, {p.left + 2, p.top});

    const auto x_extremes = std::minmax_element(curves.x.begin(), curves.x.end());
    const double xmin = *x_extremes.first;
    // Both curves share one vertical scale, taken from the lowest and highest value of the two
    // together, so their heights can be compared.
    const double ymin = std::min(*std::min_element(curves.red.begin(), curves.red.end()),
                                 *std::min_element(curves.blue.begin(), curves.blue.end()));
    const double ymax = std::max(*std::max_element(curves.red.begin(), curves.red.end()),
                                 *std::max_element(curves.blue.begin(), curves.blue.end()));
    // The scaling divides by both ranges. The x values must therefore differ, and the two curves
    // together must not form one flat line.
    const double xrange = *x_extremes.second - xmin;
    const double yrange = ymax - ymin;
    // Maps a sample to pixels, rounding to the nearest: with x from 0 to 23 and a width of 96, x =
    // 12 gives 50.09, so 50 px from the left. Heights are subtracted from the bottom because y
    // grows downwards on the canvas.
    auto plot = [&](const std::array<double, 24>& y, uint32_t colour) {
        std::array<QPoint, 25> points;
        // The extra first point is the corner of the axes, so a curve starts there and not at its
        // first sample.
        points[0] = {p.left, p.bottom};
        for (size_t i = 0; i < 24; ++i)
            points[i + 1] = {p.left + int(std::trunc((curves.x[i] - xmin) * p.width() / xrange + 0.5)),
                             p.bottom - int(std::trunc((y[i] - ymin) * p.height() / yrange + 0.5))};
        canvas.set_pen(colour);
        canvas.polyline(points);
    };
    // Red is drawn second and covers blue where the two meet.
    plot(curves.blue, color_blue);
    plot(curves.red, color_red);
}

void draw_regulator(Canvas& canvas, const block_rec& block, CanvasRect inner)
{
    canvas.set_brush(khaki);
    // Two coloured strips, 6 px wide, mark the left and right ends; the title lines and the plot
    // keep between them.
    canvas.fill_rect({inner.left, inner.top, inner.left + 6, inner.bottom});
    canvas.fill_rect({inner.right - 6, inner.top, inner.right, inner.bottom});
    canvas.set_font(diagram_font("Arial", 10, true));
    canvas.set_font_color(color_navy);
    const int lh = line_height(canvas);
    const CanvasRect line1{inner.left + 6, inner.top + 1, inner.right - 6, inner.top + 1 + lh};
    // The second line starts where the first ends, and its height is reserved even when its
    // caption is empty, so the plot's top does not depend on it.
    const CanvasRect line2{line1.left, line1.bottom, line1.right, line1.bottom + lh};
    centred_text(canvas, line1, caption(block, 0));
    centred_text(canvas, line2, caption(block, 1));
    if (block.curves != nullptr)
        draw_curve_plot(canvas, {inner.left + 9, line2.bottom + 2, inner.right - 9, inner.bottom - 2}, *block.curves);
}

void draw_selector(Canvas& canvas, const block_rec& block, uint8_t set, CanvasRect inner, BlockLook look)
{
    // Title bar.
    const CanvasRect bar{inner.left, inner.top, inner.right, inner.top + 15};
    canvas.set_pen(color_black);
    canvas.clear_brush();
    canvas.rectangle(bar);
    canvas.set_font(diagram_font("Arial", 9, true));
    canvas.set_font_color(color_green);
    const QString title = caption(block, 0);
    const int tw = canvas.text_width(title);
    const int tx = bar.left + (bar.width() - tw) / 2;
    // The grey is laid in two pieces that leave 4 px free on either side of the title. In a bar
    // from 0 to 100 with a 40 px title, the text starts at 30 and the pieces run from 1 to 26 and
    // from 74 to 99. A long title leaves less than 1 px, and the piece is then skipped.
    canvas.set_brush(title_grey);
    if (tx - 4 - (bar.left + 1) >= 1)
        canvas.fill_rect({bar.left + 1, bar.top + 1, tx - 4, bar.bottom - 1});
    if (bar.right - 1 - (tx + tw + 4) >= 1)
        canvas.fill_rect({tx + tw + 4, bar.top + 1, bar.right - 1, bar.bottom - 1});
    centred_text(canvas, bar, title);

    // Options.
    const int count = int(block.option_names.size());
    // A selector without options shows just its title. Leaving here also avoids dividing by zero
    // for the row height.
    if (count == 0)
        return;
    // An index that matches no row simply leaves every row unmarked.
    const int chosen = block_get_option(block, set);
    const int area_top = inner.top + 16;
    // Kept as a fraction so that the rows fill the area without a growing gap at the end. Four
    // options in 50 px get 12.5 px each, and cutting the running edge gives rows at 0, 12, 25 and
    // 37, ending at 50.
    const float row_h = float(inner.bottom - 2 - area_top) / float(count);
    canvas.set_font(diagram_font("Arial", 8, false));
    float edge = float(area_top);
    for (int k = 0; k < count; ++k) {
        const CanvasRect row{inner.left + 1, int(edge), inner.right - 2, int(edge + row_h)};
        edge += row_h;
        const bool is_chosen = k == chosen;
        // Hovering is shown just where a click could change something, hence the editable
        // condition.
        const bool is_hover = look.hovered && look.editable && k == block.hover_option[set];
        // Boldness must be set before the line height is taken, as both the measurement and the
        // text below use it.
        canvas.set_bold(is_chosen || is_hover);
        const int lh = line_height(canvas);
        const int mid = (row.top + row.bottom) / 2;
        const CanvasRect text_line{row.left + 8, mid - lh / 2, row.right - 3, mid - lh / 2 + lh};
        // The highlighted box is painted before the marker and the text, which lie on top of it.
        if (is_chosen) {
            canvas.set_pen(color_red, 2);
            canvas.set_brush(highlight);
            canvas.rectangle({row.left + 2, text_line.top - 1, row.right, text_line.bottom + 2});
        }
        canvas.set_pen(is_chosen ? color_red : color_grey, 1);
        canvas.set_brush(is_chosen ? color_red : color_white);
        // The marker is 5 px square and centred on the row: mid - 2 up to, but not including, mid
        // + 3.
        canvas.rectangle({row.left + 4, mid - 2, row.left + 9, mid + 3});
        // The chosen row stays black even under the pointer; blue is for a hovered row that is not
        // chosen.
        canvas.set_font_color(is_chosen ? color_black : is_hover ? color_blue : color_grey);
        canvas.clear_brush();
        canvas.text_out(text_line.left + 4, text_line.top + 1, text_in(block.option_names[size_t(k)], ui_language()));
    }
}

QImage transparent_picture(int picture, uint32_t size)
{
    QImage image = decode_block_bitmap(block_bitmap(picture), size);
    if (image.isNull())
        return image;
    // The loop below reads the lines as 32-bit QRgb values, which holds only after this
    // conversion.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel defines the background colour. Every pixel of exactly that colour
    // becomes transparent, inside the drawing as well. The key is copied first, since the loop
    // clears that pixel too.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return image;
}

const QImage& picture_image(const block_rec& block)
{
    // Pictures are decoded at first use and then kept for the rest of the run, one slot per
    // picture number. Blocks with the same picture share the slot, so the size of the first one
    // drawn is used. A failed decode leaves the slot null and is tried again at the next paint.
    // The caller must have checked the picture number.
    static std::array<QImage, pic_count> images;
    QImage& image = images[size_t(block.picture)];
    if (image.isNull())
        image = transparent_picture(block.picture, block.block_data_size);
    return image;
}

void draw_picture(Canvas& canvas, const block_rec& block, CanvasRect inner)
{
    const CanvasRect box = shrink(inner, 3, 3, 3, 3);
    canvas.set_pen(color_black);
    canvas.set_brush(color_white);
    canvas.rectangle(box);
    canvas.set_font(diagram_font("Arial", 9, true));
    canvas.set_font_color(color_navy);
    const int lh = line_height(canvas);
    int top = box.top;
    for (int line = 0; line < 2; ++line) {
        // An absent line takes no height, so the picture area below grows by it.
        if (block.caption_lines[size_t(line)] == nullptr)
            continue;
        centred_text(canvas, {box.left, top, box.right, top + lh}, caption(block, line));
        top += lh;
    }
    const CanvasRect area = shrink({box.left, top, box.right, box.bottom}, 2, 2, 2, 2);
    canvas.set_pen(color_black);
    canvas.set_brush(block.area_colour);
    canvas.rectangle(area);
    // Guards the index into the picture cache. A block without a valid picture keeps its empty
    // coloured area.
    if (block.picture < 0 || block.picture >= pic_count)
        return;
    const QImage& image = picture_image(block);
    if (!image.isNull())
        canvas.draw_image({area.left + (area.width() - image.width()) / 2, area.top + (area.height() - image.height()) / 2},
                          image);
}

void draw_summing_node(Canvas& canvas, const block_rec& block, CanvasRect r)
{
    // Moves the circle down by 1 px without changing its size; the signs are placed from the moved
    // rectangle.
    r = {r.left, r.top + 1, r.right, r.bottom + 1};
    canvas.set_pen(color_black);
    canvas.set_brush(color_white);
    canvas.ellipse(shrink(r, 1, 1, 1, 1));
    canvas.set_font(diagram_font("MS Serif", 14, true));
    canvas.set_font_color(color_black);
    canvas.clear_brush();
    for (size_t corner = 0; corner < 4; ++corner) {
        const char* sign = block.signs[corner];
        if (sign == nullptr)
            continue;
        const QString text = QString::fromUtf8(sign);
        const int tw = canvas.text_width(text);
        const int th = canvas.text_height(text);
        // Corners run clockwise from the top left: 0 and 3 are on the left, 0 and 1 at the top.
        // The shares of the text size pull the signs onto the rim. A sign 10 px wide and 20 px
        // high starts 6 px left of the left edge or 3 px inside the right one, and 10 px above the
        // top or 6 px above the bottom.
        const int x = corner == 0 || corner == 3 ? r.left - int(0.6 * tw) : r.right - int(0.3 * tw);
        const int y = corner < 2 ? r.top - int(0.5 * th) : r.bottom - int(0.3 * th);
        canvas.text_out(x, y, text);
    }
}

// The band of a connector along `path` (axis-aligned segments), ending in an
// arrow head when asked; filled with the pen's colour and outlined in black.
void draw_band(Canvas& canvas, const std::vector<QPoint>& path, bool head, ConnectorPen pen)
{
    constexpr int width = 10;
    constexpr int half = width / 2;
    constexpr int head_size = width & ~1;
    QPainterPath shape;
    // Segments overlap at the corners; the winding rule keeps these overlaps filled.
    shape.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        QPoint a = path[i];
        QPoint b = path[i + 1];
        const bool last = i + 2 == path.size();
        // The unit step along the segment, such as (1, 0) for one going right or (0, -1) for one
        // going up. It relies on axis-aligned segments: a slanted one would give a diagonal step.
        const QPoint dir((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
        // The last segment stops short to make room for the head, and the others run on by half
        // the width so that the bend has no notch. Without a head, the last one ends exactly at
        // its end point.
        if (last && head)
            b -= dir * head_size;
        else if (!last)
            b += dir * half; // square corner
        // Normalising is needed for segments that run left or up. The band is then widened across
        // its direction: in x for a vertical segment, in y for a horizontal one.
        const QRect band = QRect(a, b).normalized().adjusted(dir.x() == 0 ? -half : 0, dir.y() == 0 ? -half : 0,
                                                             dir.x() == 0 ? half : 0, dir.y() == 0 ? half : 0);
        shape.addRect(band);
        if (last && head) {
            const QPoint tip = path[i + 1];
            // The direction turned by a quarter, which places the two wings of the head. For a
            // segment from (0, 50) to (40, 50) the base is at (30, 50), and the wings at (30, 60)
            // and (30, 40), twice as far out as the band's edge.
            const QPoint side(-dir.y(), dir.x());
            QPolygon arrow({b + side * head_size, tip, b - side * head_size});
            shape.addPolygon(arrow);
            shape.closeSubpath();
        }
    }
    // Merges segments and head into one contour, so the black outline shows no seams where they
    // meet.
    const QPainterPath outline = shape.simplified();
    QPainter& painter = canvas.painter();
    painter.fillPath(outline, bgr_color(pen.colour));
    painter.strokePath(outline, QPen(Qt::black, 1, pen.dotted ? Qt::DotLine : Qt::SolidLine));
}

// The start point of a connector on the edge of the first block, with the rectangles of the first
// and the second block.
struct Ends {
    QPoint start;
    CanvasRect a;
    CanvasRect b;
};

Ends connector_ends(const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction, uint8_t set,
                    QPoint offset)
{
    const CanvasRect a = block_rect(from, set, offset);
    const CanvasRect b = block_rect(to, set, offset);
    // 0 is a third of the edge, 1 the middle and any other value two thirds: 20, 30 or 40 px on a
    // 60 px edge. Multiplying first loses less in the division: two thirds of 50 give 33, not 32.
    auto part = [fraction](int length) { return fraction == 0 ? length / 3 : fraction == 1 ? length / 2 : 2 * length / 3; };
    QPoint start;
    // The side names the edge the connector leaves from: 0 left, 1 right, 2 top and any other
    // value bottom.
    switch (side) {
    case 0: start = {a.left, a.top + part(a.height())}; break;
    case 1: start = {a.right, a.top + part(a.height())}; break;
    case 2: start = {a.left + part(a.width()), a.top}; break;
    default: start = {a.left + part(a.width()), a.bottom}; break;
    }
    return {start, a, b};
}

QPoint straight_end(const Ends& e, uint8_t side)
{
    // Keeps one coordinate of the start, so the line stays straight, and takes the other from the
    // facing edge of the target: leaving to the right ends at its left edge. Nothing checks that
    // the line meets the target, so the blocks must be laid out to overlap in that direction.
    switch (side) {
    case 0: return {e.b.right, e.start.y()};
    case 1: return {e.b.left, e.start.y()};
    case 2: return {e.start.x(), e.b.bottom};
    default: return {e.start.x(), e.b.top};
    }
}

} // namespace

QFont diagram_font(const char* family, int points, bool bold)
{
    QFont font(QString::fromLatin1(family));
    // A pixel size keeps the text in proportion to the blocks, whose sizes are in pixels, whatever
    // the screen's resolution. At 96 dots per inch 9 points become 12 px, and 10 points 13.33,
    // rounded to 13.
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

CanvasRect block_rect(const block_rec& block, uint8_t set, QPoint offset)
{
    // Positions are kept per set while the size is common to both. Right and bottom lie one past
    // the last pixel, as the frame's "- 1" shows.
    const int left = block.block_x[set] + offset.x();
    const int top = block.block_y[set] + offset.y();
    return {left, top, left + block.block_w, top + block.block_h};
}

void draw_block_frame(Canvas& canvas, const block_rec& block, uint8_t set, QPoint offset, bool hovered)
{
    // A summing node is a circle and has no bevel to redraw.
    if (block.block_kind == BlockKind::node)
        return;
    const CanvasRect r = block_rect(block, set, offset);
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    // The four sides are trapezoids 3 px deep that share their slanted corners. Left and top are
    // light, the right is dark, which makes the block look raised.
    const std::array<QPoint, 4> left_side = {QPoint(l, t), QPoint(l + 3, t + 3), QPoint(l + 3, b - 3), QPoint(l, b)};
    const std::array<QPoint, 4> top_side = {QPoint(l, t), QPoint(rr, t), QPoint(rr - 3, t + 3), QPoint(l + 3, t + 3)};
    const std::array<QPoint, 4> right_side = {QPoint(rr, t), QPoint(rr, b), QPoint(rr - 3, b - 3),
                                              QPoint(rr - 3, t + 3)};
    const std::array<QPoint, 4> bottom_side = {QPoint(l, b), QPoint(rr, b), QPoint(rr - 3, b - 3),
                                               QPoint(l + 3, b - 3)};
    const uint32_t light = hovered ? color_yellow : color_white;
    const uint32_t dark = hovered ? silver : color_grey;
    auto face = [&canvas](const std::array<QPoint, 4>& points, uint32_t colour) {
        canvas.set_pen(colour);
        canvas.set_brush(colour);
        canvas.polygon(points);
    };
    face(left_side, light);
    face(top_side, light);
    face(right_side, dark);
    face(bottom_side, bevel_bottom);
    canvas.set_pen(hovered ? color_blue : color_black);
    // The outline must not have a brush: a filled rectangle would wipe out the bevel and, when the
    // frame is redrawn alone, the block's content.
    canvas.clear_brush();
    canvas.rectangle(r);
}

void draw_block(Canvas& canvas, const block_rec& block, uint8_t set, QPoint offset, BlockLook look)
{
    const CanvasRect r = block_rect(block, set, offset);
    // Nodes are finished here, without background or frame; their case in the switch below does
    // nothing.
    if (block.block_kind == BlockKind::node) {
        draw_summing_node(canvas, block, r);
        return;
    }
    canvas.set_pen(color_black);
    canvas.set_brush(block.block_kind == BlockKind::picture ? block.frame_colour : color_white);
    canvas.rectangle(r);
    const CanvasRect inner = inner_area(r);
    switch (block.block_kind) {
    case BlockKind::regulator:
        draw_regulator(canvas, block, inner);
        break;
    case BlockKind::selector:
        draw_selector(canvas, block, set, inner, look);
        break;
    case BlockKind::picture:
        draw_picture(canvas, block, inner);
        break;
    case BlockKind::node:
        break;
    }
    // Regulators and pictures are always drawn at rest; hovering redraws their frame alone.
    draw_block_frame(canvas, block, set, offset, look.hovered && block.block_kind == BlockKind::selector);
}

void connect_arrow(Canvas& canvas, const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction,
                   ConnectorPen pen, uint8_t set, QPoint offset)
{
    // The band ends with the arrow tip on the target's edge.
    const Ends e = connector_ends(from, to, side, fraction, set, offset);
    draw_band(canvas, {e.start, straight_end(e, side)}, true, pen);
}

void connect_plain(Canvas& canvas, const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction,
                   ConnectorPen pen, uint8_t set, QPoint offset)
{
    // Same path as connect_arrow but with a blunt end, so the full band reaches the target's edge.
    const Ends e = connector_ends(from, to, side, fraction, set, offset);
    draw_band(canvas, {e.start, straight_end(e, side)}, false, pen);
}

void connect_bend(Canvas& canvas, const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction,
                  ConnectorPen pen, uint8_t set, QPoint offset)
{
    const Ends e = connector_ends(from, to, side, fraction, set, offset);
    std::vector<QPoint> path{e.start};
    if (side < 2) {
        // Goes sideways to the middle of the target, then up or down to it. Starting at y = 100
        // towards a target from 20 to 60, the path ends at its bottom, 60; starting at 10 it ends
        // at its top, 20. A start level with the target also takes the bottom edge.
        const int x = (e.b.left + e.b.right) / 2;
        path.push_back({x, e.start.y()});
        path.push_back({x, e.start.y() >= e.b.top ? e.b.bottom : e.b.top});
    } else {
        // The same with the axes exchanged: up or down to the target's middle height, then
        // sideways. A start left of the target enters by the left edge, any other by the right.
        const int y = (e.b.top + e.b.bottom) / 2;
        path.push_back({e.start.x(), y});
        path.push_back({e.start.x() < e.b.left ? e.b.left : e.b.right, y});
    }
    draw_band(canvas, path, true, pen);
}
