/*
 * Works out how long a text takes to read and which words of a rewritten text are new.
 * Shown_Tell::rewritten joins the two to extend or restart a tell's reading time, measured by one
 * clock that every tell shares.
 */
#include "app/reading_time.h"

#include "platform/tick.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t words_a_minute = 200;
constexpr std::uint32_t shortest_reading_ms = 2000;

std::function<std::uint32_t()> test_clock;

QStringList words_of(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// One word takes 300 ms: 10 words give 3000, while 6 give 1800, raised to 2000. The 32-bit product
// holds up to 71582 words.
std::uint32_t words_ms(qsizetype words)
{
    return std::max(shortest_reading_ms, std::uint32_t(words) * 60000 / words_a_minute);
}

} // namespace

std::uint32_t reading_ms(const QString& text)
{
    return words_ms(words_of(text).size());
}

QStringList new_words(const QString& before, const QString& after)
{
    // The longest run of words both say, in order; the rest of `after` is new.
    const QStringList a = words_of(before);
    const QStringList b = words_of(after);
    const auto n = std::size_t(a.size());
    const auto m = std::size_t(b.size());
    // The extra row and column of zeros stand for an empty rest. From "a b c" to "a x c",
    // common[0][0] is 2 and only "x" is new.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0)); // of a[i..] and b[j..]
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = a[qsizetype(i)] == b[qsizetype(j)] ? common[i + 1][j + 1] + 1
                                                               : std::max(common[i + 1][j], common[i][j + 1]);
    QStringList fresh;
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < m) {
        if (i < n && a[qsizetype(i)] == b[qsizetype(j)]) {
            ++i;
            ++j;
        } else if (i < n && common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            fresh.push_back(b[qsizetype(j++)]);
        }
    }
    return fresh;
}

void Shown_Tell::rewritten(const QString& text)
{
    const qsizetype fresh = new_words(text_, text).size();
    text_ = text;
    if (fresh == 0)
        return;
    // A tell already read restarts with its new words alone; otherwise the start stays and the
    // need grows, say from 3000 to 6000 for 10 new words.
    if (read()) {
        at_ = reading_clock_ms();
        needs_ = words_ms(fresh);
    } else {
        needs_ += words_ms(fresh);
    }
}

std::uint32_t reading_clock_ms()
{
    return test_clock ? test_clock() : tick_ms();
}

void set_reading_clock(std::function<std::uint32_t()> clock)
{
    test_clock = std::move(clock);
}
