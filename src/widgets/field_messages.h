#pragma once
// The messages of the numeric fields, in the given language.
#include <QString>
#include <cstdint>

// Leaving a field with a value outside its range.
QString range_exit_message(uint8_t language, const QString& min_text, const QString& max_text);
// Enter with a value outside the range; `caption` names the field.
QString range_enter_message(uint8_t language, const QString& caption, const QString& min_text,
                            const QString& max_text);
// An editor that refuses zero.
QString zero_message(uint8_t language);
