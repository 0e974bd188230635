/*
 * Picks a text's entry for a language, falling back to entry 1 outside 0 to 3.
 */
#include "widgets/text4.h"

#include "widgets/ui_language.h"

QString text_in(const Text4& text, int language)
{
    return QString::fromUtf8(text[language >= 0 && language < 4 ? language : 1]);
}

QString text_now(const Text4& text)
{
    return text_in(text, ui_language());
}
