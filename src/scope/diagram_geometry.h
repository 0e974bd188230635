#pragma once
// Pixel arithmetic shared by the chart's drawing, overlays and printouts.
#include <algorithm>
#include <cmath>

// v + 0.5 truncated toward zero.
inline int diagram_nearest(double v)
{
    return int(v + 0.5);
}

// Far zoomed points stay inside what a painter can take; a value that is no
// number lands on 0.
inline double diagram_limited(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp(v, -1048576.0, 1048576.0);
}

// Subdivisions between two labelled ticks `px` pixels apart: as many as keep
// the minor marks at least 8 pixels apart, at most 5.
inline int diagram_minor_count(double px)
{
    if (0.2 * px >= 8)
        return 5;
    if (0.25 * px >= 8)
        return 4;
    if (px / 3 >= 8)
        return 3;
    if (0.5 * px >= 8)
        return 2;
    return 1;
}
