#pragma once
// The language of every text: 0 Italian, 1 English, 2 French, 3 Turkish.
#include <cstdint>

uint8_t ui_language();
void set_ui_language(uint8_t language);
