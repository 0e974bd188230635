/*
 * Describes a page as a table of rows and supplies what those rows call. The table names image
 * fields by member pointer, and the functions above it convert stored values to shown ones, give
 * ranges and pick the target behind a grid cell. TestPage hands the table to ParamPage and
 * overrides its hooks, recording changes, ticks and drawn cells for the tests to read. The command
 * switch keeps its state in a global that clicked writes and command_state reads, so it outlives
 * the page and has to be reset between tests.
 */
#pragma once
// A page that exists only for the tests: one row of each kind of the page
// pattern on real words of the image.
#include "link/frames.h"
#include "pages/page_pattern.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"

#include <QStringList>

namespace test_page {

// Each text holds Italian, English, French and Turkish in that order, indexed by the language
// number.
inline const Text4 notch = {"Notch", "Notch", "Notch", "Çentik"};
inline const Text4 ratio = {"Rapporto", "Ratio", "Rapport", "Oran"};
inline const Text4 emerg = {"Modo", "Mode", "Mode", "Mod"};
// The position is the stored value: item 1 is torque, the same 1 that brings the torque sheet
// forward.
inline const Text4 emerg_items[] = {{"Niente", "None", "Rien", "Hiçbiri"},
                                    {"Coppia", "Torque", "Couple", "Tork"},
                                    {"Rampa", "Ramp", "Rampe", "Rampa"}};
inline const Text4 sheet_none = {"Niente", "None", "Rien", "Hiçbiri"};
inline const Text4 sheet_torque = {"Coppia", "Torque", "Couple", "Tork"};
inline const Text4 sheet_ramp = {"Rampa", "Ramp", "Rampe", "Rampa"};
inline const Text4 torque = {"Coppia", "Torque", "Couple", "Tork"};
inline const Text4 decel = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
inline const Text4 bus = {"Bus", "Bus", "Bus", "Veriyolu"};
// Used twice, as the items of the combo and as the captions of the tabs that follow it, so the
// order must match the tab values 0, 1 and 2.
inline const Text4 bus_items[] = {{"Modbus", "Modbus", "Modbus", "Modbus"},
                                  {"Profibus", "Profibus", "Profibus", "Profibus"},
                                  {"CANopen", "CANopen", "CANopen", "CANopen"}};
inline const Text4 baud = {"Velocità", "Speed", "Vitesse", "Hız"};
inline const Text4 phase = {"Sfasamento", "Phase shift", "Déphasage", "Faz kayması"};
inline const Text4 send_hint = {"Invia", "Send", "Envoyer", "Gönder"};
inline const Text4 homing = {"Ricerca", "Homing", "Recherche", "Arama"};
inline const Text4 braking = {"Frenatura", "Braking", "Freinage", "Frenleme"};
inline const Text4 service = {"Servizio", "Service", "Service", "Servis"};
inline const Text4 test_switch = {"Prova", "Test", "Essai", "Test"};

// Reads the image of the set it is given, so the live and the file page each show their own value.
inline QString baud_text(uint8_t set, uint8_t language)
{
    return text_in(baud, language) + QLatin1Char(' ') + QString::number(drive_image[set].modbus_baud);
}

// Homing methods 0..14, 17..30 and 33..35 as 32 items.
inline int hp_item(uint16_t word)
{
    // Methods 15, 16, 31 and 32 are not offered: they show the item before them.
    if (word <= 14)
        return word;
    // Two methods are skipped by now: 17 gives 15 and 30 gives 28.
    if (word <= 30)
        return word - 2;
    // Four are skipped from 33 on, so 35 gives 31, the last item. Anything above gives -1, which
    // leaves the combo without a selection.
    return word <= 35 ? word - 4 : -1;
}
// Undoes hp_item for the methods offered: item 14 gives 14, 15 gives 17, 28 gives 30 and 29 gives
// 33. A method that is not offered does not come back as itself. The stored word, the first
// argument, is not needed.
inline uint16_t hp_word(uint16_t, int item)
{
    return static_cast<uint16_t>(item < 15 ? item : item <= 28 ? item + 2 : item + 4);
}

// Voltages: half the stored word at 230 V.
inline int voltage_shift(const _Dati_Drive& image)
{
    // Bits of 0 mean 230 V and give a shift of 1, which halves the word; any other value leaves it
    // as it is.
    return read_bits(image, type_tens_rete) == 0 ? 1 : 0;
}
inline int64_t volts_shown(const _Dati_Drive& image, int64_t word)
{
    // The shift drops the lowest bit at 230 V: a stored 801 is shown as 400, and storing that 400
    // again gives 800.
    return word >> voltage_shift(image);
}
inline int64_t volts_stored(const _Dati_Drive& image, int64_t shown)
{
    return shown << voltage_shift(image);
}
inline RawRange braking_range(const _Dati_Drive& image)
{
    // The limits go through the same shift as the value, so they are in shown volts: 15 to 480 at
    // 230 V, otherwise 30 to 960.
    return {30 >> voltage_shift(image), 960 >> voltage_shift(image)};
}

inline bool switch_state = false;
inline bool command_state()
{
    return switch_state;
}

inline const int grid_widths[] = {26, 85, 84};
// The position is the editor number that target_edit returns first: 0 for turns, 1 for speed.
inline const EditorHost grid_hosts[] = {{"FlowPanel_pos_giri", FieldKind::s16}, {"FlowPanel_dat_grid", FieldKind::u16}};
inline GridEdit target_edit(uint8_t set, int col, int row)
{
    // Row 0 is the heading, so rows 1 to 4 map to targets 0 to 3; row 0 must not be passed in. The
    // returned pointer leads into the image of the given set, which is how an edit reaches the
    // right one.
    position_target& target = drive_image[set].quote_select[row - 1];
    if (col == 1)
        return {0, &target.turns, 0, -32768, 32767};
    return {1, &target.speed, 0, 1, 9999};
}

// Order gives the structure: each opening row needs its closing one, and the rows between them lie
// inside. The braces after a tab list the stored values that bring it forward. The braking field
// has 0 to 0 as its fixed range because range_from supplies the real one. The homing combo names
// no items here; choice_items provides them.
inline const PageItem items[] = {
    timer(20),
    side_by_side(),
    slider(&_Dati_Drive::r_notch, "r_notch", 4, 8000, 9900, Access::always, notch),
    slider(&_Dati_Drive::axis_ratio_1, "axis_ratio_1", 0, -2000, 2000, Access::stopped_only, ratio, " rpm/s"),
    end_group(),
    combo(whole_word(&_Dati_Drive::vel_emerg_modo), "vel_emerg_modo", Access::stopped_only, emerg, emerg_items),
    sheets("PageControl_vel_emerg", whole_word(&_Dati_Drive::vel_emerg_modo)),
    tab("TabSheet_none", sheet_none, {0}),
    end_tab(),
    tab("TabSheet_torque", sheet_torque, {1}),
    field(&_Dati_Drive::vel_emerg_lim_torque, "vel_emerg_lim_torque", 0, 0, 300, Access::always, torque),
    end_tab(),
    tab("TabSheet_decel", sheet_ramp, {2}),
    field(&_Dati_Drive::vel_emerg_decel, "vel_emerg_decel", 0, 1, 60000, Access::always, decel),
    end_tab(),
    end_tabs(),
    combo(whole_word(&_Dati_Drive::bus_control_type), "bus_control_type", Access::unlocked, bus, bus_items)
        .if_changed(),
    tabs("PageControl_bus").follow(whole_word(&_Dati_Drive::bus_control_type)),
    tab("TabSheet_modbus", bus_items[0], {0}),
    value("Panel_dato_modbus_baud_rate", baud, baud_text),
    end_tab(),
    tab("TabSheet_profibus", bus_items[1], {1}),
    end_tab(),
    tab("TabSheet_canopen", bus_items[2], {2}),
    end_tab(),
    end_tabs(),
    field(&_Dati_Drive::grbx_imp_sfasa, "grbx_imp_sfasa", 0, -2000000, 2000000, Access::unlocked, phase)
        .send_by("BitBtn_invia_sfasamento", send_hint),
    combo(whole_word(&_Dati_Drive::cam_hp_modo), "hp_modo", Access::stopped_only, homing).convert(hp_item, hp_word),
    field(&_Dati_Drive::tens_max_frenatura, "tens_max_frenatura", 0, 0, 0, Access::stopped_only, braking, " [V]")
        .shown_in(volts_shown, volts_stored)
        .range_from(braking_range),
    button("BitBtn_service", service, Access::always).service_live(),
    command_check(command_state, "CheckBox_test", "Panel_test_on_off", Access::stopped_only, test_switch),
    grid("StringGrid_targets", grid_widths, 5, 22, Access::stopped_only).fixed(1, 1).editors(grid_hosts, target_edit),
};

class TestPage : public ParamPage
{
public:
    // The page is larger than the 420 by 460 test window, so the grid tests scroll to the grid
    // before using it.
    TestPage()
        : ParamPage("Frame_pattern_test", {520, 1100}, items)
    {
    }

    QStringList changes; // the names of the rows `changed` followed
    // Counted for the page object, not for each frame, so a test can compare the number before and
    // after a frame is destroyed.
    int ticks = 0;
    bool accept_switch = true;
    // Goes up by one for each cell drawn, headings included.
    int draws = 0;

protected:
    void changed(PageFrame&, const PageItem& item) override { changes << QLatin1String(item.name); }
    // The result tells the page whether the command was taken. With false the switch state is left
    // alone, and the check box returns to it.
    bool clicked(PageFrame&, const PageItem& item, bool on) override
    {
        if (item.kind == ItemKind::button) {
            send_cmd_sub8(2);
            return true;
        }
        if (accept_switch)
            switch_state = on;
        return accept_switch;
    }
    void tick(PageFrame&) override { ++ticks; }
    QStringList choice_items(const PageItem& item, uint8_t set, uint8_t language) const override
    {
        // Compared as text, since comparing the name pointers would not compare the characters.
        if (std::string_view(item.name) != "hp_modo")
            return ParamPage::choice_items(item, set, language);
        QStringList texts;
        // Built from hp_word, so captions and stored methods cannot drift apart: item 15 reads 17
        // and item 31 reads 35.
        for (int k = 0; k < 32; ++k)
            texts << QString::number(hp_word(0, k));
        return texts;
    }
    void draw_cell(PageFrame& frame, const PageItem&, Canvas& canvas, int col, int row,
                   const CanvasRect& rect) override
    {
        ++draws;
        // Heading cells get no text here, and returning early also keeps row - 1 from becoming -1
        // below.
        if (row == 0 || col == 0)
            return;
        const position_target& target = drive_image[frame.set()].quote_select[row - 1];
        draw_text_rect(canvas, rect, align_right, QString::number(col == 1 ? target.turns : target.speed));
    }
};

} // namespace test_page
