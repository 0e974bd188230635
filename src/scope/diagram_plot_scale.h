#pragma once
// Pixels of times and values on a target; the curves and the marks of a
// variant use the same arithmetic, so a mark sits exactly on its curve.
#include "scope/diagram_geometry.h"
#include "scope/diagram_records.h"

struct PlotScale {
    double x_per_second, x0, t_min;
    double y_per_unit, y0, min;

    PlotScale(const diagram_target& target, const diagram_view& v, const diagram_channel& c)
        : x_per_second(v.plot_width / (v.t_max - v.t_min)), x0(v.plot_left + target.x), t_min(v.t_min),
          y_per_unit(v.plot_height / (c.max - c.min)), y0(target.y + v.plot_bottom), min(c.min)
    {
    }
    int x(double t) const { return diagram_nearest(diagram_limited((t - t_min) * x_per_second + x0)); }
    int y(double value) const { return diagram_nearest(diagram_limited(y0 - (value - min) * y_per_unit)); }
};
