/*
 * Draws two status panels and works out the width each one needs. Each function sets the canvas
 * state its text depends on and leaves it set, so a caller cannot count on its own font weight
 * afterwards. The width functions choose the same weight as the matching drawing function, since
 * bold text is wider and the measured room would otherwise not fit.
 */
#include "app/data_editor_status.h"

#include "app/data_editor_texts.h"
#include "app/file_dialog.h"
#include "widgets/stbarx.h"

#include <algorithm>

namespace {

constexpr std::uint32_t light_grey = 0xE9E9E9; // 233, 233, 233
const QString file_caption = QStringLiteral("File: ");

} // namespace

QString draw_modified_mark(Canvas& canvas, CanvasRect rect, bool modified)
{
    if (!modified) {
        canvas.set_brush(color_button_face);
        canvas.fill_rect(rect);
        return {};
    }
    const QString text = text_now(text_modified);
    canvas.set_brush(light_grey);
    canvas.set_bold(true);
    canvas.set_font_color(color_red);
    draw_text_rect(canvas, rect, align_centre, text);
    return text;
}

int centred_text_room(int text_width)
{
    constexpr int clear = 6; // each side
    // A text 50 wide asks for room for 62.
    return stbar_room_for_text(text_width + 2 * clear, false);
}

int modified_mark_room(Canvas& canvas)
{
    canvas.set_bold(true);
    int width = 0;
    // The widest of the four languages decides, so the panel needs no new width when the language
    // changes.
    for (int language = 0; language < 4; ++language)
        width = std::max(width, canvas.text_width(text_in(text_modified, language)));
    return centred_text_room(width);
}

QString draw_file_name(Canvas& canvas, CanvasRect rect, const std::filesystem::path& file)
{
    if (file.empty())
        return {};
    const QString text = file_caption + path_text(file.filename());
    const QString extension = path_text(file.filename().extension());
    canvas.set_brush(color_button_face);
    canvas.set_bold(false);
    canvas.set_font_color(color_black);
    // The two lengths tell the fitting what to keep at each end: for a .mot file, six characters
    // of caption and four of extension.
    stbar_first_text(canvas, rect, stbar_fitted_text(canvas, rect, text, file_caption.size(), extension.size()),
                     false);
    return text;
}

int file_name_room(Canvas& canvas)
{
    canvas.set_bold(false);
    // The caption, and of a name too long for the panel a few characters and its extension.
    return stbar_room_for_text(stbar_first_text_extent(canvas, file_caption + QStringLiteral("\u2026000.mot")), false);
}
