#pragma once
// Small controls and texts the scope window and the scope viewer build the
// same way: signal names and units, the colour discs, the white read-out
// panels, and numbers in the locale's separators.
#include <QString>
#include <QStringList>
#include <cstdint>

class QLabel;
class QToolButton;
class QWidget;

// Name (in the program's language) and unit of a scope signal; signal 0 for
// a number outside the table.
QString signal_name(std::uint8_t variable);
QString signal_unit(std::uint8_t variable);
// The name followed by the unit in brackets, as the tabs head a channel.
QString signal_title(std::uint8_t variable);
// The names, and the titles, of every signal in every language.
QStringList signal_names();
QStringList signal_titles();

// A stored integer scale value as a number: value / 10^decimals.
double scaled(std::int32_t value, std::uint8_t decimals);

// A round swatch of a channel's colour (0x00BBGGRR).
QLabel* colour_disc(QWidget* parent);
void paint_disc(QLabel* shape, std::uint32_t colour);
// The flat button that picks a channel's colour, with the channel's disc
// under it (the disc lets the clicks through).
QToolButton* colour_button(QWidget* parent, QLabel*& disc);

// A box a value is written into, drawn as every read-only value is.
QLabel* readout_panel(QWidget* parent);

void set_text_colour(QWidget* widget, std::uint32_t colour);

// The value with `decimals` decimals in the locale's separators.
QString fixed_text(double value, int decimals);
