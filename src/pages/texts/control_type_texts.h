#pragma once
// The control types and the positioner types, shared by the control pages,
// their diagram and the printed list.
#include "widgets/text4.h"

namespace control_type_texts {
inline constexpr Text4 control_set_label = {"Tipo Controllo", "Control Set", "Type Commande", "Kontrol Ayarları"};
inline constexpr Text4 control_type_names[] = {
    {"Velocità", "Speed", "Vitesse", "Hız"},
    {"Coppia", "Torque", "Couple", "Tork"},
    {"Posizionatore", "Position", "Positionneur", "Pozisyon"},
    {"Asse Elettrico", "Eletric Axis", "Axe Électrique", "Elektrik Axis"},
    {"Camma Elettronica", "Electronic Cam", "Cam Électrique", "Elektronik Cam"},
};
inline constexpr Text4 position_type_names[] = {
    {"Quote Selezione", "Selection Pos.", "Cotes Sélection", "Seçim Poz."},
    {"Quote Cicliche", "Cyclic Pos.", "Cotes Cycliques", "Devir Poz."},
};
} // namespace control_type_texts
