#pragma once
// The plot's background with the grid's vertical dotted lines, row by row.
// The lines all run the plot's height from its bottom row up, so each row
// either holds a dot of every line or of none: two rows make the whole
// picture, and a frame lays them with the curves in one pass instead of
// filling the plot and stroking the lines into it.
#include <QRgb>
#include <cstdint>
#include <span>
#include <vector>

class GridRows {
public:
    // For a target `width` pixels wide whose vertical lines run from row
    // `bottom` up to row `top` at the columns `xs`, on `background`, with a
    // 1-pixel dotted pen of `colour`: as the canvas fills and strokes them.
    void prepare(int width, int top, int bottom, std::uint32_t background, std::uint32_t colour,
                 std::span<const int> xs);
    // The target's row `y` (from top to bottom), indexed by column.
    const QRgb* row(int y) const { return dots_[std::size_t(y - top_)] ? dotted_.data() : plain_.data(); }

private:
    std::vector<QRgb> plain_, dotted_;
    std::vector<bool> dots_;
    int top_ = 0;
};
