#pragma once
// A value that is shown and not edited: a sunken box as high as a field, on
// the fields' white background, its number right-aligned where a field's
// number stands.
class QLabel;

void set_value_panel_look(QLabel* panel);
