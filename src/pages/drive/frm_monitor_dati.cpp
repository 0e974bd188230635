#include "pages/drive/frm_monitor_dati.h"

namespace {

const Text4 monitor_title = {"Monitor Dati", "Data Monitor", "Monit. Données", "Veri Ekranı"};
const Text4 monitor_items[] = {
    {"Potenza On/Off", "Power On/Off", "Puissance On/Off", "Güç Aç/Kapa"},
    {"Velocità", "Speed", "Vitesse", "Hız"},
    {"Corrente", "Current", "Courant", "Akım"},
    {"Tensione", "Voltage", "Tension", "Voltaj"},
    {"Rapporto Asse", "Axis Ratio", "Rapport Axe", "Axis Oran"},
    {"Giri Posizionatore", "Position Revolutions", "Tours Positionneur", "Pozisyon Devir"},
    {"Offset su Giro Pos.", "Revolution Offset", "Offset Tours Pos.", "Devir Ofset"},
    {"Resolver H.P.", "Resolver H.P.", "Résolveur H.P.", "Resolver H.P."},
    {"Taglia Corrente", "Current Type", "Puissance Courant", "Akım Tip"},
    {"Taglia Tensione", "Voltage Type", "Puissance Tension", "Voltaj Tip"},
};

// What the display shows can be chosen while the drive runs.
const PageItem monitor_dati_items[] = {
    group("GroupBox_monitor_dati", monitor_title),
    radio(whole_word(&_Dati_Drive::monitor_dati), "monitor_dati", Access::always, Caption(), monitor_items)
        .columns(2),
    end_group(),
};

} // namespace

ParamPage Frame_monitor_dati("Frame_monitor_dati", {349, 313}, monitor_dati_items);
