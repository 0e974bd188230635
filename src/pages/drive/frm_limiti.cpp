#include "pages/drive/frm_limiti.h"

#include "link/records/window_wake.h"
#include "pages/texts/limiti_texts.h"
#include "widgets/link_view_state.h"
#include "widgets/page_access.h"

namespace {

const Text4 limits_title = {"Limiti", "Limit", "Limites", "Limit"};
const Text4 speed_current_title = {"Velocità - Corrente", "Speed - Current", "Vitesse - Courant", "Hız - Akım"};
const Text4 current_limit = {"Limite Corrente", "Current Limit", "Limite Courant", "Akım Limit"};

using namespace limiti_texts;

// The limits can be changed while the drive runs; output 2's function only
// with the power stage off.
const PageItem limiti_items[] = {
    group("GroupBox_limiti", limits_title),
    group("GroupBox_velocita_corrente", speed_current_title),
    //     image field                 name           dec min max    access          label            unit
    field(&_Dati_Drive::limite_vel, "limite_vel", 0, 0, 9999, Access::always, speed_limit, " [rpm]"),
    field(&_Dati_Drive::limite_cor1, "limite_cor1", 0, 0, 300, Access::always, current_limit, " 1 [%]"),
    field(&_Dati_Drive::limite_cor2, "limite_cor2", 0, 0, 300, Access::always, current_limit, " 2 [%]"),
    end_group(),
    group("GroupBox_vel0", zero_speed_title),
    field(&_Dati_Drive::vel0_set_win, "vel0_set_win", 0, 1, 1500, Access::always, speed_threshold, " [rpm]"),
    field(&_Dati_Drive::vel0_dtime, "vel0_dtime", 0, 10, 10000, Access::always, time_label, " [ms]"),
    end_group(),
    combo(set_output_2, "set_output_2", Access::stopped_only, output_2, output_2_items),
    end_group(),
};

} // namespace

TFrame_limiti Frame_limiti;

TFrame_limiti::TFrame_limiti()
    : ParamPage("Frame_limiti", {313, 321}, limiti_items)
{
}

void TFrame_limiti::changed(PageFrame& frame, const PageItem& item)
{
    // The complement differs from every status word: the next tick redraws.
    if (frame.set() == live_set && item.kind == ItemKind::combo) {
        stato_shown.status = static_cast<uint16_t>(~stato_drive.load().status);
        window_changed();
    }
}
