#pragma once
// The edition's logo, centred in a picture label of the about and splash windows.
class QLabel;

// Paints the logo over the label's whole (fixed) size; a damaged picture leaves it empty.
void show_logo(QLabel& image);
