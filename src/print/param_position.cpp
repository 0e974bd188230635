// The positioner group with its selection and cyclic targets, and the
// electric-axis group.
#include "print/param_sections.h"

#include "pages/texts/axis_el_type_ratio_texts.h"
#include "pages/texts/axis_eletric_set_texts.h"
#include "pages/texts/control_type_texts.h"
#include "pages/texts/home_position_texts.h"
#include "pages/texts/pos_quote_cicliche_texts.h"
#include "pages/texts/pos_quote_select_texts.h"
#include "pages/texts/pos_sensor_texts.h"
#include "pages/texts/pos_var_texts.h"
#include "print/param_rows.h"
#include "print/print_list.h"
#include "widgets/target_grid.h"

namespace {

// Serves both as the block's title and as the label of its single row.
const Text4 position_type = {"Tipo Posizione", "Position type", "Type Position", "Pozisyon Tipi"};
const ParamRow type_rows[] = {
    choice("P.0000", position_type, &_Dati_Drive::rif_pos_type, control_type_texts::position_type_names)};

const Text4 selection_type = {"Tipo Quote Selezione", "Selection Pos. Type", "Type Cotes Sélection",
                              "Pozisyon Tipi Seçimi"};
// P.1100 and P.2100 take their options from the same type_items, so a change to that list alters
// both rows.
const ParamRow selection_rows[] = {
    choice("P.1100", selection_type, assolut_relativ_select, pos_quote_select_texts::type_items)};
// Stem of the row texts that print_targets completes: in English the rows of the second target
// begin "Selection Pos. 2 - ".
const Text4 selection_target = {"Quota Selez.", "Selection Pos.", "Cote Sélection", "Pozisyon Seçimi"};

const Text4 cyclic_type = {"Tipo Quote Cicliche", "Cyclic Pos. Type", "Type Cotes Cycliques", "Devir Poz. Tipi"};
const ParamRow cyclic_rows[] = {
    choice("P.2100", cyclic_type, assolut_relativ_cicliche, pos_quote_select_texts::type_items),
    number("P.2101", pos_quote_cicliche_texts::index_label, &_Dati_Drive::index_quote_cl),
    choice("P.2102", pos_quote_cicliche_texts::mode, modo_quote_cicliche, pos_quote_cicliche_texts::mode_items),
    choice("P.2103", pos_quote_cicliche_texts::cycles_mode, pos_cl_type, pos_quote_cicliche_texts::cycles_items),
    number("P.2104", pos_quote_cicliche_texts::max_cycles, &_Dati_Drive::cnt_cicli),
};
const Text4 cyclic_target = {"Quota Ciclica", "Cyclic Pos.", "Cote Cyclique", "Devir Pozis."};

// The five words of a target.
struct TargetWord {
    // The captureless lambdas below convert to this plain pointer, which lets one loop read five
    // different members, each widened to 64 bits.
    std::int64_t (*read)(const position_target& target);
    Text4 label;
    const char* unit;
};
// The place in this table is the last digit of the code: 0 turns, 1 offset, 2 speed, 3
// acceleration, 4 deceleration. A word inserted in the middle would renumber those after it, and a
// sixth would not print until the loop bound in print_targets grows.
const TargetWord target_words[] = {
    {[](const position_target& t) -> std::int64_t { return t.turns; }, {"Giri", "Revol.", "Tours", "Devir"}, ""},
    {[](const position_target& t) -> std::int64_t { return t.offset; }, same4("Offset"), ""},
    {[](const position_target& t) -> std::int64_t { return t.speed; }, target_grid_headers[3], "rpm"},
    {[](const position_target& t) -> std::int64_t { return t.accel; },
     {"Accelerazione", "Acceleration", "Accélération", "Hızlanma"}, "rpm/s"},
    {[](const position_target& t) -> std::int64_t { return t.decel; },
     {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"}, "rpm/s"},
};

// Five rows a target, coded prefix, the target's digit (upper-case hex for the
// cyclic targets), infix, the word's digit: P.1200..P.1504, P.2200..P.22F4.
void print_targets(const position_target* targets, int count, const char* prefix, int first_digit,
                   const char* infix, const Text4& label)
{
    // The count is not checked against the array: targets must point to at least that many
    // entries. A target's five rows stay together, so 4 targets give 20 rows and 16 give 80.
    for (int t = 0; t < count; ++t)
        for (int f = 0; f < 5; ++f) {
            const TargetWord& word = target_words[f];
            // With prefix P.1, first digit 2 and infix 0, the second target (t = 1) and word 3
            // give 3, 0 and 3, thus P.1303. With prefix P.22, first digit 0 and an empty infix, t
            // = 10 and word 2 give P.22A2. first_digit + t must stay below 16, or the code gains a
            // digit.
            const QString code = QString::fromLatin1(prefix)
                                 + QString::number(first_digit + t, 16).toUpper() + QString::fromLatin1(infix)
                                 + QString::number(f);
            // The text counts from 1 where the code counts from first_digit: the cyclic target
            // with t = 10 is coded A and called 11. arg() applies to the literal alone, so a
            // percent sign in a label is not taken for a place marker.
            const QString text = text_now(label) + QStringLiteral(" %1 - ").arg(t + 1) + text_now(word.label);
            // The cast brings the 64-bit reading back to 32 bits signed, so a target word has to
            // fit that range; the final 0 prints it without decimals.
            add_row_value(code, text, QString::fromUtf8(word.unit), std::int32_t(word.read(targets[t])), 0);
        }
}

const Text4 home_type = {"Tipo Ricerca Origine", "Home Position Type", "Type Position Initiale",
                         "Başlangıç Pozisyon Tipi "};
// Prints just the chosen type; the settings of both types follow in blocks of their own.
const ParamRow home_rows[] = {choice("P.4000", home_type, tipo_home_position, home_position_texts::type_items)};

const Text4 turns = {"Giri", "Revol.", "Tours", "Devir"};
const Text4 limit_type = {"Tipo Fine Corsa", "Limit Switch Type", "Type Fin Course", "Anahtar Tipi Limit"};
// The position takes two rows, turns and offset, like the first two words of a target.
const ParamRow with_switch_rows[] = {
    number("P.4100", turns, &_Dati_Drive::num_giri_fc),
    number("P.4101", same4("Offset"), &_Dati_Drive::offset_fc),
    number("P.4102", home_position_texts::search_speed, &_Dati_Drive::speed_fc, 0, "rpm"),
    choice("P.4103", limit_type, type_limit_switch, home_position_texts::switch_items),
    on_off("P.4104", home_position_texts::index_pulse, hp_tacca_zero_enable),
    number("P.4105", home_position_texts::exit_speed, &_Dati_Drive::hp_speed_exit, 0, "rpm"),
};
// Here the offset has no row of turns beside it, unlike the table with the switch.
const ParamRow without_switch_rows[] = {
    choice("P.4200", home_position_texts::type, &_Dati_Drive::set_home_pos_without_fc,
           home_position_texts::direction_items),
    number("P.4201", home_position_texts::offset, &_Dati_Drive::offset_without_fc),
    number("P.4202", home_position_texts::speed, &_Dati_Drive::speed_without_fc, 0, "rpm"),
};

// Option 0 is given in Italian and English only: French and Turkish take the English text.
const Text4 profile_options[] = {
    {"Profilo \"S\"", "Profile \"S\"", "Profile \"S\"", "Profile \"S\""},
    pos_var_texts::profile_trapezoid_item,
    pos_var_texts::profile_continuous_item,
};
// Print order is not code order: P.600A closes this block, while P.6004 to P.6009 come in the
// blocks after it. Two decimals turn a stored 150 in P.5003 into 1.50 s.
const ParamRow parameter_rows[] = {
    number("P.5000", pos_var_texts::jerk, &_Dati_Drive::jerk_pos, 0, "rpm/s²"),
    number("P.5001", pos_var_texts::k_pos, &_Dati_Drive::k_pos),
    choice("P.5002", pos_var_texts::profile, &_Dati_Drive::type_profilo, profile_options),
    // With the decimals of the positioner variables page: the word counts 0.01 s.
    number("P.5003", pos_var_texts::advance, &_Dati_Drive::time_antcip_endqt, 2, "s"),
    on_off("P.6000", home_position_texts::enable, home_position_enable),
    choice("P.6001", pos_var_texts::end_position, mode_end_quota, pos_var_texts::end_items),
    choice("P.6002", pos_var_texts::recovery, &_Dati_Drive::mode_restart_quota, pos_var_texts::recovery_items),
    on_off("P.6003", pos_var_texts::stop_ramp, pos_stop_rampa),
    on_off("P.600A", pos_var_texts::end_enable, pos_modo_end_qt),
};

const ParamRow recovery_rows[] = {
    number("P.6004", pos_var_texts::max_turns, &_Dati_Drive::qtinitchk_giri),
    number("P.6005", pos_var_texts::max_offset, &_Dati_Drive::qtinitchk_offset),
};

const ParamRow speed_rows[] = {
    choice("P.6006", pos_var_texts::speed_mode, pos_speed_mode, pos_var_texts::speed_mode_items),
    number("P.6007", pos_var_texts::full_scale, &_Dati_Drive::pos_FS_speed),
};

// S.1501 stands between two P codes, so codes in a block need not share a series. Both angles have
// one decimal: a stored 15 prints as 1.5°.
const ParamRow reached_rows[] = {
    choice("P.6008", pos_var_texts::reached_mode, modo_quota_reached, pos_var_texts::reached_items),
    number("S.1501", pos_var_texts::max_error, &_Dati_Drive::max_pos_error, 1, "°"),
    number("P.6009", pos_var_texts::reached_window, &_Dati_Drive::delta_quota_reached, 1, "°"),
};

const ParamRow sensor_rows[] = {
    choice("P.7000", pos_sensor_texts::sensor_type, type_pos_sensor, pos_sensor_texts::sensor_items),
    number("P.7001", pos_sensor_texts::reference_pulses, &_Dati_Drive::imp_encod_ext_rif),
    number("P.7002", pos_sensor_texts::measured_pulses, &_Dati_Drive::imp_encod_ext_mis),
};

// Printed after the home blocks, in this order. Title and table are paired by hand, so a new table
// needs its entry here to be printed.
const ParamBlock tail_blocks[] = {
    {pos_var_texts::position_parameters, parameter_rows},
    {pos_var_texts::auto_recovery, recovery_rows},
    {pos_var_texts::target_speed, speed_rows},
    {pos_var_texts::reached_signal, reached_rows},
    {pos_sensor_texts::title, sensor_rows},
};

// "Ricerca Origine (Con Fine Corsa)"
QString home_block_title(int option)
{
    // The option indexes type_items, the list P.4000 chooses from: 0 titles the block with the
    // switch, 1 the block without. The titles thus follow the wording of the choice.
    return text_now(home_position_texts::title) + QStringLiteral(" (")
           + text_now(home_position_texts::type_items[option]) + QStringLiteral(")");
}

const Text4 inside_ratio_1 = {"Rapporto Asse Interno 1", "Axis Inside Ratio 1", "Rapport Axe Intérieur 1",
                              "Axis Dahili Oran 1"};
const Text4 inside_ratio_2 = {"Rapporto Asse Interno 2", "Axis Inside Ratio 2", "Rapport Axe Intérieur 2",
                              "Axis Dahili Oran 2"};
const Text4 inside_ratio_3 = {"Rapporto Asse Interno 3", "Axis Inside Ratio 3", "Rapport Axe Intérieur 3",
                              "Axis Dahili Oran 3"};
const Text4 inside_ratio_4 = {"Rapporto Asse Interno 4", "Axis Inside Ratio 4", "Rapport Axe Intérieur 4",
                              "Axis Dahili Oran 4"};
// Adapter that returns the result of freq_modo_master as the 64-bit value a row's reader gives, so
// A.3001 can print a choice obtained from a function instead of a field.
std::int64_t master_frequency(const _Dati_Drive& image) { return freq_modo_master(image); }
// The ratios have three decimals, so a stored 1500 prints as 1.500; the times have two, so 250
// prints as 2.50 s. A.4003/4 is a single row that shows one value under two codes.
const ParamRow axis_rows[] = {
    choice("A.0000", axis_el_type_ratio_texts::axis_ratio, type_axis_ratio, axis_el_type_ratio_texts::source_items),
    number("A.1000", axis_el_type_ratio_texts::change_ratio, &_Dati_Drive::delta_ratio, 3),
    number("A.1001", axis_el_type_ratio_texts::time_increase, &_Dati_Drive::time_inc_ratio, 2, "s"),
    number("A.2001", inside_ratio_1, &_Dati_Drive::axis_ratio_1, 3),
    number("A.2002", inside_ratio_2, &_Dati_Drive::axis_ratio_2, 3),
    number("A.2003", inside_ratio_3, &_Dati_Drive::axis_ratio_3, 3),
    number("A.2004", inside_ratio_4, &_Dati_Drive::axis_ratio_4, 3),
    number("A.3000", {"Master - Impulsi", "Master - Impulses", "Master - Impulsions", "Master - Akım Pulsesi"},
           &_Dati_Drive::imp_giro_master),
    choice("A.3001", {"Master - Frequenza Modo", "Master - Frequency Mode", "Master - Fréquence Mode",
                      "Master - Frekans Modu"},
           master_frequency, axis_eletric_set_texts::freq_items),
    choice("A.3002", axis_eletric_set_texts::input_2, type_axis_el_input_2, axis_eletric_set_texts::input_2_items),
    number("A.3003", axis_eletric_set_texts::reached, &_Dati_Drive::grbx_pos_reach),
    number("A.4000", {"Rampa Sfasamento", "Phase Shift Ramp", "Rampe Déphasage", "Faz Rampa Degişimi"},
           &_Dati_Drive::rampa_vel_sfasa, 0, "rpm/s"),
    number("A.4001", {"Velocità Sfasamento", "Phase Shift Speed", "Vitesse Déphasage", "Faz Hız Değişimi"},
           &_Dati_Drive::vel_sfasa, 0, "%"),
    number("A.4002", axis_eletric_set_texts::time_label, &_Dati_Drive::time_max_sfasa, 2, "s"),
    number("A.4003/4", axis_eletric_set_texts::phase_shift, &_Dati_Drive::grbx_imp_sfasa),
};
const ParamBlock axis_blocks[] = {{axis_el_type_ratio_texts::axis_ratio, axis_rows}};

} // namespace

// Rows join the list in call order, so each title has to come directly before its rows. The
// current settings leave nothing out: the selection, cyclic and tail blocks and both home blocks
// print for any position type.
void print_position_data(const _Dati_Drive& image)
{
    print_group_title(control_type_texts::control_type_names[2]);
    print_block_title(text_now(position_type));
    print_rows(type_rows, image);

    print_block_title(text_now(pos_quote_select_texts::title));
    print_rows(selection_rows, image);
    print_targets(image.quote_select, 4, "P.1", 2, "0", selection_target);

    print_block_title(text_now(pos_quote_cicliche_texts::title));
    print_rows(cyclic_rows, image);
    // All sixteen, whatever the cyclic index says.
    print_targets(image.quote_cicliche, 16, "P.22", 0, "", cyclic_target);

    print_block_title(text_now(home_position_texts::title));
    print_rows(home_rows, image);
    print_block_title(home_block_title(0));
    print_rows(with_switch_rows, image);
    print_block_title(home_block_title(1));
    print_rows(without_switch_rows, image);

    print_blocks(tail_blocks, image);
}

// Item 3 of the control type names heads this group and item 2 the positioner's, so the order of
// that list ties both headings to their groups.
void print_axis_data(const _Dati_Drive& image)
{
    print_group_title(control_type_texts::control_type_names[3]);
    print_blocks(axis_blocks, image);
}
