#pragma once
// What the capture's display feed needs of the chart that shows it. The scope
// window implements it over its Diagramx (each call maps onto one chart
// operation or field); the tests implement it with a recorder.
#include <array>
#include <cstdint>

// One drive sample in physical units: channels 0 to 3.
using scope_point = std::array<double, 4>;

// The chart's window fields the feed keeps in step with the settings.
struct scope_marks {
    std::uint32_t kept = 0;       // view.kept: the window length in samples
    std::uint32_t pretrigger = 0; // samples shown before the trigger sample
    double trigger_level = 0;     // in the trigger channel's unit
    bool operator==(const scope_marks&) const = default;
};

class ScopeSink {
public:
    virtual ~ScopeSink() = default;
    virtual void add_sample(const scope_point& values) = 0; // diagram_add_sample(chart, values, 4)
    virtual void clear_samples() = 0;                      // diagram_clear_samples: the view is kept
    virtual void reset() = 0;                              // diagram_reset: samples and view
    virtual void redraw() = 0;                             // diagram_redraw
    virtual scope_marks marks() const = 0;
    virtual void set_marks(const scope_marks& marks) = 0;  // the chart's fields only, no redraw
    // The capture or trigger state changed: the window repaints its status
    // bar and trigger indicator.
    virtual void state_changed() = 0;
};
