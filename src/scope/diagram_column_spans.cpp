/*
 * Reduces a sliding window of samples to one record per pixel column, holding each channel's
 * first, last, lowest and highest value. follow has to run before the reading methods: it sheds
 * columns at the front of the deque, refolds a front column that lost part of its samples, and
 * folds arrivals in at the back, with fold doing the arithmetic in both cases. extremes, index_of
 * and curve then read the deque alone. Sample numbers counted since the capture began tie the
 * columns to the ring, whatever slots the samples sit in.
 */
#include "scope/diagram_column_spans.h"

#include <cmath>

void ColumnSpans::clear()
{
    columns_.clear();
    not_numbers_ = 0;
}

void ColumnSpans::fold(Column& column, const double* values, std::uint8_t channels)
{
    const std::uint32_t at = column.count++;
    for (std::uint8_t c = 0; c < channels; ++c) {
        const double v = values[c];
        Span& s = column.spans[c];
        // Counted once per column, however many channels or samples are NaN, so that dropping the
        // column takes back exactly one.
        if (std::isnan(v) && !column.not_number) {
            column.not_number = true;
            ++not_numbers_;
        }
        if (at == 0) {
            s = {v, v, v, v, 0, 0};
            continue;
        }
        s.last = v;
        // Strict comparisons keep the earliest sample on a tie: values 3, 1, 1 leave low_at at 1.
        if (v < s.low) {
            s.low = v;
            s.low_at = at;
        }
        if (v > s.high) {
            s.high = v;
            s.high_at = at;
        }
    }
}

void ColumnSpans::rework_front(const RingSamples& samples)
{
    Column& front = columns_.front();
    if (front.not_number)
        --not_numbers_;
    front.not_number = false;
    front.count = 0;
    front.start = samples.first;
    for (std::uint64_t a = front.start; a < front.end; ++a)
        fold(front, samples.values(a), channels_);
}

bool ColumnSpans::follow(const RingSamples& samples, const SampleColumns& place)
{
    if (std::uint64_t(place.span) != span_ || place.width != width_ || samples.channels != channels_) {
        clear();
        span_ = place.span;
        width_ = place.width;
        channels_ = samples.channels;
    }
    // Spans of samples the ring no longer holds in that order: a new capture.
    if (!columns_.empty() && (columns_.back().end > samples.end || columns_.front().start > samples.first))
        clear();
    while (!columns_.empty() && columns_.front().end <= samples.first) {
        if (columns_.front().not_number)
            --not_numbers_;
        columns_.pop_front();
    }
    // Extremes cannot be undone sample by sample, so a front column cut short is folded again from
    // the samples it still has.
    if (!columns_.empty() && columns_.front().start < samples.first)
        rework_front(samples);
    // Starts at the number after the newest folded sample, so nothing is folded twice.
    for (std::uint64_t a = columns_.empty() ? samples.first : columns_.back().end; a < samples.end; ++a) {
        const std::int64_t number = place.column(a);
        if (columns_.empty() || columns_.back().number != number)
            columns_.push_back({number, a, a});
        Column& column = columns_.back();
        fold(column, samples.values(a), channels_);
        column.end = a + 1;
    }
    return not_numbers_ == 0;
}

void ColumnSpans::extremes(std::uint8_t channel, double& low, double& high) const
{
    if (columns_.empty())
        return;
    low = columns_.front().spans[channel].low;
    high = columns_.front().spans[channel].high;
    for (const Column& column : columns_) {
        const Span& s = column.spans[channel];
        if (s.low < low)
            low = s.low;
        if (s.high > high)
            high = s.high;
    }
}

std::size_t ColumnSpans::index_of(std::uint64_t a) const
{
    // Searched from the newest column back: with starts 0, 4 and 8, number 5 gives index 1, and a
    // number before all columns gives 0.
    std::size_t i = columns_.size();
    while (i > 0 && columns_[i - 1].start > a)
        --i;
    return i > 0 ? i - 1 : 0;
}

void ColumnSpans::curve(std::uint8_t channel, const PlotScale& scale, const SampleColumns& place,
                        std::vector<QPoint>& points, std::size_t from, int right) const
{
    auto push = [&points](QPoint p) {
        if (points.empty() || points.back() != p)
            points.push_back(p);
    };
    const std::int64_t origin = place.column(place.first);
    for (std::size_t i = from; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        const Span& s = column.spans[channel];
        const int x = int(scale.x0 + double(column.number - origin));
        const int y_high = scale.y(s.high);
        const int y_low = scale.y(s.low);
        // The column's top and bottom pixels in the order their samples came.
        const bool upright = y_high <= y_low;
        const int top = upright ? y_high : y_low;
        const int bottom = upright ? y_low : y_high;
        const std::uint32_t top_at = upright ? s.high_at : s.low_at;
        const std::uint32_t bottom_at = upright ? s.low_at : s.high_at;
        push({x, scale.y(s.first)});
        if (x >= right)
            return;
        // With high_at 2 and low_at 5 the high point is pushed first, so the line runs through the
        // column as the samples did.
        push({x, top_at <= bottom_at ? top : bottom});
        push({x, top_at <= bottom_at ? bottom : top});
        push({x, scale.y(s.last)});
    }
}
