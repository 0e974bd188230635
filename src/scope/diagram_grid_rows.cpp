#include "scope/diagram_grid_rows.h"

#include "widgets/canvas.h"

#include <QImage>

void GridRows::prepare(int width, int top, int bottom, std::uint32_t background, std::uint32_t colour,
                       std::span<const int> xs)
{
    // One line stroked on the background gives both rows' pixels.
    QImage line(1, bottom - top + 1, QImage::Format_RGB32);
    QRgb plain = 0;
    {
        Canvas canvas(line);
        canvas.set_brush(background);
        canvas.fill_rect({0, 0, 1, line.height()});
        plain = line.pixel(0, 0);
        canvas.set_pen(colour, 1, Qt::DotLine);
        canvas.line({0, bottom - top}, {0, 0});
    }
    top_ = top;
    dots_.assign(std::size_t(line.height()), false);
    QRgb dot = plain;
    for (int y = 0; y < line.height(); ++y)
        if (line.pixel(0, y) != plain) {
            dots_[std::size_t(y)] = true;
            dot = line.pixel(0, y);
        }
    plain_.assign(std::size_t(width), plain);
    dotted_ = plain_;
    for (const int x : xs)
        if (0 <= x && x < width)
            dotted_[std::size_t(x)] = dot;
}
