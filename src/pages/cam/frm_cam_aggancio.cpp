/*
 * Describes the cam engagement page as a flat table of items and hands it to a ParamPage, with no
 * page logic of its own. The combo and the sheet control are bound to the same word,
 * modo_aggancio, so the choice in the list decides which sheet is in front. Group, sheet and tab
 * entries nest like brackets: a misplaced end entry would move the controls after it into another
 * container.
 */
#include "pages/cam/frm_cam_aggancio.h"

namespace {

const Text4 group_title = {"Aggancio Camma", "Cam Engagement", "Cam Engagement", "Cam Anlaşma"};
const Text4 modo_aggancio = {"Tipo Aggancio", "Engagement Type", "Engagement Type", "Anlaşma Tipi"};
const Text4 in_fase = {"Aggancio in fase", "Engagement in phase", "Engagement de le phase", "Engagement in phase"};
const Text4 fase_start = {"Fase start aggancio", "Start engage phase", "Start engage phase", "Start engage phase"};
const Text4 in_rampa = {"Aggancio in rampa", "Engagement in ramp", "Engagement de le rampe", "Engagement in rampa"};
const Text4 fase_start_agg = {"Fase start rampa", "Start ramp phase", "Start rampe phase", "Rampa faz başlat"};
const Text4 spazio_master = {"Spazio master", "Master space", "Master space", "Master yer"};
const Text4 spazio_slave = {"Spazio slave", "Slave space", "Slave space", "İkincil yer"};

// The position here ties the combo item to the sheet that uses it as caption and to the number in
// that sheet's braces: item 2 goes with the tab marked {2}, which holds the ramp fields. Reorder
// both together.
const Text4 modes[] = {{"Immediato", "Immediate", "Immediate", "Hemen"},
                       {"Fase Master", "Master Phase", "Master Phase", "Master Faz"},
                       {"In Rampa", "On Ramp", "On Ramp", "Rampa Açık"}};

// Bounds the two phases, which start at 0, and the two spaces, which start at 1000.
constexpr uint32_t phase_max = 4194303; // 2^22 - 1

// Every control of the page needs the power stage off. The sheets have no tabs.
const PageItem aggancio_items[] = {
    group("GroupBox_camma_aggancio", group_title),
    combo(whole_word(&_Dati_Drive::modo_aggancio), "modo_aggancio", Access::stopped_only, modo_aggancio, modes),
    sheets("PageControl_modo_agg", whole_word(&_Dati_Drive::modo_aggancio)),
    tab("TabSheet_agg_immediato", modes[0], {0}),
    end_tab(),
    tab("TabSheet_agg_in_fase", modes[1], {1}),
    group("GroupBox_aggancio_in_fase", in_fase),
    //     image field                     name               dec min   max        access                label
    field(&_Dati_Drive::fase_start, "fase_start", 0, 0, phase_max, Access::stopped_only, fase_start),
    end_group(),
    end_tab(),
    tab("TabSheet_agg_in_rampa", modes[2], {2}),
    group("GroupBox_aggancio_in_rampa", in_rampa),
    field(&_Dati_Drive::fase_start_agg, "fase_start_agg", 0, 0, phase_max, Access::stopped_only, fase_start_agg),
    field(&_Dati_Drive::spazio_agg_master, "spazio_agg_master", 0, 1000, phase_max, Access::stopped_only,
          spazio_master),
    field(&_Dati_Drive::spazio_agg_slave, "spazio_agg_slave", 0, 1000, phase_max, Access::stopped_only,
          spazio_slave),
    end_group(),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

// Defined below the table in the same file, so the table is initialised before the constructor
// receives it.
ParamPage Frame_cam_aggancio("Frame_cam_aggancio", {314, 321}, aggancio_items);
