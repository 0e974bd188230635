/*
 * Puts the drive's state into the main window's widgets: read-outs, input captions and one pixmap
 * holding the output rows. While online, the refresh functions compare the status block or the
 * live image with what was last drawn (stato_shown, inputs_shown, input_config_shown) and leave
 * the widgets alone when nothing moved. Writing a value there that will not match forces the next
 * drawing. refresh_input_panels sets captions and base colours, and refresh_input_states then
 * colours them by input level. Outputs are drawn from stato_shown.status, so refresh_outputs_state
 * stores the new bits before it calls draw_outputs.
 */
#include "app/monitor_panels.h"

#include "app/form_main.h"
#include "app/main_hooks.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/window_wake.h"
#include "widgets/canvas.h"
#include "widgets/input_config.h"
#include "widgets/link_view_state.h"
#include "widgets/stbarx.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

std::uint16_t inputs_shown = 0;
std::uint8_t input_config_shown = input_config_none;

namespace {

// Stored while offline in stato_shown for the bus voltage and the axis ratio; as int16 it is -1,
// so the next online reading differs and repaints its status bar panel.
constexpr std::uint16_t dc_bus_unknown = 0xFFFF;
constexpr std::uint16_t bus_control_modbus = 1;
constexpr std::uint16_t bus_control_generic = 3;
constexpr int output_count = 6;
constexpr int output_number_width = 28;
constexpr std::uint32_t not_used_grey = 0x808080;

const QString no_value = QStringLiteral("-----");
const QString no_caption = QStringLiteral(" ----");

// is_not_used recognises an unused input by comparing its caption with these texts, so they must
// match the caption table letter for letter.
const Text4 not_used_text = {"Non Usato", "Not Used", "Pas Utilisé", "Kullanılmayan"};

// Output labels exist in English only.
constexpr Text4 english(const char* text)
{
    return {text, text, text, text};
}
const Text4 out_i2t = english("I2t Alarm");
const Text4 out_drive_ok = english("Drive OK");
const Text4 out_drive_not_ok = english("Drive not OK");
const Text4 out_zero_speed = english("Zero Speed");
const Text4 out_torque_limit = english("Torque limit");
const Text4 out_on = english("Output On");
const Text4 out_off = english("Output Off");
const Text4 out_brake_off = english("Mot. brake Off");
const Text4 out_brake_on = english("Mot. brake On");
const Text4 out_pos_set = english("Pos. Set");
const Text4 out_cam_set = english("Cam. Set");
const Text4 out_ref_set = english("Rif. Set");
const Text4 out_secure = english("Secure Dis.");
const Text4 out_generic = english("Generic Output");

// The flag counts only while the link runs; without access the output rows show dashes and unlit
// lamps.
bool full_access()
{
    return link_running() && link_flags.A.test(flag_a::full_access);
}

// Red goes into the lowest byte, the order bgr_color takes back: QColor(0x12, 0x34, 0x56) gives
// 0x563412.
std::uint32_t to_bgr(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// The 3-D light system colour as a plain colour value.
std::uint32_t light_3d()
{
    return to_bgr(QApplication::palette().color(QPalette::Light));
}

// Auto-fill is switched on because a plain QLabel does not paint its palette's Window colour by
// itself.
void set_panel_look(QLabel* panel, std::uint32_t font, std::uint32_t background)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, bgr_color(font));
    palette.setColor(QPalette::Window, bgr_color(background));
    panel->setAutoFillBackground(true);
    panel->setPalette(palette);
}

void set_panel_font_color(QLabel* panel, std::uint32_t font)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, bgr_color(font));
    panel->setPalette(palette);
}

// All four languages are tried, so a caption written before a language change is still recognised.
bool is_not_used(const QString& text)
{
    for (int lang = 0; lang < 4; ++lang)
        if (text == text_in(not_used_text, lang))
            return true;
    return false;
}

// The enable bit in w20 of an input whose function can be switched off.
bool input_function_enabled(const _Dati_Drive& live, int k)
{
    // -1 marks an input without an enable bit, which counts as enabled. Input 3, for example, is
    // enabled when bit 4 of io_option_bits is set. k must be below input_count.
    static constexpr int enable_bit[input_count] = {-1, 0, 2, 4, 5, -1, -1, 6, 7, -1};
    return enable_bit[k] < 0 || ((live.io_option_bits >> enable_bit[k]) & 1u) != 0;
}

Output_Look look(const Text4& text, std::uint32_t lamp)
{
    return {text_now(text), lamp};
}

// The lamp runs against the bit: a set bit reads "Mot. brake Off" with an unlit lamp, a clear one
// "Mot. brake On" in yellow.
Output_Look brake_output(bool on)
{
    return on ? look(out_brake_off, color_button_face) : look(out_brake_on, color_yellow);
}

// Whether the four read-outs show the values in stato_shown (not the blanks).
bool readouts_shown = false;

// The read-outs are written only when their value moved: a tick that finds
// the drive still formats and lays out nothing.
void show_readouts(TForm_main& form, const _Stato_Drive& status)
{
    // After a blanking every read-out is written, even when its value equals the one shown before.
    const bool all = !readouts_shown;
    readouts_shown = true;
    if (all || status.speed != stato_shown.speed)
        form.Panel_speed->setText(QString::number(status.speed));
    // The raw value counts hundredths: 1234 is shown as 12.34, with the locale's decimal
    // separator.
    if (all || status.current != stato_shown.current)
        form.Panel_corr->setText(QLocale().toString(status.current * 0.01, 'f', 2));
    if (all || status.pos_turns != stato_shown.pos_turns)
        form.Panel_giri->setText(QString::number(status.pos_turns));
    if (all || status.pos_in_turn != stato_shown.pos_in_turn)
        form.Panel_offset_giro->setText(QString::number(status.pos_in_turn));
    // Only these four fields are copied. dc_bus, axis_ratio and the output bits must keep their
    // old values here, or their own comparisons would miss a change.
    stato_shown.speed = status.speed;
    stato_shown.current = status.current;
    stato_shown.pos_turns = status.pos_turns;
    stato_shown.pos_in_turn = status.pos_in_turn;
}

// Draws the outputs as the panel it watches takes a new size.
class Output_Panel_Size : public QObject {
public:
    using QObject::QObject;
    // The event is passed on after the drawing, so the label still handles its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            draw_outputs();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void draw_outputs_at_every_size(QLabel* panel)
{
    // The filter is a child of the panel and is deleted with it. Call this once per panel, as each
    // call adds another filter and another drawing per resize.
    panel->installEventFilter(new Output_Panel_Size(panel));
}

void redraw_input_captions()
{
    // The marker no longer matches the drive's configuration, so the next online
    // refresh_input_panels does not return early.
    input_config_shown = input_config_none;
    window_changed();
}

void show_monitor_values(bool online)
{
    TForm_main* form = Form_main;
    if (form == nullptr)
        return;
    if (!online) {
        for (QLabel* panel : {form->Panel_speed, form->Panel_corr, form->Panel_giri, form->Panel_offset_giro})
            panel->setText(no_value);
        // The labels now hold dashes while stato_shown keeps the old numbers; without this reset
        // an unchanged value would stay blank after reconnecting.
        readouts_shown = false;
        stato_shown.dc_bus = std::int16_t(dc_bus_unknown);
        stato_shown.axis_ratio = std::int16_t(dc_bus_unknown);
        return;
    }
    // One copy serves all comparisons below, so the values shown and the values stored come from
    // the same reading.
    const _Stato_Drive status = stato_drive.load();
    show_readouts(*form, status);
    if (status.dc_bus != stato_shown.dc_bus) {
        stato_shown.dc_bus = status.dc_bus;
        if (form->stbar_main)
            form->stbar_main->paint_panel(3);
    }
    if (status.axis_ratio != stato_shown.axis_ratio) {
        stato_shown.axis_ratio = status.axis_ratio;
        if (form->stbar_main)
            form->stbar_main->paint_panel(4);
    }
}

void refresh_input_panels(bool online)
{
    TForm_main* form = Form_main;
    if (form == nullptr)
        return;
    const _Dati_Drive& live = drive_image[image_live];
    const std::uint16_t config = input_mode_index(live);
    // Only an online call can be skipped; an offline one always blanks the captions again.
    if (online && config == input_config_shown)
        return;
    if (main_hooks.refresh_input_pages)
        main_hooks.refresh_input_pages();
    for (int k = 0; k < input_count; ++k)
        show_input_button(form->SpeedButton_input[k], form->Panel_CM_input[k], config, k,
                          input_function_enabled(live, k), online);
    // Blank captions belong to no configuration: the first online call writes them.
    input_config_shown = online ? std::uint8_t(config) : input_config_none;
    // The captions were just coloured without regard to the input levels. Storing the complement
    // makes an unchanged word look new to refresh_input_states: inputs 0x0005 are stored as
    // 0xFFFA, and the next call colours inputs 0 and 2 red.
    inputs_shown = std::uint16_t(~stato_drive.load().inputs);
    draw_outputs();
}

// The caption is written first, because the unused test reads it back from the panel. Offline or
// unused inputs get a disabled button, Modbus control shows the button, and any other control type
// hides it and greys the caption.
void show_input_button(QToolButton* button, QLabel* panel, std::uint16_t config, int k, bool enabled,
                       bool online)
{
    const int lang = ui_language();
    // The remainder keeps the configuration within the table, whatever number the image gives.
    panel->setText(online ? QString::fromUtf8(input_function_names[config % input_config_count][lang][k])
                          : no_caption);
    if (!online || is_not_used(panel->text())) {
        button->setEnabled(false);
        set_panel_look(panel, not_used_grey, color_button_face);
        return;
    }
    if (drive_image[image_live].bus_control_type == bus_control_modbus) {
        button->setVisible(true);
        // The enable bit matters only for an optional input: optional and not enabled gives a
        // grey, disabled entry, while an input that is not optional stays usable either way.
        const bool usable = !(input_is_optional(config, k) && !enabled);
        button->setEnabled(usable);
        set_panel_look(panel, usable ? color_black : not_used_grey, light_3d());
        return;
    }
    button->setVisible(false);
    button->setEnabled(false);
    set_panel_font_color(panel, not_used_grey);
}

void refresh_input_states()
{
    TForm_main* form = Form_main;
    const std::uint16_t inputs = stato_drive.load().inputs;
    // Without a form the word is not stored, so the change is still drawn once a form exists.
    if (form == nullptr || inputs == inputs_shown)
        return;
    // Must come before the loop, since show_input_state takes the level from inputs_shown.
    inputs_shown = inputs;
    for (int k = 0; k < input_count; ++k)
        show_input_state(form->Panel_CM_input[k], k);
}

// An unused input stays grey even when its bit is set; otherwise bit k set means red and clear
// means black.
void show_input_state(QLabel* panel, int k)
{
    std::uint32_t font = color_black;
    if (is_not_used(panel->text()))
        font = not_used_grey;
    else if ((inputs_shown >> k) & 1u)
        font = color_red;
    set_panel_font_color(panel, font);
}

// Passing false redraws even with equal bits, for when labels or access changed but the status did
// not.
void refresh_outputs_state(bool only_if_changed)
{
    const std::uint16_t outputs = stato_drive.load().status & status_bit::outputs;
    if (only_if_changed && outputs == (stato_shown.status & status_bit::outputs))
        return;
    // Only the output bits are replaced; the other bits of the stored status keep their values.
    stato_shown.status = std::uint16_t((stato_shown.status & ~status_bit::outputs) | outputs);
    draw_outputs();
}

// Access is tested first, then the bus control type: 3 gives generic labels, anything above it an
// empty row, and 0 to 2 reach the switch, where each output has its own meaning.
Output_Look output_label(std::uint16_t status_word, int k)
{
    if (!full_access())
        return {no_value, color_button_face};
    // The live image, whatever image the pages show: the lamps are the drive's.
    const _Dati_Drive& live = drive_image[image_live];
    const bool on = ((status_word >> k) & 1u) != 0;
    const bool brake = read_bits(live, enable_motor_brake) != 0;
    const std::uint16_t bus = live.bus_control_type;
    if (bus == bus_control_generic) {
        // The motor brake keeps its own label on output 3 even under generic control.
        if (k == 3 && brake)
            return brake_output(on);
        return look(out_generic, on ? color_red : color_button_face);
    }
    if (bus > bus_control_generic)
        return {QString(), color_button_face};
    switch (k) {
    case 0:
        return look(out_i2t, on ? color_red : color_button_face);
    case 1:
        // This output warns when its bit is clear: status 0x0002 gives a lime "Drive OK", status 0
        // a red "Drive not OK".
        return on ? look(out_drive_ok, color_lime) : look(out_drive_not_ok, color_red);
    case 2:
        if (read_bits(live, set_output_2) != 0)
            return look(out_torque_limit, on ? color_red : color_button_face);
        return look(out_zero_speed, on ? color_lime : color_white);
    case 3:
        if (brake)
            return brake_output(on);
        return on ? look(out_on, color_lime) : look(out_off, color_button_face);
    case 4: {
        const Text4& set = live.type_control == 2 ? out_pos_set : live.type_control == 4 ? out_cam_set : out_ref_set;
        return look(set, on ? color_lime : color_button_face);
    }
    default:
        return look(out_secure, on ? color_red : color_button_face);
    }
}

void draw_outputs()
{
    TForm_main* form = Form_main;
    if (form == nullptr)
        return;
    QLabel* target = form->Image_output;
    // The minimum of 120 by 90 pixels keeps the rows drawable while the label has no useful size
    // yet.
    const int width = std::max(target->width(), 120);
    const int height = std::max(target->height(), output_count * 15);
    QPixmap pixmap(width, height);
    pixmap.fill(bgr_color(color_button_face));
    {
        // The inner block destroys the canvas before the pixmap is handed to the label.
        Canvas canvas(pixmap);
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(9);
        canvas.set_font(font);
        canvas.set_font_color(color_black);
        const std::uint16_t status = stato_shown.status;
        const std::uint32_t label_face = full_access() ? light_3d() : color_button_face;
        for (int k = 0; k < output_count; ++k) {
            // Multiplying before dividing spreads the remainder, so the rows meet without gaps: a
            // height of 100 gives tops 0, 16, 33, 50, 66 and 83, and the last row ends at 100.
            const int top = height * k / output_count;
            const int bottom = height * (k + 1) / output_count;
            const Output_Look out = output_label(status, k);
            draw_bevel_box(canvas, {0, top, output_number_width, bottom}, color_button_face, 1, 1, 0, align_centre,
                           QStringLiteral("O.%1").arg(k));
            draw_bevel_box(canvas, {output_number_width, top, width, bottom}, label_face, 1, 1, 0, align_left,
                           out.label);
            // The lamp leaves three pixels above and below and four at the right: a row from 0 to
            // 16 at width 120 gets a 10-pixel lamp at left 106, top 3.
            const int size = std::max(bottom - top - 6, 4);
            const int left = width - size - 4;
            const int lamp_top = top + (bottom - top - size) / 2;
            canvas.set_pen(color_black);
            canvas.set_brush(out.lamp);
            canvas.ellipse({left, lamp_top, left + size, lamp_top + size});
        }
    }
    target->setPixmap(pixmap);
}
