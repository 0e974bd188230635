/*
 * Collects changed pixels as flags in a coarse grid of cells and turns them into a region of few
 * rectangles. Until reset has sized the grid, marks fall outside and are dropped; region leaves
 * the flags set, so the next frame needs another reset.
 */
#include "scope/changed_rows.h"

#include <algorithm>

void ChangedRows::reset(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up, so that a cell cut by the edge counts: 100 pixels give 4 columns.
    columns_ = (width_ + cell_width - 1) / cell_width;
    cells_.assign(std::size_t(columns_) * std::size_t((height_ + cell_height - 1) / cell_height), false);
}

void ChangedRows::mark(int y, int left, int right)
{
    left = std::max(left, 0);
    right = std::min(right, width_);
    if (y < 0 || y >= height_ || left >= right)
        return;
    const std::size_t row = std::size_t(y / cell_height) * std::size_t(columns_);
    // The last pixel is right - 1: columns 0 to 32 touch only cell 0.
    for (int c = left / cell_width; c <= (right - 1) / cell_width; ++c)
        cells_[row + std::size_t(c)] = true;
}

QRegion ChangedRows::region() const
{
    QRegion changed;
    for (int top = 0, row = 0; top < height_; top += cell_height, row += columns_) {
        const int height = std::min(cell_height, height_ - top);
        for (int c = 0; c < columns_;) {
            if (!cells_[std::size_t(row + c)]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns_ && cells_[std::size_t(row + c)])
                ++c;
            const int left = first * cell_width;
            // Edge cells are cut to the picture.
            changed += QRect(left, top, std::min(c * cell_width, width_) - left, height);
        }
    }
    return changed;
}
