/*
 * Lays out, in three tabs, how the drive reacts to phase loss, voltage faults, I2t, a missing 24 V
 * supply and secure disable. The table is the whole page: no subclass adds behaviour, so access
 * rules, limits and texts are changed here. A list is tied to its stored bits only by the order of
 * its texts.
 */
#include "pages/drive/frm_modo_allarmi.h"

#include "pages/texts/modo_allarmi_texts.h"

namespace {

using namespace modo_allarmi_texts;
const Text4 voltage_tab = {"Al. tensione", "Al. voltage", "Al. tension", "Al. voltaj"};
const Text4 supply_tab = {"I2t - 24V", "I2t - 24V", "I2t - 24V", "I2t - 24V"};
const Text4 speed_threshold = {"Soglia velocità", "Speed threshold", "Seuil vitesse", "Hız Eşiği"};

// Shared by the maximum and the minimum voltage choice, so an edit here changes both.
const Text4 voltage_items[] = {
    {"Memorizzato", "Stored", "Stocké", "Kaydedilmiş"},
    automatic_reset_item,
};
// The stored reaction comes first here, whereas voltage_loss_items begins with the automatic
// reset; the lists are not interchangeable.
const Text4 secure_items[] = {
    stored_item,
    {"Ripristino automatico", "Automatic reset", "Réinitialisation automatique", "Otomatik Sıfırlama"},
};
// Inserting a reaction in the middle would shift those after it and give existing settings another
// meaning.
const Text4 phase_items[] = {
    {"Disabilitato", "Disabled", "Désactivé", "Devre Dışı"},
    {"Warning", "Warning", "Warning", "Uyarı"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
    {"Frenatura corrente", "Braking current", "Freinage courant", "Frenleme akımı"},
};
// The order differs from phase_items although both lists offer current braking as their fourth
// entry.
const Text4 voltage_loss_items[] = {
    auto_reset_item,
    stored_alarm_item,
    {"Rampa Velocità", "Speed Ramp", "Vitesse de rampe", "Hız Rampası"},
    current_braking_item,
};

// The reactions take effect with the power stage off; the thresholds may be
// tuned while it is on. A shown tab reloads its rows.
const PageItem modo_allarmi_items[] = {
    tabs("PageControl_modo_alarm"),
    tab("TabSheet_phase_fault", phase_fault),
    combo(modo_mancanza_tensione, "modo_mancanza_tensione", Access::stopped_only, voltage_fault, voltage_loss_items),
    combo(modo_mancanza_fase, "modo_mancanza_fase", Access::stopped_only, phase_fault, phase_items),
    field(&_Dati_Drive::phase_fualt_soglia_speed, "phase_fualt_soglia_speed", 0, 0, 1000, Access::always,
          speed_threshold, " [rpm]"),
    field(&_Dati_Drive::phase_fualt_corr_brake, "phase_fualt_corr_brake", 0, 0, 250, Access::always, braking_current,
          " [%]"),
    field(&_Dati_Drive::vel_emerg_decel, "vel_emerg_decel", 0, 1, 60000, Access::always, deceleration, " [rpm/s]"),
    radio(modo_al_secure_disable, "modo_al_secure_disable", Access::stopped_only, secure_disable, secure_items),
    end_tab(),
    tab("TabSheet_max_min_voltage", voltage_tab),
    radio(modo_al_max_tens, "modo_al_max_tens", Access::stopped_only, max_voltage, voltage_items),
    radio(modo_al_min_tens, "modo_al_min_tens", Access::stopped_only, min_voltage, voltage_items),
    end_tab(),
    tab("TabSheet1", supply_tab),
    combo(modo_al_i2t_drive, "modo_al_i2t_drive", Access::stopped_only, i2t_drive, i2t_items),
    check(modo_al_mancanza_24V, "CheckBox_modo_al_mancanza_24V", "Panel_modo_al_mancanza_24V_on_off",
          Access::stopped_only, check_24v),
    end_tab(),
    end_tabs(),
};

} // namespace

// Stands below the table so that the rows are initialised before the constructor receives them.
ParamPage Frame_modo_allarmi("Frame_modo_allarmi", {440, 420}, modo_allarmi_items);
