#include "app/reading_time.h"

#include "platform/tick.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t words_a_minute = 200;
constexpr std::uint32_t shortest_reading_ms = 2000;

std::function<std::uint32_t()> test_clock;

} // namespace

std::uint32_t reading_ms(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const auto words = std::uint32_t(text.split(blanks, Qt::SkipEmptyParts).size());
    return std::max(shortest_reading_ms, words * 60000 / words_a_minute);
}

std::uint32_t reading_clock_ms()
{
    return test_clock ? test_clock() : tick_ms();
}

void set_reading_clock(std::function<std::uint32_t()> clock)
{
    test_clock = std::move(clock);
}
