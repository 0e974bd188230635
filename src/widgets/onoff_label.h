#pragma once
// A switch of a page: a check box and the label beside it that reads "On" in
// red or "Off" in grey. Setting the box from the program does not click it.
class QAbstractButton;
class QLabel;
class QString;

// "On" or "Off" in the language of the program.
QString onoff_text(bool on);

void set_onoff_label(QAbstractButton* check, QLabel* label, bool on);
// Reads the box, updates the label and returns the state.
bool get_onoff_label(QAbstractButton* check, QLabel* label);
