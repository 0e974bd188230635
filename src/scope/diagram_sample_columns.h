#pragma once
// The pixel column of each sample of the chart's window.
#include "scope/diagram_plot_scale.h"

#include <cstdint>

// A live chart whose automatic view spans the whole window anchors the column
// of a sample to its number since the capture began: sample a lies in column
// round(a x width / span) counted from that of the window's first sample.
// When the window rolls on, every sample kept moves left by the same whole
// number of columns, so the picture of the curves moves as it is. Other views
// place a sample at its time.
struct SampleColumns {
    PlotScale scale;
    double period;
    bool anchored = false;
    std::uint64_t first = 0; // the number of the window's first sample
    std::uint64_t span = 0;  // samples across the plot width
    std::int64_t width = 0;

    // Column of sample number a, counted from the one of sample 0.
    std::int64_t column(std::uint64_t a) const
    {
        return std::int64_t((2 * a * std::uint64_t(width) + span) / (2 * span));
    }
    // Pixel of the window's n-th sample.
    int x(std::uint32_t n) const
    {
        if (!anchored)
            return scale.x(n * period);
        return int(scale.x0 + column(first + n) - column(first));
    }
};
