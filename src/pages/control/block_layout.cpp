/*
 * Lays out the control diagrams by writing coordinates into the shared blocks table and, when
 * there is a canvas, drawing blocks and connectors along the way. layout_blocks picks a builder by
 * control type; the builder works outward from blocks already placed, first along the main line,
 * then along the lower row for the feedback path. The returned list points into that table and
 * owns nothing, so a later layout for the same set moves the blocks under an older list.
 * blocks_bounds and block_at read the stored positions back.
 */
#include "pages/control/block_layout.h"

#include "pages/control/block_draw.h"

#include <algorithm>

namespace {

constexpr int gap = 25; // between neighbours on a row

// State of one layout pass. The image is a reference to drive_image[set], so the set must be
// checked before construction. With a null canvas the geometry is the same and the connector calls
// do nothing.
class Layout
{
public:
    Layout(uint8_t set, Canvas* canvas, QPoint offset)
        : set_(set)
        , canvas_(canvas)
        , offset_(offset)
        , image_(drive_image[set])
    {
    }

    bool bit(int n) const { return (image_.drive_option_bits >> n) & 1u; }
    const _Dati_Drive& image() const { return image_; }

    int16_t x(const block_rec& b) const { return b.block_x[set_]; }
    int16_t y(const block_rec& b) const { return b.block_y[set_]; }
    int16_t right(const block_rec& b) const { return int16_t(x(b) + b.block_w); }
    int16_t bottom(const block_rec& b) const { return int16_t(y(b) + b.block_h); }
    // x after the block: its right edge plus the gap.
    int16_t after(const block_rec& b) const { return int16_t(right(b) + gap); }
    // y that puts the block's centre on line c.
    static int16_t on_line(const block_rec& b, int c) { return int16_t(c - (b.block_h >> 1)); }

    // The position is stored before drawing because draw_block takes it from the record. Stored
    // coordinates leave out the offset, which goes to the drawing calls alone.
    block_rec& place(int index, int bx, int by)
    {
        block_rec& b = blocks[size_t(index)];
        b.block_x[set_] = int16_t(bx);
        b.block_y[set_] = int16_t(by);
        list_.push_back(&b);
        if (canvas_ != nullptr)
            draw_block(*canvas_, b, set_, offset_);
        return b;
    }
    // Places the block after `prev` on line c.
    block_rec& next(int index, const block_rec& prev, int c)
    {
        return place(index, after(prev), on_line(blocks[size_t(index)], c));
    }

    // Both ends must already be placed in this pass, or the line would follow positions left by an
    // earlier layout.
    void arrow(const block_rec& a, const block_rec& b, uint8_t side, uint8_t fraction, ConnectorPen pen = forward_pen)
    {
        if (canvas_ != nullptr)
            connect_arrow(*canvas_, a, b, side, fraction, pen, set_, offset_);
    }
    void plain(const block_rec& a, const block_rec& b, uint8_t side, uint8_t fraction, ConnectorPen pen = forward_pen)
    {
        if (canvas_ != nullptr)
            connect_plain(*canvas_, a, b, side, fraction, pen, set_, offset_);
    }
    void bend(const block_rec& a, const block_rec& b, uint8_t side, uint8_t fraction, ConnectorPen pen = forward_pen)
    {
        if (canvas_ != nullptr)
            connect_bend(*canvas_, a, b, side, fraction, pen, set_, offset_);
    }
    // The gap of the lower row: unsigned 16-bit, as the row was always laid out.
    uint16_t lower_gap(const block_rec& power, const block_rec& b) const
    {
        // Splits the width left between b and Power, after motor and sensor, in three. In the
        // speed diagram without filters Power starts 301 right of node B: (301 - 90 - 70) / 3 =
        // 47. Power must start at least 160 right of b, since a negative width would wrap to a
        // large one before the division.
        return uint16_t(uint16_t(x(power) - x(b) - blocks[blk_motor].block_w - blocks[blk_sensor].block_w) / 3);
    }

    Canvas* canvas() const { return canvas_; }
    QPoint offset() const { return offset_; }
    BlockList take() { return std::move(list_); }

private:
    uint8_t set_;
    Canvas* canvas_;
    QPoint offset_;
    const _Dati_Drive& image_;
    BlockList list_;
};

constexpr uint8_t left = 0, right_side = 1, top = 2, bottom_side = 3;
constexpr uint8_t third = 0, half = 1, two_thirds = 2;

// From the current limit to the current regulator and its power stage: the
// optional filters, node C, the regulator, Power with its feedback to C.
const block_rec& current_chain(Layout& l, const block_rec& limit, int c, int power_drop, bool notch)
{
    // prev is the last block placed, so an absent filter leaves no hole. Each filter present moves
    // the rest right by 100, its width of 75 plus the gap.
    const block_rec* prev = &limit;
    if (notch && l.bit(3)) {
        // The filter is placed while the arguments are evaluated, so it has its position before
        // the line to it is drawn.
        l.plain(*prev, l.next(blk_notch, *prev, c), right_side, half);
        prev = &blocks[blk_notch];
    }
    if (l.bit(9)) {
        l.plain(*prev, l.next(blk_iq_filter, *prev, c), right_side, half);
        prev = &blocks[blk_iq_filter];
    }
    const block_rec& node_c = l.next(blk_node_c, *prev, c);
    l.arrow(*prev, node_c, right_side, half);
    const block_rec& reg = l.next(blk_current_regulator, node_c, c);
    l.plain(node_c, reg, right_side, half);
    const block_rec& power = l.place(blk_power, l.x(reg), l.bottom(reg) + power_drop);
    l.arrow(reg, power, bottom_side, half);
    // Feedback leaves Power's left side at a third and the motor arrow at two thirds, which keeps
    // the two lines apart.
    l.bend(power, node_c, left, third, feedback_pen);
    return power;
}

// The motor left of Power on the lower row.
const block_rec& place_motor(Layout& l, const block_rec& power, uint16_t s)
{
    const int d = l.y(power) + (power.block_h >> 1);
    const block_rec& motor = l.place(blk_motor, l.x(power) - blocks[blk_motor].block_w - s - 10,
                                     d - (blocks[blk_motor].block_h >> 1));
    l.arrow(power, motor, left, two_thirds);
    return motor;
}

void set_blocks_speed(Layout& l)
{
    // With the value 2 there is no node A: aux joins at the current limit and main goes straight
    // to the speed input.
    const bool aux_to_torque = l.image().rif_aux_vel == 2;
    const bool ramps = l.bit(1);
    const block_rec& aux = l.place(blk_aux_speed, 0, 0);
    const int c = l.bottom(aux) + 40;
    const block_rec* node_a = nullptr;
    // Node A is centred under aux, at x = 55 - 9 = 46. Main is as wide as aux, so both arrows into
    // the node run vertically.
    if (!aux_to_torque)
        node_a = &l.place(blk_node_a, l.x(aux) + (aux.block_w >> 1) - (blocks[blk_node_a].block_w >> 1),
                          Layout::on_line(blocks[blk_node_a], c));
    const block_rec& main = l.place(blk_main_speed, 0, l.bottom(aux) + 80);
    const block_rec* prev = &main;
    if (ramps)
        prev = &l.place(blk_ramps, l.right(main) + 16, Layout::on_line(blocks[blk_ramps], c));
    const block_rec& limit = l.next(blk_speed_limit, *prev, c);
    if (ramps)
        l.plain(*prev, limit, right_side, half);
    const block_rec& node_b = l.next(blk_node_b, limit, c);
    l.arrow(limit, node_b, right_side, half);
    const block_rec& speed_reg = l.next(blk_speed_regulator, node_b, c);
    l.plain(node_b, speed_reg, right_side, half);
    const block_rec& current_limit = l.next(blk_current_limit, speed_reg, c);
    l.plain(speed_reg, current_limit, right_side, half);
    const block_rec& power = current_chain(l, current_limit, c, 35, true);

    // Has to follow current_chain, because Power's x depends on the optional filters.
    const uint16_t s = l.lower_gap(power, node_b);
    const int d = l.y(power) + (power.block_h >> 1);
    const block_rec& motor = place_motor(l, power, s);
    const block_rec& sensor =
        l.place(blk_sensor, l.x(motor) - blocks[blk_sensor].block_w - s, d - (blocks[blk_sensor].block_h >> 1));
    l.plain(motor, sensor, left, half, feedback_pen);
    l.bend(sensor, node_b, left, half, feedback_pen);

    // With bit 0 clear the aux block stays in the diagram, but its connector is dotted and white.
    const ConnectorPen aux_pen = l.bit(0) ? forward_pen : aux_off_pen;
    const block_rec& speed_in = ramps ? blocks[blk_ramps] : limit;
    if (node_a != nullptr) {
        l.arrow(aux, *node_a, bottom_side, half, aux_pen);
        l.arrow(main, *node_a, top, half);
        l.arrow(*node_a, speed_in, right_side, half);
    } else {
        l.bend(aux, current_limit, right_side, half, aux_pen);
        l.bend(main, speed_in, top, half);
    }
}

// There is no speed loop here, so the motor is placed from node C instead of lower_gap: 125 - 25 -
// 90 = 10, or 110 with the Iq filter in.
void set_blocks_torque(Layout& l)
{
    const block_rec& torque = l.place(blk_torque, 0, 0);
    const int c = l.y(torque) + (torque.block_h >> 1);
    const block_rec& power = current_chain(l, torque, c, 65, false);
    const block_rec& node_c = blocks[blk_node_c];
    const block_rec& motor =
        l.place(blk_motor, l.x(node_c) - gap - blocks[blk_motor].block_w,
                l.y(power) + (power.block_h >> 1) - (blocks[blk_motor].block_h >> 1));
    l.arrow(power, motor, left, two_thirds);
}

// The positioner, electric-axis and cam diagrams differ in their input block.
void set_blocks_position_like(Layout& l, int input)
{
    const block_rec& in = l.place(input, 0, 0);
    // The main line runs through the centre of the input block, so a taller input lowers the whole
    // diagram: c is 45 for the position selector and 65 for the cam.
    const int c = l.y(in) + (in.block_h >> 1);
    const block_rec& node_p = l.next(blk_node_p, in, c);
    l.arrow(in, node_p, right_side, half);
    const block_rec& pos_reg = l.next(blk_position_regulator, node_p, c);
    l.plain(node_p, pos_reg, right_side, half);
    const block_rec& node_b = l.next(blk_node_b, pos_reg, c);
    l.arrow(pos_reg, node_b, right_side, half);
    const block_rec& speed_reg = l.next(blk_speed_regulator, node_b, c);
    l.plain(node_b, speed_reg, right_side, half);
    const block_rec& current_limit = l.next(blk_current_limit, speed_reg, c);
    l.plain(speed_reg, current_limit, right_side, half);
    const block_rec& power = current_chain(l, current_limit, c, 65, true);

    const block_rec& motor = place_motor(l, power, l.lower_gap(power, node_b));
    // The sensor is centred under node B, its top midway between the node's bottom and the motor's
    // top: (54 + 145) / 2 = 99 for the position selector.
    const block_rec& sensor = l.place(blk_sensor,
                                      l.x(node_b) + (node_b.block_w >> 1) - (blocks[blk_sensor].block_w >> 1),
                                      (l.bottom(node_b) + l.y(motor)) / 2);
    l.bend(motor, node_p, left, half, feedback_pen);
    l.bend(motor, sensor, left, half, feedback_pen);
    l.arrow(sensor, node_b, top, half, feedback_pen);
    if (Canvas* canvas = l.canvas()) {
        // Tidy the branch point under the picture into one orange joint.
        const QPoint o = l.offset();
        // These rectangles go straight to the canvas, so the offset is added by hand. They come
        // last to cover the place where the two bends from the motor part.
        const int xs = o.x() + l.x(sensor) + (sensor.block_w >> 1);
        const int ym = o.y() + l.y(motor) + (motor.block_h >> 1);
        canvas->set_brush(feedback_colour);
        canvas->fill_rect({xs - 4, o.y() + l.bottom(sensor) + 20, xs + 5, ym + 4});
        canvas->fill_rect({xs - 15, ym - 4, xs, ym + 5});
    }
}

} // namespace

BlockList layout_blocks(uint16_t type, uint8_t set, Canvas* canvas, QPoint offset)
{
    // Must precede the Layout, whose constructor indexes drive_image with set.
    if (set > 1)
        return {};
    Layout l(set, canvas, offset);
    switch (type) {
    case 0:
        set_blocks_speed(l);
        break;
    case 1:
        set_blocks_torque(l);
        break;
    case 2:
        set_blocks_position_like(l, blk_position);
        break;
    case 3:
        set_blocks_position_like(l, blk_axis);
        break;
    case 4:
        set_blocks_position_like(l, blk_cam);
        break;
    default:
        break;
    }
    return l.take();
}

CanvasRect blocks_bounds(const BlockList& list, uint8_t set)
{
    // Starting from zeros gives an empty list an empty rectangle. The set must be 0 or 1, as it
    // indexes the position arrays directly.
    CanvasRect r{};
    for (const block_rec* b : list) {
        r.left = std::min<int>(r.left, b->block_x[set]);
        r.top = std::min<int>(r.top, b->block_y[set]);
        r.right = std::max<int>(r.right, b->block_x[set] + b->block_w);
        r.bottom = std::max<int>(r.bottom, b->block_y[set] + b->block_h);
    }
    return r;
}

block_rec* block_at(const BlockList& list, uint8_t set, int x, int y)
{
    if (x < 1 || y < 1 || set > 1)
        return nullptr;
    for (block_rec* b : list) {
        const int l = b->block_x[set];
        const int t = b->block_y[set];
        // Edges do not count: a block at x = 0 with width 110 is hit from 1 to 109. The point is
        // in layout coordinates, without the drawing offset.
        if (l < x && x < l + b->block_w && t < y && y < t + b->block_h)
            return b;
    }
    return nullptr;
}
