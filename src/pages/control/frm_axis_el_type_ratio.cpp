/*
 * Describes the page for the ratio of the electric axis: a choice between two sources and one
 * sheet of values for each. Source 0 shows a time and a ratio step, source 1 four sliders for the
 * preset ratios. The choice is bound to type_axis_ratio, which also drives the sheets, so list and
 * sheet cannot differ.
 */
#include "pages/control/frm_axis_el_type_ratio.h"

#include "pages/control/control_pages.h"
#include "pages/texts/axis_el_type_ratio_texts.h"

namespace {

using namespace axis_el_type_ratio_texts;
// The four captions go in order with the sliders axis_ratio_1 to axis_ratio_4, which share one
// range, -8000 to 8000.
const Text4 inside_1 = {"Rapporto Asse Interno 1 ", "Axis Inside Ratio 1 ", "Rapport Axe Intérieur 1 ",
                        "Axis Dahili Oran 1 "};
const Text4 inside_2 = {"Rapporto Asse Interno 2 ", "Axis Inside Ratio 2 ", "Rapport Axe Intérieur 2 ",
                        "Axis Dahili Oran 2 "};
const Text4 inside_3 = {"Rapporto Asse Interno 3 ", "Axis Inside Ratio 3 ", "Rapport Axe Intérieur 3 ",
                        "Axis Dahili Oran 3 "};
const Text4 inside_4 = {"Rapporto Asse Interno 4 ", "Axis Inside Ratio 4 ", "Rapport Axe Intérieur 4 ",
                        "Axis Dahili Oran 4 "};

// The source only with the power stage off; the ratios whenever connected.
const PageItem ratio_items[] = {
    group("GroupBox_axis_eletric", axis),
    combo(type_axis_ratio, "type_change_ratio", Access::stopped_only, axis_ratio, source_items),
    sheets("PageControl_type_change_ratio", type_axis_ratio),
    tab("TabSheet1", source_items[0], {0}),
    field(&_Dati_Drive::time_inc_ratio, "time_inc_ratio", 2, 1, 1000, Access::always, time_increase, " [s]"),
    field(&_Dati_Drive::delta_ratio, "delta_ratio", 3, 1, 1000, Access::always, change_ratio),
    end_tab(),
    tab("TabSheet_vel_interno", source_items[1], {1}),
    slider(&_Dati_Drive::axis_ratio_1, "axis_ratio_1", 3, -8000, 8000, Access::always, inside_1),
    slider(&_Dati_Drive::axis_ratio_2, "axis_ratio_2", 3, -8000, 8000, Access::always, inside_2),
    slider(&_Dati_Drive::axis_ratio_3, "axis_ratio_3", 3, -8000, 8000, Access::always, inside_3),
    slider(&_Dati_Drive::axis_ratio_4, "axis_ratio_4", 3, -8000, 8000, Access::always, inside_4),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

// The name must match that of the combo in the table. The Eletric Axis page has a list over the
// same source texts; control_axis_redraw reloads it with the diagram, or falls back on the
// control-type page when that page has no frame.
RedrawingPage Frame_axis_el_type_ratio("Frame_axis_el_type_ratio", {314, 321}, ratio_items, control_axis_redraw,
                                       {"type_change_ratio"});
