/*
 * Describes the auxiliary speed page as a table of items bound to words of the drive image. The
 * word rif_aux_vel drives both the list and the sheets, so choosing a source also decides which
 * values are on show. The page is given control_speed_redraw, which brings the block diagram and
 * the option boxes above it up to date.
 */
#include "pages/control/frm_aux_speed.h"

#include "pages/control/control_pages.h"
#include "pages/texts/aux_speed_texts.h"

namespace {

using namespace aux_speed_texts;
const Text4 type = {"Tipo", "Type", "Type", "Tip"};
// The order is fixed by the drive word: the index of a text is the value of rif_aux_vel, and the
// tabs below repeat it as {0}, {1} and {2}. Moving an entry means moving its tab as well.
const Text4 source_items[] = {{"Velocità Analogica", "Analog Speed", "Vitesse Analogique", "Analog Hız"},
                              {"Velocità  Interna", "Inside Speed", "Vitesse Intérieure", "Dahili Hız"},
                              {"Limite Coppia", "Torque Limit", "Limite de la Couple", "Tork Limit"}};
const Text4 full_scale = {"Fondo Scala Velocità", "Maximum Speed", "Fin d’Échelle Vitesse", "Maksimum Hız"};
const Text4 offset = {"Offset Velocità", "Speed Offset", "Offset Vitesse", "Hız Ofset"};
// This caption's switch stands after end_tabs(), so it belongs to no single sheet and stays on
// show for each source.
const Text4 enable = {"Abilita", "Enable", "Activer", "Enable"};

// The choice and the enable only with the power stage off; values whenever connected.
const PageItem aux_speed_items[] = {
    group("GroupBox_rif_speed", aux_speed),
    combo(whole_word(&_Dati_Drive::rif_aux_vel), "rif_aux_vel", Access::stopped_only, type, source_items),
    sheets("PageControl_rif_aux_vel", whole_word(&_Dati_Drive::rif_aux_vel)),
    tab("TabSheet_rif_aux_speed_analog", source_items[0], {0}),
    field(&_Dati_Drive::vel_aux_analog_FS, "vel_aux_analog_FS", 0, 1, 9999, Access::always, full_scale, " [rpm]"),
    field(&_Dati_Drive::vel_aux_analog_Offset, "vel_aux_analog_Offset", 1, -32000, 32000, Access::always, offset,
          " [rpm]"),
    end_tab(),
    tab("TabSheet3", source_items[1], {1}),
    field(&_Dati_Drive::vel_aux_interno, "vel_aux_interno", 0, -9999, 9999, Access::always, source_items[1],
          " [rpm]"),
    end_tab(),
    tab("TabSheet4", source_items[2], {2}),
    field(&_Dati_Drive::coppia_lim_FS, "coppia_lim_FS", 1, 0, 2500, Access::always, torque_fs, " [%]"),
    field(&_Dati_Drive::coppia_lim_Offset, "coppia_lim_Offset", 1, -1000, 1000, Access::always, torque_offset,
          " [%]"),
    end_tab(),
    end_tabs(),
    check(enable_aux_speed, "CheckBox_enable_aux_speed", "Panel_dato_enable_aux_on_off", Access::stopped_only,
          enable),
    end_group(),
};

} // namespace

// The two names must match those of the combo and the check in the table. The enable is also an
// option box on the Speed page, which is reloaded by the same redraw.
RedrawingPage Frame_aux_speed("Frame_aux_speed", {314, 321}, aux_speed_items, control_speed_redraw,
                              {"rif_aux_vel", "CheckBox_enable_aux_speed"});
