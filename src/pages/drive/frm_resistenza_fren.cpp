#include "pages/drive/frm_resistenza_fren.h"

namespace {

// The group box and the resistance share one text.
const Text4 braking_resistor = {"Resist. Frenatura", "Braking Resistor", "Résisatnce Freinage", "Frenleme Direnci"};
const Text4 nominal_power = {"Potenza Nominale", "Nominal Power", "Puissance Nominale", "Nominal Güç"};
const Text4 overload_time = {"Tempo Sovracarico", "Overload Time", "Temps Surcharge", "Aşırı yük Zamanı"};

const PageItem resistenza_fren_items[] = {
    group("GroupBox_resistenza_fren", braking_resistor),
    //     image field                            name                    dec min  max    access          label             unit
    field(&_Dati_Drive::resistenza_fren, "resistenza_fren", 0, 10, 10000, Access::always, braking_resistor, " [Ohm]"),
    field(&_Dati_Drive::power_nom_res_fren, "power_nom_res_fren", 0, 30, 10000, Access::always, nominal_power, " [W]"),
    field(&_Dati_Drive::time_overload_res_fren, "time_overload_res_fren", 0, 1, 255, Access::always, overload_time,
          " [s]"),
    end_group(),
};

} // namespace

ParamPage Frame_resistenza_fren("Frame_resistenza_fren", {314, 313}, resistenza_fren_items);
