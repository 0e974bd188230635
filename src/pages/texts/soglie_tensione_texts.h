/*
 * Labels three voltage thresholds, for braking, overvoltage and undervoltage, each paired with the
 * hysteresis that belongs to it. All texts run Italian, English, French, Turkish. The constants
 * are single labels, so a threshold and its hysteresis are tied by name and position here, not by
 * any structure.
 */
#pragma once
// The voltage thresholds' texts, shared by their page and the printed list.
#include "widgets/text4.h"

namespace soglie_tensione_texts {
inline constexpr Text4 thresholds_title = {"Soglie Tensioni", "Voltage Threshold", "Seuils Tensions", "Voltaj Eşiği"};
inline constexpr Text4 max_braking = {"Max Tensione Frenatura", "Max Braking Voltage", "Tension Max. Freinage",
                                      "Mak Frenleme Voltajı"};
inline constexpr Text4 braking_hysteresis = {"Isteresi Tensione Frenatura", "Braking Voltage Hysteresis",
                                             "Hystérésis Tension Freinage", "Frenleme Voltajı Gecikme"};
inline constexpr Text4 max_over = {"Max Sovra-Tensione", "Max OverVoltage", "Surtension Max.", "Mak Aşırı Voltaj"};
inline constexpr Text4 over_hysteresis = {"Isteresi Sovra-Tensione", "OverVoltage Hysteresis", "Hystérésis Surtension",
                                          "Alırı Voltaj Gecikmesi"};
// The wording says "max" for the undervoltage threshold too, in step with the other two.
inline constexpr Text4 max_under = {"Max Sotto-Tensione", "Max UnderVoltage", "Sous-tension Max.", "Mak Düşük Voltaj"};
inline constexpr Text4 under_hysteresis = {"Isteresi Sotto-Tensione", "UnderVoltage Hysteresis", "Hystérésis Sous-tension",
                                           "Düşük Voltaj Gecikmesi"};
} // namespace soglie_tensione_texts
