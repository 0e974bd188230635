#include "pages/drive/frm_speed_emerg.h"

namespace {

const Text4 emerg_title = {"Emergenza", "Emergency", "Urgence", "Acil Durum"};
const Text4 mode = {"Modo", "Mode", "Mode", "Mod"};
const Text4 mode_items[] = {
    {"Limite Coppia Max", "Max Torque Limit", "Max Limite de Couple", "Maks Tork Limit"},
    {"Limite Coppia Set", "Torque Limit Set", "Lim. de Couple imposées", "Tork Limit Ata"},
    {"Rampa Velocità", "Speed Ramp", "Vitesse de rampe", "Hız Rampa"},
    {"Rampa Tempo", "Time Ramp", "Temps de rampe", "Zaman Rampa"},
};
const Text4 current_limit = {"Limite Corrente", "Current Limit", "Limite Courant", "Akım Limit"};
const Text4 deceleration = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
const Text4 time_ramp = {"Tempo Rampa", "Time Ramp", "Temps Rampe", "Zaman Rampası"};

constexpr ImageBits emerg_mode = whole_word(&_Dati_Drive::vel_emerg_modo);

// The mode shows only its own value (none for the maximum torque limit). The
// mode changes only with the power stage off; its value at any time.
const PageItem speed_emerg_items[] = {
    group("GroupBox_emerg", emerg_title),
    combo(emerg_mode, "vel_emerg_modo", Access::stopped_only, mode, mode_items),
    sheets("PageControl_vel_emerg", emerg_mode),
    tab("TabSheet_max_torque", Caption(), {0}),
    end_tab(),
    tab("TabSheet_lim_torque", Caption(), {1}),
    field(&_Dati_Drive::vel_emerg_lim_torque, "vel_emerg_lim_torque", 0, 1, 300, Access::always, current_limit,
          " [%]"),
    end_tab(),
    tab("TabSheet_decel", Caption(), {2}),
    field(&_Dati_Drive::vel_emerg_decel, "vel_emerg_decel", 0, 1, 60000, Access::always, deceleration, " [rpm/s]"),
    end_tab(),
    tab("TabSheet_time", Caption(), {3}),
    field(&_Dati_Drive::vel_emerg_time, "vel_emerg_time", 0, 50, 10000, Access::always, time_ramp, " [ms]"),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

ParamPage Frame_speed_emerg("Frame_speed_emerg", {314, 321}, speed_emerg_items);
