/*
 * Builds the page for the low-pass filter on Iq from one table: a switch kept in the drive's
 * option bits and a time constant that stays editable while the drive runs.
 */
#include "pages/drive/frm_fpb_iq.h"

#include "pages/texts/fpb_iq_texts.h"

namespace {

const Text4 group_title = {"Filtro Iq", "Iq Filter", "Filtre Iq", "Iq Filtre"};
using namespace fpb_iq_texts;

const PageItem fpb_iq_items[] = {
    group("GroupBox_FPB_iq", group_title),
    check({&_Dati_Drive::drive_option_bits, 9, 1}, "CheckBox_enable_FPB_iq", "Panel_FPB_iq_off", Access::stopped_only,
          enable_iq),
    field(&_Dati_Drive::time_FPB_iq, "time_FPB_iq", 2, 1, 3000, Access::always, low_pass, " [ms]"),
    end_group(),
};

} // namespace

FilterPage Frame_FPB_iq("Frame_FPB_iq", {313, 321}, fpb_iq_items);
