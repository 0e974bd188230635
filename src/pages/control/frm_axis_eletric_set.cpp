/*
 * Describes the electric-axis settings as a static table of groups, combos, tabs and number
 * fields, each tied to a member of the drive image, and hands that table with a name and a size to
 * a ParamPage. Opening and closing items give the nesting, so their order is the layout. The one
 * piece of logic is a pair of converters that lets a single combo edit two bits that lie apart in
 * the option word.
 */
#include "pages/control/frm_axis_eletric_set.h"

#include "pages/texts/axis_el_type_ratio_texts.h"
#include "pages/texts/axis_eletric_set_texts.h"

namespace {

using axis_el_type_ratio_texts::axis;
using namespace axis_eletric_set_texts;
const Text4 encoder = {"Encoder", "Encoder", "Encodeur", "Encoder"};
const Text4 pulses = {"Impulsi", "Impulses", "Impulsions", "Akım Pulsesi"};
const Text4 freq_mode = {"Frequenza Modo", "Frequency Mode", "Fréquence Mode", "Frekans Modu"};
const Text4 in_time = {"Sfasamento a tempo", "Phase shift time", "Temps déphasé", "Dephase zamani"};
const Text4 in_space = {"Sfasamento a spazio", "Phase shift in space", "Déphasage dans l'espace",
                        "Uzayda faz kaymasi"};
const Text4 send_hint = {"Invia sfasamento", "Send phase shift", "Envoyer déphasage", "Gönder Faz Degişimi"};
const Text4 ramp = {"Rampa", "Ramp", "Rampe", "Rampa"};
const Text4 speed = {"Velocità", "Speed", "Vitesse", "Hız"};

// The master frequency mode is bit 6 + 2 x bit 14; both bits set is no item.
int freq_item(uint16_t word)
{
    // A zeroed scratch image lends the word to the bit accessor, so the real drive image plays no
    // part in the conversion.
    _Dati_Drive image{};
    image.pos_option_bits = word;
    const int item = static_cast<int>(freq_modo_master(image));
    // A word of 0x4000 has only bit 14 set and gives item 2; 0x4040 has both bits and gives 3,
    // which becomes -1.
    return item < 3 ? item : -1;
}
uint16_t freq_word(uint16_t word, int item)
{
    _Dati_Drive image{};
    // The whole word goes in before the setter runs, so the option bits it leaves alone come back
    // as they were.
    image.pos_option_bits = word;
    set_freq_modo_master(image, static_cast<unsigned>(item));
    return image.pos_option_bits;
}

// Only the phase shift, its button and the position window while the power
// stage is on; the phase shift reaches the drive by its button alone.
const PageItem axis_set_items[] = {
    group("GroupBox_axis_eletric", axis),
    group("GroupBox_encoder", encoder),
    field(&_Dati_Drive::imp_giro_master, "imp_giro_master", 0, 200, 16384, Access::stopped_only, pulses),
    combo(whole_word(&_Dati_Drive::pos_option_bits), "freq_modo_master", Access::stopped_only, freq_mode, freq_items)
        .convert(freq_item, freq_word),
    end_group(),
    combo(type_axis_el_input_2, "type_axis_el_input_2", Access::stopped_only, input_2, input_2_items),
    end_group(),
    group("GroupBox_Sfasamento", phase_shift),
    tabs("PageControl_sfasamento"),
    tab("TabSheet_sfasamento_tempo", in_time),
    field(&_Dati_Drive::time_max_sfasa, "time_max_sfasa", 2, 1, 1000, Access::stopped_only, time_label, " [s]"),
    end_tab(),
    tab("TabSheet_sfasamento_spazio", in_space),
    field(&_Dati_Drive::grbx_imp_sfasa, "grbx_imp_sfasa", 0, -1048575, 1048575, Access::always, phase_shift)
        .send_by("BitBtn_invia_sfasamento", send_hint),
    end_tab(),
    end_tabs(),
    field(&_Dati_Drive::rampa_vel_sfasa, "rampa_vel_sfasa", 0, 1, 60000, Access::stopped_only, ramp, " [rpm/s]"),
    field(&_Dati_Drive::vel_sfasa, "vel_sfasa", 0, 0, 200, Access::stopped_only, speed, " [%]"),
    end_group(),
    field(&_Dati_Drive::grbx_pos_reach, "grbx_pos_reach", 0, 1, 65535, Access::always, reached),
};

} // namespace

ParamPage Frame_axis_eletric_set("Frame_axis_eletric_set", {339, 353}, axis_set_items);
