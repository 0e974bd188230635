#pragma once
// The look every numeric field shares: blue and bold while it is being
// edited, black and plain after, and a short red flash when a value is taken.
class QLineEdit;

// Flash lengths of the three ways a value is taken, in ms.
constexpr int flash_exit_ms = 25;
constexpr int flash_enter_ms = 10;
constexpr int flash_step_ms = 1;

void set_edit_look(QLineEdit* memo, bool editing);
bool has_edit_look(const QLineEdit* memo);

// Red now, back to the field's look after `ms`. The window keeps running in
// between; a newer flash of the same memo extends the red.
void flash_taken(QLineEdit* memo, int ms);
