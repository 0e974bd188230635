#pragma once
// The language of every text: the settings' language byte (0 Italian,
// 1 English, 2 French, 3 Turkish), safe to index the four-entry tables with.
#include <cstdint>

uint8_t ui_language();
// Writes the settings' language byte (a language change, tests); Qt's own
// words follow it (use_qt_catalogue).
void set_ui_language(uint8_t language);
