#pragma once
// A chart that records what the display feed gives it: each emptying starts
// a new window, so a test sees every window fed as one list of samples.
#include "scope/capture/scope_sink.h"

#include <vector>

class RecordingChart : public ScopeSink {
public:
    std::vector<std::vector<scope_point>> windows{{}};
    int redraws = 0;
    int resets = 0;
    int state_changes = 0;
    scope_marks chart_marks;

    void add_sample(const scope_point& values) override { windows.back().push_back(values); }
    void clear_samples() override { start_window(); }
    void reset() override
    {
        ++resets;
        start_window();
    }
    void redraw() override { ++redraws; }
    scope_marks marks() const override { return chart_marks; }
    void set_marks(const scope_marks& marks) override { chart_marks = marks; }
    void state_changed() override { ++state_changes; }

    // Every sample fed since the last emptying.
    const std::vector<scope_point>& shown() const { return windows.back(); }
    std::size_t samples_fed() const
    {
        std::size_t n = 0;
        for (const auto& w : windows)
            n += w.size();
        return n;
    }

private:
    void start_window()
    {
        if (!windows.back().empty())
            windows.emplace_back();
    }
};
