#pragma once
// The pixels a frame changed, row by row: a rolling frame lays the whole
// plot again, but most of its pixels come out as they were (the grid, the
// space between the curves, the inside of a wide curve), and the screen
// needs only the others.
#include <QRegion>
#include <utility>
#include <vector>

class ChangedRows {
public:
    // Nothing changed yet in the `height` rows.
    void reset(int height);
    // The columns `left` to `right` (not included) of row `y` changed.
    void mark(int y, int left, int right);
    // What changed, as bands of `band` rows, each as wide as the columns
    // changed in any of its rows: few rectangles, a few pixels too many.
    QRegion region(int band = 16) const;

private:
    std::vector<std::pair<int, int>> rows_; // left, right; empty while left >= right
};
