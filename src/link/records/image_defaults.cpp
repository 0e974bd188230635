/*
 * Writes the factory defaults into a parameter image, section by section, as plain assignments.
 * init_all_defaults() runs every section and stamps the end marker last; one section can also be
 * run alone to reset just that part. Words that hold settings to be preserved go through
 * keep_bits(), and init_drive_service() takes the drive-owned words from a second image. The
 * sections write separate fields and none reads what another wrote, so their order does not affect
 * the result.
 */
#include "link/records/image_defaults.h"

namespace {

// Sets the bits of `word` outside `keep` to `value`; the bits in `keep` stay.
std::uint16_t keep_bits(std::uint16_t word, std::uint16_t keep, std::uint16_t value)
{
    // Bits of `value` that fall inside `keep` are masked off, so they cannot disturb a kept bit.
    // With word 0xFFFF, keep 0x0020 and value 0x2010 the result is 0x0020 | 0x2010 = 0x2030.
    return static_cast<std::uint16_t>((word & keep) | (value & ~keep));
}

// Both target tables get their rows from here, so their default rows differ in `turns` alone.
void set_target(position_target& row, std::int16_t turns)
{
    row.turns = turns;
    row.offset = 0;
    row.speed = 1000;
    row.accel = 1000;
    row.decel = 1000;
}

} // namespace

void init_drive_options(_Dati_Drive& d)
{
    d.type_control = 0;
    d.rif_main_vel = 0;
    d.rif_aux_vel = 0;
    d.rif_pos_type = 0;
    d.monitor_dati = 0;
    d.PID_speed_kp = 1000;
    d.PID_speed_ki = 300;
    d.PID_speed_kd = 0;
    d.PID_kp_pos = 512;
    d.limite_vel = 5000;
    d.limite_cor1 = 200;
    d.risoluz_encoder = 2;
    d.freq_notch = 220;
    d.r_notch = 9500;
    d.time_FPB_iq = 20;
    d.phase_fualt_corr_brake = 100;
    d.phase_fualt_soglia_speed = 10;
    d.max_pos_error = 50;
    d.input_src_bits = 0xAAAA; // every input from the external source
    // The unused w19 bit 5, `input_8_enable`, `modo_quote_cicliche` and
    // `enable_alarm_save` are not factory settings: they keep their value.
    d.drive_option_bits = keep_bits(d.drive_option_bits, 0x0020, 0x2010);
    d.io_option_bits = keep_bits(d.io_option_bits, 0x0080, 0x202A);
    d.pos_option_bits = keep_bits(d.pos_option_bits, 0x8000, 0x3000);
    d.alarm_mode_bits = keep_bits(d.alarm_mode_bits, 0x0800, 0x020E);
    // These three lie away from the rest of the section, at w160, w161 and w494, so handling
    // w0..w22 alone would miss them.
    d.limite_cor2 = 200;
    d.delta_quota_reached = 50;
    d.input_time_flt = 3;
}

void init_drive_service(_Dati_Drive& d, const _Dati_Drive& live)
{
    // Drive size, alarm history index and the mains class belong to the
    // connected drive; read them first, `live` may be `d` itself.
    const std::uint16_t size = live.taglia_corrente;
    const std::uint16_t hist_index = live.alarm_hist_index;
    // Bits 0..1 come from `live`, bit 3 stays as the target image had it, and all other bits
    // become 0. With live 0x0007 and d 0x000C this gives 0x0003 | 0x0008 = 0x000B.
    const std::uint16_t setup = static_cast<std::uint16_t>((live.drive_setup_bits & 0x0003) | (d.drive_setup_bits & 0x0008));

    d.I2t_corr_high = 1000;
    d.I2t_corr_low = 500;
    d.I2t_time_corr_high = 5;
    d.I2t_time_corr_low = 30;
    d.lim_freq_I2t = 20;
    d.resistenza_fren = 100;
    d.power_nom_res_fren = 90;
    d.time_overload_res_fren = 1;
    d.tens_max_frenatura = 800;
    d.ist_tens_max_frenatura = 60;
    d.tens_max_over_voltage = 825;
    d.ist_tens_max_over_voltage = 25;
    d.tens_min_under_voltage = 450;
    d.ist_tens_min_under_voltage = 25;
    d.time_i2t_drive = 10;
    d.taglia_corrente = size;
    d.alarm_hist_index = hist_index;
    d.drive_setup_bits = setup;
}

void init_speed_torque(_Dati_Drive& d)
{
    d.vel_main_analog_FS = 3000;
    d.vel_main_analog_Offset = 0;
    d.filtro_PB = 0;
    d.vel_main_interno_1 = 0;
    d.vel_main_interno_2 = 0;
    d.vel_main_interno_3 = 0;
    d.vel_main_interno_4 = 0;
    d.vel_main_jog = 100;
    d.vel_max_mot = 100;
    d.freq_main_imp_giro = 1024;
    d.vel_aux_analog_FS = 3000;
    d.vel_aux_analog_Offset = 0;
    d.vel_aux_interno = 0;
    d.coppia_lim_FS = 1000;
    d.coppia_lim_Offset = 0;
    d.accel_cw = 1000;
    d.decel_cw = 1000;
    d.accel_ccw = 1000;
    d.decel_ccw = 1000;
    d.jerk = 100;
    d.coppia_analog_FS = 1000;
    d.coppia_analog_Offset = 0;
    d.coppia_interno = 0;
}

void init_positioning(_Dati_Drive& d)
{
    d.jerk_pos = 10000;
    d.k_pos = 100;
    d.type_profilo = 0;
    d.imp_encod_ext_rif = 1024;
    d.imp_encod_ext_mis = 1024;
    d.mode_restart_quota = 0;
    d.num_giri_fc = 0;
    d.offset_fc = 0;
    d.speed_fc = 50;
    d.offset_without_fc = 0;
    d.speed_without_fc = 50;
    d.set_home_pos_without_fc = 0;
    for (auto& row : d.quote_select)
        set_target(row, 0);
    // Row k gets k turns, so row 5 targets turn 5 at offset 0, while every row of quote_select
    // gets turn 0. The bound is written out and has to follow the table if its size changes.
    for (int k = 0; k < 16; ++k)
        set_target(d.quote_cicliche[k], static_cast<std::int16_t>(k));
    d.index_quote_cl = 2;
}

void init_electric_axis(_Dati_Drive& d)
{
    d.grbx_pos_reach = 500;
    d.imp_giro_master = 1024;
    d.time_max_sfasa = 10;
    d.delta_ratio = 10;
    d.time_inc_ratio = 10;
    d.rampa_vel_sfasa = 100;
    d.vel_sfasa = 50;
    d.axis_ratio_1 = 1000;
    d.axis_ratio_2 = 1000;
    d.axis_ratio_3 = 1000;
    d.axis_ratio_4 = 1000;
}

// Nothing is taken over from the connected drive here, unlike in init_drive_service(): run on the
// live image, this replaces its bus addresses and baud settings too.
void init_field_bus(_Dati_Drive& d)
{
    d.modbus_address = 1;
    d.modbus_parity = 1;
    d.modbus_baud = 4;
    d.profibus_address = 3;
    d.canbus_node_id = 1;
    d.canopen_baud_rate = 0;
    d.canbus_timeout = 100;
    d.canbus_bits = 1;
    d.bus_control_type = 0;
}

// Takes the motor record rather than an image, so it can also fill a record that stands alone.
void init_motor(_Dati_Motor& m)
{
    m.BR_id_motor = 1;
    m.BR_vel_nom = 3000;
    m.BR_corr_nom = 100;
    m.BR_corr_picco = 200;
    m.BR_corr_stallo = 200;
    m.BR_volt_nom = 340;
    m.BR_resist_fase = 20;
    m.BR_indutt_sincrona = 2;
    m.BR_I2t_time = 120;
    m.BR_poli_motore = 3;
    m.BR_poli_resolver = 1;
    m.resolver_offset = 0;
    m.PID_corr_kp = 1200;
    m.PID_corr_ki = 200;
    m.PID_corr_kd = 20;
}

void init_pos_var(_Dati_Drive& d)
{
    d.time_antcip_endqt = 0;
    d.qtinitchk_giri = 0;
    d.qtinitchk_offset = 0;
    d.pos_cycle_bits = 0;
    d.pos_FS_speed = 3000;
    d.cnt_cicli = 1;
}

void init_cam(_Dati_Drive& d)
{
    d.modulo_master = 10000;
    d.modulo_slave = 10000;
    d.fase_sync = 0;
    d.fase_start = 0;
    d.fase_start_agg = 0;
    // 65536 is one more than a 16-bit word can hold; in such a field it would be stored as 0, so
    // both distances need 32 bits.
    d.spazio_agg_master = 65536;
    d.spazio_agg_slave = 65536;
    // Of bits 9..15 only bit 10 ends up set: 0xFFFF becomes 0x01FF | 0x0400 = 0x05FF.
    d.cam_config_word = keep_bits(d.cam_config_word, 0x01FF, 0x0400); // bits 0..8 are not ours
    d.modo_aggancio = 2;
    d.modo_sgancio_inx = 2;
    d.modo_sgancio_acy = 0;
    d.num_cam = 1;
    d.cam_enc_num = 1;
    d.cam_enc_den = 1;
    d.pos_inx_giri = 1;
    d.pos_inx_offs = 0;
    d.pos_inx_vel = 500;
    d.pos_inx_acc = 10000;
    d.spare_218 = 10000;
    d.spare_219 = 1;
    d.pos_acy_giri = 1;
    d.pos_acy_offs = 0;
    d.pos_acy_vel = 500;
    d.pos_acy_acc = 10000;
    d.spare_224 = 10000;
    d.spare_225 = 1;
    d.dec_inx_sgx = 10000;
    d.dec_acy_sgx = 10000;
    d.cam_hp_modo = 0;
    d.cam_hp_pos_giri = 0;
    d.cam_hp_pos_offs = 0;
    d.cam_hp_acc = 10000;
    d.cam_hp_speed_search = 50;
    d.cam_hp_speed_exit = 5;
    d.cam_jog_speed = 100;
    d.cam_jog_acc = 1000;
    d.spare_236 = 0;
    d.cam_table.num_punti = 64;
    // Clears the whole array whatever num_punti says, so no point of an earlier table survives
    // beyond the default count.
    for (auto& value : d.cam_table.valori)
        value = 0;
}

void init_brake_emerg(_Dati_Drive& d)
{
    d.time_brake_on = 200;
    d.time_brake_off = 200;
    d.brake_decel = 1000;
    d.vel_brake_on = 4;
    d.vel_emerg_modo = 0;
    d.vel_emerg_lim_torque = 200;
    d.vel_emerg_decel = 1000;
    d.vel_emerg_time = 500;
    d.vel0_set_win = 10;
    d.vel0_dtime = 200;
    // These last three are reset here and not in init_cam() or init_electric_axis(); running only
    // one of those leaves them as they were.
    d.cam_imp_sfasa = 0;
    d.grbx_imp_sfasa = 0;
    d.hp_speed_exit = 5;
}

void init_all_defaults(_Dati_Drive& image, const _Dati_Drive& live)
{
    init_drive_options(image);
    init_drive_service(image, live);
    init_speed_torque(image);
    init_positioning(image);
    init_electric_axis(image);
    init_field_bus(image);
    init_motor(image.motor);
    init_pos_var(image);
    init_cam(image);
    init_brake_emerg(image);
    image.end_marker = image_end_marker;
}
