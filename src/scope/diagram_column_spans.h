#pragma once
// The samples of a live chart's window reduced, per pixel column and channel,
// to what the column shows: its first and last value and its extremes. Each
// sample is folded in once, when it arrives; a column is worked out again
// only when the window drops some of its samples. A whole drawing then costs
// what its columns cost, however many samples lie behind them: the scales
// come from the columns' extremes and each curve is four points a column.
#include "scope/diagram_plot_scale.h"
#include "scope/diagram_records.h"
#include "scope/diagram_sample_columns.h"

#include <QPoint>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

// The samples held in a chart's ring, by their numbers since the capture began.
struct RingSamples {
    const double* store;
    std::uint32_t capacity;
    std::uint8_t channels;
    std::uint32_t head;  // slot of the oldest sample
    std::uint64_t first; // its number
    std::uint64_t end;   // the number after the newest one

    const double* values(std::uint64_t number) const
    {
        std::uint64_t slot = head + (number - first);
        if (slot >= capacity)
            slot -= capacity;
        return store + slot * channels;
    }
};

class ColumnSpans {
public:
    // Follows `samples` on the anchored columns of `place`: drops what left
    // the window, works out again the column that lost samples, folds in the
    // samples added. False while a value that is no number is held: the
    // samples are then walked one by one.
    bool follow(const RingSamples& samples, const SampleColumns& place);
    void clear();

    // Lowest and highest value of a channel over the window.
    void extremes(std::uint8_t channel, double& low, double& high) const;
    // The curve of a channel: per column its first, lowest, highest and last
    // point, in the order they came, repeats dropped (as ColumnReducer gives
    // them from every sample). It ends at the first point at or right of
    // pixel `right`: nothing after it reaches left of that pixel.
    void curve(std::uint8_t channel, const PlotScale& scale, const SampleColumns& place, std::vector<QPoint>& points,
               std::size_t from, int right) const;
    // Columns held, oldest first: the pixel of the i-th, and the one holding
    // sample number `a`.
    std::size_t size() const { return columns_.size(); }
    int x(std::size_t i, const PlotScale& scale, const SampleColumns& place) const
    {
        return int(scale.x0 + double(columns_[i].number - place.column(place.first)));
    }
    std::size_t index_of(std::uint64_t a) const;

private:
    struct Span {
        double first, last, low, high;
        std::uint32_t low_at, high_at; // the first sample holding each extreme
    };
    struct Column {
        std::int64_t number; // SampleColumns::column of its samples
        std::uint64_t start; // number of its first sample
        std::uint64_t end;   // the number after its last
        std::uint32_t count = 0;
        bool not_number = false;
        std::array<Span, diagram_max_channels> spans{};
    };
    void fold(Column& column, const double* values, std::uint8_t channels);
    void rework_front(const RingSamples& samples);

    std::deque<Column> columns_;
    std::uint64_t span_ = 0;
    std::int64_t width_ = 0;
    std::uint8_t channels_ = 0;
    std::uint32_t not_numbers_ = 0; // columns holding a value that is no number
};
