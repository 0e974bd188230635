/*
 * Provides the labels of the alarm settings and the option texts that go with them, in Italian,
 * English, French and Turkish order. Options kept as single constants must be put into a list by
 * the code that uses them, so their indexes are decided there; only i2t_items fixes its own order
 * here.
 */
#pragma once
// Texts of the alarm modes, shared by their page and the printed list. The
// page's option lists and the printed ones differ in a few options: the
// options both show are here one by one.
#include "widgets/text4.h"

namespace modo_allarmi_texts {
inline constexpr Text4 phase_fault = {"Fault fase", "Phase fault", "Défaut de phase", "Faz Hatası"};
inline constexpr Text4 voltage_fault = {"Mancanza tensione", "Voltage fault", "Manque de tension", "Voltaj Hatası"};
inline constexpr Text4 max_voltage = {"Modo allarme tensione massima", "Max voltage alarm mode",
                                      "Mode alarme tension maximale", "Mak. voltaj alarm modu"};
inline constexpr Text4 min_voltage = {"Modo allarme tensione minima", "Min voltage alarm mode",
                                      "Mode alarme tension minimale", "Alarm modu gerginliği en az"};
inline constexpr Text4 secure_disable = {"Modo allarme secure disable", "Secure disable alarm mode",
                                         "Mode alarme secure désactiver", "Güvenli alarm modu devre dışı"};
// A label, not an option: current_braking_item below is the option text, with the words in another
// order in each language.
inline constexpr Text4 braking_current = {"Corrente frenatura", "Current braking", "Courant freinage", "Akım freni"};
inline constexpr Text4 deceleration = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
inline constexpr Text4 i2t_drive = {"Imposta I2t Drive", "Set I2t drive", "Config. I2t variateur", "I2t sürücü ata"};
inline constexpr Text4 check_24v = {"Abilita verifica 24V", "Enable check 24V", "Activer contrôle 24V",
                                    "24V kontrol enable"};

inline constexpr Text4 stored_item = {"Memorizzato", "Stored", "Stocké", "Kayıtlı"};
// Close to auto_reset_item but not the same text: the capitals differ in Italian and English, the
// French there is shortened to "Réinitial.", and the Turkish ending differs. Swapping one for the
// other changes what is displayed.
inline constexpr Text4 automatic_reset_item = {"Ripristino Automatico", "Automatic Reset",
                                               "Réinitialisation Automatique", "Otomatik Sıfırla"};
inline constexpr Text4 auto_reset_item = {"Ripristino automatico", "Automatic reset", "Réinitial. automatique",
                                          "Otomatik Sıfırlama"};
// The longer form of stored_item, which says only "Stored" without naming the alarm.
inline constexpr Text4 stored_alarm_item = {"Allarme memorizzato", "Stored Alarm", "Stocké alarme",
                                            "Kayıtlı Alarmlar"};
inline constexpr Text4 current_braking_item = {"Frenatura corrente", "Braking current", "Freinage courant",
                                               "Akım Frenleme"};
// Index 0 limits to the nominal current, index 1 resets automatically in cycles.
inline constexpr Text4 i2t_items[] = {
    {"Limite - corrente nom.", "Limit - nom. current", "Limite courant nom.", "Limit - nom. akım"},
    {"Auto reset cicli", "Auto reset cyclic", "Auto-reset cycles", "otomatik devir sıfırlama"},
};
} // namespace modo_allarmi_texts
