/*
 * Computes a speed profile as a list of end points and draws it, scaled to fit, over a grid with
 * two axes. A profile is a ramp up, a short plateau and a ramp down to zero, either with straight
 * ramps or with jerk phases rounding their ends. Each step carries its phase, from which the
 * drawing picks the pen, so the computation knows nothing of colours or pixels. Time and speed are
 * scaled by the profile's own spans, so the picture shows proportions rather than absolute values.
 */
#include "pages/drive/ramp_preview.h"

#include "widgets/canvas.h"

#include <array>
#include <cmath>

namespace {

// Colours are packed with red in the lowest byte and blue in the highest.
constexpr uint32_t background = 0xF1F9FA; // (250, 249, 241)
constexpr uint32_t silver = 0xC0C0C0;
constexpr uint32_t bright_blue = 0xFF0000; // (0, 0, 255)
constexpr uint32_t dark_blue = 0xA00000;   // (0, 0, 160)
constexpr uint32_t red = 0x0000FF;         // (255, 0, 0)
constexpr int margin = 15;
constexpr int arrow = 3;

// Splits a constant-rate phase into three equal chords, the middle one dotted. v is updated in
// place, so the caller goes on from the speed reached; a negative rate lowers it. With length 2
// and rate 500 from zero, the points are about 333, 667 and 1000.
void thirds(RampProfile& p, double t0, double length, double& v, double rate, RampPhase phase)
{
    for (int k = 1; k <= 3; ++k) {
        v += rate * length / 3;
        p.steps.push_back({t0 + k * length / 3, v, phase, k == 2});
    }
}

// Pixel geometry: y0 is the zero-speed line, w and h the extent of the axes, x0 the profile's left
// edge, and wp and hp the slightly smaller area the profile is scaled into.
struct Frame {
    int wi, hi, y0, w, h, x0, wp, hp;
    bool down;
};

void set_step_pen(Canvas& canvas, const RampStep& step, uint8_t highlight)
{
    switch (step.phase) {
    case RampPhase::plateau:
        canvas.set_pen(bright_blue, 1, Qt::DotLine);
        return;
    case RampPhase::jerk:
        canvas.set_pen(red, highlight == highlight_jerk ? 2 : 1);
        return;
    case RampPhase::accel:
    case RampPhase::decel: {
        // Only the ramp that matches the highlight is lit; its dotted third changes colour but
        // keeps width 1.
        const bool lit = highlight == (step.phase == RampPhase::accel ? highlight_accel : highlight_decel);
        if (step.dotted)
            canvas.set_pen(lit ? bright_blue : dark_blue, 1, Qt::DotLine);
        else
            canvas.set_pen(lit ? bright_blue : dark_blue, lit ? 2 : 1);
        return;
    }
    }
}

void filled_arrow(Canvas& canvas, std::array<QPoint, 3> head)
{
    canvas.set_pen(color_black);
    canvas.set_brush(color_black);
    canvas.polygon(head);
}

void draw_ramp_axes(Canvas& canvas, const Frame& f)
{
    const int side = f.down ? 1 : -1; // where the speed is drawn
    canvas.set_pen(silver, 1, Qt::DotLine);
    for (int k = 1; k <= 4; ++k) {
        // Multiplying before dividing keeps the rounding from adding up over the four lines.
        const int y = f.y0 + side * (k * f.h / 4);
        canvas.line({margin, y}, {margin + f.w, y});
    }
    const int far = f.down ? f.y0 + f.h + 1 : f.y0 - f.h;
    for (int k = 1; k <= 4; ++k) {
        const int x = margin + k * f.w / 4;
        canvas.line({x, f.y0}, {x, far});
    }
    canvas.set_pen(color_black);
    canvas.line({margin - 3, f.y0}, {margin + f.w - arrow, f.y0});
    filled_arrow(canvas, {QPoint(margin + f.w - arrow, f.y0 - arrow), QPoint(margin + f.w, f.y0),
                          QPoint(margin + f.w - arrow, f.y0 + arrow)});
    const int tip = f.y0 + side * f.h;
    canvas.set_pen(color_black);
    canvas.line({margin, f.y0 - side * 3}, {margin, tip - side * arrow});
    filled_arrow(canvas, {QPoint(margin - arrow, tip - side * arrow), QPoint(margin, tip),
                          QPoint(margin + arrow, tip - side * arrow)});
    // The arrowheads leave a black brush behind, so it is set back to white.
    canvas.set_brush(color_white);
}

void draw_profile(Canvas& canvas, const Frame& f, const RampProfile& profile, uint8_t highlight)
{
    auto map = [&](double t, double v) {
        const int dx = int(std::trunc(f.wp * t / profile.span_t));
        const int dy = int(std::trunc(f.hp * v / profile.span_v));
        // Image y grows downwards, so an upward profile subtracts the speed offset; a downward one
        // adds it and starts a pixel below the axis.
        return f.down ? QPoint(f.x0 + dx, f.y0 + dy + 1) : QPoint(f.x0 + dx, f.y0 - dy);
    };
    QPoint pen{f.x0, f.y0};
    for (const RampStep& step : profile.steps) {
        set_step_pen(canvas, step, highlight);
        const QPoint to = map(step.t, step.v);
        canvas.line(pen, to);
        pen = to;
    }
    canvas.set_pen(color_black);
}

} // namespace

RampProfile ramp_linear(double a, double d)
{
    if (a == 0)
        a = 1;
    if (d == 0)
        d = 1;
    // Both ramps span a fixed 1000 rpm, and the plateau adds a fifth of their total time. With a =
    // 500 and d = 1000 the times are 2, 0.6 and 1, so span_t is 3.6.
    const double ta = 1000 / a;
    const double td = 1000 / d;
    const double plateau = 0.2 * (ta + td);
    RampProfile p{ta + td + plateau, 1000, {}};
    double v = 0;
    thirds(p, 0, ta, v, a, RampPhase::accel);
    p.steps.push_back({ta + plateau, v, RampPhase::plateau, true});
    thirds(p, ta + plateau, td, v, -d, RampPhase::decel);
    return p;
}

RampProfile ramp_s(double a, double d, double j)
{
    if (a == 0)
        a = 1;
    if (d == 0)
        d = 1;
    if (j == 0)
        j = 2;
    // Time the jerk needs to build up the full acceleration or deceleration; each ramp has two
    // such phases.
    const double t1a = a / j;
    const double t1d = d / j;
    double ca = 0;
    double cd = 0;
    // The steeper ramp gets its constant-rate time from the jerk, and the other is solved so that
    // both cover the same speed, j * t1² + rate * time. That brings the profile back to zero, and
    // the solved time cannot go negative because the gentler ramp has the shorter jerk phases. The
    // + 1 keeps the divisor at 1 when j is 60000.
    if (a > d) {
        ca = 2 * t1a * (j + 1000) / (60000 - j + 1);
        cd = (j * t1a * t1a + a * ca - j * t1d * t1d) / d;
    } else {
        cd = 2 * t1d * (j + 1000) / (60000 - j + 1);
        ca = (j * t1d * t1d + d * cd - j * t1a * t1a) / a;
    }
    const double s0 = 2 * (t1a + t1d) + ca + cd;
    const double plateau = 0.1 * s0;
    RampProfile p{s0 + plateau, j * t1a * t1a + a * ca, {}};

    // Ten chords approximate each parabola; this one ends at j * t1a² / 2 with the slope at a.
    for (int k = 1; k <= 10; ++k) {
        const double t = k * t1a / 10;
        p.steps.push_back({t, j * t * t / 2, RampPhase::jerk, false});
    }
    double v = p.steps.back().v;
    thirds(p, t1a, ca, v, a, RampPhase::accel);
    const double va = v;
    for (int k = 1; k <= 10; ++k) {
        // Counting the time left mirrors the first curve: the slope starts at a and is flat when
        // rest reaches 0.
        const double rest = t1a - k * t1a / 10;
        v = va + j * t1a * t1a / 2 - j * rest * rest / 2;
        p.steps.push_back({t1a + ca + k * t1a / 10, v, RampPhase::jerk, false});
    }
    const double decel_start = 2 * t1a + ca + plateau;
    p.steps.push_back({decel_start, v, RampPhase::plateau, true});
    const double vp = v;
    for (int k = 1; k <= 10; ++k) {
        const double t = k * t1d / 10;
        v = vp - j * t * t / 2;
        p.steps.push_back({decel_start + t, v, RampPhase::jerk, false});
    }
    thirds(p, decel_start + t1d, cd, v, -d, RampPhase::decel);
    const double vd = v;
    for (int k = 1; k <= 10; ++k) {
        const double rest = t1d - k * t1d / 10;
        v = vd - (j * t1d * t1d / 2 - j * rest * rest / 2);
        p.steps.push_back({decel_start + t1d + cd + k * t1d / 10, v, RampPhase::jerk, false});
    }
    return p;
}

void draw_ramp_preview(QImage& image, double accel, double decel, double jerk, uint8_t highlight, uint8_t direction,
                       bool s_shape)
{
    if (image.isNull())
        return;
    const int wi = image.width();
    const int hi = image.height();
    const bool down = direction == 2;
    // The profile ends 3 pixels short of the time axis tip and peaks 5 short of the speed axis
    // tip, so it stays clear of both arrowheads.
    const Frame f{wi, hi, down ? 15 : hi - 15, wi - 30, hi - 30, 18, wi - 36, hi - 35, down};
    Canvas canvas(image);
    fill_canvas(canvas, background);
    draw_ramp_axes(canvas, f);
    draw_profile(canvas, f, s_shape ? ramp_s(accel, decel, jerk) : ramp_linear(accel, decel), highlight);
}
