/*
 * Supplies the field bus wording as compile-time constants, each holding its Italian, English,
 * French and Turkish form in that fixed order. The single texts are labels, while the two arrays
 * are option lists in which an entry's position is its index. Being inline constexpr, each
 * constant stays one object however many sources include it.
 */
#pragma once
// Texts of the field bus, shared by its page and the printed list.
#include "widgets/text4.h"

namespace field_bus_texts {
inline constexpr Text4 address = {"Indirizzo", "Address", "Adresse", "Adres"};
inline constexpr Text4 parity_bit = {"Bit parità", "Parity bit", "Bit de parité", "Parity bit"};
inline constexpr Text4 node_id = {"Node-ID", "Node-ID", "Node-ID", "Node-ID"};
inline constexpr Text4 timeout = {"Timeout", "Timeout", "Timeout", "Zaman aşımı"};
inline constexpr Text4 timeout_enable = {"Abilita Timeout", "Timeout Enable", "Activer Timeout",
                                         "Zaman Aşımı Enable"};
// By index: 0 no parity, 1 even, 2 odd.
inline constexpr Text4 parity_items[] = {
    {"No-parità", "No-parity", "Pas-de-parité", "No-parity"},
    {"Pari", "Even", "Pair", "Çift"},
    {"Dispari", "Odd", "Impair", "Tek"},
};
// Index 0 is remote control off; 1 to 3 pick the protocol.
inline constexpr Text4 bus_items[] = {
    {"Controllo remoto Off", "Remote Control Off", "Commande à distance Off", "Uzaktan kontrol kapalı"},
    {"Controllo remoto MODBUS", "MODBUS remote control", "MODBUS commande à distance", "MODBUS uzaktan kontrol"},
    {"Controllo remoto CanOpen", "CanOpen remote control", "CanOpen commade à distance", "CanOpen uzaktan kontrol"},
    {"Controllo remoto Profibus", "Profibus remote control", "Profibus commade à distance",
     "Profibus uzaktan kontrol"},
};
} // namespace field_bus_texts
