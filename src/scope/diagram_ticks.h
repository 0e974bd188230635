#pragma once
// Tick steps and label pictures of the chart's axes, free of any canvas: the
// caller measures texts through a callback, so the rules are tested alone and
// the screen and a printer page lay out their axes the same way.
#include <QString>
#include <cstdint>
#include <functional>

// Width of a text in the font the labels are drawn with.
using TextWidth = std::function<int(const QString&)>;

struct diagram_axis {
    double first_tick = 0; // value of the lowest or leftmost labelled tick
    double step = 0;       // distance between labelled ticks
    QString format;        // label picture; empty means no ticks
    std::uint16_t label_width = 0;

    bool operator==(const diagram_axis&) const = default;
};

// The label picture for labels `step` apart: "0." with one "0" per decimal,
// one more for a quarter step with a fraction, or "0.###e+" when the step is
// finer than 1e-3, coarser than 1e3 or the labels reach 1000.
QString diagram_picture(double step, double largest, double first, bool quarter);

// `value` written with a picture ("0.", "0.00", "0.###e+", "0.0000000"),
// with the locale's decimal separator.
QString diagram_format(double value, const QString& picture);

// Labels of a value axis from `min` to `max` with room for `room` of them:
// the step, the first tick, the picture and the widest label.
diagram_axis diagram_value_ticks(double min, double max, int room, const TextWidth& width);

// The width that the time labels of a candidate step need on a plot
// `plot_width` pixels wide with `gap` pixels between labels; a step whose
// labels outnumber the room never fits (INT32_MAX).
int diagram_label_span(double t_min, double t_max, double step, bool quarter, int plot_width, int gap,
                       const TextWidth& width);

// The time axis: the finest step whose labels fit the plot; no format when
// none fits.
diagram_axis diagram_tick_step(double t_min, double t_max, int plot_width, int gap, const TextWidth& width);

// The next tick after v: ticks that land within 1e-16 of zero are zero.
double diagram_next_tick(double v, double step);
