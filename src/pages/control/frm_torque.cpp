/*
 * Lays out the torque reference as a combo with two sheets, analog for value 0 and internal for
 * value 1, both driven by the same bits rif_coppia. Torque values are held in tenths of a percent,
 * so the limit 2500 reads as 250.0 %.
 */
#include "pages/control/frm_torque.h"

#include "pages/control/control_pages.h"
#include "pages/texts/torque_texts.h"

namespace {

using namespace torque_texts;
const Text4 type = {"Tipo", "Type", "Type", "Tip"};
const Text4 full_scale = {"Fondo Scala Coppia", "Maximum Torque Value", "Fin Échelle Couple", "Maksimum Tork Değeri"};
const Text4 offset = {"Offset Coppia", "Torque Offset", "Offset Couple", "Tork Ofset"};

// The reference only with the power stage off; its values whenever connected.
const PageItem torque_items[] = {
    group("GroupBox_rif_torque", reference),
    combo(rif_coppia, "rif_coppia", Access::stopped_only, type, reference_items),
    sheets("PageControl_rif_coppia", rif_coppia),
    tab("TabSheet8", reference_items[0], {0}),
    field(&_Dati_Drive::coppia_analog_FS, "coppia_analog_FS", 1, 0, 2500, Access::always, full_scale, " [%]"),
    field(&_Dati_Drive::coppia_analog_Offset, "coppia_analog_Offset", 1, -1000, 1000, Access::always, offset,
          " [%]"),
    end_tab(),
    tab("TabSheet6", reference_items[1], {1}),
    field(&_Dati_Drive::coppia_interno, "coppia_interno", 1, -2500, 2500, Access::always, reference_items[1],
          " [%]"),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

// The last argument names the item that concerns the redraw function; it must equal the name given
// in the table.
RedrawingPage Frame_torque("Frame_torque", {314, 321}, torque_items, torque_redraw_control_set, {"rif_coppia"});
