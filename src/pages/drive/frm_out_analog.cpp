#include "pages/drive/frm_out_analog.h"

namespace {

const Text4 out_1_title = {"Uscita Analogica 1", "Analog Out 1", "Sortie Analogique 1", "Analog Çıkış 1"};
const Text4 out_2_title = {"Uscita Analogica 2", "Analog Out 2", "Sortie Analogique 2", "Analog Çıkış 2"};
const Text4 signal_items[] = {
    {"Riferimento di Velocità", "Speed Reference", "Référence Vitesse", "Hız Kaynagı"},
    {"Riferimento di Corrente", "Current Reference", "Référence Courant", "Akım Reference"},
    {"Velocità Misurata", "Measured Speed", "Vitesse Mesurée", "Ölçülü Hız"},
    {"Corrente Misurata", "Measured Current", "Courant Mesuré", "Ölçülü Akım"},
};

// The outputs' signals change only with the power stage off.
const PageItem out_analog_items[] = {
    group("GroupBox_out_analog1", out_1_title),
    radio(out_analog_1, "out_analog_1", Access::stopped_only, Caption(), signal_items),
    end_group(),
    group("GroupBox_out_analog2", out_2_title),
    radio(out_analog_2, "out_analog_2", Access::stopped_only, Caption(), signal_items),
    end_group(),
};

} // namespace

ParamPage Frame_out_analog("Frame_out_analog", {313, 313}, out_analog_items);
