/*
 * Names the motor's rated data, its phase values and its resolver settings, each in Italian,
 * English, French and Turkish. All are single labels rather than an array, so they have no index
 * and their order here carries no meaning. Units are not part of the texts.
 */
#pragma once
// Texts of the motor data, shared by the motor page and the printed list.
#include "widgets/text4.h"

namespace motor_texts {
inline constexpr Text4 group_title = {"Dati Motore", "Motor Data", "Données Moteur", "Motor Verisi"};
inline constexpr Text4 id_motor = {"ID Motore", "Motor ID", "ID Moteur", "Motor ID"};
inline constexpr Text4 vel_nom = {"Velocità Nominale", "Nominal Speed", "Vitesse Nominale", "Nominal Hız"};
// Nominal, peak and stall current are three different labels; take care which one stands beside
// which value.
inline constexpr Text4 corr_nom = {"Corrente Nominale", "Nominal Current", "Courant Nominal", "Nominal Akım"};
inline constexpr Text4 corr_picco = {"Corrente Picco", "Peak Current", "Courant de Crête", "Peak Akım"};
inline constexpr Text4 corr_stallo = {"Corrente Stallo", "Stall Current", "Courant Blocage", "Stall Akım"};
inline constexpr Text4 volt_nom = {"Tensione Nominale", "Nominal Voltage", "Tension Nominale", "Nominal Voltaj"};
// Motor poles and resolver poles are separate quantities, hence two labels.
inline constexpr Text4 poli_motore = {"Poli Motore", "Motor Poles", "Pôles Moteur", "Motor Kutupları"};
inline constexpr Text4 poli_resolver = {"Poli Resolver", "Resolver Poles", "Pôles Résolveur", "Resolver Kutupları"};
inline constexpr Text4 resist_fase = {"Resistenza Fase", "Phase Resistor", "Résistance Phase", "Faz Dirençi"};
inline constexpr Text4 indutt_sincrona = {"Induttanza Sincrona", "Synchrony Inductance", "Inductance Synchrone",
                                          "Senkronizasyon Endüktans"};
inline constexpr Text4 i2t_time = {"Tempo I2t", "I2t Time", "Temps I2t", "I2t Zaman"};
inline constexpr Text4 offset = {"Offset Resolver", "Resolver Offset", "Offset Résolveur", "Resolver Ofset"};
} // namespace motor_texts
