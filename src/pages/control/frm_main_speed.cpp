/*
 * Lays out the main speed reference as a table in which one combo picks the source and a set of
 * sheets shows the values of that source. Combo and sheets both read the whole word rif_main_vel,
 * so its values 0 to 4 select the analog, internal, jog, motor potentiometer and frequency sheets.
 * The page object is of the redrawing kind: it also gets a redraw function and the name of the one
 * field that concerns the diagram. An item renamed in the table must be renamed in that list too.
 */
#include "pages/control/frm_main_speed.h"

#include "pages/control/control_pages.h"
#include "pages/texts/main_speed_texts.h"

namespace {

using namespace main_speed_texts;
// These labels lie inside the unnamed namespace itself, so they win over any label of the same
// name that the using directive brings in from the shared texts.
const Text4 type = {"Tipo", "Type", "Type", "Tip"};
const Text4 full_scale = {"Fondo Scala Velocità", "Maximum Speed", "Fin d’Échelle Vitesse", "Maksimum Hız"};
const Text4 offset = {"Offset Velocità", "Speed Offset", "Offset Vitesse", "Hız Ofset"};
const Text4 filter = {"Filtro PB", "LP Filter", "Filtre PB", "LP Filtre"};
const Text4 jog_speed = {"Velocità Jog", "Jog Speed", "Vitesse Jog", "Jog Hızı"};
const Text4 pulses = {"Impulsi Giro", "Pulses Revolution", "Impulsions Tour", "Pulse Devir"};
const Text4 freq_mode = {"Frequenza Modo", "Frequency Mode", "Fréquence Mode", "Frekans Modu"};

// The source and the option bits only with the power stage off; values whenever connected.
const PageItem main_speed_items[] = {
    group("GroupBox_rif_speed", main_speed),
    combo(whole_word(&_Dati_Drive::rif_main_vel), "rif_main_vel", Access::stopped_only, type, source_items),
    check(set_reverse_speed, "CheckBox_set_reverse_speed", "Panel_set_reverse_speed_on_off", Access::stopped_only,
          reverse),
    sheets("PageControl_rif_main_vel", whole_word(&_Dati_Drive::rif_main_vel)),
    tab("TabSheet_vel_analog", source_items[0], {0}),
    field(&_Dati_Drive::vel_main_analog_FS, "vel_main_analog_FS", 0, 1, 9999, Access::always, full_scale, " [rpm]"),
    field(&_Dati_Drive::vel_main_analog_Offset, "vel_main_analog_Offset", 1, -32000, 32000, Access::always, offset,
          " [rpm]"),
    field(&_Dati_Drive::filtro_PB, "filtro_PB", 3, 0, 1000, Access::always, filter, " [s]"),
    end_tab(),
    tab("TabSheet_vel_interno", source_items[1], {1}),
    field(&_Dati_Drive::vel_main_interno_1, "vel_main_interno_1", 0, -9999, 9999, Access::always, inside_1, " [rpm]"),
    field(&_Dati_Drive::vel_main_interno_2, "vel_main_interno_2", 0, -9999, 9999, Access::always, inside_2, " [rpm]"),
    field(&_Dati_Drive::vel_main_interno_3, "vel_main_interno_3", 0, -9999, 9999, Access::always, inside_3, " [rpm]"),
    field(&_Dati_Drive::vel_main_interno_4, "vel_main_interno_4", 0, -9999, 9999, Access::always, inside_4, " [rpm]"),
    end_tab(),
    tab("TabSheet_jog", source_items[2], {2}),
    field(&_Dati_Drive::vel_main_jog, "vel_main_jog", 0, 0, 9999, Access::always, jog_speed, " [rpm]"),
    radio(modo_jog, "modo_jog", Access::stopped_only, jog_mode, jog_items),
    end_tab(),
    tab("TabSheet_motopotenz", source_items[3], {3}),
    field(&_Dati_Drive::vel_max_mot, "vel_max_mot", 0, 0, 9999, Access::always, motopot, " [rpm]"),
    end_tab(),
    tab("TabSheet_frequenza", source_items[4], {4}),
    field(&_Dati_Drive::freq_main_imp_giro, "freq_main_imp_giro", 0, 200, 16384, Access::always, pulses),
    radio(freq_modo, "freq_modo", Access::stopped_only, freq_mode, freq_items),
    end_tab(),
    end_tabs(),
    end_group(),
};

} // namespace

// Only the source is in the diagram; the option bits of this page are not.
RedrawingPage Frame_main_speed("Frame_main_speed", {314, 321}, main_speed_items, control_speed_redraw,
                               {"rif_main_vel"});
