#pragma once
// What the status bar tests of every layer look at in a drawn panel.
#include "widgets/canvas.h"
#include "widgets/stbarx.h"
#include "widgets/text_room.h"

#include <QString>
#include <cstdint>

// Where the panel's first text keeps less than the style's margin clear of
// the box's left edge (the margin its room keeps on the right): the columns
// next to the edge must be bare, and a text drawn at the edge shows there.
inline QString left_margin_fault(const Stbarx& bar, std::uint16_t index)
{
    const CanvasRect r = stbar_text_rect(bar.panel(index));
    const QRgb face = bgr_color(color_button_face).rgb();
    for (int x = r.left; x < r.left + box_text_margin; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (bar.image().pixel(x, y) != face)
                return QStringLiteral("\"%1\" has %2 bare columns before it in panel %3, not %4")
                    .arg(bar.panel_text(index)).arg(x - r.left).arg(index).arg(box_text_margin);
    return {};
}
