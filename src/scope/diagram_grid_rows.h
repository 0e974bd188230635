#pragma once
// The plot's background with the grid's dotted lines, row by row. The
// vertical lines all run the plot's height from its bottom row up, and the
// horizontal ones its width from its left column on, so each row holds a dot
// of every vertical line or of none, and all of a horizontal line or none:
// four rows make the whole picture, and a frame lays them with the curves in
// one pass instead of filling the plot and stroking the lines into it.
#include <QRgb>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class GridRows {
public:
    // For a target `width` pixels wide whose vertical lines run from row
    // `bottom` up to row `top` at the columns `xs`, and whose horizontal
    // lines run from column `left` to column `right` at the rows `ys`, on
    // `background`, with a 1-pixel dotted pen of `colour`: as the canvas
    // fills and strokes them, the horizontal lines first.
    void prepare(int width, int top, int bottom, std::uint32_t background, std::uint32_t colour,
                 std::span<const int> xs, int left, int right, std::span<const int> ys);
    // The target's row `y` (from `top` to `bottom`), indexed by column.
    const QRgb* row(int y) const { return rows_[kinds_[std::size_t(y - lines_.top)]].data(); }

private:
    // What the rows were made for: most frames keep it.
    struct Lines {
        int width = 0, top = 0, bottom = -1, left = 0, right = -1;
        std::uint32_t background = 0, colour = 0;
        std::vector<int> xs, ys;
        bool operator==(const Lines&) const = default;
    } lines_;
    static constexpr std::uint8_t vertical_dot = 1, horizontal_line = 2;
    // Where a vertical line from its bottom and a horizontal one from its
    // left leave their dots, and the two colours.
    std::vector<bool> down_, across_;
    QRgb plain_ = 0, dot_ = 0;
    std::array<std::vector<QRgb>, 4> rows_; // by kind
    std::vector<std::uint8_t> kinds_;
};
