#pragma once
// The grid of position targets shared by the selection and cyclic target
// pages: one row a target (turns, offset, speed, acceleration, deceleration),
// a header row and a column of row numbers, every cell drawn here.
#include "link/records/drive_image.h"
#include "widgets/text4.h"

#include <cstdint>

class Canvas;
struct CanvasRect;

inline constexpr int target_grid_widths[] = {26, 85, 84, 83, 84, 82};
inline constexpr int target_grid_row_height = 26;

// The header row's labels, column by column; the printed list shares the speed's.
inline constexpr Text4 target_grid_headers[] = {
    {"N°", "N°", "N°", "N°"},
    {"Giri", "Revolut.", "Tours", "Devir"},
    {"Offset", "Offset", "Offset", "Ofset"},
    {"Velocità", "Speed", "Vitesse", "Hız"},
    {"Accel.", "Accel.", "Accél.", "Hızlan."},
    {"Decel.", "Decel.", "Décél.", "Yavaş."},
};

// The word of a target that column `col` (1..5) shows.
void* target_word(position_target& target, int col);
int target_value(const position_target& target, int col);

// The limits of column `col`: the offset lies inside one turn of the external
// encoder when the image's position sensor is that encoder.
struct TargetLimits {
    int min;
    int max;
};
TargetLimits target_limits(const _Dati_Drive& image, int col);

// How a data cell looks: its fill and its text colour (0x00BBGGRR values).
struct TargetCellLook {
    std::uint32_t fill;
    std::uint32_t text;
};

// Draws cell (col, row): the header row and the numbers column in bold, a
// data cell with the value of `target` right-aligned in `look`.
void draw_target_cell(Canvas& canvas, const CanvasRect& rect, int col, int row, const position_target* target,
                      TargetCellLook look, std::uint8_t language);
