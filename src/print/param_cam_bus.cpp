// The cam group with its cam table, the field-bus group and the reserved
// setup group.
#include "print/param_sections.h"

#include "pages/texts/cam_homing_texts.h"
#include "pages/texts/field_bus_texts.h"
#include "pages/texts/input_modbus_texts.h"
#include "pages/texts/resistenza_fren_texts.h"
#include "pages/texts/setup_avanzato_texts.h"
#include "pages/texts/soglie_tensione_texts.h"
#include "pages/texts/taglia_drive_texts.h"
#include "pages/texts/test_i2t_texts.h"
#include "print/param_shared.h"
#include "print/print_list.h"
#include "widgets/input_config.h"
#include "widgets/ui_language.h"

namespace {

const Text4 cam_settings = {"Impostazioni Camma", "Setting Cam", "Setting Cam", "Cam Ayarlama"};
// The place in the list stands for the stored mode, so acyclic has to stay ahead of cyclic.
const Text4 cyclic_options[] = {
    {"Aciclico", "Acyclic", "Acyclic", "Devirsiz"},
    {"Ciclico", "Cyclic", "Cyclic", "Devirli"},
};
const Text4 frequency_options[] = {
    {"Canale A - B", "Channel A - B", "Canal A - B", "Kanal A - B"},
    {"Frequenza Direzione", "Freqency Direction", "Fréquence Direction", "Frekans Yönü"},
};
// The count as stored, even past what the table holds.
std::int64_t cam_points(const _Dati_Drive& image) { return image.cam_table.num_punti; }
// "E.2003" and "E.2004" are given in Italian and English only: French and
// Turkish take the English texts.
const ParamRow settings_rows[] = {
    number("E.1001", {"Punti Camma", "Cam Points", "Cam Points", "Cam Nokta"}, cam_points),
    choice("E.2001", {"Modo Camma", "Mode Cam", "Mode Cam", "Cam Modu"}, modo_ciclico, cyclic_options),
    number("E.2002", {"Numero Camme", "Number Cams", "Number Cams", "Cam Sayısı"}, &_Dati_Drive::num_cam),
    number("E.2003", {"Numeratore Encoder", "Encoder Numerator", "Encoder Numerator", "Encoder Numerator"},
           &_Dati_Drive::cam_enc_num),
    number("E.2004", {"Denominatore Encoder", "Encoder Denominator", "Encoder Denominator", "Encoder Denominator"},
           &_Dati_Drive::cam_enc_den),
    choice("E.2005", {"Frequenza Modo", "Frequency Mode", "Fréquence Mode", "Frekans Modu"}, cam_freq_modo_master,
           frequency_options),
    number("E.2006/7", {"Modulo Master", "Master Module", "Master Module", "Master Modul"},
           &_Dati_Drive::modulo_master),
    number("E.2008/9", {"Modulo Slave", "Slave Module", "Slave Module", "İkincil Modul"}, &_Dati_Drive::modulo_slave),
    number("E.200A/B", {"Fase Sincronismo", "Phase Synchronism", "Phase Synchronism", "Faz Eşzamanlılık"},
           &_Dati_Drive::fase_sync),
    number("E.200F/10", {"Sfasamento", "Phase Shift", "Déphasage", "Faz Degişimi"}, &_Dati_Drive::cam_imp_sfasa),
};

const Text4 engagement_title = {"Aggancio Camma", "Cam Engagement", "Cam Engagement", "Cam Anlaşma"};
// Three ways to engage, tied to modo_aggancio by their order alone.
const Text4 engagement_options[] = {
    {"Immediato", "Immediate", "Immediate", "Hemen"},
    {"Fase Master", "Master Phase", "Master Phase", "Master Faz"},
    {"In Rampa", "On Ramp", "On Ramp", "Rampa Açık"},
};
// "E.3002/3" is given in Italian and English only: the others take the English text.
const ParamRow engagement_rows[] = {
    choice("E.3001", {"Tipo Aggancio", "Engagement Type", "Engagement Type", "Anlaşma Tipi"},
           &_Dati_Drive::modo_aggancio, engagement_options),
    number("E.3002/3", {"Fase start aggancio", "Start engage phase", "Start engage phase", "Start engage phase"},
           &_Dati_Drive::fase_start),
    number("E.3004/5", {"Fase start rampa", "Start ramp phase", "Start rampe phase", "Rampa faz başlat"},
           &_Dati_Drive::fase_start_agg),
    number("E.3006/7", {"Spazio master", "Master space", "Master space", "Master yer"},
           &_Dati_Drive::spazio_agg_master),
    number("E.3008/9", {"Spazio slave", "Slave space", "Slave space", "İkincil yer"}, &_Dati_Drive::spazio_agg_slave),
};

const Text4 disengage_type = {"Tipo sgancio", "Diseng. type", "Type de diseng.", "Baglantı kes. tipi"};
// The two endings that wait for the end of the cam come first and the two immediate ones last. The
// order matters twice: it ties each text to its stored number, and acyclic_rows takes just the
// first two entries.
const Text4 disengage_options[] = {
    {"Fine Cam - Dec. Velocità", "End Cam - Dec. Speed", "End Cam - Dec. Speed", "Cam Son - Hız Azalt"},
    {"Fine Cam - Posizione", "End Cam - Position", "End Cam - Position", "Cam Son - Pozisyon"},
    {"Immediato - Dec. Velocità", "Immediate - Dec. Speed", "Immediate - Dec. Speed", "Hemen - Hız Azalt"},
    {"Immediato - Posizione", "Immediate - Position", "Immediate - Position", "Hemen - Pozisyon"},
};
const Text4 disengage_decel = {"Decelerazione (Sgancio Velocità)", "Deceleration (Speed Disengagement)",
                               "Deceleration (Hýz Kesme)", "Yavaşlama (Hız Kesme)"};
const Text4 position_type = {"Tipo Quota", "Type Position", "Type Position", "Pozisyon Tipi"};
const Text4 absolute_relative[] = {
    {"Assoluta", "Absolute", "Absolue", "Kesin"},
    {"Relativa", "Relative", "Rélative", "Bağıntılı"},
};
// The turns and offset labels serve the cyclic, acyclic and home position rows alike, so a change
// of wording here shows in all three tables.
const Text4 turns = {"Giri", "Revol.", "Tours", "Devir"};
const Text4 offset = same4("Offset");
const Text4 speed = {"Velocità", "Speed", "Vitesse", "Hız"};
// Shared by four tables: cyclic, acyclic, home position and jog.
const Text4 accel_decel = {"Accel./Decel.", "Accel./Decel.", "Accel./Decel.", "Hızlan./Yavaslat."};
// The same seven rows as in acyclic_rows, E.41xx here against E.42xx there, but each table reads
// its own members of the image. A target position is held in two members, whole turns and an
// offset, and prints as two rows.
const ParamRow cyclic_rows[] = {
    choice("E.4101", disengage_type, &_Dati_Drive::modo_sgancio_inx, disengage_options),
    number("E.4102", disengage_decel, &_Dati_Drive::dec_inx_sgx, 0, "rpm/s"),
    choice("E.4103", position_type, pos_inx_ass_rel, absolute_relative),
    number("E.4104", turns, &_Dati_Drive::pos_inx_giri),
    number("E.4105", offset, &_Dati_Drive::pos_inx_offs),
    number("E.4106", speed, &_Dati_Drive::pos_inx_vel, 0, "rpm"),
    number("E.4107", accel_decel, &_Dati_Drive::pos_inx_acc, 0, "rpm/s"),
};
// first(2) leaves the two immediate endings out, so a stored 2 or 3 has no text in this list. The
// span only views disengage_options and copies nothing; that is sound because the array lives as
// long as the program.
const ParamRow acyclic_rows[] = {
    choice("E.4201", disengage_type, &_Dati_Drive::modo_sgancio_acy, std::span(disengage_options).first(2)),
    number("E.4202", disengage_decel, &_Dati_Drive::dec_acy_sgx, 0, "rpm/s"),
    choice("E.4203", position_type, pos_acy_ass_rel, absolute_relative),
    number("E.4204", turns, &_Dati_Drive::pos_acy_giri),
    number("E.4205", offset, &_Dati_Drive::pos_acy_offs),
    number("E.4206", speed, &_Dati_Drive::pos_acy_vel, 0, "rpm"),
    number("E.4207", accel_decel, &_Dati_Drive::pos_acy_acc, 0, "rpm/s"),
};

const Text4 home_title = {"Camma Home Position", "Cam Home Position", "Cam Home Position", "Cam Başlangıç Pozisyon"};
const Text4 home_type = {"Tipo Ricerca Orig.", "Home Pos. Type", "Home Pos. Type", "Başl. Poz. Tipi"};
const Text4 search_speed = {"Velocità Ricerca", "Search Speed", "Search Speed", "Arama Hız"};
const Text4 exit_speed = {"Velocità Uscita", "Exit Speed", "Exit Speed", "Hızdan çık"};
// Starts at E.5002: E.5001 is written by print_cam_data, since its text comes from homing_text and
// not from a fixed list of options.
const ParamRow home_rows[] = {
    number("E.5002", turns, &_Dati_Drive::cam_hp_pos_giri),
    number("E.5003", offset, &_Dati_Drive::cam_hp_pos_offs),
    number("E.5004", search_speed, &_Dati_Drive::cam_hp_speed_search, 0, "rpm"),
    number("E.5005", exit_speed, &_Dati_Drive::cam_hp_speed_exit, 0, "rpm"),
    number("E.5006", accel_decel, &_Dati_Drive::cam_hp_acc, 0, "rpm/s"),
};

const ParamRow jog_rows[] = {
    number("E.6001", {"Velocità Jog", "Jog Speed", "Vitesse Jog", "Jog Hız"}, &_Dati_Drive::cam_jog_speed, 0, "rpm"),
    number("E.6002", accel_decel, &_Dati_Drive::cam_jog_acc, 0, "rpm/s"),
};

// These blocks print ahead of the home position block, which stands in no block list because its
// first row is computed. The cyclic and acyclic disengagement blocks both print, whichever cam
// mode is stored.
const ParamBlock head_blocks[] = {
    {cam_settings, settings_rows},
    {engagement_title, engagement_rows},
    {{"Sgancio camma ciclico", "Cyclic cam disengagement", "Cyclic cam disengagement", "Cam devir bağlantı kesme"},
     cyclic_rows},
    {{"Sgancio camma aciclico", "Acyclic cam disengagement", "Acyclic cam disengagement",
      "Devirsiz cam baglantısı kesildi"},
     acyclic_rows},
};
// A list of one, because print_blocks takes a list. It is apart from head_blocks so that the home
// position can print between them.
const ParamBlock jog_blocks[] = {{{"Camma Jog", "Cam Jog", "Cam Jog", "Cam Jog"}, jog_rows}};

// The homing method's text, or its number when no method has it.
QString homing_text(std::uint16_t method)
{
    // An empty text is the sign that the method is not known. The bare number then goes on paper,
    // so an unexpected stored value can still be read there.
    const QString text = cam_homing_method_text(method, ui_language());
    return text.isEmpty() ? int_to_str(method) : text;
}

// Used twice: as the title of the first bus block and as the label of its only row.
const Text4 bus_type = {"Bus - Tipo", "Bus - Type", "Bus - Type", "Bus - Tip"};
const ParamRow bus_type_rows[] = {
    choice("S.7000", bus_type, &_Dati_Drive::bus_control_type, field_bus_texts::bus_items)};

// Rates by index; an index past the list prints as the bare number.
constexpr std::int32_t modbus_rates[] = {9600, 14400, 19200, 38400, 57600, 128000};
// These rates are in thousands and print with "Kb", while modbus_rates holds full figures and
// prints with "b". Index 4 is 125 Kb here and 57600 b there. The place in either list is the
// stored index, so a new rate can only go where the drive numbers it.
constexpr std::int32_t canopen_rates[] = {10, 20, 50, 100, 125, 250, 500, 800, 1000};

// The Modbus rate is not among these rows: it needs a lookup by index, so print_bus_data adds it
// as S.7102 after them.
const ParamRow modbus_rows[] = {
    number("S.7100", field_bus_texts::address, &_Dati_Drive::modbus_address),
    choice("S.7001", field_bus_texts::parity_bit, &_Dati_Drive::modbus_parity, field_bus_texts::parity_items),
};

const Text4 modbus_inputs_title = {"Input Digitali Modbus", "Modbus Digital Input", "Entrées Numériques Modbus",
                                   "Modbus Digital Giriş"};
// The place in this array is the input number. print_modbus_inputs uses the same n for the row
// code, the input's function name and its source, so the nine entries have to stay in this order.
const ImageBits input_sources[] = {input_0_src, input_1_src, input_2_src, input_3_src, input_4_src,
                                   input_5_src, input_6_src, input_7_src, input_8_src};

// The CANopen rows are split in two lists so that the rate, S.7201, can print between S.7200 and
// S.7202.
const ParamRow canopen_rows[] = {
    number("S.7200", field_bus_texts::node_id, &_Dati_Drive::canbus_node_id),
};
const ParamRow canopen_tail_rows[] = {
    number("S.7202", field_bus_texts::timeout, &_Dati_Drive::canbus_timeout, 0, "ms"),
    on_off("S.7203", field_bus_texts::timeout_enable, can_timeout_enable),
};
const ParamRow profibus_rows[] = {number("S.7300", field_bus_texts::address, &_Dati_Drive::profibus_address)};
const ParamBlock profibus_blocks[] = {{same4("ProfiBus"), profibus_rows}};

// A rate of a list by its stored index, with its unit; the bare index when
// the list has no such entry.
template <std::size_t N>
void print_rate(const char* code, const std::int32_t (&rates)[N], std::uint16_t index, const char* unit)
{
    // N comes from the array itself, so the check follows when a rate is added. Index 7 is past
    // the six Modbus rates and prints as a plain 7 without a unit; among the CANopen rates it
    // gives 800 Kb. Leaving out the unit is what tells a bare index from a rate.
    const bool known = index < N;
    add_row_value(QString::fromLatin1(code), QStringLiteral("Baud Rate"), known ? QString::fromLatin1(unit) : QString(),
                  known ? rates[index] : index, 0);
}

void print_modbus_inputs(const _Dati_Drive& image)
{
    // config is used as an index into both name tables with no further check here, so
    // input_config_of has to return a configuration that both of them hold.
    const std::uint16_t config = input_config_of(image);
    // The mask keeps the index within the four languages of the name tables.
    const int language = ui_language() & 3;
    // The configuration's name goes into the title, because it decides what each input below does.
    // Mind the order of the indexes: language first in input_config_names, configuration first in
    // input_function_names.
    print_block_title(text_now(modbus_inputs_title) + QStringLiteral(" - (")
                      + QString::fromUtf8(input_config_names[language][config]) + QStringLiteral(")"));
    // Gives the codes S.7110 to S.7118. The left text is the function the configuration gives to
    // input n, the right one the source read from that input's own bits in the image.
    for (int n = 0; n < 9; ++n)
        add_row_text(QStringLiteral("S.711%1").arg(n), QString::fromUtf8(input_function_names[config][language][n]),
                     color_green, option_text(input_modbus_texts::source_items, read_bits(image, input_sources[n])));
}

const Text4 reserved_group = {"Setup Riservato", "Reserved Setup", "Configuration Réservée", "Kaydedilmiş Ayarlar"};
// Starts at H.1001: the drive size, H.1000, is turned into text by drive_size_text and written by
// print_reserved_data.
const ParamRow size_tail_rows[] = {
    choice("H.1001", setup_avanzato_texts::voltage_size, type_tens_rete, taglia_drive_texts::mains_items),
    number("H.1002", taglia_drive_texts::i2t_time, &_Dati_Drive::time_i2t_drive, 1, "s"),
    choice("H.1003", taglia_drive_texts::voltage_fault, alarm_voltage_fault, taglia_drive_texts::fault_items),
};

const ParamRow i2t_rows[] = {
    number("H.2000", test_i2t_texts::high_current, &_Dati_Drive::I2t_corr_high, 2, "A"),
    number("H.2001", test_i2t_texts::low_current, &_Dati_Drive::I2t_corr_low, 2, "A"),
    // The same code twice, as the drive's documentation numbers them.
    number("H.2002", test_i2t_texts::high_time, &_Dati_Drive::I2t_time_corr_high, 0, "s"),
    number("H.2002", test_i2t_texts::low_time, &_Dati_Drive::I2t_time_corr_low, 0, "s"),
};

// Voltages count 0.5 V at the 230 V class and 1 V at 460 V.
template <std::uint16_t _Dati_Drive::*word>
std::int64_t voltage(const _Dati_Drive& image)
{
    // The member is a template argument, so each voltage<...> is a plain function of the image,
    // the same form as cam_points, and can be handed to number(). At the 230 V class a stored 775
    // prints as 387, the half volt being dropped by the shift; at the other class it prints as
    // 775.
    return read_bits(image, type_tens_rete) == 0 ? image.*word >> 1 : image.*word;
}
// Each row goes through voltage<>, the hysteresis rows included. A member pointer given directly,
// as in the other tables, would print the raw count, which is twice the volts at the 230 V class.
const ParamRow voltage_rows[] = {
    number("H.3000", soglie_tensione_texts::max_braking,
           voltage<&_Dati_Drive::tens_max_frenatura>, 0, "V"),
    number("H.3001", soglie_tensione_texts::braking_hysteresis,
           voltage<&_Dati_Drive::ist_tens_max_frenatura>, 0, "V"),
    number("H.3002", soglie_tensione_texts::max_over,
           voltage<&_Dati_Drive::tens_max_over_voltage>, 0, "V"),
    number("H.3003", soglie_tensione_texts::over_hysteresis,
           voltage<&_Dati_Drive::ist_tens_max_over_voltage>, 0, "V"),
    number("H.3004", soglie_tensione_texts::max_under,
           voltage<&_Dati_Drive::tens_min_under_voltage>, 0, "V"),
    number("H.3005", soglie_tensione_texts::under_hysteresis,
           voltage<&_Dati_Drive::ist_tens_min_under_voltage>, 0, "V"),
};

// The label of this single row is also the title of its block in reserved_blocks.
const ParamRow i2t_limit_rows[] = {
    number("H.4000", taglia_drive_texts::i2t_frequency, &_Dati_Drive::lim_freq_I2t, 2, "Hz")};

const ParamRow resistor_rows[] = {
    number("H.6000", resistenza_fren_texts::braking_resistor, &_Dati_Drive::resistenza_fren, 0, "Ohm"),
    number("H.6001", resistenza_fren_texts::nominal_power, &_Dati_Drive::power_nom_res_fren, 0, "W"),
    number("H.6002", resistenza_fren_texts::overload_time, &_Dati_Drive::time_overload_res_fren, 0, "s"),
};

// Printed after the drive size block, which print_reserved_data writes itself because of its
// computed first row.
const ParamBlock reserved_blocks[] = {
    {test_i2t_texts::test_title, i2t_rows},
    {soglie_tensione_texts::thresholds_title, voltage_rows},
    {taglia_drive_texts::i2t_frequency, i2t_limit_rows},
    {resistenza_fren_texts::braking_resistor, resistor_rows},
};

} // namespace

// Prints the blocks in the order of their codes, E.1001 to E.6002, and closes with the cam table.
// The home position is put together by hand in the middle: title, computed method row, then
// home_rows.
void print_cam_data(const _Dati_Drive& image)
{
    print_group_title({"Camma Elettronica", "Eletronic Cam", "Eletronic Cam", "Elektronik Cam"});
    print_blocks(head_blocks, image);
    print_block_title(text_now(home_title));
    // cam_hp_modo goes through homing_text, so a method without a name still gets its row.
    add_row_text(QStringLiteral("E.5001"), text_now(home_type), color_green, homing_text(image.cam_hp_modo));
    print_rows(home_rows, image);
    print_blocks(jog_blocks, image);
    print_cam_table(image.cam_table);
}

// All three buses are printed, whichever one bus_control_type selects, so the printout also keeps
// the settings of the buses not in use. Modbus and CANopen are written step by step because their
// rates are looked up; ProfiBus has plain rows only and goes through a block list.
void print_bus_data(const _Dati_Drive& image)
{
    print_group_title(same4("BUS"));
    print_block_title(text_now(bus_type));
    print_rows(bus_type_rows, image);

    print_block_title(QStringLiteral("Modbus"));
    print_rows(modbus_rows, image);
    print_rate("S.7102", modbus_rates, image.modbus_baud, "b");
    // Has to come before the CanOpen title: it opens a block of its own, and rows added after it
    // would stand under the digital inputs.
    print_modbus_inputs(image);

    print_block_title(QStringLiteral("CanOpen"));
    print_rows(canopen_rows, image);
    print_rate("S.7201", canopen_rates, image.canopen_baud_rate, "Kb");
    print_rows(canopen_tail_rows, image);

    print_blocks(profibus_blocks, image);
}

// The size block is opened by hand for its computed row H.1000, then size_tail_rows carry on under
// the same title. The remaining blocks follow from reserved_blocks, where the mains class printed
// as H.1001 also decides how the voltages are scaled.
void print_reserved_data(const _Dati_Drive& image)
{
    print_group_title(reserved_group);
    print_block_title(text_now(drive_size_title));
    add_row_text(QStringLiteral("H.1000"), text_now(setup_avanzato_texts::current_size), color_green,
                 drive_size_text(image.taglia_corrente));
    print_rows(size_tail_rows, image);
    print_blocks(reserved_blocks, image);
}
