#pragma once
// Small controls and texts the scope window and the scope viewer build the
// same way: signal names and units, the colour discs, the white read-out
// panels, and numbers in the locale's separators.
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

// Name (in the program's language) and unit of a scope signal; signal 0 for
// a number outside the table.
QString signal_name(std::uint8_t variable);
QString signal_unit(std::uint8_t variable);

// A stored integer scale value as a number: value / 10^decimals.
double scaled(std::int32_t value, std::uint8_t decimals);

// A round swatch of a channel's colour (0x00BBGGRR).
QLabel* colour_disc(QWidget* parent);
void paint_disc(QLabel* shape, std::uint32_t colour);

// A sunken white panel a value is written into.
QLabel* readout_panel(QWidget* parent);

void set_text_colour(QWidget* widget, std::uint32_t colour);

// The value with `decimals` decimals in the locale's separators.
QString fixed_text(double value, int decimals);
