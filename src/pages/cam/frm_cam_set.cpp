/*
 * Builds the cam jog page, two numeric fields in one group, from a table alone.
 */
#include "pages/cam/frm_cam_set.h"

namespace {

const Text4 group_title = {"Camma Jog", "Cam Jog", "Cam Jog", "Cam Jog"};
const Text4 jog_speed = {"Velocità Jog", "Jog Speed", "Vitesse Jog", "Jog Hız"};
const Text4 jog_acc = {"Accel./Decel.", "Accel./Decel.", "Accel./Decel.", "Hızlan./Yavaslat."};

// The speed may be 0, but the acceleration starts at 1. Both stay editable under Access::always,
// unlike fields that need the power stage off.
const PageItem cam_set_items[] = {
    group("GroupBox_camma_jog", group_title),
    //     image field                  name        dec min  max    access          label     unit
    field(&_Dati_Drive::cam_jog_speed, "jog_speed", 0, 0, 9999, Access::always, jog_speed, " [rpm]"),
    field(&_Dati_Drive::cam_jog_acc, "jog_acc", 0, 1, 60000, Access::always, jog_acc, " [rpm/s]"),
    end_group(),
};

} // namespace

ParamPage Frame_cam_set("Frame_cam_set", {314, 321}, cam_set_items);
