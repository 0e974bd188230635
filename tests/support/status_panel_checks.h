#pragma once
// What the status bar tests of every layer look at in a drawn panel: the
// style's margin bare on both sides of its text.
#include "widgets/canvas.h"
#include "widgets/stbarx.h"
#include "widgets/text_room.h"

#include <QString>
#include <QWidget>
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

// Where the panel's text ends short of its lamp, or of the box's right edge
// in a panel without one, by the style's margin: as many columns bare
// before it. A text too long for the panel runs into them and shows there.
inline QString right_margin_fault(const Stbarx& bar, std::uint16_t index, bool lamp)
{
    const CanvasRect r = stbar_text_rect(bar.panel(index));
    const int end = lamp ? r.right - 12 : r.right; // the lamp's left edge, or the box's right edge
    const QRgb face = bgr_color(color_button_face).rgb();
    for (int x = end - box_text_margin; x < end; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (bar.image().pixel(x, y) != face)
                return QStringLiteral("\"%1\" ends %2 px before the %3 of panel %4")
                    .arg(bar.panel_text(index)).arg(end - 1 - x).arg(lamp ? "lamp" : "edge").arg(index);
    return {};
}

// Where the caption a panel draws first, regular and black, does not stand
// whole: its columns, up to the end of its ink, differ from the caption
// drawn alone in the same place. A value's box that starts inside them
// covers its last columns.
inline QString caption_whole_fault(const Stbarx& bar, std::uint16_t index, const QString& caption)
{
    const CanvasRect r = stbar_text_rect(bar.panel(index));
    QImage alone(bar.image().size(), QImage::Format_RGB32);
    Canvas canvas(alone);
    canvas.set_font(bar.host()->font());
    fill_canvas(canvas, color_button_face);
    canvas.set_bold(false);
    canvas.set_font_color(color_black);
    stbar_first_text(canvas, r, caption, false);
    const int end = r.left + stbar_first_text_extent(canvas, caption);
    for (int x = r.left; x < end; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (bar.image().pixel(x, y) != alone.pixel(x, y))
                return QStringLiteral("\"%1\" in panel %2 (\"%3\") is not whole: its column %4 of %5 differs")
                    .arg(caption).arg(index).arg(bar.panel_text(index)).arg(x - r.left).arg(end - r.left);
    return {};
}
