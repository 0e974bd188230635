/*
 * Paints the rotor dial into an image, layer over layer, so the order of the steps decides what
 * stays visible. One Dial carries the canvas, centre and angle through all the steps. Positions
 * are radians clockwise from 12 o'clock until arc() turns them into Qt's angles.
 */
#include "app/rotor_dial.h"

#include "widgets/canvas.h"

#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
// Blue is in the high byte and red in the low one: 0x00FFFF is full green and red.
constexpr std::uint32_t background = 0xE2FEF9;    // (249, 254, 226)
constexpr std::uint32_t sweep_colour = 0x00FFFF;  // yellow
constexpr std::uint32_t wheel_colour = 0xC0C0C0;  // silver
constexpr std::uint32_t wheel_inside = 0x408080;  // (128, 128, 64)
constexpr std::uint32_t hub_colour = 0x404080;    // (128, 64, 64)
constexpr std::uint32_t hub_inside = 0x804000;    // (0, 64, 128)
constexpr int wheel_teeth = 11;
constexpr double hub_notch = 2 * pi / 10;

struct Dial {
    Canvas& canvas;
    int cx;
    int cy;
    double angle;

    // The point comes back in whole pixels, while arcs start at exact positions; arcTo bridges the
    // small gap with a line.
    QPointF at(double radius, double position) const
    {
        return rotate_point(0, radius, position, cx, cy);
    }
    QRectF circle(double radius) const
    {
        return {cx - radius, cy - radius, 2 * radius, 2 * radius};
    }
};

// Qt's arcs run counter-clockwise from 3 o'clock in degrees; the dial's
// positions clockwise from 12 o'clock in radians.
double qt_degrees(double position)
{
    // 12 o'clock, position 0, gives 90 degrees; 3 o'clock, pi / 2, gives 0.
    return 90.0 - position * 180.0 / pi;
}

void arc(QPainterPath& path, const Dial& dial, double radius, double from, double sweep)
{
    path.arcTo(dial.circle(radius), qt_degrees(from), -sweep * 180.0 / pi);
}

// Fills the ring between the outline and the inner circle, then the inner
// disc, each in its colour, and draws both outlines in black.
void fill_ring(Dial& dial, const QPainterPath& outline, double inner, std::uint32_t ring, std::uint32_t inside)
{
    QPainterPath disc;
    disc.addEllipse(dial.circle(inner));
    QPainter& painter = dial.canvas.painter();
    painter.fillPath(outline.subtracted(disc), bgr_color(ring));
    painter.fillPath(disc, bgr_color(inside));
    // The outlines come last, as the fills would cover half of each line's width.
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.drawPath(disc);
}

void draw_sweep_sector(Dial& dial, double radius)
{
    // At zero the pie shrinks to a line, which the pen would still draw.
    if (dial.angle == 0)
        return;
    QPainterPath pie(QPointF(dial.cx, dial.cy));
    arc(pie, dial, radius, 0, dial.angle);
    pie.closeSubpath();
    dial.canvas.set_pen(sweep_colour);
    dial.canvas.set_brush(sweep_colour);
    dial.canvas.painter().drawPath(pie);
}

// A triangle on the circle pointing at the centre.
void draw_dial_pointer(Dial& dial, double radius)
{
    const QPoint corners[] = {
        rotate_point(-10, radius, dial.angle, dial.cx, dial.cy),
        rotate_point(0, radius - 10, dial.angle, dial.cx, dial.cy),
        rotate_point(10, radius, dial.angle, dial.cx, dial.cy),
    };
    dial.canvas.set_pen(color_black);
    dial.canvas.set_brush(color_red);
    dial.canvas.polygon(corners);
}

// Eleven teeth of one step alternate with eleven gaps; the first tooth is
// centred on the dial's angle.
void draw_toothed_wheel(Dial& dial, double outer)
{
    const double root = outer - 6;
    // A step is 1/22 of a turn, about 16.4 degrees. Starting half a step back centres the first
    // tooth.
    const double step = 2 * pi / (2 * wheel_teeth);
    double position = dial.angle - step / 2;
    QPainterPath wheel(dial.at(root, position));
    // Each pass draws a tooth and the gap after it and ends on the root circle, where the next
    // begins; 11 passes make the full turn.
    for (int tooth = 0; tooth < wheel_teeth; ++tooth) {
        wheel.lineTo(dial.at(outer, position));
        arc(wheel, dial, outer, position, step);
        position += step;
        wheel.lineTo(dial.at(root, position));
        arc(wheel, dial, root, position, step);
        position += step;
    }
    wheel.closeSubpath();
    fill_ring(dial, wheel, outer - 16, wheel_colour, wheel_inside);
}

// A round hub with one notch of a tenth of a turn centred on the dial's angle.
void draw_notched_hub(Dial& dial, double outer)
{
    const double bottom = outer - 5;
    // The notch spans 36 degrees, 18 on each side of the angle; the last arc covers the other 324.
    const double start = dial.angle - hub_notch / 2;
    const double end = dial.angle + hub_notch / 2;
    QPainterPath hub(dial.at(outer, start));
    hub.lineTo(dial.at(bottom, start));
    arc(hub, dial, bottom, start, hub_notch);
    hub.lineTo(dial.at(outer, end));
    arc(hub, dial, outer, end, 2 * pi - hub_notch);
    hub.closeSubpath();
    fill_ring(dial, hub, outer - 13, hub_colour, hub_inside);
}

} // namespace

QPoint rotate_point(double x, double y, double angle, int cx, int cy)
{
    const double turned_x = x * std::cos(angle) + y * std::sin(angle);
    const double turned_y = -x * std::sin(angle) + y * std::cos(angle);
    // Image rows grow downwards, so y is subtracted. The point (0, 10) turned by pi / 2 lands at
    // (cx + 10, cy).
    return {cx + static_cast<int>(turned_x), cy - static_cast<int>(turned_y)};
}

void draw_rotor_dial(QImage& image, double angle, std::uint8_t mode)
{
    Canvas canvas(image);
    canvas.painter().setRenderHint(QPainter::Antialiasing);
    Dial dial{canvas, image.width() / 2, image.height() / 2, angle};
    fill_canvas(canvas, background);

    // A height of 200 gives the radii 95, 92, 78 and 42. The hub's inner disc is 13 smaller than
    // r3, so half the height must exceed 71. The width only sets the centre.
    const int r0 = image.height() / 2 - 5;
    const int r1 = r0 - 3;
    const int r2 = r1 - 14;
    const int r3 = r2 - 36;
    if (mode & dial_sweep)
        draw_sweep_sector(dial, r0);
    if (mode & dial_pointer)
        draw_dial_pointer(dial, r1);
    draw_toothed_wheel(dial, r2);
    draw_notched_hub(dial, r3);
}
