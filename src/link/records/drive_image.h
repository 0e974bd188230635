#pragma once
// The drive parameter image: 1112 bytes that mirror the parameter memory of
// one drive. An 18-byte header, then 16-bit words, word N at byte 18 + 2N.
// In memory and in drive data files every word is little-endian and a 32-bit
// field is a little-endian u32 (low half in the lower word); on the wire words
// are big-endian and a 32-bit field travels high half first.
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the image is kept in memory exactly as the drive data files store it");

#pragma pack(push, 1)

// One row of the selection or cyclic targets.
struct position_target {
    std::int16_t turns;
    std::uint16_t offset; // in the turn; position units
    std::uint16_t speed;  // rpm
    std::uint16_t accel;  // rpm/s
    std::uint16_t decel;  // rpm/s
};

// The motor record (w172..w186); also the payload of a motor data file.
struct _Dati_Motor {
    std::uint16_t BR_id_motor;
    std::uint16_t BR_vel_nom;         // rpm
    std::uint16_t BR_corr_nom;        // 0.01 A
    std::uint16_t BR_corr_picco;      // 0.01 A
    std::uint16_t BR_corr_stallo;     // 0.01 A
    std::uint16_t BR_volt_nom;        // V
    std::uint16_t BR_resist_fase;
    std::uint16_t BR_indutt_sincrona;
    std::uint16_t BR_I2t_time;        // s
    std::uint16_t BR_poli_motore;     // pole pairs
    std::uint16_t BR_poli_resolver;   // pole pairs
    std::uint16_t resolver_offset;    // 0.01 degree
    std::uint16_t PID_corr_kp;
    std::uint16_t PID_corr_ki;
    std::uint16_t PID_corr_kd;
};

// The cam table (w237..w493), written to the drive as one block.
struct cam_table {
    std::uint16_t num_punti;
    std::uint16_t valori[256];
};

// alignas(4): every field lies at its natural alignment, so pointers to
// fields (the 32-bit ones included) are properly aligned.
struct alignas(4) _Dati_Drive {
    std::uint16_t hdr_reserved;        // never interpreted, never byte-swapped
    std::uint8_t alarm_hist[16];       // bit 7: 1 alarm, 0 warning; bits 0..5: code
    std::uint16_t type_control;        // w0
    std::uint16_t rif_main_vel;
    std::uint16_t rif_aux_vel;
    std::uint16_t rif_pos_type;
    std::uint16_t monitor_dati;
    std::uint16_t PID_speed_kp;        // w5
    std::uint16_t PID_speed_ki;
    std::uint16_t PID_speed_kd;
    std::uint16_t PID_kp_pos;
    std::uint16_t limite_vel;          // rpm
    std::uint16_t limite_cor1;         // w10; %
    std::uint16_t risoluz_encoder;
    std::uint16_t freq_notch;          // Hz
    std::uint16_t r_notch;             // 0.0001
    std::uint16_t time_FPB_iq;         // 0.01 ms
    std::uint16_t phase_fualt_corr_brake;   // w15; %
    std::uint16_t phase_fualt_soglia_speed; // rpm
    std::uint16_t max_pos_error;       // 0.1 degree
    std::uint16_t input_src_bits;      // w18
    std::uint16_t drive_option_bits;   // w19
    std::uint16_t io_option_bits;      // w20
    std::uint16_t pos_option_bits;     // w21
    std::uint16_t alarm_mode_bits;     // w22
    std::uint16_t vel_main_analog_FS;  // rpm
    std::int16_t vel_main_analog_Offset; // 0.1 rpm
    std::uint16_t filtro_PB;           // w25; 0.001 s
    std::int16_t vel_main_interno_1;   // rpm
    std::int16_t vel_main_interno_2;
    std::int16_t vel_main_interno_3;
    std::int16_t vel_main_interno_4;
    std::uint16_t vel_main_jog;        // w30; rpm
    std::uint16_t vel_max_mot;
    std::uint16_t freq_main_imp_giro;
    std::uint16_t vel_aux_analog_FS;
    std::int16_t vel_aux_analog_Offset; // 0.1 rpm
    std::int16_t vel_aux_interno;      // w35; rpm
    std::uint16_t coppia_lim_FS;       // 0.1 %
    std::int16_t coppia_lim_Offset;
    std::uint16_t accel_cw;            // rpm/s
    std::uint16_t decel_cw;
    std::uint16_t accel_ccw;           // w40
    std::uint16_t decel_ccw;
    std::uint16_t jerk;
    std::uint16_t coppia_analog_FS;    // 0.1 %
    std::int16_t coppia_analog_Offset;
    std::int16_t coppia_interno;       // w45
    std::uint16_t jerk_pos;
    std::uint16_t k_pos;
    std::uint16_t type_profilo;
    std::uint16_t imp_encod_ext_rif;
    std::uint16_t imp_encod_ext_mis;   // w50
    std::uint16_t mode_restart_quota;
    std::uint16_t num_giri_fc;
    std::uint16_t offset_fc;
    std::uint16_t speed_fc;
    std::int16_t offset_without_fc;    // w55
    std::uint16_t speed_without_fc;
    std::uint16_t set_home_pos_without_fc;
    position_target quote_select[4];   // w58, row k at w58 + 5k
    position_target quote_cicliche[16]; // w78, row k at w78 + 5k
    std::uint16_t index_quote_cl;      // w158
    std::uint16_t grbx_pos_reach;
    std::uint16_t limite_cor2;         // w160; %
    std::uint16_t delta_quota_reached; // 0.1 degree
    std::uint16_t imp_giro_master;
    std::uint16_t time_max_sfasa;      // 0.01 s
    std::uint16_t delta_ratio;         // 0.001
    std::uint16_t time_inc_ratio;      // w165; 0.01 s
    std::uint16_t rampa_vel_sfasa;     // rpm/s
    std::uint16_t vel_sfasa;           // %
    std::int16_t axis_ratio_1;         // 0.001
    std::int16_t axis_ratio_2;
    std::int16_t axis_ratio_3;         // w170
    std::int16_t axis_ratio_4;
    _Dati_Motor motor;                 // w172..w186
    std::uint16_t time_antcip_endqt;   // w187; 0.01 s
    std::int16_t qtinitchk_giri;
    std::uint16_t qtinitchk_offset;
    std::uint16_t pos_cycle_bits;      // w190
    std::uint16_t pos_FS_speed;
    std::uint16_t cnt_cicli;
    std::uint32_t modulo_master;       // w193..w194
    std::uint32_t modulo_slave;        // w195..w196
    std::uint32_t fase_sync;           // w197..w198
    std::uint32_t fase_start;          // w199..w200
    std::uint32_t fase_start_agg;      // w201..w202
    std::uint32_t spazio_agg_master;   // w203..w204
    std::uint32_t spazio_agg_slave;    // w205..w206
    std::uint16_t cam_config_word;     // w207
    std::uint16_t modo_aggancio;
    std::uint16_t modo_sgancio_inx;
    std::uint16_t modo_sgancio_acy;    // w210
    std::uint16_t num_cam;
    std::int16_t cam_enc_num;
    std::uint16_t cam_enc_den;
    std::int16_t pos_inx_giri;
    std::uint16_t pos_inx_offs;        // w215
    std::uint16_t pos_inx_vel;
    std::uint16_t pos_inx_acc;
    std::uint16_t spare_218;
    std::uint16_t spare_219;
    std::int16_t pos_acy_giri;         // w220
    std::uint16_t pos_acy_offs;
    std::uint16_t pos_acy_vel;
    std::uint16_t pos_acy_acc;
    std::uint16_t spare_224;
    std::uint16_t spare_225;           // w225
    std::uint16_t dec_inx_sgx;
    std::uint16_t dec_acy_sgx;
    std::uint16_t cam_hp_modo;
    std::int16_t cam_hp_pos_giri;
    std::uint16_t cam_hp_pos_offs;     // w230
    std::uint16_t cam_hp_acc;
    std::uint16_t cam_hp_speed_search;
    std::uint16_t cam_hp_speed_exit;
    std::uint16_t cam_jog_speed;
    std::uint16_t cam_jog_acc;         // w235
    std::uint16_t spare_236;
    struct cam_table cam_table;        // w237..w493
    std::uint16_t input_time_flt;      // w494; 0.1 ms
    std::uint16_t time_brake_on;       // ms
    std::uint16_t time_brake_off;
    std::uint16_t brake_decel;         // rpm/s
    std::uint16_t vel_brake_on;        // rpm
    std::uint16_t vel_emerg_modo;
    std::uint16_t vel_emerg_lim_torque; // w500; %
    std::uint16_t vel_emerg_decel;     // rpm/s
    std::uint16_t vel_emerg_time;      // ms
    std::uint16_t vel0_set_win;        // rpm
    std::uint16_t vel0_dtime;          // ms
    std::int32_t cam_imp_sfasa;        // w505..w506; pulses
    std::int32_t grbx_imp_sfasa;       // w507..w508; pulses
    std::uint16_t hp_speed_exit;       // w509
    std::uint16_t spare_510_517[8];
    std::uint16_t I2t_corr_high;       // w518; 0.01 A
    std::uint16_t I2t_corr_low;
    std::uint16_t I2t_time_corr_high;  // w520; s
    std::uint16_t I2t_time_corr_low;
    std::uint16_t lim_freq_I2t;        // 0.01 Hz
    std::uint16_t resistenza_fren;     // Ohm
    std::uint16_t power_nom_res_fren;  // W
    std::uint16_t time_overload_res_fren; // w525; s
    // Voltages w526..w531: 1 V per count at the 460 V class, 0.5 V at 230 V.
    std::uint16_t tens_max_frenatura;
    std::uint16_t ist_tens_max_frenatura;
    std::uint16_t tens_max_over_voltage;
    std::uint16_t ist_tens_max_over_voltage;
    std::uint16_t tens_min_under_voltage; // w530
    std::uint16_t ist_tens_min_under_voltage;
    std::uint16_t time_i2t_drive;      // 0.1 s
    std::uint16_t taglia_corrente;
    std::uint16_t alarm_hist_index;
    std::uint16_t drive_setup_bits;    // w535
    std::uint16_t modbus_address;
    std::uint16_t modbus_parity;
    std::uint16_t modbus_baud;
    std::uint16_t profibus_address;
    std::uint16_t canbus_node_id;      // w540
    std::uint16_t canopen_baud_rate;
    std::uint16_t canbus_timeout;      // ms
    std::uint16_t canbus_bits;
    std::uint16_t bus_control_type;
    std::uint16_t spare_545;           // w545
    std::uint16_t end_marker;          // w546: 0xA5A5
};

#pragma pack(pop)

inline constexpr std::size_t image_size = 1112;
inline constexpr std::size_t image_header_size = 18;
inline constexpr int image_word_count = 547;      // w0..w546, the end marker included
inline constexpr int image_param_word_count = 546; // w0..w545
inline constexpr std::uint16_t image_end_marker = 0xA5A5;

static_assert(sizeof(position_target) == 10);
static_assert(sizeof(_Dati_Motor) == 30);
static_assert(sizeof(cam_table) == 514);
static_assert(sizeof(_Dati_Drive) == image_size);
static_assert(alignof(_Dati_Drive) == 4);

static_assert(offsetof(position_target, turns) == 0);
static_assert(offsetof(position_target, offset) == 2);
static_assert(offsetof(position_target, speed) == 4);
static_assert(offsetof(position_target, accel) == 6);
static_assert(offsetof(position_target, decel) == 8);

static_assert(offsetof(_Dati_Motor, BR_id_motor) == 0);
static_assert(offsetof(_Dati_Motor, BR_vel_nom) == 2);
static_assert(offsetof(_Dati_Motor, BR_corr_nom) == 4);
static_assert(offsetof(_Dati_Motor, BR_corr_picco) == 6);
static_assert(offsetof(_Dati_Motor, BR_corr_stallo) == 8);
static_assert(offsetof(_Dati_Motor, BR_volt_nom) == 10);
static_assert(offsetof(_Dati_Motor, BR_resist_fase) == 12);
static_assert(offsetof(_Dati_Motor, BR_indutt_sincrona) == 14);
static_assert(offsetof(_Dati_Motor, BR_I2t_time) == 16);
static_assert(offsetof(_Dati_Motor, BR_poli_motore) == 18);
static_assert(offsetof(_Dati_Motor, BR_poli_resolver) == 20);
static_assert(offsetof(_Dati_Motor, resolver_offset) == 22);
static_assert(offsetof(_Dati_Motor, PID_corr_kp) == 24);
static_assert(offsetof(_Dati_Motor, PID_corr_ki) == 26);
static_assert(offsetof(_Dati_Motor, PID_corr_kd) == 28);

static_assert(offsetof(cam_table, num_punti) == 0);
static_assert(offsetof(cam_table, valori) == 2);

static_assert(offsetof(_Dati_Drive, hdr_reserved) == 0);
static_assert(offsetof(_Dati_Drive, alarm_hist) == 2);
static_assert(offsetof(_Dati_Drive, type_control) == 18);
static_assert(offsetof(_Dati_Drive, rif_main_vel) == 20);
static_assert(offsetof(_Dati_Drive, rif_aux_vel) == 22);
static_assert(offsetof(_Dati_Drive, rif_pos_type) == 24);
static_assert(offsetof(_Dati_Drive, monitor_dati) == 26);
static_assert(offsetof(_Dati_Drive, PID_speed_kp) == 28);
static_assert(offsetof(_Dati_Drive, PID_speed_ki) == 30);
static_assert(offsetof(_Dati_Drive, PID_speed_kd) == 32);
static_assert(offsetof(_Dati_Drive, PID_kp_pos) == 34);
static_assert(offsetof(_Dati_Drive, limite_vel) == 36);
static_assert(offsetof(_Dati_Drive, limite_cor1) == 38);
static_assert(offsetof(_Dati_Drive, risoluz_encoder) == 40);
static_assert(offsetof(_Dati_Drive, freq_notch) == 42);
static_assert(offsetof(_Dati_Drive, r_notch) == 44);
static_assert(offsetof(_Dati_Drive, time_FPB_iq) == 46);
static_assert(offsetof(_Dati_Drive, phase_fualt_corr_brake) == 48);
static_assert(offsetof(_Dati_Drive, phase_fualt_soglia_speed) == 50);
static_assert(offsetof(_Dati_Drive, max_pos_error) == 52);
static_assert(offsetof(_Dati_Drive, input_src_bits) == 54);
static_assert(offsetof(_Dati_Drive, drive_option_bits) == 56);
static_assert(offsetof(_Dati_Drive, io_option_bits) == 58);
static_assert(offsetof(_Dati_Drive, pos_option_bits) == 60);
static_assert(offsetof(_Dati_Drive, alarm_mode_bits) == 62);
static_assert(offsetof(_Dati_Drive, vel_main_analog_FS) == 64);
static_assert(offsetof(_Dati_Drive, vel_main_analog_Offset) == 66);
static_assert(offsetof(_Dati_Drive, filtro_PB) == 68);
static_assert(offsetof(_Dati_Drive, vel_main_interno_1) == 70);
static_assert(offsetof(_Dati_Drive, vel_main_interno_2) == 72);
static_assert(offsetof(_Dati_Drive, vel_main_interno_3) == 74);
static_assert(offsetof(_Dati_Drive, vel_main_interno_4) == 76);
static_assert(offsetof(_Dati_Drive, vel_main_jog) == 78);
static_assert(offsetof(_Dati_Drive, vel_max_mot) == 80);
static_assert(offsetof(_Dati_Drive, freq_main_imp_giro) == 82);
static_assert(offsetof(_Dati_Drive, vel_aux_analog_FS) == 84);
static_assert(offsetof(_Dati_Drive, vel_aux_analog_Offset) == 86);
static_assert(offsetof(_Dati_Drive, vel_aux_interno) == 88);
static_assert(offsetof(_Dati_Drive, coppia_lim_FS) == 90);
static_assert(offsetof(_Dati_Drive, coppia_lim_Offset) == 92);
static_assert(offsetof(_Dati_Drive, accel_cw) == 94);
static_assert(offsetof(_Dati_Drive, decel_cw) == 96);
static_assert(offsetof(_Dati_Drive, accel_ccw) == 98);
static_assert(offsetof(_Dati_Drive, decel_ccw) == 100);
static_assert(offsetof(_Dati_Drive, jerk) == 102);
static_assert(offsetof(_Dati_Drive, coppia_analog_FS) == 104);
static_assert(offsetof(_Dati_Drive, coppia_analog_Offset) == 106);
static_assert(offsetof(_Dati_Drive, coppia_interno) == 108);
static_assert(offsetof(_Dati_Drive, jerk_pos) == 110);
static_assert(offsetof(_Dati_Drive, k_pos) == 112);
static_assert(offsetof(_Dati_Drive, type_profilo) == 114);
static_assert(offsetof(_Dati_Drive, imp_encod_ext_rif) == 116);
static_assert(offsetof(_Dati_Drive, imp_encod_ext_mis) == 118);
static_assert(offsetof(_Dati_Drive, mode_restart_quota) == 120);
static_assert(offsetof(_Dati_Drive, num_giri_fc) == 122);
static_assert(offsetof(_Dati_Drive, offset_fc) == 124);
static_assert(offsetof(_Dati_Drive, speed_fc) == 126);
static_assert(offsetof(_Dati_Drive, offset_without_fc) == 128);
static_assert(offsetof(_Dati_Drive, speed_without_fc) == 130);
static_assert(offsetof(_Dati_Drive, set_home_pos_without_fc) == 132);
static_assert(offsetof(_Dati_Drive, quote_select) == 134);
static_assert(offsetof(_Dati_Drive, quote_cicliche) == 174);
static_assert(offsetof(_Dati_Drive, index_quote_cl) == 334);
static_assert(offsetof(_Dati_Drive, grbx_pos_reach) == 336);
static_assert(offsetof(_Dati_Drive, limite_cor2) == 338);
static_assert(offsetof(_Dati_Drive, delta_quota_reached) == 340);
static_assert(offsetof(_Dati_Drive, imp_giro_master) == 342);
static_assert(offsetof(_Dati_Drive, time_max_sfasa) == 344);
static_assert(offsetof(_Dati_Drive, delta_ratio) == 346);
static_assert(offsetof(_Dati_Drive, time_inc_ratio) == 348);
static_assert(offsetof(_Dati_Drive, rampa_vel_sfasa) == 350);
static_assert(offsetof(_Dati_Drive, vel_sfasa) == 352);
static_assert(offsetof(_Dati_Drive, axis_ratio_1) == 354);
static_assert(offsetof(_Dati_Drive, axis_ratio_2) == 356);
static_assert(offsetof(_Dati_Drive, axis_ratio_3) == 358);
static_assert(offsetof(_Dati_Drive, axis_ratio_4) == 360);
static_assert(offsetof(_Dati_Drive, motor) == 362);
static_assert(offsetof(_Dati_Drive, time_antcip_endqt) == 392);
static_assert(offsetof(_Dati_Drive, qtinitchk_giri) == 394);
static_assert(offsetof(_Dati_Drive, qtinitchk_offset) == 396);
static_assert(offsetof(_Dati_Drive, pos_cycle_bits) == 398);
static_assert(offsetof(_Dati_Drive, pos_FS_speed) == 400);
static_assert(offsetof(_Dati_Drive, cnt_cicli) == 402);
static_assert(offsetof(_Dati_Drive, modulo_master) == 404);
static_assert(offsetof(_Dati_Drive, modulo_slave) == 408);
static_assert(offsetof(_Dati_Drive, fase_sync) == 412);
static_assert(offsetof(_Dati_Drive, fase_start) == 416);
static_assert(offsetof(_Dati_Drive, fase_start_agg) == 420);
static_assert(offsetof(_Dati_Drive, spazio_agg_master) == 424);
static_assert(offsetof(_Dati_Drive, spazio_agg_slave) == 428);
static_assert(offsetof(_Dati_Drive, cam_config_word) == 432);
static_assert(offsetof(_Dati_Drive, modo_aggancio) == 434);
static_assert(offsetof(_Dati_Drive, modo_sgancio_inx) == 436);
static_assert(offsetof(_Dati_Drive, modo_sgancio_acy) == 438);
static_assert(offsetof(_Dati_Drive, num_cam) == 440);
static_assert(offsetof(_Dati_Drive, cam_enc_num) == 442);
static_assert(offsetof(_Dati_Drive, cam_enc_den) == 444);
static_assert(offsetof(_Dati_Drive, pos_inx_giri) == 446);
static_assert(offsetof(_Dati_Drive, pos_inx_offs) == 448);
static_assert(offsetof(_Dati_Drive, pos_inx_vel) == 450);
static_assert(offsetof(_Dati_Drive, pos_inx_acc) == 452);
static_assert(offsetof(_Dati_Drive, spare_218) == 454);
static_assert(offsetof(_Dati_Drive, spare_219) == 456);
static_assert(offsetof(_Dati_Drive, pos_acy_giri) == 458);
static_assert(offsetof(_Dati_Drive, pos_acy_offs) == 460);
static_assert(offsetof(_Dati_Drive, pos_acy_vel) == 462);
static_assert(offsetof(_Dati_Drive, pos_acy_acc) == 464);
static_assert(offsetof(_Dati_Drive, spare_224) == 466);
static_assert(offsetof(_Dati_Drive, spare_225) == 468);
static_assert(offsetof(_Dati_Drive, dec_inx_sgx) == 470);
static_assert(offsetof(_Dati_Drive, dec_acy_sgx) == 472);
static_assert(offsetof(_Dati_Drive, cam_hp_modo) == 474);
static_assert(offsetof(_Dati_Drive, cam_hp_pos_giri) == 476);
static_assert(offsetof(_Dati_Drive, cam_hp_pos_offs) == 478);
static_assert(offsetof(_Dati_Drive, cam_hp_acc) == 480);
static_assert(offsetof(_Dati_Drive, cam_hp_speed_search) == 482);
static_assert(offsetof(_Dati_Drive, cam_hp_speed_exit) == 484);
static_assert(offsetof(_Dati_Drive, cam_jog_speed) == 486);
static_assert(offsetof(_Dati_Drive, cam_jog_acc) == 488);
static_assert(offsetof(_Dati_Drive, spare_236) == 490);
static_assert(offsetof(_Dati_Drive, cam_table) == 492);
static_assert(offsetof(_Dati_Drive, input_time_flt) == 1006);
static_assert(offsetof(_Dati_Drive, time_brake_on) == 1008);
static_assert(offsetof(_Dati_Drive, time_brake_off) == 1010);
static_assert(offsetof(_Dati_Drive, brake_decel) == 1012);
static_assert(offsetof(_Dati_Drive, vel_brake_on) == 1014);
static_assert(offsetof(_Dati_Drive, vel_emerg_modo) == 1016);
static_assert(offsetof(_Dati_Drive, vel_emerg_lim_torque) == 1018);
static_assert(offsetof(_Dati_Drive, vel_emerg_decel) == 1020);
static_assert(offsetof(_Dati_Drive, vel_emerg_time) == 1022);
static_assert(offsetof(_Dati_Drive, vel0_set_win) == 1024);
static_assert(offsetof(_Dati_Drive, vel0_dtime) == 1026);
static_assert(offsetof(_Dati_Drive, cam_imp_sfasa) == 1028);
static_assert(offsetof(_Dati_Drive, grbx_imp_sfasa) == 1032);
static_assert(offsetof(_Dati_Drive, hp_speed_exit) == 1036);
static_assert(offsetof(_Dati_Drive, spare_510_517) == 1038);
static_assert(offsetof(_Dati_Drive, I2t_corr_high) == 1054);
static_assert(offsetof(_Dati_Drive, I2t_corr_low) == 1056);
static_assert(offsetof(_Dati_Drive, I2t_time_corr_high) == 1058);
static_assert(offsetof(_Dati_Drive, I2t_time_corr_low) == 1060);
static_assert(offsetof(_Dati_Drive, lim_freq_I2t) == 1062);
static_assert(offsetof(_Dati_Drive, resistenza_fren) == 1064);
static_assert(offsetof(_Dati_Drive, power_nom_res_fren) == 1066);
static_assert(offsetof(_Dati_Drive, time_overload_res_fren) == 1068);
static_assert(offsetof(_Dati_Drive, tens_max_frenatura) == 1070);
static_assert(offsetof(_Dati_Drive, ist_tens_max_frenatura) == 1072);
static_assert(offsetof(_Dati_Drive, tens_max_over_voltage) == 1074);
static_assert(offsetof(_Dati_Drive, ist_tens_max_over_voltage) == 1076);
static_assert(offsetof(_Dati_Drive, tens_min_under_voltage) == 1078);
static_assert(offsetof(_Dati_Drive, ist_tens_min_under_voltage) == 1080);
static_assert(offsetof(_Dati_Drive, time_i2t_drive) == 1082);
static_assert(offsetof(_Dati_Drive, taglia_corrente) == 1084);
static_assert(offsetof(_Dati_Drive, alarm_hist_index) == 1086);
static_assert(offsetof(_Dati_Drive, drive_setup_bits) == 1088);
static_assert(offsetof(_Dati_Drive, modbus_address) == 1090);
static_assert(offsetof(_Dati_Drive, modbus_parity) == 1092);
static_assert(offsetof(_Dati_Drive, modbus_baud) == 1094);
static_assert(offsetof(_Dati_Drive, profibus_address) == 1096);
static_assert(offsetof(_Dati_Drive, canbus_node_id) == 1098);
static_assert(offsetof(_Dati_Drive, canopen_baud_rate) == 1100);
static_assert(offsetof(_Dati_Drive, canbus_timeout) == 1102);
static_assert(offsetof(_Dati_Drive, canbus_bits) == 1104);
static_assert(offsetof(_Dati_Drive, bus_control_type) == 1106);
static_assert(offsetof(_Dati_Drive, spare_545) == 1108);
static_assert(offsetof(_Dati_Drive, end_marker) == 1110);

// ---- Bit words -------------------------------------------------------------

// A named field of a bit word: `width` bits from bit `shift` of `word`.
// Pages change a bit by read-modify-write and send the whole word.
struct ImageBits {
    std::uint16_t _Dati_Drive::*word;
    std::uint8_t shift;
    std::uint8_t width;

    constexpr std::uint16_t mask() const
    {
        return static_cast<std::uint16_t>(((1u << width) - 1u) << shift);
    }
};

constexpr unsigned read_bits(const _Dati_Drive& image, ImageBits bits)
{
    return (image.*bits.word & bits.mask()) >> bits.shift;
}

// Values wider than the field are cut to its width.
constexpr void write_bits(_Dati_Drive& image, ImageBits bits, unsigned value)
{
    const auto word = image.*bits.word;
    image.*bits.word = static_cast<std::uint16_t>((word & ~bits.mask()) | ((value << bits.shift) & bits.mask()));
}

// w18: sources of inputs I.0..I.7 (0 serial, 1 parallel, 2 external, 3 Modbus)
inline constexpr ImageBits input_0_src{&_Dati_Drive::input_src_bits, 0, 2};
inline constexpr ImageBits input_1_src{&_Dati_Drive::input_src_bits, 2, 2};
inline constexpr ImageBits input_2_src{&_Dati_Drive::input_src_bits, 4, 2};
inline constexpr ImageBits input_3_src{&_Dati_Drive::input_src_bits, 6, 2};
inline constexpr ImageBits input_4_src{&_Dati_Drive::input_src_bits, 8, 2};
inline constexpr ImageBits input_5_src{&_Dati_Drive::input_src_bits, 10, 2};
inline constexpr ImageBits input_6_src{&_Dati_Drive::input_src_bits, 12, 2};
inline constexpr ImageBits input_7_src{&_Dati_Drive::input_src_bits, 14, 2};

// w19: speed and torque chain options (bit 5 unused)
inline constexpr ImageBits enable_aux_speed{&_Dati_Drive::drive_option_bits, 0, 1};
inline constexpr ImageBits enable_rampe{&_Dati_Drive::drive_option_bits, 1, 1};
inline constexpr ImageBits enable_rampe_S{&_Dati_Drive::drive_option_bits, 2, 1};
inline constexpr ImageBits enable_filtro_notch{&_Dati_Drive::drive_option_bits, 3, 1};
inline constexpr ImageBits rif_coppia{&_Dati_Drive::drive_option_bits, 4, 1};
inline constexpr ImageBits pos_modo_end_qt{&_Dati_Drive::drive_option_bits, 6, 1};
inline constexpr ImageBits modo_jog{&_Dati_Drive::drive_option_bits, 7, 1};
inline constexpr ImageBits freq_modo{&_Dati_Drive::drive_option_bits, 8, 1};
inline constexpr ImageBits enable_FPB_iq{&_Dati_Drive::drive_option_bits, 9, 1};
inline constexpr ImageBits set_reverse_speed{&_Dati_Drive::drive_option_bits, 10, 1};
inline constexpr ImageBits modo_first_power_on{&_Dati_Drive::drive_option_bits, 11, 1};
inline constexpr ImageBits input_9_src{&_Dati_Drive::drive_option_bits, 12, 2};
inline constexpr ImageBits enable_motor_brake{&_Dati_Drive::drive_option_bits, 14, 1};
inline constexpr ImageBits feedback_reverse{&_Dati_Drive::drive_option_bits, 15, 1};

// w20: input functions, limit contacts, analog outputs
inline constexpr ImageBits input_1_enable{&_Dati_Drive::io_option_bits, 0, 1};
inline constexpr ImageBits fine_corsa_CW_volt{&_Dati_Drive::io_option_bits, 1, 1};
inline constexpr ImageBits input_2_enable{&_Dati_Drive::io_option_bits, 2, 1};
inline constexpr ImageBits fine_corsa_CCW_volt{&_Dati_Drive::io_option_bits, 3, 1};
inline constexpr ImageBits input_3_enable{&_Dati_Drive::io_option_bits, 4, 1};
inline constexpr ImageBits input_4_enable{&_Dati_Drive::io_option_bits, 5, 1};
inline constexpr ImageBits input_7_enable{&_Dati_Drive::io_option_bits, 6, 1};
inline constexpr ImageBits input_8_enable{&_Dati_Drive::io_option_bits, 7, 1};
inline constexpr ImageBits out_analog_1{&_Dati_Drive::io_option_bits, 8, 2};
inline constexpr ImageBits out_analog_2{&_Dati_Drive::io_option_bits, 10, 2};
inline constexpr ImageBits input_8_src{&_Dati_Drive::io_option_bits, 12, 2};
inline constexpr ImageBits input_0_enable{&_Dati_Drive::io_option_bits, 14, 1};
inline constexpr ImageBits set_output_2{&_Dati_Drive::io_option_bits, 15, 1};

// w21: homing, target, sensor and electric-axis options
inline constexpr ImageBits type_limit_switch{&_Dati_Drive::pos_option_bits, 0, 1};
inline constexpr ImageBits pos_stop_rampa{&_Dati_Drive::pos_option_bits, 1, 1};
inline constexpr ImageBits home_position_enable{&_Dati_Drive::pos_option_bits, 2, 1};
inline constexpr ImageBits tipo_home_position{&_Dati_Drive::pos_option_bits, 3, 1};
inline constexpr ImageBits assolut_relativ_select{&_Dati_Drive::pos_option_bits, 4, 1};
inline constexpr ImageBits assolut_relativ_cicliche{&_Dati_Drive::pos_option_bits, 5, 1};
inline constexpr ImageBits type_axis_ratio{&_Dati_Drive::pos_option_bits, 7, 1};
inline constexpr ImageBits mode_end_quota{&_Dati_Drive::pos_option_bits, 8, 1};
inline constexpr ImageBits type_pos_sensor{&_Dati_Drive::pos_option_bits, 9, 1};
inline constexpr ImageBits type_pos_switch_speed{&_Dati_Drive::pos_option_bits, 10, 1};
inline constexpr ImageBits type_axis_el_input_2{&_Dati_Drive::pos_option_bits, 11, 1};
inline constexpr ImageBits fine_corsa_Home_volt{&_Dati_Drive::pos_option_bits, 12, 1};
inline constexpr ImageBits hp_tacca_zero_enable{&_Dati_Drive::pos_option_bits, 13, 1};
inline constexpr ImageBits modo_quote_cicliche{&_Dati_Drive::pos_option_bits, 15, 1};

// w21 `freq_modo_master` is split: value = bit 6 + 2 * bit 14
// (0 channels A-B, 1 frequency and direction, 2 clockwise and counter-clockwise pulses).
constexpr unsigned freq_modo_master(const _Dati_Drive& image)
{
    return ((image.pos_option_bits >> 6) & 1u) | (((image.pos_option_bits >> 14) & 1u) << 1);
}

constexpr void set_freq_modo_master(_Dati_Drive& image, unsigned value)
{
    const unsigned word = image.pos_option_bits & ~((1u << 6) | (1u << 14));
    image.pos_option_bits = static_cast<std::uint16_t>(word | ((value & 1u) << 6) | (((value >> 1) & 1u) << 14));
}

// w22: alarm handling modes (bits 12..15 unused)
inline constexpr ImageBits type_error_pos{&_Dati_Drive::alarm_mode_bits, 0, 1};
inline constexpr ImageBits modo_al_max_tens{&_Dati_Drive::alarm_mode_bits, 1, 1};
inline constexpr ImageBits modo_al_min_tens{&_Dati_Drive::alarm_mode_bits, 2, 1};
inline constexpr ImageBits modo_al_secure_disable{&_Dati_Drive::alarm_mode_bits, 3, 1};
inline constexpr ImageBits modo_mancanza_fase{&_Dati_Drive::alarm_mode_bits, 4, 2};
inline constexpr ImageBits modo_mancanza_tensione{&_Dati_Drive::alarm_mode_bits, 6, 2};
inline constexpr ImageBits modo_al_i2t_drive{&_Dati_Drive::alarm_mode_bits, 8, 1};
inline constexpr ImageBits modo_al_mancanza_24V{&_Dati_Drive::alarm_mode_bits, 9, 1};
inline constexpr ImageBits modo_quota_reached{&_Dati_Drive::alarm_mode_bits, 10, 1};
inline constexpr ImageBits enable_alarm_save{&_Dati_Drive::alarm_mode_bits, 11, 1};

// w190: positioning speed source and cycle mode
inline constexpr ImageBits pos_speed_mode{&_Dati_Drive::pos_cycle_bits, 0, 1};
inline constexpr ImageBits pos_cl_type{&_Dati_Drive::pos_cycle_bits, 1, 1};

// w207: cam configuration (bits 0..8 not used here)
inline constexpr ImageBits enable_sync_mod_slave{&_Dati_Drive::cam_config_word, 9, 1};
inline constexpr ImageBits type_input_sync{&_Dati_Drive::cam_config_word, 10, 1};
inline constexpr ImageBits enable_sync{&_Dati_Drive::cam_config_word, 11, 1};
inline constexpr ImageBits pos_acy_ass_rel{&_Dati_Drive::cam_config_word, 12, 1};
inline constexpr ImageBits pos_inx_ass_rel{&_Dati_Drive::cam_config_word, 13, 1};
inline constexpr ImageBits modo_ciclico{&_Dati_Drive::cam_config_word, 14, 1};
inline constexpr ImageBits cam_freq_modo_master{&_Dati_Drive::cam_config_word, 15, 1};

// w535: drive hardware setup (bit 1 belongs to the drive)
inline constexpr ImageBits type_tens_rete{&_Dati_Drive::drive_setup_bits, 0, 1};
inline constexpr ImageBits alarm_voltage_fault{&_Dati_Drive::drive_setup_bits, 2, 1};
inline constexpr ImageBits freq_pwm{&_Dati_Drive::drive_setup_bits, 3, 1};

// w543: CANopen options
inline constexpr ImageBits can_timeout_enable{&_Dati_Drive::canbus_bits, 0, 1};

// ---- Word index ------------------------------------------------------------

// Word index of the field at a byte offset of the image.
constexpr int word_index_at(std::size_t byte_offset)
{
    return static_cast<int>((byte_offset - image_header_size) / 2);
}

// Word index of a field of the live image, as a single-word write carries it;
// -1 when the `size` bytes at `field` are not parameter words (w0..w545) of
// the live image, so that no write can ever name a wrong word.
int word_index(const void* field, std::size_t size = 2);

// ---- Byte orders -----------------------------------------------------------

// Byte offsets of the 32-bit fields.
inline constexpr std::array<std::size_t, 9> long_field_offsets{404, 408, 412, 416, 420, 424, 428, 1028, 1032};

// Exchanges the byte pair of every 16-bit word in `bytes` (n even).
void swap_words(std::uint8_t* bytes, std::size_t n);

// Byte-swaps the 547 words w0..w546; the header bytes travel as they are.
void swap_image_words(_Dati_Drive& image);

// Exchanges the two 16-bit halves of every 32-bit field in place.
void swap_long_fields(_Dati_Drive& image);

// ---- Whole-image transfer block ---------------------------------------------

// w0..w545 (the header and the end marker excluded), as the drive receives them.
inline constexpr std::size_t transfer_block_size = 1092;
using TransferBlock = std::array<std::uint8_t, transfer_block_size>;

// send_copy := staging with its 32-bit halves swapped; the block is its
// bytes 18..1109 with every word byte-swapped.
TransferBlock make_transfer_block(const _Dati_Drive& staging, _Dati_Drive& send_copy);

// ---- Instances -------------------------------------------------------------

enum : std::uint8_t {
    image_live = 0,    // the connected drive
    image_file = 1,    // the drive data file being edited
    image_staging = 2, // whole-image reads land here; file or defaults before a send
    image_send = 3,    // the staging image with its 32-bit halves swapped
};

extern _Dati_Drive drive_image[4];

// Which image pages and field bindings show: 0 live, 1 file. Written by the
// window thread, read by request builders on the link threads.
extern std::atomic<std::uint8_t> image_sel;

// The image picked by `image_sel`.
_Dati_Drive& shown_image();
