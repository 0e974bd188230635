#include "scope/oscx_indicators.h"

#include "link/answer_scope.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "scope/capture/scope_feed.h"
#include "scope/oscx_texts.h"
#include "widgets/status_painters.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"

#include <algorithm>
#include <initializer_list>

namespace {

QFont arial(bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

QString in_language(const Text4& text)
{
    return text_in(text, ui_language());
}

} // namespace

int text_piece(Canvas& canvas, CanvasRect rect, int x, const QString& text, std::uint32_t colour, bool bold)
{
    canvas.set_bold(bold);
    canvas.set_font_color(colour);
    const int width = canvas.text_width(text);
    draw_text_rect(canvas, {x, rect.top, x + width + 1, rect.bottom}, align_left, text);
    return x + width + 1;
}

int first_text_piece(Canvas& canvas, CanvasRect rect, const QString& text, std::uint32_t colour, bool bold)
{
    canvas.set_bold(bold);
    canvas.set_font_color(colour);
    return stbar_first_text(canvas, rect, text, false) + canvas.text_width(text);
}

bool oscx_link_up()
{
    return port_open.load() && tx_state.load() == thread_run && link_flags.A.test(flag_a::full_access);
}

bool oscx_drive_ready()
{
    return oscx_link_up() && link_flags.B.test(flag_b::image_taken);
}

bool oscx_blink = false;

QString paint_cmp_buffer(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    canvas.set_brush(color_button_face);
    canvas.fill_rect(rect);
    int x = first_text_piece(canvas, rect, QStringLiteral("CMP:"), color_black, true);
    QString text;
    std::uint32_t square = color_window;
    if (oscx_link_up()) {
        if ((capture_status.load() & capture_bit::ended) != 0) {
            if (oscx_blink) {
                text = in_language(oscx_text::buffer_overflow);
                text_piece(canvas, rect, x + 1, text, color_red, true);
                square = color_red;
            }
        } else if (link_flags.C.test(flag_c::capture_restarted)) {
            text = in_language(oscx_text::restarted) + QStringLiteral(" (%1)").arg(capture_restarts);
            text_piece(canvas, rect, x + 1, text, color_red, true);
            square = color_red;
        } else {
            text = in_language(oscx_text::buffer_ok);
            text_piece(canvas, rect, x + 1, text, color_blue, true);
            square = color_lime;
        }
    } else {
        text = in_language(oscx_text::buffer) + QStringLiteral(" --");
        text_piece(canvas, rect, x + 1, text, color_black, false);
    }
    draw_indicator(canvas, rect, square);
    return text.isEmpty() ? QStringLiteral("CMP:") : QStringLiteral("CMP: ") + text;
}

QString draw_sample_period(Canvas& canvas, const stbar_panel& panel, std::uint8_t period_index)
{
    const CanvasRect rect = stbar_text_rect(panel);
    canvas.set_brush(color_button_face);
    canvas.fill_rect(rect);
    const QString period = QString::number(period_index + 1);
    int x = first_text_piece(canvas, rect, QStringLiteral("Tc:"), color_black, true);
    x = text_piece(canvas, rect, x + 1, period, color_blue, true);
    text_piece(canvas, rect, x + 1, QStringLiteral("ms"), color_black, false);
    return QStringLiteral("Tc: ") + period + QStringLiteral(" ms");
}

QString paint_sample_period(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return draw_sample_period(canvas, panels[index], set_dat.scope.period_index);
}

namespace {

int widest_in_languages(Canvas& canvas, bool bold, std::initializer_list<Text4> texts, const QString& tail = {})
{
    canvas.set_bold(bold);
    int width = 0;
    for (const Text4& text : texts)
        for (int language = 0; language < 4; ++language)
            width = std::max(width, canvas.text_width(text_in(text, language) + tail));
    return width;
}

// Each text piece starts a pixel after the x it is given and gives the next
// x a pixel after its end; the painters leave a pixel between pieces.
constexpr int piece_step = 2;

int room_cmp_buffer(Canvas& canvas)
{
    canvas.set_bold(true);
    const int caption = stbar_first_text_advance(canvas, QStringLiteral("CMP:"));
    const int state = std::max(
        std::max(widest_in_languages(canvas, true, {oscx_text::buffer_overflow, oscx_text::buffer_ok}),
                 widest_in_languages(canvas, true, {oscx_text::restarted}, QStringLiteral(" (999)"))),
        widest_in_languages(canvas, false, {oscx_text::buffer}, QStringLiteral(" --")));
    return stbar_room_for_text(caption + piece_step + state, true);
}

} // namespace

int room_sample_period(Canvas& canvas)
{
    canvas.set_bold(true);
    // The period is one digit, 1 to 4 ms.
    const int bold =
        stbar_first_text_advance(canvas, QStringLiteral("Tc:")) + piece_step + canvas.text_width(QStringLiteral("4"));
    canvas.set_bold(false);
    return stbar_room_for_text(bold + piece_step + canvas.text_width(QStringLiteral("ms")), false);
}

const stbar_panel oscx_status_panels[5] = {{130, paint_com_state_short},
                                           {140, paint_drive_state_short},
                                           {165, paint_cmp_buffer, room_cmp_buffer},
                                           {65, paint_sample_period, room_sample_period},
                                           {66, paint_operating_mode}};

namespace {

constexpr int bevel = 1;
// The widths the window draws its state images at; a language may need more.
constexpr int capture_state_drawn = 40;
constexpr int trigger_state_drawn = 170;

// The width of a box whose bevel holds a text `text` pixels wide, centred with the style's margin on both sides.
int boxed_text_width(int text)
{
    return text + 2 * (box_text_margin + bevel);
}

// The widest of the texts in every language, in the canvas's font.
int widest_text(Canvas& canvas, std::initializer_list<Text4> texts)
{
    int width = 0;
    for (const Text4& text : texts)
        for (int language = 0; language < 4; ++language)
            width = std::max(width, canvas.text_width(text_in(text, language)));
    return width;
}

// The wider of "On" and "Off" in the language, in the canvas's font, boxed: the state box keeps
// its place as the state changes.
int state_box_width(Canvas& canvas, std::uint8_t language)
{
    return boxed_text_width(std::max(canvas.text_width(text_in(oscx_text::on, language)),
                                     canvas.text_width(text_in(oscx_text::off, language))));
}

struct Scratch {
    QImage image{1, 1, QImage::Format_RGB32};
    Canvas canvas{image};
};

} // namespace

int capture_state_width()
{
    Scratch scratch;
    Canvas& canvas = scratch.canvas;
    canvas.set_font(arial(true));
    const int bold = std::max(canvas.text_width(QStringLiteral("--")), widest_text(canvas, {oscx_text::on}));
    canvas.set_font(arial(false));
    const int text = std::max(bold, widest_text(canvas, {oscx_text::off}));
    // The box runs from 2 pixels in to 2 pixels before the right edge.
    return std::max(capture_state_drawn, 2 + boxed_text_width(text) + 2);
}

void draw_capture_state(QImage& image, std::uint8_t shown, bool blink_on)
{
    image.fill(bgr_color(color_button_face));
    Canvas canvas(image);
    const CanvasRect box{2, 2, image.width() - 2, image.height() - 1};
    canvas.set_font(arial(shown != capture_shown_idle));
    switch (shown) {
    case capture_shown_down:
        canvas.set_font_color(color_white);
        draw_bevel_box(canvas, box, 0xC0C0C0, bevel, 1, 0, align_centre, QStringLiteral("--"));
        break;
    case capture_shown_on:
        canvas.set_font_color(color_white);
        draw_bevel_box(canvas, box, color_green, bevel, 1, 0, align_centre,
                       blink_on ? in_language(oscx_text::on) : QString());
        break;
    default:
        canvas.set_font_color(color_black);
        draw_bevel_box(canvas, box, 0xC0C0C0, bevel, 1, 0, align_centre, in_language(oscx_text::off));
        break;
    }
}

namespace {

CanvasRect buffer_bar_box(const QImage& image)
{
    return {2, 2, image.width() - 2, image.height() - 1};
}

CanvasRect buffer_bar_inside(const CanvasRect& box)
{
    return {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
}

} // namespace

void draw_buffer_bar(QImage& image, std::uint32_t value, bool overflow)
{
    image.fill(bgr_color(color_button_face));
    Canvas canvas(image);
    const CanvasRect box = buffer_bar_box(image);
    draw_bevel_box(canvas, box, 0xC0C0C0, 1, 0, 1, align_left, QString());
    canvas.set_font(arial(false));
    draw_progress_bar(canvas, buffer_bar_inside(box), overflow ? color_red : color_green, 256, value);
}

std::uint32_t buffer_bar_look(const QImage& image, std::uint32_t value, bool overflow)
{
    // The bar's filled width and its percentage, as draw_progress_bar makes them.
    const std::uint32_t shown = std::min<std::uint32_t>(value, 256);
    const auto filled = std::uint32_t(std::max(buffer_bar_inside(buffer_bar_box(image)).width(), 0)) * shown / 256;
    return (overflow ? 1u << 24 : 0u) | (shown * 100 / 256) << 12 | filled;
}

std::uint32_t trigger_state_look(std::uint8_t mode, std::uint8_t trigger_state, bool link_up, bool capturing,
                                 bool blink_on)
{
    // The blink shows only while a trigger is searched for or collects its window.
    const bool blinks = link_up && capturing && mode != mode_rolling
                        && (trigger_state == trigger_armed || trigger_state == trigger_fired);
    return std::uint32_t(mode) | std::uint32_t(trigger_state) << 8 | std::uint32_t(link_up) << 16
           | std::uint32_t(capturing) << 17 | std::uint32_t(blinks && blink_on) << 18;
}

namespace {

// "CMP:" two pixels inside the outer box, the mode name two pixels after it; returns where the
// mode name ends.
int paint_trigger_texts(Canvas& canvas, CanvasRect box, std::uint8_t mode, std::uint8_t language)
{
    const int x = text_piece(canvas, box, box.left + 2, QStringLiteral("CMP:"), color_black, true);
    return text_piece(canvas, box, x + 2, text_in(oscx_text::mode_names[mode < 3 ? mode : 0], language),
                      color_blue, true);
}

} // namespace

int trigger_state_width()
{
    Scratch scratch;
    Canvas& canvas = scratch.canvas;
    canvas.set_font(arial(true));
    int width = 0;
    for (std::uint8_t language = 0; language < 4; ++language)
        for (std::uint8_t mode = 0; mode < 3; ++mode) {
            // Measured where the picture draws them: the outer box 2 pixels inside the image.
            const int texts = paint_trigger_texts(canvas, {2, 2, 2, 2}, mode, language);
            // The mode name keeps the margin before the state box, which ends 2 pixels inside the
            // outer box.
            width = std::max(width, texts + box_text_margin + state_box_width(canvas, language) + 2 + 2);
        }
    return std::max(trigger_state_drawn, width);
}

void draw_trigger_state(QImage& image, std::uint8_t mode, std::uint8_t trigger_state, bool link_up,
                        bool capturing, bool blink_on)
{
    image.fill(bgr_color(color_button_face));
    Canvas canvas(image);
    const CanvasRect box{2, 2, image.width() - 2, image.height() - 2};
    draw_bevel_box(canvas, box, color_window, 1, 0, 0, align_left, QString());
    canvas.set_font(arial(true));
    canvas.clear_brush();
    paint_trigger_texts(canvas, box, mode, ui_language());

    std::uint32_t face = color_window;
    QString text;
    std::uint32_t text_colour = color_black;
    if (link_up && !capturing) {
        // Dark grey: quieter than a finished capture's black, yet readable on the grey.
        face = 0xC0C0C0, text = in_language(oscx_text::off), text_colour = 0x404040;
    } else if (link_up && mode == mode_rolling) {
        face = color_green, text = in_language(oscx_text::on), text_colour = color_white;
    } else if (link_up && trigger_state == trigger_armed && blink_on) {
        face = color_yellow, text = QStringLiteral("T"), text_colour = color_red;
    } else if (link_up && trigger_state == trigger_fired && blink_on) {
        face = color_green, text = in_language(oscx_text::on), text_colour = color_white;
    } else if (link_up && trigger_state == trigger_done) {
        face = 0xE3DBC4, text = in_language(oscx_text::off), text_colour = color_black;
    }
    // Room for the wider of "On" and "Off" in the language with the margin on both sides: no text
    // is cut, and the box keeps its place as the state changes.
    const int width = state_box_width(canvas, ui_language());
    const CanvasRect state{box.right - 2 - width, box.top + 2, box.right - 2, box.bottom - 2};
    canvas.set_font_color(text_colour);
    if (text.isEmpty()) {
        canvas.set_brush(face);
        canvas.fill_rect(state);
    } else {
        draw_bevel_box(canvas, state, face, bevel, 1, 0, align_centre, text);
    }
}
