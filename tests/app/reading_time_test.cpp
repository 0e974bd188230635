// A tell in a window counts as read only once a person could have read it:
// its words at 200 a minute, and never under 2 s, on the reading clock; a
// tell rewritten in place takes time only for the words it adds, read after
// what it said before.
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
        {"29 words, 8.699 s", cut_told, 8699, false},
        {"29 words, 8.7 s: 200 words a minute", cut_told, 8700, true},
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

// The cut told at a loss, then rewritten at the return with what the
// program can tell of the drive answering: only what is new is read anew.
TEST(ReadingTime, ARewrittenTellTakesTimeOnlyForItsNewWordsReadAfterTheRest)
{
    const QString cut_told = QStringLiteral(
        "Transfer interrupted: the link was lost. The drive acknowledged 2 of 5 blocks and now holds a mix of old and"
        " new values until the data are sent again."); // 29 words: 8.7 s
    const QString matches = cut_told
        + QStringLiteral(" The drive that answers now matches the one the data were sent to."); // 13 more: 3.9 s
    const QString differs = QStringLiteral(
        "Transfer interrupted: the link was lost. The drive the data were sent to acknowledged 2 of 5 blocks and now"
        " holds a mix of old and new values until the data are sent to it again. The drive that answers now differs"
        " from the one the data were sent to: it is another drive, or values were changed at the drive.");
    EXPECT_EQ(new_words(cut_told, matches).join(QLatin1Char(' ')),
              QStringLiteral("The drive that answers now matches the one the data were sent to."));
    // Seven words in the cut's own sentences and the 25 of the verdict: 9.6 s.
    EXPECT_EQ(new_words(cut_told, differs).size(), 32);
    EXPECT_TRUE(new_words(differs, differs).isEmpty());
    const struct {
        const char* what;
        const QString& rewrite;
        std::uint32_t before_ms; // from the tell to its rewrite
        std::uint32_t after_ms;  // from the rewrite to the look
        bool read;
    } cases[] = {
        {"the cut read, its verdict 3.8 s", matches, 11300, 3800, false},
        {"the cut read, its verdict 3.9 s", matches, 11300, 3900, true},
        {"the cut read, its verdict and its changed words 9.5 s", differs, 11300, 9500, false},
        {"the cut read, its verdict and its changed words 9.6 s", differs, 11300, 9600, true},
        {"the cut half read, then the verdict: 12.5 s in all", matches, 5000, 7500, false},
        {"the cut half read, then the verdict: 12.6 s in all", matches, 5000, 7600, true},
        {"rewritten at once: 12.5 s", matches, 0, 12500, false},
        {"rewritten at once: 12.6 s", matches, 0, 12600, true},
    };
    std::uint32_t now = 0xFFFFE000; // the tick counter wraps meanwhile
    set_reading_clock([&now] { return now; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t start = now;
        Shown_Tell tell;
        tell.shown(cut_told);
        now += c.before_ms;
        tell.rewritten(c.rewrite);
        now += c.after_ms;
        EXPECT_EQ(tell.read(), c.read);
        now = start;
    }
    set_reading_clock({});
}

} // namespace
