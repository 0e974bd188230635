/*
 * Edits six voltage thresholds through one shared conversion. shift reads the mains type from the
 * image and gives a one-bit shift at 230 V; threshold_shown, threshold_stored and volts all use
 * it, so values and limits stay on the same scale.
 */
#include "pages/drive/frm_soglie_tensione.h"

#include "pages/texts/soglie_tensione_texts.h"

namespace {

// 1 at 230 V (mains bit 0 clear), 0 at 460 V.
int shift(const _Dati_Drive& image)
{
    return read_bits(image, type_tens_rete) == 0 ? 1 : 0;
}
int64_t threshold_shown(const _Dati_Drive& image, int64_t word)
{
    // At 230 V a stored 780 shows as 390. An odd 781 also shows 390, and storing that gives 780.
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
    // At 230 V volts<30, 960> gives 15 to 480, and volts<10, 255> gives 5 to 127 because the shift
    // rounds down.
    return {min >> shift(image), max >> shift(image)};
}

// The zero limits passed to field are only fillers; the range depends on the mains type and comes
// from range_from.
PageItem threshold(ImageField word, const char* name, RangeFn range, const Text4& label)
{
    return field(word, name, 0, 0, 0, Access::stopped_only, label, " [V]")
        .shown_in(threshold_shown, threshold_stored)
        .range_from(range);
}

const PageItem soglie_tensione_items[] = {
    group("GroupBox_soglie_tensioni", soglie_tensione_texts::thresholds_title),
    threshold(&_Dati_Drive::tens_max_frenatura, "tens_max_frenatura", volts<30, 960>,
              soglie_tensione_texts::max_braking),
    threshold(&_Dati_Drive::ist_tens_max_frenatura, "ist_tens_max_frenatura", volts<10, 255>,
              soglie_tensione_texts::braking_hysteresis),
    threshold(&_Dati_Drive::tens_max_over_voltage, "tens_max_over_voltage", volts<30, 960>,
              soglie_tensione_texts::max_over),
    threshold(&_Dati_Drive::ist_tens_max_over_voltage, "ist_tens_max_over_voltage", volts<10, 255>,
              soglie_tensione_texts::over_hysteresis),
    threshold(&_Dati_Drive::tens_min_under_voltage, "tens_min_under_voltage", volts<10, 560>,
              soglie_tensione_texts::max_under),
    threshold(&_Dati_Drive::ist_tens_min_under_voltage, "ist_tens_min_under_voltage", volts<10, 255>,
              soglie_tensione_texts::under_hysteresis),
    end_group(),
};

} // namespace

ParamPage Frame_soglie_tensione("Frame_soglie_tensione", {313, 321}, soglie_tensione_items);
