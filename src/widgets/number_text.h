#pragma once
// Numbers as the numeric fields show and take them: raw integers in the
// drive's units, shown with 0 to 4 decimals and the system's separator.
#include <QString>
#include <QStringView>
#include <cstdint>

// The system locale's decimal separator (QLocale()).
QString decimal_separator();

// Decimals beyond 4 are used by no field; they count as 0.
uint8_t usable_decimals(unsigned decimals);
// 10 to the power of the (usable) decimals: 1, 10, 100, 1000 or 10000.
uint32_t scale_of(unsigned decimals);

// raw / 10^decimals with exactly that many decimals (0 to 5: printouts show
// 5; more count as 0), at least one integer digit, a leading "-" when
// negative, no group separators.
QString format_raw(int64_t raw, unsigned decimals);

// The raw value of a decimal text, scaled by 10^decimals; digits beyond the
// decimals are dropped, not rounded. Parsed in 64 bits: a text with more
// digits than 64 bits hold saturates, so it is out of every field's range
// instead of wrapping into a small number.
int64_t str_to_scaled_int(QStringView text, unsigned decimals);

// A text is a number for a field when it holds only digits, at most one
// separator (only with decimals) and at most one "-" (only when allowed).
bool number_text_valid(QStringView text, unsigned decimals, bool minus_allowed);

// A text a field can take: a number, or one that stands for the stored value
// (empty, a lone "-", a lone separator). Anything else, pasted or left after
// a cut, is refused with the range message.
bool number_text_taken(QStringView text, unsigned decimals, bool minus_allowed);

// The candidate that a field's text stands for: the stored value when the text
// is empty, a lone "-", a lone separator or not a number; else its value.
int64_t take_text(QStringView text, unsigned decimals, bool minus_allowed, int64_t stored);

// Moves the first "-" that is not in front to the front; false when the text
// needed no change.
bool move_minus_to_front(QString& text);

// "Range: [min ÷ max]", the same in every language.
QString range_hint(const QString& min_text, const QString& max_text);
