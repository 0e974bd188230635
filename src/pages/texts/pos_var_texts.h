/*
 * Gathers the positioner's labels and option lists as compile-time constants, each text in
 * Italian, English, French and Turkish order. Most labels with alternatives are followed by an
 * array named after them, whose element order sets the option indexes. One array takes an entry
 * from a constant defined above it, so the order of definitions matters there.
 */
#pragma once
// Texts of the positioner variables, shared by their page and the printed
// list. The page's profile list and the printed one differ in their first
// option: the others are here one by one.
#include "widgets/text4.h"

namespace pos_var_texts {
inline constexpr Text4 position_parameters = {"Parametri Posizione", "Position Parameters", "Paramètres Position",
                                              "Pozisyon Parametleri"};
inline constexpr Text4 profile = {"Profilo Posizione", "Position Profile", "Profil Position", "Pozisyon Profili"};
// This and profile_continuous_item are single constants because the lists that use them start with
// different options. Their indexes therefore come from the list they are placed in, not from here.
inline constexpr Text4 profile_trapezoid_item = {"Profilo Trapezio", "Profile Trapezoid", "Profil Trapèze",
                                                 "Profil Trapezoid"};
inline constexpr Text4 profile_continuous_item = {"Profilo Trap.-Continuo", "Profile Trap.-Continuos",
                                                  "Profil Trap.-Continu", "Profile Trap.-Continuos"};
inline constexpr Text4 switch_speed = {"Pos. Switch Vel.", "Pos. Switch Speed", "Pos. Commutat. Vit.",
                                       "Poz. Anahtar Hızı"};
// Index 0 takes the jog reference, 1 the speed reference.
inline constexpr Text4 switch_speed_items[] = {
    {"Riferimento Jog", "Jog Reference", "Référence Jog", "Jog Kaynak"},
    {"Riferimento Velocità", "Speed Reference", "Référence Vitesse", "Hız Kaynak"},
};
inline constexpr Text4 jerk = {"Jerk", "Jerk", "Jerk", "Jerk"};
inline constexpr Text4 k_pos = {"Pos-K", "Pos-K", "Pos-K", "Poz-K"};
inline constexpr Text4 end_position = {"Fine Quota", "End Position", "Fin de Position", "Pozisyon Sonu"};
// What holds at the end of a target: index 0 position control, 1 speed control.
inline constexpr Text4 end_items[] = {
    {"Controllo Posizione", "Position Control", "Réglage Position", "Kontrol Pozisyonu"},
    {"Controllo Velocità", "Speed Control", "Réglage Vitesse", "Hız Kontrolu"},
};
inline constexpr Text4 recovery = {"Recupero Quota", "Recovery Posit.", "Récupérat. Posit.", "Kurtarma Pozisyonu"};
// By index: 0 wait for homing, 1 current target, 2 next target, 3 reset the origin. The first and
// last concern the origin, the middle two a target, so reordering them would change the meaning of
// an index kept elsewhere.
inline constexpr Text4 recovery_items[] = {
    {"Aspetta Ricerca Origine", "Wait Home Position", "Attendre Posit. Initiale", "Başlangıç Pozisyonunu Bekle"},
    {"Quota Corrente", "Current Position", "Position. Courant", "Pozisyon Akımı"},
    {"Quota Sucessiva", "Next Position", "Position Succéssif", "Sonraki Pozisyon"},
    {"Azzera Origine", "Reset Home Position", "Remettre Posit. Initiale", "Başlangıç Pozisyonu Sıfırla"},
};
inline constexpr Text4 stop_ramp = {"Rampa Stop Quota", "Position Stop Ramp", "Rampe Arrêt Positon",
                                    "Pozisyon Durdurma Rampası"};
inline constexpr Text4 advance = {"Anticipo fine quota", "Advance Position End", "Avance Arrêt",
                                  "Gelişmiş Pozisyon Sonu"};
inline constexpr Text4 end_enable = {"Abilita termina quota", "Enable quota ends", "Activer fins de quotas",
                                     "Kota biter etkinlestirme"};
inline constexpr Text4 auto_recovery = {"Recupero posizione automatico", "Automatic recovery position",
                                        "Pos. de récupération automatique", "Otomatik kurtarma pozisyonu"};
inline constexpr Text4 max_turns = {"Massimo giri", "Maximum revs", "Maximal de tours", "Maksimum devir"};
inline constexpr Text4 max_offset = {"Massimo offset", "Maximum offset", "Maximal de offset", "Maksimum ofset"};
inline constexpr Text4 target_speed = {"Velocità quota", "Speed position", "Position de vitesse", "Hız pozisyon"};
inline constexpr Text4 speed_mode = {"Modo velocità", "Speed mode", "Mode de Vitesse", "Hız modu"};
// Index 0 takes the speed from the target's own data, 1 from the analog input.
inline constexpr Text4 speed_mode_items[] = {
    {"Dati quota", "Data position", "Position données", "Veri pozisyonu"},
    {"Ingresso analogico", "Analog input", "Entrée analogique", "Analog giriş"},
};
// Italian and French speak of the full scale of the speed, English and Turkish of the maximum
// speed; keep both senses in mind when rewording.
inline constexpr Text4 full_scale = {"Fondo Scala Velocità", "Maximum Speed", "Fin d’Échelle Vitesse",
                                     "Maksimum Hız"};
inline constexpr Text4 reached_signal = {"Segnale quota raggiunta", "Signal position reached",
                                         "La position du signal atteint", "Sinyal konuma ulasıldı"};
inline constexpr Text4 reached_mode = {"Modo quota ragg.", "Pos. reached mode", "Mode pos. atteinte",
                                       "Konum ulaşma modu"};
// Used twice: as a label by itself and as the second entry of reached_items. Rewording it changes
// both.
inline constexpr Text4 reached_window = {"Par. quota raggiunta", "Par. position reached", "Par. position atteint",
                                         "Par. konum ulaşıldı"};
// Index 0 is the tracking error, 1 the window text. The second entry is copied from reached_window
// at compile time, so that constant must stay constexpr and be defined before this array.
inline constexpr Text4 reached_items[] = {
    {"Max errore inseguimento", "Max tracking error", "Suivi d'erreur Max", "Maksimum izleme hatası"},
    reached_window,
};
// Differs from the first entry of reached_items in English alone: "Max error tracking" here, "Max
// tracking error" there. Merging the two would alter one displayed text.
inline constexpr Text4 max_error = {"Max errore inseguimento", "Max error tracking", "Suivi d'erreur Max",
                                    "Maksimum izleme hatası"};
} // namespace pos_var_texts
