#pragma once
// The cam's curve arithmetic: the generators that fill a stretch of the table
// (a line, a half cosine, a parabola) and the two curves the graph draws
// between the points (straight lines, a periodic cubic spline). All in
// doubles, truncated toward zero; compiled without fused multiply-add so that
// every value comes out the same on every machine.
#include <array>
#include <cstdint>
#include <span>

// A cam point is drawn as 20 samples: its own and 19 in between.
inline constexpr std::uint32_t cam_samples_per_point = 20;
inline constexpr std::uint32_t cam_between_samples = cam_samples_per_point - 1;

// The points strictly between s and e (swapped when s > e) get the values of a
// straight line (accumulated step by step) or of a half cosine with zero slope
// at both ends; the end points keep theirs. Nothing for s == e or an index
// outside `values`.
void cam_curva_linea(std::span<std::uint16_t> values, std::uint32_t s, std::uint32_t e);
void cam_curva_coseno(std::span<std::uint16_t> values, std::uint32_t s, std::uint32_t e);
// The same with the parabola through the points s, i and e, limited to
// 0..65535; nothing unless i lies strictly between s and e.
void cam_curva_parabola(std::span<std::uint16_t> values, std::uint32_t s, std::uint32_t i, std::uint32_t e);

using cam_between = std::array<double, cam_between_samples>;

// The straight line's samples k = 1..19 between a point of value y0 and the
// next of value y1.
cam_between cam_line_segment(double y0, double y1);

// The spline's samples k = 1..19 between point j (value `from`) and point
// j + 1 (`to`): a cubic with the slopes (to - before) / 2 at its start and
// (after - from) / 2 at its end.
cam_between cam_spline_segment(double before, double from, double to, double after, std::uint32_t j);
