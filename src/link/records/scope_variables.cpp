/*
 * Holds the table that turns a recorded signal code into names, unit, scale, axis limits and
 * decimals, and adapts its scales to the connected drive. The table is indexed directly by signal
 * code, and stored scope channels keep the same index, so inserting or reordering rows would
 * change what both of them mean. The scale is the part of a row rewritten here after start-up:
 * current and voltage rows begin at 1/1, which leaves raw samples unconverted until
 * cmp_variable_rescale has run. Rows of kind 0 keep the scale written in the table.
 */
#include "link/records/scope_variables.h"

#include <iterator>

// clang-format off
cmp_variable_row cmp_variable[26] = {
    //  names (it, en, fr, tr)                                                   unit   scale                  kind range max, min            default max, min     dec
    {{"Segnale Null", "Signal Null", "Signal Nul", "Sinyal Boş"},                "---", cmp_scale{1, 1},       0,   1, -1,                     0, 0,                0}, // 0
    {{"Velocità Rif.", "Speed Ref.", "Vitesse Rep.", "Hız  Kay."},               "rpm", cmp_scale{1, 1},       0,   10000, -10000,             4000, -4000,         0}, // 1
    {{"Velocità Mis.", "Meas. Speed.", "Vitesse Mes.", "Hız Ölçme."},            "rpm", cmp_scale{600000, 65536}, 0, 10000, -10000,            4000, -4000,         0}, // 2
    {{"Corrente Rif.", "Current Ref.", "Courant Rep.", "Akım Kaynak"},           "A",   cmp_scale{1, 1},       1,   10000, -10000,             1000, -1000,         2}, // 3
    {{"Corrente Mis.", "Meas. Current", "Courant Mes.", "Akım Ölçme"},           "A",   cmp_scale{1, 1},       1,   10000, -10000,             1000, -1000,         2}, // 4
    {{"Tensione Mis.", "Meas. Voltage", "Tension Mes.", "Voltaj Ölçme"},         "V",   cmp_scale{1, 1},       2,   1000, 0,                   800, 0,              0}, // 5
    {{"Posizione Rif.", "Position Rif.", "Position Rep ", "Pozisyon Rif."},      "---", cmp_scale{1, 1},       0,   INT32_MAX, INT32_MIN,      1000000, -1000000,   0}, // 6
    {{"Posizione Mis.", "Meas. Position", "Position Mes.", "Pozisyon Ölçme"},    "---", cmp_scale{1, 1},       0,   INT32_MAX, INT32_MIN,      1000000, -1000000,   0}, // 7
    {{"Modulo Cam.", "Cam Module", "Cam Module", "Cam Module"},                  "---", cmp_scale{1, 1},       0,   INT32_MAX, INT32_MIN,      1000000, -1000000,   0}, // 8
    {{"Input: 0", "Input: 0", "Entrée: 0", "Giriş: 0"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 9
    {{"Input: 1", "Input: 1", "Entrée: 1", "Giriş: 1"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 10
    {{"Input: 2", "Input: 2", "Entrée: 2", "Giriş: 2"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 11
    {{"Input: 3", "Input: 3", "Entrée: 3", "Giriş: 3"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 12
    {{"Input: 4", "Input: 4", "Entrée: 4", "Giriş: 4"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 13
    {{"Input: 5", "Input: 5", "Entrée: 5", "Giriş: 5"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 14
    {{"Input: 6", "Input: 6", "Entrée 6", "Giriş: 6"},                           "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 15
    {{"Input: 7", "Input: 7", "Entrée: 7", "Giriş: 7"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 16
    {{"Input: 8", "Input: 8", "Entrée: 8", "Giriş: 8"},                          "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 17
    {{"Output: 0", "Output: 0", "Sortie: 0", "Çıkış: 0"},                        "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 18
    {{"Output: 1", "Output: 1", "Sortie: 1", "Çıkış: 1"},                        "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 19
    {{"Output: 2", "Output: 2", "Sortie: 2", "Çıkış: 2"},                        "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 20
    {{"Output: 3", "Output: 3", "Sortie: 3", "Çıkış: 3"},                        "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 21
    {{"Output: 4", "Output: 4", "Sortie: 4", "Çıkış: 4"},                        "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 22
    {{"Output: 5", "Output: 5", "Sortie: 5", "Çıkış: 5"},                        "---", cmp_scale{1, 1},       0,   20, -10,                   12, -2,              1}, // 23
    {{"I2t Motore", "I2t Motor", "I2t Moteur", "I2t Motor"},                     "°",   cmp_scale{1, 1},       0,   200, 0,                    150, 0,              0}, // 24
    {{"I2t Drive", "I2t Drive", "I2t Variateur", "I2t Sürücü"},                  "°",   cmp_scale{1, 1},       0,   200, 0,                    150, 0,              0}, // 25
};
// clang-format on

const std::uint16_t cmp_variable_count = std::size(cmp_variable);

void cmp_variable_rescale(std::uint16_t current_base, std::uint8_t voltage_mode)
{
    // I x 46341 fits in 32 bits for every u16 I; the shifts round to the nearest.
    const cmp_scale current{(((std::uint32_t{current_base} * 46341u) >> 8) + 1) >> 1, 6553600};
    // Any mode other than 1 halves the sample, so a raw 600 reads 600 V in mode 1 and 300 V
    // otherwise.
    const cmp_scale voltage{1, voltage_mode == 1 ? 1u : 2u};
    // Each store is atomic for its own row only: a window reading during this loop can find row 3
    // already rescaled and row 4 not yet, but never a mixed fraction within one row.
    for (auto& row : cmp_variable) {
        // Selection goes by kind rather than by index, so a new current or voltage row needs only
        // the right kind in the table to be rescaled.
        if (row.kind == 1)
            row.scale.store(current);
        else if (row.kind == 2)
            row.scale.store(voltage);
    }
}
