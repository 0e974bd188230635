#include "pages/drive/frm_modo_allarmi.h"

namespace {

const Text4 phase_fault = {"Fault fase", "Phase fault", "Défaut de phase", "Faz Hatası"};
const Text4 voltage_tab = {"Al. tensione", "Al. voltage", "Al. tension", "Al. voltaj"};
const Text4 supply_tab = {"I2t - 24V", "I2t - 24V", "I2t - 24V", "I2t - 24V"};
const Text4 voltage_fault = {"Mancanza tensione", "Voltage fault", "Manque de tension", "Voltaj Hatası"};
const Text4 max_voltage = {"Modo allarme tensione massima", "Max voltage alarm mode", "Mode alarme tension maximale",
                           "Mak. voltaj alarm modu"};
const Text4 min_voltage = {"Modo allarme tensione minima", "Min voltage alarm mode", "Mode alarme tension minimale",
                           "Alarm modu gerginliği en az"};
const Text4 secure_disable = {"Modo allarme secure disable", "Secure disable alarm mode",
                              "Mode alarme secure désactiver", "Güvenli alarm modu devre dışı"};
const Text4 speed_threshold = {"Soglia velocità", "Speed threshold", "Seuil vitesse", "Hız Eşiği"};
const Text4 braking_current = {"Corrente frenatura", "Current braking", "Courant freinage", "Akım freni"};
const Text4 deceleration = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
const Text4 i2t_drive = {"Imposta I2t Drive", "Set I2t drive", "Config. I2t variateur", "I2t sürücü ata"};
const Text4 check_24v = {"Abilita verifica 24V", "Enable check 24V", "Activer contrôle 24V", "24V kontrol enable"};

const Text4 voltage_items[] = {
    {"Memorizzato", "Stored", "Stocké", "Kaydedilmiş"},
    {"Ripristino Automatico", "Automatic Reset", "Réinitialisation Automatique", "Otomatik Sıfırla"},
};
const Text4 secure_items[] = {
    {"Memorizzato", "Stored", "Stocké", "Kayıtlı"},
    {"Ripristino automatico", "Automatic reset", "Réinitialisation automatique", "Otomatik Sıfırlama"},
};
const Text4 phase_items[] = {
    {"Disabilitato", "Disabled", "Désactivé", "Devre Dışı"},
    {"Warning", "Warning", "Warning", "Uyarı"},
    {"Allarme", "Alarm", "Alarme", "Alarm"},
    {"Frenatura corrente", "Braking current", "Freinage courant", "Frenleme akımı"},
};
const Text4 voltage_loss_items[] = {
    {"Ripristino automatico", "Automatic reset", "Réinitial. automatique", "Otomatik Sıfırlama"},
    {"Allarme memorizzato", "Stored Alarm", "Stocké alarme", "Kayıtlı Alarmlar"},
    {"Rampa Velocità", "Speed Ramp", "Vitesse de rampe", "Hız Rampası"},
    {"Frenatura corrente", "Braking current", "Freinage courant", "Akım Frenleme"},
};
const Text4 i2t_items[] = {
    {"Limite - corrente nom.", "Limit - nom. current", "Limite courant nom.", "Limit - nom. akım"},
    {"Auto reset cicli", "Auto reset cyclic", "Auto-reset cycles", "otomatik devir sıfırlama"},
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

ParamPage Frame_modo_allarmi("Frame_modo_allarmi", {440, 420}, modo_allarmi_items);
