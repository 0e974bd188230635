/*
 * Enables or disables the edit controls of a scale and recolours its texts to match. The two
 * labels are only recoloured, the arrows only enabled or disabled, the memos both.
 */
#include "widgets/scale_group.h"

#include "widgets/canvas.h"

#include <QPalette>
#include <QWidget>

namespace {

void set_text_colour(QWidget* widget, std::uint32_t colour)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and edit fields with Text, so setting both roles lets one
    // function serve either kind.
    palette.setColor(QPalette::WindowText, bgr_color(colour));
    palette.setColor(QPalette::Text, bgr_color(colour));
    widget->setPalette(palette);
}

} // namespace

void set_scale_group_enabled(bool enabled, QWidget* max_label, QWidget* max_memo, QWidget* max_updown,
                             QWidget* min_label, QWidget* min_memo, QWidget* min_updown)
{
    for (QWidget* control : {max_memo, max_updown, min_memo, min_updown})
        control->setEnabled(enabled);
    const std::uint32_t colour = enabled ? color_black : color_grey;
    for (QWidget* text : {max_label, max_memo, min_label, min_memo})
        set_text_colour(text, colour);
}
