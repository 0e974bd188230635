/*
 * Describes the braking resistor page as one group of three number fields bound to words of the
 * drive image, and hands the table to a plain ParamPage.
 */
#include "pages/drive/frm_resistenza_fren.h"

#include "pages/texts/resistenza_fren_texts.h"

namespace {

// All three values may be changed while the drive runs. Their ranges start at 10, 30 and 1, so
// zero lies outside each.
const PageItem resistenza_fren_items[] = {
    group("GroupBox_resistenza_fren", resistenza_fren_texts::braking_resistor),
    //     image field                            name                    dec min  max    access          label             unit
    field(&_Dati_Drive::resistenza_fren, "resistenza_fren", 0, 10, 10000, Access::always,
          resistenza_fren_texts::braking_resistor, " [Ohm]"),
    field(&_Dati_Drive::power_nom_res_fren, "power_nom_res_fren", 0, 30, 10000, Access::always,
          resistenza_fren_texts::nominal_power, " [W]"),
    field(&_Dati_Drive::time_overload_res_fren, "time_overload_res_fren", 0, 1, 255, Access::always,
          resistenza_fren_texts::overload_time, " [s]"),
    end_group(),
};

} // namespace

ParamPage Frame_resistenza_fren("Frame_resistenza_fren", {314, 313}, resistenza_fren_items);
