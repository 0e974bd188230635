#pragma once
// The curves of the channels whose scale stays, laid over one another in the
// channels' order into one picture: a frame lays this one picture over the
// plot instead of one picture a channel. Its columns form a ring like the
// channels' layers it is made of (see diagram_layers.cpp), and only the
// columns that changed in a layer are laid again. A curve's pixel is all of
// its colour, so the picture keeps a byte a pixel: which layer's curve lies
// on top there, if any. A frame reads a quarter of what a picture of colours
// would make it read.
#include "scope/changed_rows.h"
#include "scope/diagram_grid_rows.h"
#include "widgets/canvas.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A stretch of plot columns and where a ring holds them.
struct RingStretch {
    CanvasRect plot;
    int offset; // ring column = plot column + offset
};

// The stretches of a ring over `area`, turned by `phase`, that hold the plot
// columns of `r` (within the area): a plot column x lies in the ring's column
// left + (x - left + phase) mod width.
std::array<RingStretch, 2> ring_stretches(const CanvasRect& area, int phase, CanvasRect r);

// A channel's layer: its picture, the turn of its ring and the colour of
// its curve's pixels.
struct RingLayer {
    const QImage* image;
    int phase;
    QRgb ink;
};

// The most layers one picture holds, and their curves' colours by their
// number in the picture (from 1; 0 is where no curve lies).
inline constexpr std::size_t curve_layers_most = 15;
using CurveInks = std::array<QRgb, curve_layers_most + 1>;

class CurveComposite {
public:
    // Brings the plot columns of `shown` up to `layers`, the channels of the
    // mask `held` in their order, whose sample columns start at `origin`.
    // Laid whole when a layer was `rebuilt` or what it holds changed;
    // otherwise it turns with the columns and lays again only the plot
    // columns in `changed`. Columns right of `shown` are left as they are:
    // the layers change them before they are shown.
    void follow(std::span<const RingLayer> layers, std::uint32_t held, const CanvasRect& area,
                const CanvasRect& shown, QSize size, std::int64_t origin, bool rebuilt,
                std::vector<CanvasRect>& changed);
    // The plot columns of `r` (within `shown`) on `target` as laying the
    // picture over `under` leaves them: each pixel of the picture is a
    // curve's or empty, so one pass copies the curves' and the rows' own.
    // The pixels that changed are marked in `changed`.
    void lay_on(QImage& target, CanvasRect r, const GridRows& under, ChangedRows& changed) const;
    // Lays the curves' pixels of `r` (within `shown`) again over `target`:
    // what was drawn there since lies under them, as if drawn first.
    void lay_over(QImage& target, CanvasRect r) const;

private:
    void lay(std::span<const RingLayer> layers, CanvasRect r);
    // Each row of `r` within the shown columns: its number, the picture's
    // bytes and the target's pixels from the first column on.
    template <typename Row>
    void rows(QImage& target, CanvasRect r, Row row) const;

    // By row and ring column: 0 where no curve lies, else the number of the
    // layer on top (from 1), whose colour is inks_ at that number.
    std::vector<std::uint8_t> tops_;
    QSize size_;
    CurveInks inks_{};
    std::uint32_t held_ = 0;
    CanvasRect area_;
    CanvasRect shown_;
    std::int64_t origin_ = 0;
    int phase_ = 0;
};
