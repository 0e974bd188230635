#pragma once
// The pixels a frame changed: a rolling frame lays the whole plot again, but
// most of its pixels come out as they were (the grid, the space between the
// curves, the inside of a wide curve), and the screen needs only the others.
// They are kept as cells of a coarse grid, so that the changes at both ends
// of a row do not make the screen take all of it.
#include <QRegion>
#include <vector>

class ChangedRows {
public:
    // Nothing changed yet in a picture `width` x `height`.
    void reset(int width, int height);
    // The columns `left` to `right` (not included) of row `y` changed.
    void mark(int y, int left, int right);
    // What changed: the cells that hold a change, joined along their rows of
    // cells. Few rectangles, a few pixels too many.
    QRegion region() const;

private:
    static constexpr int cell_width = 32, cell_height = 16;
    int width_ = 0, height_ = 0, columns_ = 0;
    std::vector<bool> cells_; // by row of cells, then column
};
