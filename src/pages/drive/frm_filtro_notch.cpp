#include "pages/drive/frm_filtro_notch.h"

#include "pages/texts/notch_texts.h"

namespace {

const Text4 group_title = {"Filtro Notch", "Notch Filter", "Filtre Notch", "Notch Filtre"};
using namespace notch_texts;

// The R factor and the frequency can be changed while the drive runs; the switch only stopped.
const PageItem filtro_notch_items[] = {
    group("GroupBox_filtro_notch", group_title),
    slider(&_Dati_Drive::r_notch, "r_notch", 4, 8000, 9900, Access::always, r_notch),
    check({&_Dati_Drive::drive_option_bits, 3, 1}, "CheckBox_enable_filtro_notch", "Panel_dato_filtro_notch",
          Access::stopped_only, enable_notch),
    field(&_Dati_Drive::freq_notch, "freq_notch", 0, 2, 400, Access::always, freq_notch, " [Hz]"),
    end_group(),
};

} // namespace

FilterPage Frame_filtro_notch("Frame_filtro_notch", {313, 321}, filtro_notch_items);
