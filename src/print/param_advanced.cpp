// The advanced setup group: regulators, position alarm, drive settings with
// the software version, the alarm history, alarm modes, limits, zero speed,
// filters and motor brake.
#include "print/param_shared.h"

#include "link/records/link_records.h"
#include "pages/texts/fpb_iq_texts.h"
#include "pages/texts/limiti_texts.h"
#include "pages/texts/mem_alarm_texts.h"
#include "pages/texts/modo_allarmi_texts.h"
#include "pages/texts/motor_brake_texts.h"
#include "pages/texts/notch_texts.h"
#include "pages/texts/pid_cor_texts.h"
#include "pages/texts/pid_pos_alarm_texts.h"
#include "pages/texts/pid_vel_texts.h"
#include "pages/texts/pos_var_texts.h"
#include "pages/texts/setup_avanzato_texts.h"
#include "print/print_list.h"
#include "widgets/alarm_names.h"
#include "widgets/ui_language.h"

namespace {

using namespace pid_cor_texts;
using namespace pid_pos_alarm_texts;
using namespace modo_allarmi_texts;
// References into the error type's own list: phase_options takes its second and third texts from
// them, so a change of wording there shows in both places.
const Text4& warning = error_type_items[0];
const Text4& alarm = error_type_items[1];

const Text4 group_title = {"Setup Avanzato", "Advanced Setup", "Configuration Avancée", "Gelişmiş Ayarlar"};

const ParamRow speed_rows[] = {
    number("S.1000", pid_vel_texts::speed_kp, &_Dati_Drive::PID_speed_kp),
    number("S.1001", pid_vel_texts::speed_ki, &_Dati_Drive::PID_speed_ki),
    number("S.1002", pid_vel_texts::speed_kd, &_Dati_Drive::PID_speed_kd),
};

const Text4 current_title = {"Regolatore Corrente", "Current Regulator", "Régulateur de Courant",
                             "Akım Regülatorü"};
using M = _Dati_Motor;
// The current gains sit in the motor record nested in the drive image, so each field takes two
// member pointers: the motor member first, then the gain inside it.
const ParamRow current_rows[] = {
    number("S.1100", current_kp, ImageField(&_Dati_Drive::motor, &M::PID_corr_kp)),
    number("S.1101", current_ki, ImageField(&_Dati_Drive::motor, &M::PID_corr_ki)),
    number("S.1102", current_kd, ImageField(&_Dati_Drive::motor, &M::PID_corr_kd)),
};

const Text4 position_title = {"Reg. Posizione", "Position Regulator", "Régulateur Position", "Pozisyon Regülatorü"};
const ParamRow position_rows[] = {number("S.1400", position_kp, &_Dati_Drive::PID_kp_pos)};


// S.1501 is listed ahead of S.1500: rows keep the order given here and are not sorted by code.
const ParamRow alarm_rows[] = {
    number("S.1501", error_max, &_Dati_Drive::max_pos_error, 1, "°"),
    choice("S.1500", error_type, type_error_pos, error_type_items),
};

const ParamRow switch_rows[] = {
    choice("S.1600", pos_var_texts::switch_speed, type_pos_switch_speed, pos_var_texts::switch_speed_items)};

const Text4 settings_title = {"Impostazioni Drive", "Set Drive", "Configurations Variateur", "Sürücü Ata"};

const Text4 memory_title = {"Memoria Allarmi", "Alarm Memory", "Mémoire Alarmes", "Hafıza Alarmı"};

const Text4 modes_title = {"Modo Allarmi", "Alarm Mode", "Mode Alarmes", "Alarm Modu"};
const Text4 voltage_mode_options[] = {stored_item, automatic_reset_item};
const Text4 secure_options[] = {stored_item, auto_reset_item};
// The texts carry no value of their own, so their place in the list is the only tie to the number
// stored in modo_mancanza_fase. Insert or move one and the later modes print under the wrong name.
const Text4 phase_options[] = {
    {"Disabilitato", "Disabled", "Désactivé", "Pasif"}, warning, alarm, current_braking_item};
// Auto reset leads this list, while voltage_mode_options and secure_options lead with the stored
// mode. The places follow each setting's own numbering, so the lists cannot be merged or put in
// one common order.
const Text4 voltage_fault_options[] = {
    auto_reset_item,
    stored_alarm_item,
    {"Rampa Velocità", "Speed Ramp", "Vitesse de rampe", "Hız Rampa"},
    current_braking_item,
};
const Text4 brake_speed = {"Soglia velocità frenatura", "Braking speed threshold", "Seuil vitesse freinage",
                           "Hız frenleme eşiği"};
const ParamRow mode_rows[] = {
    choice("S.4000", max_voltage, modo_al_max_tens, voltage_mode_options),
    choice("S.4001", min_voltage, modo_al_min_tens, voltage_mode_options),
    choice("S.4002", secure_disable, modo_al_secure_disable, secure_options),
    choice("S.4003", phase_fault, modo_mancanza_fase, phase_options),
    number("V.4002", modo_allarmi_texts::deceleration, &_Dati_Drive::vel_emerg_decel, 0, "rpm/s"),
    choice("S.4004", voltage_fault, modo_mancanza_tensione, voltage_fault_options),
    number("S.4005", braking_current, &_Dati_Drive::phase_fualt_corr_brake, 0, "%"),
    number("S.4006", brake_speed, &_Dati_Drive::phase_fualt_soglia_speed, 0, "rpm"),
    choice("S.4007", i2t_drive, modo_al_i2t_drive, i2t_items),
    on_off("S.4008", check_24v, modo_al_mancanza_24V),
    on_off("S.4009", mem_alarm_texts::alarms_save, enable_alarm_save),
};

const Text4 limits_title = {"Limiti Velocità - Corrente", "Limit Speed - Current", "Limites Vitesse - Courant",
                            "Limit Hız - Akım"};
const Text4 current_limit_1 = {"Limite Corrente 1", "Current Limit 1", "Limite Courant 1", "Akım Limit 1"};
const Text4 current_limit_2 = {"Limite Corrente 2", "Current Limit 2", "Limite Courant 2", "Akım Limit 2"};
// S.5005 belongs with the limits, though its code comes after S.5002 to S.5004 of the zero speed
// block.
const ParamRow limit_rows[] = {
    number("S.5000", limiti_texts::speed_limit, &_Dati_Drive::limite_vel, 0, "rpm"),
    number("S.5001", current_limit_1, &_Dati_Drive::limite_cor1, 0, "%"),
    number("S.5005", current_limit_2, &_Dati_Drive::limite_cor2, 0, "%"),
};

const ParamRow zero_rows[] = {
    number("S.5002", limiti_texts::speed_threshold, &_Dati_Drive::vel0_set_win, 0, "rpm"),
    number("S.5003", limiti_texts::time_label, &_Dati_Drive::vel0_dtime, 0, "ms"),
    choice("S.5004", limiti_texts::output_2, set_output_2, limiti_texts::output_2_items),
};

const Text4 filters_title = {"Filtri", "Filters", "Filtres", "Filtreler"};
const ParamRow filter_rows[] = {
    number("S.6000", notch_texts::freq_notch, &_Dati_Drive::freq_notch, 0, "Hz"),
    number("S.6001", notch_texts::r_notch, &_Dati_Drive::r_notch, 4),
    on_off("S.6002", notch_texts::enable_notch, enable_filtro_notch),
    number("S.6003", fpb_iq_texts::low_pass, &_Dati_Drive::time_FPB_iq, 2, "ms"),
    on_off("S.6004", fpb_iq_texts::enable_iq, enable_FPB_iq),
};

// Given in Italian and English only: French and Turkish take the English text.
const Text4 enable_brake = {"Abilitazione freno  motore", "Enable motor brake ", "Enable motor brake ",
                            "Enable motor brake "};
const ParamRow brake_rows[] = {
    number("S.8000", motor_brake_texts::time_on, &_Dati_Drive::time_brake_on, 0, "ms"),
    number("S.8001", motor_brake_texts::time_off, &_Dati_Drive::time_brake_off, 0, "ms"),
    number("S.8002", motor_brake_texts::deceleration, &_Dati_Drive::brake_decel, 0, "rpm/s"),
    number("S.8003", motor_brake_texts::speed_on, &_Dati_Drive::vel_brake_on, 0, "rpm"),
    on_off("S.8004", enable_brake, enable_motor_brake),
};

// A row list of this group reaches the printout only by standing in this list or in tail_blocks.
// The two are kept apart because the drive settings and the alarm memory, which need computed
// text, print between them.
const ParamBlock regulator_blocks[] = {
    {pid_vel_texts::group_title, speed_rows},       {current_title, current_rows}, {position_title, position_rows},
    {alarm_title, alarm_rows},       {pos_var_texts::switch_speed, switch_rows},
};
const ParamBlock tail_blocks[] = {
    {modes_title, mode_rows},     {limits_title, limit_rows}, {limiti_texts::zero_speed_title, zero_rows},
    {filters_title, filter_rows}, {motor_brake_texts::brake_title, brake_rows},
};

// The version last received from the drive, for a file image too.
QString version_text()
{
    // The release is padded to two digits: version 3 with release 7 gives "3.07", with release 12
    // "3.12". The width is a minimum, so a release of 100 or more prints in full.
    return text_now(setup_avanzato_texts::version_word)
           + QStringLiteral(" %1.%2").arg(drive_version.load()).arg(drive_release.load(), 2, 10, QLatin1Char('0'));
}

// Written row by row instead of as a block, since S.3004 takes its text from version_text() and
// not from the image, and has to stand between two ordinary rows.
void print_settings(const _Dati_Drive& image)
{
    print_block_title(text_now(settings_title));
    using namespace setup_avanzato_texts;
    // The colour is passed here; the other choice rows of this group leave it to the default.
    print_row(choice("S.3000", precision, &_Dati_Drive::risoluz_encoder, resolutions, color_black), image);
    add_row_text(QStringLiteral("S.3004"), text_now(software), color_green, version_text());
    print_row(on_off("S.3005", reverse, feedback_reverse), image);
}

// Sixteen rows, the newest entry first.
void print_alarm_memory(const _Dati_Drive& image)
{
    print_block_title(text_now(memory_title));
    // Only the low byte of the index counts, and the mask in the loop cuts it further to one of
    // the 16 places.
    const unsigned newest = image.alarm_hist_index & 0xFFu;
    for (unsigned n = 1; n <= 16; ++n) {
        // The history is a ring walked backwards. With newest = 3 the rows take places 3, 2, 1, 0,
        // then 15 down to 4: at n = 5 the unsigned 3 - 4 wraps round and the mask turns it into
        // 15. This works because 16 is a power of two.
        const std::uint8_t entry = image.alarm_hist[(newest - (n - 1)) & 0x0Fu];
        // The low six bits hold the code and the top bit tells an alarm from a warning; bit 0x40
        // is not looked at. 0x85 is alarm 5 and prints "AL - " with "FA - [05]", while 0x05 prints
        // "WR - " with "F  - [05]".
        const unsigned code = entry & 0x3Fu;
        QString label = QStringLiteral("-----");
        QString value = label;
        // Code 0 marks an empty place, which keeps the dashes in both columns even if its top bit
        // is set. Codes therefore count from 1 while the names count from 0, hence the code - 1
        // below.
        if (code > 0) {
            const bool is_alarm = entry & 0x80u;
            // Codes past the alarm list have no name.
            label = (is_alarm ? QStringLiteral("AL - ") : QStringLiteral("WR - ")) + alarm_name(code - 1, ui_language());
            value = (is_alarm ? QStringLiteral("FA -") : QStringLiteral("F  -"))
                    + QStringLiteral(" [%1]").arg(code, 2, 10, QLatin1Char('0'));
        }
        // The label is joined on after arg() has run, so a percent sign in an alarm name could not
        // be taken for a place marker. All sixteen rows share the code S.3003 and differ by the
        // MEM number.
        add_row_text(QStringLiteral("S.3003"), QStringLiteral("MEM %1: ").arg(n) + label, color_red, value);
    }
}

} // namespace

// The calls stand in the order of the printout. Everything shown comes from the given image except
// the software version, which version_text() takes from the values held for the drive.
void print_advanced_setup(const _Dati_Drive& image)
{
    print_group_title(group_title);
    print_blocks(regulator_blocks, image);
    print_settings(image);
    print_alarm_memory(image);
    print_blocks(tail_blocks, image);
}
