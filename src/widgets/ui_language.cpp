/*
 * Stores the raw language byte, while ui_language() gives 1 for any value above 3.
 */
#include "widgets/ui_language.h"

#include "link/records/settings_record.h"
#include "widgets/qt_catalogue.h"

uint8_t ui_language()
{
    return set_dat.language <= 3 ? set_dat.language : 1;
}

void set_ui_language(uint8_t language)
{
    set_dat.language = language;
    use_qt_catalogue(ui_language());
}
