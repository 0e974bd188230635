#pragma once
// The curves of the channels whose scale stays, laid over one another in the
// channels' order into one picture: a frame lays this one picture over the
// plot instead of one picture a channel. Its columns form a ring like the
// channels' layers it is made of (see diagram_layers.cpp), and only the
// columns that changed in a layer are laid again.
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

// A channel's layer: its picture and the turn of its ring.
struct RingLayer {
    const QImage* image;
    int phase;
};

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
    // Lays the plot columns of `r` over the painter's device.
    void blend(QPainter& painter, CanvasRect r) const;

private:
    void lay(std::span<const RingLayer> layers, CanvasRect r);

    QImage image_;
    std::uint32_t held_ = 0;
    CanvasRect area_;
    std::int64_t origin_ = 0;
    int phase_ = 0;
};
