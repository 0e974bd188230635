/*
 * Holds a fixed table of alarm names in four languages and the lookup that turns a row and a
 * language into a QString. The lookup checks both indexes first; code that reads the table
 * directly has to keep to its bounds itself.
 */
#include "widgets/alarm_names.h"

// The position in the table is the meaning, so rows must not be moved or removed. The two dashed
// rows, 23 and 24, keep the last name at row 25, which is alarm code 26.
const char* const alarm_names[alarm_name_count][4] = {
    {"E2prom", "E2prom", "E2prom", "E2prom"},
    {"Sonde Hall", "Hall Probes", "Sondes Hall", "Hall Probes"},
    {"Sovracorrente", "Overcurrent", "Surintensité", "Aşırı Akım"},
    {"Sovratensione", "Overvoltage", "Surtension", "AşırıVoltaj"},
    {"Fault Tensione", "Fault Voltage", "Défaut Tension", "Voltaj Hatası"},
    {"Fault Fase", "Fault Phase", "Manque Phase", "Faz Hatası"},
    {"Errore Resolver", "Resolver Error", "Erreur Résolveur", "Resolver Hatası"},
    {"Secure Disable", "Secure Disable", "Secure Désactiver", "Güvenlik Devre Dışı"},
    {"Sovrat. Motore", "Overtemp. motor", "Surchauffe Moteur", "Aşırı Motor Sıcaklığı"},
    {"Res. Frenatura", "Braking Res.", "Résist. Freinage", "Frenleme Direnci"},
    {"Mancanza 24V", "Failure 24V", "Défaillance 24V", "24V Hatası"},
    {"Sottotensione", "Undervoltage", "Sous-tension", "Düşük Voltaj"},
    {"Errore Posiz.", "Position Error", "Erreur Postion", "Pozisyon Hatası"},
    {"Ricerca Home", "Home Position", "Posit. Initiale", "Başlangıç Pozisyonu"},
    {"I2t Drive", "I2t Drive", "I2t Variateur", "I2t Sürücü"},
    {"I2t Motore", "I2t motor", "I2t Moteur", "I2t motor"},
    {"Sovravelocità", "Overspeed", "Survitesse", "Aşırı Hız"},
    {"Er. Secure Dis. 1", "Er. Secure Dis. 1", "Er. Secure Dés. 1", "Güven. D.dışı Hatası 1"},
    {"Fuori Quota", "Out of Position", "Hors-Position", "Pozisyon Dışında"},
    {"Node Guard", "Node Guard", "Node Guard", "Düğüm Koruması"},
    {"Errore Memoria", "Error Memory", "Erreur de Mémoire", "Hafıza Hatası"},
    {"Fasi Motore", "Motor Phases", "Phases Moteur", "Motor Fazları"},
    {"Er. Secure Dis. 2", "Er. Secure Dis. 2", "Er. Secure Dés. 2", "Güven. D.dışı Hatası 2"},
    {"-------", "-------", "-------", "-------"},
    {"-------", "-------", "-------", "-------"},
    {"Errore Velocità", "Error Speed", "Vitesse d'erreur", "Error Speed"},
};

QString alarm_name(unsigned row, std::uint8_t language)
{
    // Both indexes are unsigned, so checking the upper ends is enough.
    if (row >= alarm_name_count || language > 3)
        return {};
    // The names hold letters such as ş and é as UTF-8 bytes, which a Latin-1 conversion would
    // garble.
    return QString::fromUtf8(alarm_names[row][language]);
}
