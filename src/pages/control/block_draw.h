#pragma once
// Drawing of the diagram's blocks and connectors on the canvas. Positions are
// the block's position for the image set drawn plus the diagram's offset.
#include "pages/control/block_rec.h"
#include "widgets/canvas.h"

#include <QPoint>

// The block's rectangle in image coordinates.
CanvasRect block_rect(const block_rec& block, uint8_t set, QPoint offset);

// How a block is drawn: hovered gets the hover frame; a hovered selector on
// an editable diagram also marks its hover option.
struct BlockLook {
    bool hovered = false;
    bool editable = false;
};

void draw_block(Canvas& canvas, const block_rec& block, uint8_t set, QPoint offset, BlockLook look = {});
// Only the bevelled frame, in its hover or rest colours.
void draw_block_frame(Canvas& canvas, const block_rec& block, uint8_t set, QPoint offset, bool hovered);

// Connectors. A connector leaves `from` at a side (0 left, 1 right, 2 top,
// 3 bottom) at a third, half or two thirds (code 0, 1, 2) of that side.
struct ConnectorPen {
    uint32_t colour;
    bool dotted = false;
};
inline constexpr uint32_t forward_colour = 0xB6F0B5;
inline constexpr uint32_t feedback_colour = 0x31B1F7;
inline constexpr ConnectorPen forward_pen{forward_colour};
inline constexpr ConnectorPen feedback_pen{feedback_colour};
inline constexpr ConnectorPen aux_off_pen{0xFFFFFF, true};

void connect_arrow(Canvas& canvas, const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction,
                   ConnectorPen pen, uint8_t set, QPoint offset);
void connect_plain(Canvas& canvas, const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction,
                   ConnectorPen pen, uint8_t set, QPoint offset);
void connect_bend(Canvas& canvas, const block_rec& from, const block_rec& to, uint8_t side, uint8_t fraction,
                  ConnectorPen pen, uint8_t set, QPoint offset);

// Point size at 96 pixels per inch, whatever the device: the diagram's fonts.
QFont diagram_font(const char* family, int points, bool bold);
