// A tell in a window counts as read only once a person could have read it:
// its words at about 200 a minute, and never under 2 s, on the reading clock.
#include "app/reading_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ReadingTime, ATellCountsAsReadOnlyOnceAPersonCouldHaveReadIt)
{
    const QString short_tell = QStringLiteral("Write Finished");
    const QString cut_told = QStringLiteral(
        "Transfer interrupted: the link was lost. The drive acknowledged 2 of 5 blocks and now holds a mix of old and"
        " new values until the data are sent again."); // 29 words
    const struct {
        const char* what;
        const QString& tell;
        std::uint32_t open_ms; // from the tell to the look
        bool read;
    } cases[] = {
        {"two words, 0.6 s", short_tell, 600, false},
        {"two words, 1.9 s", short_tell, 1900, false},
        {"two words, 2 s", short_tell, 2000, true},
        {"29 words, 1.9 s", cut_told, 1900, false},
        {"29 words, 5 s", cut_told, 5000, false},
        {"29 words, 8 s", cut_told, 8000, false},
        {"29 words, 10 s", cut_told, 10000, true},
        {"29 words, a minute", cut_told, 60000, true},
    };
    std::uint32_t now = 0xFFFFF000; // the tick counter wraps meanwhile
    set_reading_clock([&now] { return now; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown_Tell tell;
        tell.shown(c.tell);
        now += c.open_ms;
        EXPECT_EQ(tell.read(), c.read);
        now -= c.open_ms;
    }
    set_reading_clock({});
}

} // namespace
