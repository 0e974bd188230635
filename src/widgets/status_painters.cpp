/*
 * Draws the shared status bar panels and works out how wide each has to be. A paint function reads
 * the link flags and drive records when it is called, draws into its panel and returns the text it
 * has shown; the matching room function measures the widest text that painter can draw.
 * shared_rooms ties the two together, so a change of font weight, gap or wording in a painter has
 * to be repeated in its room function. The operating mode is the exception to reading at draw
 * time: update_operating_mode derives and stores it, and the painter shows the stored value.
 */
#include "widgets/status_painters.h"
#include "widgets/text4.h"

#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "widgets/alarm_names.h"
#include "widgets/input_config.h"
#include "widgets/link_view_state.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <initializer_list>

std::uint8_t operating_mode_shown = mode_none;

const stbar_panel main_status_panels[6] = {
    {160, paint_com_state},   {220, paint_drive_state}, {85, paint_operating_mode},
    {100, paint_dc_bus},      {110, paint_axis_ratio},  {90, paint_firmware_version},
};
const stbar_panel pos_test_status_panels[3] = {
    {160, paint_com_state}, {220, paint_drive_state}, {85, paint_operating_mode}};
const stbar_panel send_status_panels[2] = {{130, paint_com_state_short},
                                           {140, paint_drive_state_short}};

namespace {

using Texts = Text4;

// The columns of these tables are Italian, English, French and Turkish, in the order of the number
// ui_language() returns.
const Texts link_off_text = {"COM - OFF", "COM - OFF", "COM - OFF", "COM-Kapalı"};
const Texts link_ok_text = {"COM - OK", "COM - OK", "COM - OK", "COM-Hazır"};
const Texts link_error_text = {"COM - ER", "COM - ER", "COM - ER", "COM-Hatası"};
const Texts drive_ok_text = {"Drive-OK", "Drive-OK", "Drive-OK", "Sürücü Hazır"};
const Texts answers_unreliable_text = {"Risposte drive inaffidabili", "Drive answers unreliable",
                                       "Réponses drive peu fiables", "Sürücü yanıtları güvenilmez"};
const Texts alarm_word_text = {"ALLARME", "ALARM", "ALARME", "ALARM"};
const Texts axis_ratio_text = {"Rap. Asse", "Axis Ratio", "Rapp. Axe", "Axis Oran"};
// Rows follow the mode constants 0 to 4, as do the entries of mode_colors, so a new mode needs a
// place in both.
const Texts mode_texts[5] = {
    {"----", "------------", "", ""},
    {"Emerg.", "Emerg.", "Emerg.", "Acil Durum"},
    {"Stop", "Stop", "Stop", "Dur"},
    {"Ena", "Ena", "Ena", "Hazır"},
    {"Run", "Run", "Run", "Çalış"},
};
const std::uint32_t mode_colors[5] = {color_button_face, color_red, color_lime, 0x4080FF,
                                      color_yellow};

const QString dc_bus_caption = QStringLiteral("DC-Bus");
const QString volt_unit = QStringLiteral("V");
const QString version_caption = QStringLiteral("Fir.: ");
const QString no_value = QStringLiteral("-----");
const QString no_version = QStringLiteral("--.--");

std::uint32_t baud_rate_shown = 57600;

QString text(const Texts& texts)
{
    return QString::fromUtf8(texts[ui_language()]);
}

void text_at_top(Canvas& canvas, CanvasRect rect, const QString& text)
{
    stbar_first_text(canvas, rect, text, true);
}

bool full_access()
{
    // The flag counts only while the link is running; with the link stopped the answer is false
    // whatever the flag holds.
    return link_running() && link_flags.A.test(flag_a::full_access);
}

// An empty regular text and no indicator: nothing to show.
QString paint_nothing(Canvas& canvas, CanvasRect rect)
{
    canvas.set_bold(false);
    text_at_top(canvas, rect, QString());
    draw_indicator(canvas, rect, color_button_face);
    return {};
}

QString paint_link(Canvas& canvas, CanvasRect rect, bool good, bool with_baud)
{
    if (!link_running()) {
        const QString off = text(link_off_text);
        canvas.set_bold(false);
        text_at_top(canvas, rect, off);
        draw_indicator(canvas, rect, color_button_face);
        return off;
    }
    const QString state = text(good ? link_ok_text : link_error_text);
    // A good link stays lit, while an error is lit only in the phase where link_blink is set. At
    // 57600 baud the long form then returns "COM - ER [57600]", and "[57600]" alone in the dark
    // phase.
    const bool lit = good || link_flags.A.test(flag_a::link_blink);
    canvas.set_bold(true);
    canvas.set_font_color(good ? color_black : color_red);
    // The baud rate stays where it is in both blink phases.
    const int state_x = rect.left + stbar_text_lead(canvas, state);
    canvas.text_rect(rect, state_x, rect.top + 2, lit ? state : QString());
    QString shown = lit ? state : QString();
    if (with_baud) {
        const QString baud = QLatin1Char('[') + QString::number(baud_rate_shown) + QLatin1Char(']');
        // The state's width has to be measured before the font goes back to regular, because the
        // state is drawn in bold.
        const int x = state_x + canvas.text_width(state) + 5;
        canvas.set_bold(false);
        canvas.set_font_color(color_navy);
        canvas.text_rect({x, rect.top, rect.right, rect.bottom}, x, rect.top + 2, baud);
        shown = shown.isEmpty() ? baud : shown + QLatin1Char(' ') + baud;
    }
    draw_indicator(canvas, rect, good ? color_lime : lit ? color_red : color_button_face);
    return shown;
}

// Long form: " AL - Overcurrent [3]" in red; short form: the word "ALARM" in
// red for an alarm, yellow for a warning.
QString paint_drive(Canvas& canvas, CanvasRect rect, bool long_form)
{
    if (!full_access())
        return paint_nothing(canvas, rect);
    canvas.set_bold(true);
    // One snapshot serves the alarm bit and the search for the code, so both come from the same
    // status.
    const _Stato_Drive status = stato_drive.load();
    if ((status.status & status_bit::alarm) == 0) {
        // The long form says when the image read cannot end, in place of "Drive-OK".
        const bool unreliable = long_form && link_flags.A.test(flag_a::answers_unreliable);
        const QString shown = text(unreliable ? answers_unreliable_text : drive_ok_text);
        if (unreliable)
            canvas.set_font_color(color_red);
        text_at_top(canvas, rect, shown);
        draw_indicator(canvas, rect, unreliable ? color_red : color_lime);
        return shown;
    }
    // In the dark phase both text and indicator are blanked, and the returned text is empty too.
    if (!link_flags.B.test(flag_b::alarm_blink)) {
        text_at_top(canvas, rect, QString());
        draw_indicator(canvas, rect, color_button_face);
        return {};
    }
    // The low six bits give the row of the name and the top bit tells an alarm from a warning.
    // 0x83 is row 3 as an alarm, shown as " AL - " with the name and [4]; 0x03 is the same row as
    // a warning, with " WR - ".
    const std::uint8_t code = first_active_alarm(status);
    const unsigned row = code & 63u;
    const bool alarm = (code & 0x80u) != 0;
    const std::uint32_t kind_color = alarm ? color_red : color_yellow;
    const QString shown = long_form ? QString::fromLatin1(alarm ? " AL - " : " WR - ") +
                                          alarm_name(row, ui_language()) + QStringLiteral(" [") +
                                          QString::number(row + 1) + QLatin1Char(']')
                                    : text(alarm_word_text);
    // In the long form a warning's text is red as well and only its indicator is yellow; the short
    // form colours both by kind.
    canvas.set_font_color(long_form ? color_red : kind_color);
    text_at_top(canvas, rect, shown);
    draw_indicator(canvas, rect, kind_color);
    return shown;
}

// ---- rooms: the widest of what a painter draws, in every language ---------

// The widest of the texts in the canvas's font, bold or regular, each drawn
// first in its panel.
int widest(Canvas& canvas, bool bold, std::initializer_list<QString> texts)
{
    // Extents depend on the current font weight, and the weight stays set afterwards, so each
    // measuring step sets the one it needs.
    canvas.set_bold(bold);
    int width = 0;
    for (const QString& t : texts)
        width = std::max(width, stbar_first_text_extent(canvas, t));
    return width;
}

int widest(Canvas& canvas, bool bold, const Texts& texts)
{
    canvas.set_bold(bold);
    int width = 0;
    for (int language = 0; language < 4; ++language)
        width = std::max(width, stbar_first_text_extent(canvas, text_in(texts, language)));
    return width;
}

// The widest of the texts that follow another in a panel: to the end of their ink.
int widest_after(Canvas& canvas, bool bold, std::initializer_list<QString> texts)
{
    canvas.set_bold(bold);
    int width = 0;
    for (const QString& t : texts)
        width = std::max(width, canvas.ink_width(t));
    return width;
}

// The settings offer rates of up to six digits.
const QString widest_baud = QStringLiteral("[000000]");

int room_link(Canvas& canvas, bool with_baud)
{
    // The 5 is the gap paint_link leaves between the state and the baud rate.
    const int baud = with_baud ? 5 + widest_after(canvas, false, {widest_baud}) : 0;
    int state = 0;
    for (int language = 0; language < 4; ++language)
        for (const Texts* texts : {&link_ok_text, &link_error_text}) {
            const QString t = text_in(*texts, language);
            // The measurement of the baud rate above may have left the font regular, while these
            // two states are drawn bold.
            canvas.set_bold(true);
            // The baud rate follows the state's advance, its ink may end later.
            state = std::max({state, stbar_first_text_extent(canvas, t),
                              stbar_first_text_advance(canvas, t) + baud});
        }
    // The off text is drawn regular and without a baud rate, so it is measured apart. The last
    // argument is true in the room functions whose painters draw an indicator and false in the
    // others.
    return stbar_room_for_text(std::max(state, widest(canvas, false, link_off_text)), true);
}

int room_com_state(Canvas& canvas)
{
    return room_link(canvas, true);
}

int room_com_state_short(Canvas& canvas)
{
    return room_link(canvas, false);
}

int room_drive_state(Canvas& canvas)
{
    int text = std::max(widest(canvas, true, drive_ok_text), widest(canvas, true, answers_unreliable_text));
    for (std::uint8_t language = 0; language < 4; ++language)
        for (unsigned row = 0; row < alarm_name_count; ++row) {
            // The painter picks the prefix from the code at run time, so each name is measured
            // with both, and with the same row + 1 that is painted.
            const QString tail = alarm_name(row, language) + QStringLiteral(" [") + QString::number(row + 1) +
                                 QLatin1Char(']');
            text = std::max(text, widest(canvas, true, {QStringLiteral(" AL - ") + tail, QStringLiteral(" WR - ") + tail}));
        }
    return stbar_room_for_text(text, true);
}

int room_drive_state_short(Canvas& canvas)
{
    return stbar_room_for_text(std::max(widest(canvas, true, drive_ok_text), widest(canvas, true, alarm_word_text)),
                               true);
}

int room_operating_mode(Canvas& canvas)
{
    // Mode 0 in regular, the others bold.
    int text = widest(canvas, false, mode_texts[mode_none]);
    // The loop relies on the mode constants being consecutive from mode_emergency to mode_running.
    for (std::uint8_t mode = mode_emergency; mode <= mode_running; ++mode)
        text = std::max(text, widest(canvas, true, mode_texts[mode]));
    return stbar_room_for_text(text, true);
}

// Caption and value keep this many pixels apart.
constexpr int value_gap = 4;

int room_dc_bus(Canvas& canvas)
{
    // The 4 is the same addition paint_dc_bus makes to get the width of the unit's box.
    const int unit = widest_after(canvas, false, {volt_unit}) + 4;
    const int caption = widest(canvas, false, {dc_bus_caption});
    // A bus voltage has at most four digits.
    const int value = widest_after(canvas, true, {QStringLiteral("8888"), no_value});
    // The value and its unit's box end 2 pixels before the right, the unit
    // centred in its box with 2 more.
    return stbar_room_for_text(caption + value_gap + value + unit + 2 - box_text_margin, false);
}

// The sample is formatted with QLocale and three decimals as in paint_axis_ratio, so the decimal
// separator measured is the one drawn.
int room_axis_ratio(Canvas& canvas)
{
    const int caption = widest(canvas, false, axis_ratio_text);
    // The ratios the drive can be given lie within -8.000..8.000.
    const int value = widest_after(canvas, true, {QLocale().toString(-8.888, 'f', 3), no_value});
    // The value right-aligned where the room keeps its margin.
    return stbar_room_for_text(caption + value_gap + value, false);
}

int room_firmware_version(Canvas& canvas)
{
    const int caption = widest(canvas, false, {version_caption});
    // Versions and releases have two digits each.
    const int value = std::max(widest_after(canvas, true, {QStringLiteral("88.88")}),
                               widest_after(canvas, false, {no_version}));
    // The value centred in what follows the caption, 2 pixels on.
    return stbar_room_for_text(caption + 2 + value, false);
}

// Links a painter to its room function; the painter's address is the search key.
struct SharedRoom {
    stbar_painter painter;
    stbar_room room;
};

const SharedRoom shared_rooms[] = {
    {paint_com_state, room_com_state},
    {paint_com_state_short, room_com_state_short},
    {paint_drive_state, room_drive_state},
    {paint_drive_state_short, room_drive_state_short},
    {paint_operating_mode, room_operating_mode},
    {paint_dc_bus, room_dc_bus},
    {paint_axis_ratio, room_axis_ratio},
    {paint_firmware_version, room_firmware_version},
};

} // namespace

int stbar_panel_room(const stbar_panel& panel, Canvas& canvas)
{
    // A room named by the panel itself wins over the shared table. The tables in this file name
    // only painters, so their panels are found by the search below; a painter that is in neither
    // place gets 0.
    if (panel.room)
        return panel.room(canvas);
    for (const SharedRoom& shared : shared_rooms)
        if (shared.painter == panel.painter)
            return shared.room(canvas);
    return 0;
}

void set_status_baud_rate(std::uint32_t baud)
{
    // Only the number is stored; a panel shows it the next time it is painted.
    baud_rate_shown = baud;
}

std::uint32_t status_baud_rate()
{
    return baud_rate_shown;
}

QString paint_com_state(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return paint_link(canvas, stbar_text_rect(panels[index]),
                      link_flags.A.test(flag_a::drive_answers), true);
}

// Here the link counts as good only with full access, while paint_com_state is content with a
// drive that answers. A drive that answers without full access is therefore OK in the long form
// and an error in this one.
QString paint_com_state_short(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return paint_link(canvas, stbar_text_rect(panels[index]),
                      link_flags.A.test(flag_a::full_access), false);
}

QString paint_drive_state(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return paint_drive(canvas, stbar_text_rect(panels[index]), true);
}

QString paint_drive_state_short(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return paint_drive(canvas, stbar_text_rect(panels[index]), false);
}

QString paint_operating_mode(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    // The stored mode indexes mode_colors below, so a number past the last mode is drawn as
    // mode_none.
    const std::uint8_t mode = operating_mode_shown <= mode_running ? operating_mode_shown : mode_none;
    const QString shown = operating_mode_text(mode, ui_language());
    canvas.set_bold(mode != mode_none);
    stbar_first_text(canvas, rect, shown, false);
    draw_indicator(canvas, rect, mode_colors[mode]);
    return shown;
}

QString paint_dc_bus(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    canvas.set_bold(false);
    const int x = stbar_first_text(canvas, {rect.left, rect.top, rect.right - 2, rect.bottom}, dc_bus_caption, false);
    // The layout is worked out from the right edge. With the edge at 100 and a unit 8 pixels wide,
    // the unit's box is 12 wide and runs from 86 to 98, and the value ends at 86. The unit is
    // measured while the font is regular, as it is drawn.
    const int unit_width = canvas.text_width(volt_unit) + 4;
    const CanvasRect value_rect{stbar_after_text(canvas, x, dc_bus_caption), rect.top,
                                rect.right - 2 - unit_width, rect.bottom};
    // Without full access the placeholder stands alone, with no unit behind it, in the regular
    // font set above.
    if (!full_access()) {
        draw_text_rect(canvas, value_rect, align_right, no_value);
        return dc_bus_caption + QLatin1Char(' ') + no_value;
    }
    const QString value = QString::number(stato_drive.load().dc_bus);
    canvas.set_bold(true);
    canvas.set_font_color(color_blue);
    draw_text_rect(canvas, value_rect, align_right, value);
    // The value changed weight and colour, so both are put back before the unit is drawn.
    canvas.set_bold(false);
    canvas.set_font_color(color_black);
    draw_text_rect(canvas, {rect.right - 2 - unit_width, rect.top, rect.right - 2, rect.bottom},
                   align_centre, volt_unit);
    return dc_bus_caption + QLatin1Char(' ') + value + QLatin1Char(' ') + volt_unit;
}

QString paint_axis_ratio(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    const QString caption = text(axis_ratio_text);
    canvas.set_bold(false);
    // The value keeps the style's margin from the box's right edge.
    const int right = rect.right - box_text_margin;
    const int x = stbar_first_text(canvas, {rect.left, rect.top, right, rect.bottom}, caption, false);
    const CanvasRect value_rect{stbar_after_text(canvas, x, caption), rect.top, right, rect.bottom};
    canvas.set_bold(true);
    QString value = no_value;
    if (full_access()) {
        // The record holds thousandths: 1500 is shown as 1.500 and -250 as -0.250, with the
        // decimal separator of the default locale.
        value = QLocale().toString(stato_drive.load().axis_ratio * 0.001, 'f', 3);
        canvas.set_font_color(color_blue);
    }
    draw_text_rect(canvas, value_rect, align_right, value);
    return caption + QLatin1Char(' ') + value;
}

QString paint_firmware_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    const CanvasRect rect = stbar_text_rect(panels[index]);
    canvas.set_bold(false);
    const int x = stbar_first_text(canvas, rect, version_caption, false);
    const CanvasRect value_rect{stbar_after_text(canvas, x, version_caption) + 1, rect.top, rect.right, rect.bottom};
    QString value = no_version;
    // An answering drive is enough here; the voltage and ratio panels wait for full access.
    if (link_running() && link_flags.A.test(flag_a::drive_answers)) {
        // The release is padded to two digits, so version 3 with release 7 reads "3.07" and cannot
        // be taken for release 70.
        value = QStringLiteral("%1.%2").arg(drive_version.load()).arg(drive_release.load(), 2, 10,
                                                                       QLatin1Char('0'));
        canvas.set_bold(true);
        canvas.set_font_color(color_navy);
    } else {
        canvas.set_font_color(color_grey);
    }
    draw_text_rect(canvas, value_rect, align_centre, value);
    return version_caption + value;
}

std::uint8_t operating_mode(const _Dati_Drive& live, const _Stato_Drive& status,
                            bool full_access, bool image_taken)
{
    // Without access or a complete image the records are not evaluated at all.
    if (!full_access || !image_taken)
        return mode_none;
    const std::uint16_t config = input_mode_index(live, status.status);
    const bool i3_open = (status.inputs & (1u << 3)) == 0;
    // The emergency test comes before the power stage test, so an open I.3 wins even with the
    // stage on. With the stage on, inputs of 0x28 (bits 3 and 5 set) give running and 0x08 gives
    // enabled; 0x20 gives an emergency where that input is configured and switched on.
    if (has_emergency_input(config) && i3_open && read_bits(live, input_3_enable) != 0)
        return mode_emergency;
    if ((status.status & status_bit::power_on) == 0)
        return mode_stop;
    const bool i5_closed = (status.inputs & (1u << 5)) != 0;
    return i5_closed ? mode_running : mode_enabled;
}

QString operating_mode_text(std::uint8_t mode, std::uint8_t language)
{
    // The table is indexed directly below, so a mode or language outside it has to end here, with
    // an empty text.
    if (mode > mode_running || language > 3)
        return {};
    return QString::fromUtf8(mode_texts[mode][language]);
}

void update_operating_mode()
{
    const std::uint8_t mode =
        operating_mode(drive_image[image_live], stato_drive.load(),
                       link_flags.A.test(flag_a::full_access),
                       link_flags.B.test(flag_b::image_taken));
    // An unchanged mode ends the tick here, which spares the bars a repaint each time.
    if (mode == operating_mode_shown)
        return;
    // The new mode has to be stored before the repaint, because paint_operating_mode reads it from
    // this variable.
    operating_mode_shown = mode;
    Stbarx::repaint_operating_mode_panels();
}
