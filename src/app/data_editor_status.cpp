#include "app/data_editor_status.h"

#include "app/data_editor_texts.h"
#include "app/file_dialog.h"

namespace {

constexpr std::uint32_t light_grey = 0xE9E9E9; // 233, 233, 233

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

QString draw_file_name(Canvas& canvas, CanvasRect rect, const std::filesystem::path& file)
{
    if (file.empty())
        return {};
    const QString text = QStringLiteral("File: ") + path_text(file.filename());
    canvas.set_brush(color_button_face);
    canvas.set_bold(false);
    canvas.set_font_color(color_black);
    draw_text_rect(canvas, rect, align_left, text);
    return text;
}
