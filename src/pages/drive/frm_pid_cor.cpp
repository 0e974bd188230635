/*
 * Lists the three current-loop gains as number fields of one group, each bound to a word of the
 * motor record inside the drive image. Other code calls frm_pid_cor_refresh to reload the frame of
 * a set.
 */
#include "pages/drive/frm_pid_cor.h"

#include "pages/texts/pid_cor_texts.h"

namespace {

const Text4 group_title = {"PID Corrente", "Current PID", "Courant PID", "Akım PID"};
using namespace pid_cor_texts;

// The ranges start at 1, so zero lies outside the limits of all three gains.
const PageItem pid_cor_items[] = {
    group("GroupBox_BR_PID_corrente", group_title),
    //     image field                                         name            dec min  max   access          label
    field({&_Dati_Drive::motor, &_Dati_Motor::PID_corr_kp}, "PID_corr_kp", 0, 1, 2000, Access::always, current_kp),
    field({&_Dati_Drive::motor, &_Dati_Motor::PID_corr_ki}, "PID_corr_ki", 0, 1, 2000, Access::always, current_ki),
    field({&_Dati_Drive::motor, &_Dati_Motor::PID_corr_kd}, "PID_corr_kd", 0, 1, 1000, Access::always, current_kd),
    end_group(),
};

} // namespace

ParamPage Frame_pid_cor("Frame_pid_cor", {314, 321}, pid_cor_items);

void frm_pid_cor_refresh(uint8_t set)
{
    Frame_pid_cor.refresh(set);
}
