#pragma once
// The texts of the tuning window (Italian, English, French, Turkish). Its
// caption and close button share the scope window's texts; the gain captions
// are those of the regulator pages.
#include "widgets/text4.h"

namespace oscx_pid_text {
inline constexpr Text4 generator{"Generatore Segnali", "Waves Generator", "Générateur Signaux ", "Dalga Oluşturucusu"};
inline constexpr Text4 enable{"Abilita Generatore Segnali", "Enable Waves Generator", "Activer Générateur Signaux",
                              "Dalga Oluşturucusu Enable"};
inline constexpr Text4 power{"Power", "Power", "Puissance", "Güç"};
inline constexpr Text4 reference{"Rif.", "Rif.", "Rif.", "Rif."};
inline constexpr Text4 signal{"Segnale", "Signal", "Signal", "Sinyal"};
// The amplitude rows and the gain tabs.
inline constexpr Text4 speed{"Velocità", "Speed", "Vitesse", "Hız"};
inline constexpr Text4 current{"Corrente", "Current", "Courant", "Akım"};
inline constexpr Text4 position{"Posizione", "Position", "Position", "Pozisyon"};
inline constexpr Text4 period{"Periodo", "Period", "Période", "Periyot"};

// Wave types 0..2 drive the speed, 3..5 the current.
inline constexpr Text4 wave_types[6] = {
    {"Velocità Onda Quadra", "Square Speed Wave", "Vitesse Signal Carré", "Köşeli Dalga Hızı"},
    {"Velocità Onda Trinagolare", "Triangular Speed Wave", "Vitesse Signal Triangulaire", "Üç Köşeli Dalga Hızı"},
    {"Velocità Onda Sinusoidale", "Sinusoidal Speed Wave", "Vitesse Signal Sinusoïdal", "Sinüzoidal Dalga Hızı"},
    {"Corrente Onda Quadra", "Square Current Wave", "Courant Signal Carré", "Köşeli Akım Dalga"},
    {"Corrente Onda Trinagolare", "Triangular Current Wave", "Courant Signal Triangulaire", "Üç Köşeli Akım Dalga"},
    {"Corrente Onda Sinusoidale", "Sinusoidal Current Wave", "Courant Signal Sinusoïdal", "Sinüzoidal Akım Dalga"},
};

// Where the drive takes an input from.
inline constexpr Text4 input_modes[4] = {
    {"Serie", "Series", "Série", "Series"},
    {"Parallelo", "Parallel", "Parallèle", "Paralel"},
    {"Esterno", "External", "Extérieur", "Harici"},
    {"Modbus", "Modbus", "Modbus", "Modbus"},
};
// The generator was on when the link was lost: unticked, and nothing of it
// goes to the drive when it answers again.
inline constexpr Text4 generator_lost{
    "Generatore Segnali spento: il collegamento si è interrotto. Riabilitarlo quando il drive risponde di nuovo.",
    "Waves Generator switched off: the link was lost. Enable it again once the drive answers.",
    "Générateur Signaux désactivé : la liaison a été perdue. Le réactiver quand le drive répond de nouveau.",
    "Dalga Oluşturucusu kapatıldı: bağlantı koptu. Sürücü yeniden yanıt verdiğinde tekrar etkinleştirin."};
} // namespace oscx_pid_text
