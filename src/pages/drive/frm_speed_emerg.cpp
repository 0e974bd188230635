#include "pages/drive/frm_speed_emerg.h"

#include "pages/texts/speed_emerg_texts.h"

namespace {

constexpr ImageBits emerg_mode = whole_word(&_Dati_Drive::vel_emerg_modo);

// The mode shows only its own value (none for the maximum torque limit). The
// mode changes only with the power stage off; its value at any time.
const PageItem speed_emerg_items[] = {
    group("GroupBox_emerg", speed_emerg_texts::title),
    combo(emerg_mode, "vel_emerg_modo", Access::stopped_only, speed_emerg_texts::mode,
          speed_emerg_texts::mode_items),
    sheets("PageControl_vel_emerg", emerg_mode),
    tab("TabSheet_max_torque", Caption(), {0}),
    end_tab(),
    tab("TabSheet_lim_torque", Caption(), {1}),
    field(&_Dati_Drive::vel_emerg_lim_torque, "vel_emerg_lim_torque", 0, 1, 300, Access::always,
          speed_emerg_texts::current_limit, " [%]"),
    end_tab(),
    tab("TabSheet_decel", Caption(), {2}),
    field(&_Dati_Drive::vel_emerg_decel, "vel_emerg_decel", 0, 1, 60000, Access::always,
          speed_emerg_texts::deceleration, " [rpm/s]"),
    end_tab(),
    tab("TabSheet_time", Caption(), {3}),
    field(&_Dati_Drive::vel_emerg_time, "vel_emerg_time", 0, 50, 10000, Access::always,
          speed_emerg_texts::ramp_time, " [ms]"),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

ParamPage Frame_speed_emerg("Frame_speed_emerg", {314, 321}, speed_emerg_items);
