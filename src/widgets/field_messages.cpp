/*
 * Builds the field messages from a table of text pieces, one row per language. The range messages
 * share the bracketed limits and differ in what precedes them.
 */
#include "widgets/field_messages.h"

#include <array>

namespace {

struct FieldTexts {
    const char* range;
    const char* and_text;
    const char* enter;
    const char* zero;
};

// The row index is the language number, and the order of the pieces follows the struct. Spaces
// inside the texts are the only separators.
const std::array<FieldTexts, 4> texts = {{
    {"Il valore deve essere compreso tra : ", "  e  ", " deve essere tra : ", "Zero escluso!"},
    {"Value must be between : ", "  and  ", " must be between : ", "Zero excluded"},
    {"La valeur doit être comprise entre: ", "  et  ", " doit être compris entre : ", "Zéro exclus!"},
    {"Değer arasında olmalıdır : ", "  ve  ", " arasında olmalıdır : ", "Sıfır Haric"},
}};

const FieldTexts& texts_of(uint8_t language)
{
    // Numbers above 3 get the English row, which keeps the index inside the table.
    return texts[language <= 3 ? language : 1];
}

// Limits 0 and 100 in language 1 give "[0  and  100] !".
QString bounds(uint8_t language, const QString& min_text, const QString& max_text)
{
    return u'[' + min_text + QString::fromUtf8(texts_of(language).and_text) + max_text + QStringLiteral("] !");
}

} // namespace

QString range_exit_message(uint8_t language, const QString& min_text, const QString& max_text)
{
    return QString::fromUtf8(texts_of(language).range) + bounds(language, min_text, max_text);
}

QString range_enter_message(uint8_t language, const QString& caption, const QString& min_text,
                            const QString& max_text)
{
    return caption + QString::fromUtf8(texts_of(language).enter) + bounds(language, min_text, max_text);
}

QString zero_message(uint8_t language)
{
    return QString::fromUtf8(texts_of(language).zero);
}
