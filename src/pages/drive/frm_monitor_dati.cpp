#include "pages/drive/frm_monitor_dati.h"

#include "pages/texts/monitor_dati_texts.h"

namespace {

// What the display shows can be chosen while the drive runs.
const PageItem monitor_dati_items[] = {
    group("GroupBox_monitor_dati", monitor_dati_texts::title),
    radio(whole_word(&_Dati_Drive::monitor_dati), "monitor_dati", Access::always, Caption(),
          monitor_dati_texts::items)
        .columns(2),
    end_group(),
};

} // namespace

ParamPage Frame_monitor_dati("Frame_monitor_dati", {349, 313}, monitor_dati_items);
