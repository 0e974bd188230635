/*
 * Names the sensor choice and the two encoder pulse counts, with Italian, English, French and
 * Turkish forms in that order. sensor_items is the option list that sensor_type labels.
 */
#pragma once
// Texts of the position sensor, shared by its page and the printed list.
#include "widgets/text4.h"

namespace pos_sensor_texts {
inline constexpr Text4 title = {"Sensore Posizione", "Position Sensor", "Position Capteur", "Pozisyon Tipi"};
inline constexpr Text4 sensor_type = {"Tipo Sensore", "Sensor Type", "Type Capteur", "Sensor Tipi"};
inline constexpr Text4 sensor_items[] = {
    {"Resolver", "Resolver", "Résolveur", "Resolver"},
    {"Encoder Esterno", "External Encoder", "Encodeur Extérieur", "Harici Encoder"},
};
// The reference encoder's pulses; measured_pulses is its counterpart for the measuring encoder.
inline constexpr Text4 reference_pulses = {"Impulsi Encoder Rif.", "Ref. Impulse Encoder", "Impulsions Encodeur Réf.",
                                           "Akım Pulse Kay. Encoder"};
inline constexpr Text4 measured_pulses = {"Impulsi Encoder Mis.", "Meas. Impulse Encoder", "Impulsions Encodeur Mes.",
                                          "Pulse Ölçüm Encoder"};
} // namespace pos_sensor_texts
