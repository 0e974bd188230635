#include "pages/drive/frm_motor_brake.h"

#include "app/monitor_panels.h"
#include "pages/texts/motor_brake_texts.h"
#include "widgets/page_access.h"

namespace {

using namespace motor_brake_texts;
const Text4 enable_brake = {"Abilitazione freno  motore", "Enable motor brake ", "Frein moteur activer",
                            "Motor freni enable"};

// The timing can be changed while the drive runs; the brake control only with
// the power stage off.
const PageItem motor_brake_items[] = {
    group("GroupBox_motor_brake", brake_title),
    //     image field                  name             dec min max    access          label         unit
    field(&_Dati_Drive::time_brake_on, "time_brake_on", 0, 10, 2000, Access::always, time_on, " [ms]"),
    field(&_Dati_Drive::time_brake_off, "time_brake_off", 0, 10, 2000, Access::always, time_off, " [ms]"),
    field(&_Dati_Drive::brake_decel, "brake_decel", 0, 1, 60000, Access::always, deceleration, " [rpm/s]"),
    field(&_Dati_Drive::vel_brake_on, "vel_brake_on", 0, 1, 500, Access::always, speed_on, " [rpm/s]"),
    check(enable_motor_brake, "CheckBox_enable_motor_brake", "Panel_enable_motor_brake_on_off", Access::stopped_only,
          enable_brake),
    end_group(),
};

} // namespace

TFrame_motor_brake Frame_motor_brake;

TFrame_motor_brake::TFrame_motor_brake()
    : ParamPage("Frame_motor_brake", {314, 321}, motor_brake_items)
{
}

void TFrame_motor_brake::changed(PageFrame& frame, const PageItem& item)
{
    if (frame.set() == live_set && item.kind == ItemKind::check)
        refresh_outputs_state(false);
}
