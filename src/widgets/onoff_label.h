#pragma once
// A switch of a page: a check box and the label beside it that reads "On" in
// red or "Off" in grey. Setting the box from the program does not click it.
#include <cstdint>

class QAbstractButton;
class QLabel;
class QString;

// "On" or "Off" in the language of the program, or in `language`.
QString onoff_text(bool on);
QString onoff_text(bool on, uint8_t language);

void set_onoff_label(QAbstractButton* check, QLabel* label, bool on);
// Reads the box, updates the label and returns the state.
bool get_onoff_label(QAbstractButton* check, QLabel* label);
