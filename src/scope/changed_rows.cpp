#include "scope/changed_rows.h"

#include <algorithm>
#include <climits>

void ChangedRows::reset(int height)
{
    rows_.assign(std::size_t(std::max(height, 0)), {INT_MAX, INT_MIN});
}

void ChangedRows::mark(int y, int left, int right)
{
    if (y < 0 || std::size_t(y) >= rows_.size() || left >= right)
        return;
    auto& [from, to] = rows_[std::size_t(y)];
    from = std::min(from, left);
    to = std::max(to, right);
}

QRegion ChangedRows::region(int band) const
{
    QRegion changed;
    const int height = int(rows_.size());
    for (int top = 0; top < height; top += band) {
        int from = INT_MAX, to = INT_MIN, first = -1, last = -1;
        for (int y = top; y < std::min(top + band, height); ++y) {
            const auto [left, right] = rows_[std::size_t(y)];
            if (left >= right)
                continue;
            from = std::min(from, left);
            to = std::max(to, right);
            first = first < 0 ? y : first;
            last = y;
        }
        if (first >= 0)
            changed += QRect(from, first, to - from, last - first + 1);
    }
    return changed;
}
