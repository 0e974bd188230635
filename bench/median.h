#pragma once
// The middle of a set of figures (the upper middle of an even count; 0 for none).
#include <algorithm>
#include <cstddef>
#include <vector>

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
