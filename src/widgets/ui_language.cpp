#include "widgets/ui_language.h"

namespace {
uint8_t language = 1;
}

uint8_t ui_language()
{
    return language <= 3 ? language : 1;
}

void set_ui_language(uint8_t new_language)
{
    language = new_language;
}
