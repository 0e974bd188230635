#include "scope/diagram_grid_rows.h"

#include "widgets/canvas.h"

#include <QImage>
#include <algorithm>

namespace {

// A line stroked from `from` to `to` on the background of a picture of
// `size`: true for each pixel, from the picture's first, where the pen left a dot.
std::vector<bool> dots_of(QSize size, QPoint from, QPoint to, std::uint32_t background, std::uint32_t colour,
                          QRgb& plain, QRgb& dot)
{
    QImage line(size, QImage::Format_RGB32);
    {
        Canvas canvas(line);
        canvas.set_brush(background);
        canvas.fill_rect({0, 0, size.width(), size.height()});
        plain = line.pixel(0, 0);
        canvas.set_pen(colour, 1, Qt::DotLine);
        canvas.line(from, to);
    }
    std::vector<bool> dots(std::size_t(size.width() * size.height()));
    for (int i = 0; i < int(dots.size()); ++i) {
        const QRgb pixel = size.width() > 1 ? line.pixel(i, 0) : line.pixel(0, i);
        if (pixel != plain) {
            dots[std::size_t(i)] = true;
            dot = pixel;
        }
    }
    return dots;
}

} // namespace

void GridRows::prepare(int width, int top, int bottom, std::uint32_t background, std::uint32_t colour,
                       std::span<const int> xs, int left, int right, std::span<const int> ys)
{
    const Lines lines{width, top, bottom, left, right, background, colour, {xs.begin(), xs.end()},
                      {ys.begin(), ys.end()}};
    if (lines == lines_)
        return;
    // Each line of a kind has the same length and so the same dots: one of
    // each, stroked as the grid strokes them, gives them.
    const int height = bottom - top + 1;
    if (height != lines_.bottom - lines_.top + 1 || right - left != lines_.right - lines_.left
        || background != lines_.background || colour != lines_.colour) {
        down_ = dots_of({1, height}, {0, height - 1}, {0, 0}, background, colour, plain_, dot_);
        across_ = dots_of({right - left + 1, 1}, {0, 0}, {right - left, 0}, background, colour, plain_, dot_);
    }
    lines_ = lines;
    kinds_.assign(std::size_t(height), 0);
    for (int y = top; y <= bottom; ++y)
        if (down_[std::size_t(y - top)])
            kinds_[std::size_t(y - top)] |= vertical_dot;
    for (const int y : ys)
        if (top <= y && y <= bottom)
            kinds_[std::size_t(y - top)] |= horizontal_line;
    rows_[0].assign(std::size_t(width), plain_);
    rows_[horizontal_line] = rows_[0];
    for (int x = std::max(left, 0); x <= right && x < width; ++x)
        if (across_[std::size_t(x - left)])
            rows_[horizontal_line][std::size_t(x)] = dot_;
    for (const std::uint8_t kind : {std::uint8_t(0), horizontal_line}) {
        rows_[kind | vertical_dot] = rows_[kind];
        for (const int x : xs)
            if (0 <= x && x < width)
                rows_[kind | vertical_dot][std::size_t(x)] = dot_;
    }
}
