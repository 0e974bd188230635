#include "pages/drive/frm_pid_vel.h"

#include "pages/texts/pid_vel_texts.h"

namespace {

using namespace pid_vel_texts;

// The speed gains can be changed while the drive runs.
const PageItem pid_vel_items[] = {
    group("GroupBox_PID_vel", group_title),
    //     image field                   name             dec min  max   access          label
    field(&_Dati_Drive::PID_speed_kp, "PID_speed_kp", 0, 1, 3000, Access::always, speed_kp),
    field(&_Dati_Drive::PID_speed_ki, "PID_speed_ki", 0, 0, 3000, Access::always, speed_ki),
    field(&_Dati_Drive::PID_speed_kd, "PID_speed_kd", 0, 0, 1000, Access::always, speed_kd),
    end_group(),
};

} // namespace

ParamPage Frame_pid_vel("Frame_pid_vel", {314, 321}, pid_vel_items);

void frm_pid_vel_refresh(uint8_t set)
{
    Frame_pid_vel.refresh(set);
}
