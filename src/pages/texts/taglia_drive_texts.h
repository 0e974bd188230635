/*
 * Holds the labels and choice lists as inline constexpr constants, so all sources that include
 * them share one copy. Each Text4 gives one wording in four languages, in the order Italian,
 * English, French, Turkish.
 */
#pragma once
// Texts of the drive size page, shared by the page and the printed list.
#include "widgets/text4.h"

namespace taglia_drive_texts {
inline constexpr Text4 i2t_time = {"Tempo I2t Drive", "I2t Time Drive", "Temps I2t Variateur", "I2t Sürücü Zamanı"};
inline constexpr Text4 i2t_frequency = {"Limite Frequenza I2t", "I2t Frequency Limit", "Limite Fréquence I2t",
                                        "I2t Frekans Limit"};
inline constexpr Text4 voltage_fault = {"Allarme mancanza tensione", "Alarm voltage fault",
                                        "Alarme manque de tension", "Voltaj alarm hatası"};
inline constexpr Text4 mains_items[] = {{"230 V", "230 V", "230 V", "230 V"}, {"460 V", "460 V", "460 V", "460 V"}};
// Enabled is item 0 and disabled item 1; reordering them changes what an index means.
inline constexpr Text4 fault_items[] = {
    {"Abilitato", "Enabled", "Activée", "Enable"},
    {"Disabilitato", "Disabled", "Désactivé", "Pasif"},
};
} // namespace taglia_drive_texts
