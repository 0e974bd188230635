#include "pages/drive/frm_soglie_tensione.h"

namespace {

const Text4 thresholds_title = {"Soglie Tensioni", "Voltage Threshold", "Seuils Tensions", "Voltaj Eşiği"};
const Text4 max_braking = {"Max Tensione Frenatura", "Max Braking Voltage", "Tension Max. Freinage",
                           "Mak Frenleme Voltajı"};
const Text4 braking_hysteresis = {"Isteresi Tensione Frenatura", "Braking Voltage Hysteresis",
                                  "Hystérésis Tension Freinage", "Frenleme Voltajı Gecikme"};
const Text4 max_over = {"Max Sovra-Tensione", "Max OverVoltage", "Surtension Max.", "Mak Aşırı Voltaj"};
const Text4 over_hysteresis = {"Isteresi Sovra-Tensione", "OverVoltage Hysteresis", "Hystérésis Surtension",
                               "Alırı Voltaj Gecikmesi"};
const Text4 max_under = {"Max Sotto-Tensione", "Max UnderVoltage", "Sous-tension Max.", "Mak Düşük Voltaj"};
const Text4 under_hysteresis = {"Isteresi Sotto-Tensione", "UnderVoltage Hysteresis", "Hystérésis Sous-tension",
                                "Düşük Voltaj Gecikmesi"};

// 1 at 230 V (mains bit 0 clear), 0 at 460 V.
int shift(const _Dati_Drive& image)
{
    return read_bits(image, type_tens_rete) == 0 ? 1 : 0;
}
int64_t threshold_shown(const _Dati_Drive& image, int64_t word)
{
    return word >> shift(image);
}
int64_t threshold_stored(const _Dati_Drive& image, int64_t shown)
{
    return shown << shift(image);
}
// The ranges of a 460 V drive, halved at 230 V.
template <int min, int max>
RawRange volts(const _Dati_Drive& image)
{
    return {min >> shift(image), max >> shift(image)};
}

PageItem threshold(ImageField word, const char* name, RangeFn range, const Text4& label)
{
    return field(word, name, 0, 0, 0, Access::stopped_only, label, " [V]")
        .shown_in(threshold_shown, threshold_stored)
        .range_from(range);
}

const PageItem soglie_tensione_items[] = {
    group("GroupBox_soglie_tensioni", thresholds_title),
    threshold(&_Dati_Drive::tens_max_frenatura, "tens_max_frenatura", volts<30, 960>, max_braking),
    threshold(&_Dati_Drive::ist_tens_max_frenatura, "ist_tens_max_frenatura", volts<10, 255>, braking_hysteresis),
    threshold(&_Dati_Drive::tens_max_over_voltage, "tens_max_over_voltage", volts<30, 960>, max_over),
    threshold(&_Dati_Drive::ist_tens_max_over_voltage, "ist_tens_max_over_voltage", volts<10, 255>, over_hysteresis),
    threshold(&_Dati_Drive::tens_min_under_voltage, "tens_min_under_voltage", volts<10, 560>, max_under),
    threshold(&_Dati_Drive::ist_tens_min_under_voltage, "ist_tens_min_under_voltage", volts<10, 255>,
              under_hysteresis),
    end_group(),
};

} // namespace

ParamPage Frame_soglie_tensione("Frame_soglie_tensione", {313, 321}, soglie_tensione_items);
