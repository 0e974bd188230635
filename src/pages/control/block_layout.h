#pragma once
// The five diagrams: each places the blocks of its control type from the
// option bits of the image set shown, and draws them when given a canvas.
#include "pages/control/block_rec.h"
#include "widgets/canvas.h"

#include <QPoint>

// Lays out (and, with a canvas, draws at `offset`) the diagram of control
// type `type` for the image of `set`; the blocks in placing order. A type
// without a diagram gives an empty list.
BlockList layout_blocks(uint16_t type, uint8_t set, Canvas* canvas = nullptr, QPoint offset = {});

// The union of the blocks' rectangles (without offset), always holding (0, 0).
CanvasRect blocks_bounds(const BlockList& list, uint8_t set);
// The first block whose rectangle holds the point strictly inside; null for
// x or y below 1.
block_rec* block_at(const BlockList& list, uint8_t set, int x, int y);
