/*
 * Converts between raw integers and their decimal text, and judges which texts a field can take.
 * format_raw writes the text; take_text reads it back, first sorting out texts that stand for the
 * stored value, then checking with number_text_valid, then parsing with str_to_scaled_int. The
 * parser skips characters it does not know instead of refusing them, so the check has to come
 * first. All arithmetic is on integers, so nothing is rounded.
 */
#include "widgets/number_text.h"

#include <QLocale>
#include <algorithm>
#include <limits>

QString decimal_separator()
{
    return QLocale().decimalPoint();
}

uint8_t usable_decimals(unsigned decimals)
{
    return decimals <= 4 ? static_cast<uint8_t>(decimals) : 0;
}

uint32_t scale_of(unsigned decimals)
{
    uint32_t scale = 1;
    for (unsigned i = 0; i < usable_decimals(decimals); ++i)
        scale *= 10;
    return scale;
}

QString format_raw(int64_t raw, unsigned decimals)
{
    if (decimals > 5)
        decimals = 0;
    uint64_t scale = 1;
    for (unsigned i = 0; i < decimals; ++i)
        scale *= 10;
    // Negating as unsigned gives the lowest int64_t its true magnitude, 2^63, without signed
    // overflow.
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    // The sign is written apart because the integer part may be 0: raw -5 with 2 decimals gives
    // "-", "0", the separator and "05".
    QString text = raw < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / scale);
    if (scale > 1)
        text += decimal_separator()
            + QString::number(magnitude % scale).rightJustified(decimals, u'0');
    return text;
}

namespace {

bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text with exactly `decimals` digits after the first separator:
// zeros appended when fewer, the rest cut when more.
QString with_fixed_decimals(QStringView text, unsigned decimals)
{
    QString fixed = text.toString();
    if (decimals == 0)
        return fixed;
    const qsizetype sep = text.indexOf(decimal_separator());
    // Without a separator the zeros follow directly: "7" with 2 decimals becomes "700", already
    // the scaled value.
    if (sep < 0)
        return fixed + QString(decimals, u'0');
    const qsizetype after = fixed.size() - sep - decimal_separator().size();
    if (after >= static_cast<qsizetype>(decimals))
        fixed.truncate(sep + decimal_separator().size() + decimals);
    else
        fixed += QString(decimals - after, u'0');
    return fixed;
}

} // namespace

int64_t str_to_scaled_int(QStringView text, unsigned decimals)
{
    // With the decimals filled up, skipping the separator does the scaling: 12.5 with 2 decimals
    // becomes 12.50 and is read as 1250.
    const QString fixed = with_fixed_decimals(text, usable_decimals(decimals));
    // 18 significant digits always fit in 64 bits; more saturate.
    const qsizetype first = std::find_if(fixed.begin(), fixed.end(), [](QChar c) {
                                return is_digit(c) && c != u'0';
                            }) - fixed.begin();
    const auto significant = std::count_if(fixed.begin() + first, fixed.end(), is_digit);
    // Appended zeros count too: 16 digits typed with 4 decimals make 20 and saturate.
    if (significant > 18)
        return fixed.contains(u'-') ? std::numeric_limits<int64_t>::min()
                                    : std::numeric_limits<int64_t>::max();
    // From the last character to the first: a "-" negates what was gathered
    // so far, any other non-digit (the separator) is skipped.
    int64_t sum = 0;
    int64_t weight = 1;
    // Stops at the first significant digit, so the "-" of "-5" is not met here but applied after
    // the loop. A text of zeros skips the loop and gives 0.
    for (qsizetype i = fixed.size() - 1; i >= first; --i) {
        if (fixed[i] == u'-') {
            sum = -sum;
        } else if (is_digit(fixed[i])) {
            sum += (fixed[i].unicode() - u'0') * weight;
            // After 18 digits the weight is 10^18, which still fits.
            weight *= 10;
        }
    }
    // A "-" among the leading zeros still negates.
    if (fixed.left(first).contains(u'-'))
        sum = -sum;
    return sum;
}

bool number_text_valid(QStringView text, unsigned decimals, bool minus_allowed)
{
    const QString sep = decimal_separator();
    int separators = 0;
    int minuses = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.mid(i).startsWith(sep)) {
            if (usable_decimals(decimals) == 0 || ++separators > 1)
                return false;
            // Steps to the separator's last character, as it may be longer than one; the loop's
            // own increment passes it.
            i += sep.size() - 1;
        } else if (text[i] == u'-') {
            if (!minus_allowed || ++minuses > 1)
                return false;
        } else if (!is_digit(text[i]) && text[i] != u'\b') {
            return false;
        }
    }
    return true;
}

bool number_text_taken(QStringView text, unsigned decimals, bool minus_allowed)
{
    return text.isEmpty() || text == u"-" || text == decimal_separator()
           || number_text_valid(text, decimals, minus_allowed);
}

int64_t take_text(QStringView text, unsigned decimals, bool minus_allowed, int64_t stored)
{
    // Must come before the check: an empty text is valid there, as is a lone "-" where allowed,
    // and would be parsed as 0 instead of keeping the stored value.
    if (text.isEmpty() || text == u"-" || text == decimal_separator())
        return stored;
    if (!number_text_valid(text, decimals, minus_allowed))
        return stored;
    return str_to_scaled_int(text, decimals);
}

bool move_minus_to_front(QString& text)
{
    const qsizetype minus = text.indexOf(u'-');
    // Covers both no "-" (-1) and one already in front (0); otherwise "12-3" becomes "-123".
    if (minus <= 0)
        return false;
    text = QStringLiteral("-") + text.left(minus) + text.mid(minus + 1);
    return true;
}

QString range_hint(const QString& min_text, const QString& max_text)
{
    return QStringLiteral("Range: [") + min_text + QStringLiteral(" ÷ ") + max_text + u']';
}
