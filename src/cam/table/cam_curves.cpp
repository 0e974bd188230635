/*
 * Fills a stretch of the cam table with a line, a half cosine or a parabola, and works out the
 * samples drawn between two neighbouring points. The generators put the ends in order, then
 * overwrite in place the points strictly between them. The segment functions keep no state and
 * return their samples by value.
 */
#include "cam/table/cam_curves.h"

#include <cmath>
#include <utility>

namespace {

constexpr double pi = 3.141592653589793;
// Has to stay 1 / cam_samples_per_point; sample 19 then lies at 0.95.
constexpr double sample_step = 0.05; // one sample in points

// Puts s < e; false when there is no stretch or it leaves the table.
bool ordered_stretch(std::span<std::uint16_t> values, std::uint32_t& s, std::uint32_t& e)
{
    if (s == e)
        return false;
    if (s > e)
        std::swap(s, e);
    // After the swap e is the larger index, so this one test covers both.
    return e < values.size();
}

std::uint16_t truncated(double value)
{
    return std::uint16_t(std::int32_t(value));
}

} // namespace

void cam_curva_linea(std::span<std::uint16_t> values, std::uint32_t s, std::uint32_t e)
{
    if (!ordered_stretch(values, s, e))
        return;
    const double ys = values[s];
    const double step = (double(values[e]) - ys) / double(e - s);
    double y = ys;
    for (std::uint32_t k = s + 1; k < e; ++k) {
        // The sum keeps its fraction and only the stored value is cut: 0 to 10 over four steps
        // gives 2, 5, 7.
        y += step;
        values[k] = truncated(y);
    }
}

void cam_curva_coseno(std::span<std::uint16_t> values, std::uint32_t s, std::uint32_t e)
{
    if (!ordered_stretch(values, s, e))
        return;
    const double ys = values[s];
    const double d_angle = pi / double(e - s);
    const double a = (double(values[e]) - ys) * 0.5;
    double angle = 0;
    for (std::uint32_t k = s + 1; k < e; ++k) {
        angle += d_angle;
        // The cosine falls from 1 to -1, taking the value from ys to ys + 2a: 0 to 100 over four
        // steps starts with 14 and reaches 85 before the end.
        values[k] = truncated((ys + a) - std::cos(angle) * a);
    }
}

void cam_curva_parabola(std::span<std::uint16_t> values, std::uint32_t s, std::uint32_t i, std::uint32_t e)
{
    // The order matters: i is compared with the ends after ordered_stretch has swapped them.
    if (!ordered_stretch(values, s, e) || i <= s || i >= e)
        return;
    const double x0 = s, x1 = i, x2 = e;
    const double y0 = values[s], y1 = values[i], y2 = values[e];
    // Equals (x2 - x0) * (x2 - x1), which is not zero because i lies strictly inside.
    const double d = (x2 * x2 - x0 * x0) - (x2 - x0) * (x0 + x1);
    const double a = ((y2 - y0) - (x2 - x0) * (y1 - y0) / (x1 - x0)) / d;
    const double b = (y1 - y0) / (x1 - x0) - (x0 + x1) * a;
    const double c = y0 - a * x0 * x0 - b * x0;
    for (std::uint32_t k = s + 1; k < e; ++k) {
        const double x = k;
        double y = a * x * x + b * x + c;
        // The arc can leave the range between its points; limiting comes before the cast, which
        // would wrap.
        if (y > 65535)
            y = 65535;
        if (y < 0)
            y = 0;
        values[k] = truncated(y);
    }
}

cam_between cam_line_segment(double y0, double y1)
{
    cam_between out{};
    for (std::uint32_t k = 1; k <= cam_between_samples; ++k)
        out[k - 1] = k * sample_step * (y1 - y0) + y0;
    return out;
}

cam_between cam_spline_segment(double before, double from, double to, double after, std::uint32_t j)
{
    constexpr double h = 1;
    constexpr double K = 1.0 / 6.0;
    const double m0 = (to - before) / (2 * h);
    const double m1 = (after - from) / (2 * h);
    const double delta = to - from;
    // The second derivatives at both ends, from the slopes m0 and m1. For 0, 10, 20, 30 both are 0
    // and the segment is straight.
    const double m_start = -2 * (2 * m0 + m1) / h + 6 * delta / (h * h);
    const double m_end = 2 * (2 * m1 + m0) / h - 6 * delta / (h * h);
    const double c1 = delta / h - (m_end - m_start) * h * K;
    const double c0 = from - h * h * m_start * K;
    cam_between out{};
    for (std::uint32_t k = 1; k <= cam_between_samples; ++k) {
        // j cancels out except in the rounding, so dropping it could change the last bits.
        const double x = j + k * sample_step;
        const double u = x - j;
        const double w = j + 1 - x;
        out[k - 1] = (u * u * u * m_end + w * w * w * m_start) / (6 * h) + u * c1 + c0;
    }
    return out;
}
