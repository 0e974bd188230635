// The motor, speed and torque groups.
#include "print/param_sections.h"

#include "pages/texts/aux_speed_texts.h"
#include "pages/texts/control_type_texts.h"
#include "pages/texts/main_speed_texts.h"
#include "pages/texts/motor_texts.h"
#include "pages/texts/rampe_texts.h"
#include "pages/texts/speed_emerg_texts.h"
#include "pages/texts/torque_texts.h"
#include "print/param_rows.h"

namespace {

using M = _Dati_Motor;
// First step of a two-step path: ImageField(motor, &M::...) reaches a field inside the motor
// record, which a single member pointer of _Dati_Drive does not do here.
constexpr auto motor = &_Dati_Drive::motor;

// The motor record stores pole pairs; the list prints poles.
std::int64_t motor_poles(const _Dati_Drive& image) { return 2 * image.motor.BR_poli_motore; }
// Doubled like the motor's: 1 stored pair prints as 2 poles. The rows take these functions in
// place of a field, since the printed value is computed and not stored.
std::int64_t resolver_poles(const _Dati_Drive& image) { return 2 * image.motor.BR_poli_resolver; }

// The resistance and the inductance with the decimals and units of the motor page.
const ParamRow motor_rows[] = {
    number("M.1000", motor_texts::id_motor, ImageField(motor, &M::BR_id_motor)),
    number("M.1001", motor_texts::vel_nom, ImageField(motor, &M::BR_vel_nom), 0, "rpm"),
    number("M.1002", motor_texts::corr_nom, ImageField(motor, &M::BR_corr_nom), 2, "A"),
    number("M.1003", motor_texts::corr_picco, ImageField(motor, &M::BR_corr_picco), 2, "A"),
    number("M.1004", motor_texts::corr_stallo, ImageField(motor, &M::BR_corr_stallo), 2, "A"),
    number("M.1005", motor_texts::volt_nom, ImageField(motor, &M::BR_volt_nom), 0, "V"),
    number("M.1006", motor_texts::poli_motore, motor_poles),
    number("M.1007", motor_texts::poli_resolver, resolver_poles),
    number("M.2000", motor_texts::resist_fase, ImageField(motor, &M::BR_resist_fase), 2, "Ohm"),
    number("M.2001", motor_texts::indutt_sincrona, ImageField(motor, &M::BR_indutt_sincrona), 1, "mH"),
    number("M.2002", motor_texts::i2t_time, ImageField(motor, &M::BR_I2t_time), 0, "s"),
    number("M.2004", motor_texts::offset, ImageField(motor, &M::resolver_offset), 2, "°"),
};
const ParamBlock motor_blocks[] = {{motor_texts::group_title, motor_rows}};

using namespace main_speed_texts;
// As in the other texts here, the order is Italian, English, French, Turkish; swapped entries
// would still compile and show in the wrong language.
const Text4 main_fs = {"Fondo Scala Velocità Analogica Principale", "Main Analog Speed Maximum",
                       "Fin d’Échelle Vitesse Analogique Principale", "Maksimum Ana Analog Hız"};
const Text4 main_offset = {"Offset Velocità Analogica Principale", "Main Analog Speed Offset",
                           "Offset Vitesse Analogique Principale", "Ana Analog Hız Ofseti"};
const Text4 low_pass = {"Filtro Passa Basso", "Low Pass Filter", "Filtre Passe-Bas", "Düşük Geçişli Filtre"};
const Text4 jog_speed = {"Velocità Jog", "Jog Speed", "Vitesse Jog", "Jog Hız"};
const Text4 encoder_pulses = {"Impulsi Giro Encoder (Vel. Rif. Frequenza)",
                              "Pulses Revolution Encoder (Speed Frequency Ref.)",
                              "Impulsions Tour Encodeur (Vit. Réf. Fréq.)", "Pulses Devir Encoder (Hız Frekans Kay.)"};
const Text4 frequency_mode = {"Frequenza Modo (Vel. Rif. Frequenza)", "Frequency Mode (Speed Frequency Ref.)",
                              "Fréquence Mode (Vit. Réf. Fréq.)", "Hız Modu (Hız Frekans Kay.)"};
// Rows print in the order given, under the codes written out here. The number after the field is
// the count of decimals and scales the display: an offset word of 125 prints as 12.5 rpm and a
// filter word of 150 as 0.150 s, while a speed with 0 decimals prints as stored.
const ParamRow main_rows[] = {
    choice("V.1000", main_speed, &_Dati_Drive::rif_main_vel, source_items),
    number("V.1100", main_fs, &_Dati_Drive::vel_main_analog_FS, 0, "rpm"),
    number("V.1101", main_offset, &_Dati_Drive::vel_main_analog_Offset, 1, "rpm"),
    // With the decimals of the main speed page: the word counts milliseconds.
    number("V.1102", low_pass, &_Dati_Drive::filtro_PB, 3, "s"),
    on_off("V.1103", reverse, set_reverse_speed),
    number("V.1200", inside_1, &_Dati_Drive::vel_main_interno_1, 0, "rpm"),
    number("V.1201", inside_2, &_Dati_Drive::vel_main_interno_2, 0, "rpm"),
    number("V.1202", inside_3, &_Dati_Drive::vel_main_interno_3, 0, "rpm"),
    number("V.1203", inside_4, &_Dati_Drive::vel_main_interno_4, 0, "rpm"),
    number("V.1300", jog_speed, &_Dati_Drive::vel_main_jog, 0, "rpm"),
    choice("V.1301", jog_mode, modo_jog, jog_items),
    number("V.1400", motopot, &_Dati_Drive::vel_max_mot, 0, "rpm"),
    number("V.1500", encoder_pulses, &_Dati_Drive::freq_main_imp_giro),
    choice("V.1501", frequency_mode, freq_modo, freq_items),
};

using namespace aux_speed_texts;
// From the using directive above onwards both speed text namespaces are searched, so a name that
// exists in both could not be used unqualified below it.
const Text4 aux_fs = {"Fondo Scala Velocità Anlogica Ausiliaria", "Auxiliary Analog Speed Maximum",
                      "Fin d’Échelle Vitesse Analogique Auxiliare", "Yedek Maksimum Analog Hız"};
const Text4 aux_offset = {"Offset Velocità Analogica Ausiliaria", "Auxiliary Analog Speed Offset",
                          "Offset Vitesse Analogique Auxiliare", "Yedek Analog Hız Ofseti"};
// Given in Italian and English only: French and Turkish take the English text.
const Text4 aux_inside = {"Velocità  Interna Ausiliaria", "Auxiliary Inside Speed", "Auxiliary Inside Speed",
                          "Auxiliary Inside Speed"};
const Text4 aux_enable = {"Abilita Ausiliario", "Auxiliary Enable", "Activer Auxiliare", "Yedek Enable"};
// This block also carries the scale and offset of the torque limit, V.2300 and V.2301. Their one
// decimal makes a stored 1000 print as 100.0 %.
const ParamRow aux_rows[] = {
    choice("V.2000", aux_speed, &_Dati_Drive::rif_aux_vel, aux_speed_options),
    number("V.2100", aux_fs, &_Dati_Drive::vel_aux_analog_FS, 0, "rpm"),
    number("V.2101", aux_offset, &_Dati_Drive::vel_aux_analog_Offset, 1, "rpm"),
    number("V.2200", aux_inside, &_Dati_Drive::vel_aux_interno, 0, "rpm"),
    number("V.2300", torque_fs, &_Dati_Drive::coppia_lim_FS, 1, "%"),
    number("V.2301", torque_offset, &_Dati_Drive::coppia_lim_Offset, 1, "%"),
    on_off("V.2400", aux_enable, enable_aux_speed),
};

// These four labels pair a direction with speeding up or slowing down. Each has to meet the
// matching word in ramp_rows, as a swap would compile and print a value under the wrong label.
const Text4 accel_cw = {"Accelerazione CW", "Acceleration CW", "Accélération CW", "Saga Hızlanma"};
const Text4 decel_cw = {"Decelerazione CW", "Deceleration CW", "Décélération CW", "Sağa yavaşlama"};
const Text4 accel_ccw = {"Accelerazione CCW", "Acceleration CCW", "Accélération CCW", "Sola Hızlanma"};
const Text4 decel_ccw = {"Decelerazione CCW", "Deceleration CCW", "Décélération CCW", "Sola Yavaşlama"};
// No row depends on another: the four ramps and the jerk print their stored values even when
// V.3006 shows the ramps off.
const ParamRow ramp_rows[] = {
    number("V.3000", accel_cw, &_Dati_Drive::accel_cw, 0, "rpm/s"),
    number("V.3001", decel_cw, &_Dati_Drive::decel_cw, 0, "rpm/s"),
    number("V.3002", accel_ccw, &_Dati_Drive::accel_ccw, 0, "rpm/s"),
    number("V.3003", decel_ccw, &_Dati_Drive::decel_ccw, 0, "rpm/s"),
    number("V.3004", rampe_texts::jerk, &_Dati_Drive::jerk, 0, "rpm/s²"),
    on_off("V.3005", rampe_texts::enable_s, enable_rampe_S),
    on_off("V.3006", rampe_texts::enable_ramps, enable_rampe),
};

// The mode in V.4000 does not filter the rows after it: limit, deceleration and time print for any
// mode, unscaled, so a stored 500 in V.4003 reads 500 ms.
const ParamRow emergency_rows[] = {
    choice("V.4000", speed_emerg_texts::mode, &_Dati_Drive::vel_emerg_modo, speed_emerg_texts::mode_items),
    number("V.4001", speed_emerg_texts::current_limit, &_Dati_Drive::vel_emerg_lim_torque, 0, "%"),
    number("V.4002", speed_emerg_texts::deceleration, &_Dati_Drive::vel_emerg_decel, 0, "rpm/s"),
    number("V.4003", speed_emerg_texts::ramp_time, &_Dati_Drive::vel_emerg_time, 0, "ms"),
};

// The order of the array is the order on paper. main_speed and aux_speed serve twice, as title of
// the block and as label of its first row.
const ParamBlock speed_blocks[] = {
    {main_speed, main_rows}, {aux_speed, aux_rows}, {rampe_texts::ramps, ramp_rows},
    {speed_emerg_texts::title, emergency_rows}};

// A reference into the options of C.0000, so the block title and that option cannot drift apart in
// wording.
const Text4& analog_torque = torque_texts::reference_items[0];
// The second option of the same list, used as the label of the internal value in C.2000.
const Text4& inside_torque = torque_texts::reference_items[1];
const Text4 torque_analog_fs = {"Fondo Scala Coppia Analogica", "Analog Max Value", "Fin Échelle Couple Analogique",
                                "Mak. Analoğ Değer"};
const Text4 torque_analog_offset = {"Offset Coppia Analogica", "Analog Torque Offset", "Offset Couple Analogique",
                                    "Analog Tork Ofset"};
// Scale, offset and internal value print whichever source C.0000 names. With one decimal a stored
// 505 reads 50.5 %.
const ParamRow torque_rows[] = {
    choice("C.0000", torque_texts::reference, rif_coppia, torque_texts::reference_items),
    number("C.1000", torque_analog_fs, &_Dati_Drive::coppia_analog_FS, 1, "%"),
    number("C.1001", torque_analog_offset, &_Dati_Drive::coppia_analog_Offset, 1, "%"),
    number("C.2000", inside_torque, &_Dati_Drive::coppia_interno, 1, "%"),
};
const ParamBlock torque_blocks[] = {{analog_torque, torque_rows}};

} // namespace

void print_motor_data(const _Dati_Drive& image)
{
    print_group_title({"Motore", "Motor", "Moteur", "Motor"});
    print_blocks(motor_blocks, image);
}

// The heading is item 0 of the control type names, the list from which the drive group's row -T-
// takes its choice, so both show the same wording.
void print_speed_data(const _Dati_Drive& image)
{
    print_group_title(control_type_texts::control_type_names[0]);
    print_blocks(speed_blocks, image);
}

// Item 1 of the same list heads the torque group; reordering control_type_names would put the
// wrong heading over this group and the others that index it.
void print_torque_data(const _Dati_Drive& image)
{
    print_group_title(control_type_texts::control_type_names[1]);
    print_blocks(torque_blocks, image);
}
