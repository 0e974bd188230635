#include "link/text_ring.h"

#include "support/test_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// A recognisable text: character k is 'a' + k % 26 from `from` on.
std::string letters(std::size_t from, std::size_t n)
{
    std::string s;
    for (std::size_t k = from; k < from + n; ++k)
        s += static_cast<char>('a' + k % 26);
    return s;
}

} // namespace

TEST(TextRing, TakesWhatIsNewAcrossTheWrap)
{
    auto ring = std::make_unique<Text_Ring>();
    EXPECT_EQ(ring->take(), "");
    EXPECT_EQ(ring->append(letters(0, 4000)), 4000u);
    EXPECT_EQ(ring->take(), letters(0, 4000));
    // 500 more run past the end at 4200 and on from the start.
    EXPECT_EQ(ring->append(letters(4000, 300)), 300u);
    EXPECT_EQ(ring->append(letters(4300, 200)), 200u);
    EXPECT_EQ(ring->take(), letters(4000, 500));
    EXPECT_EQ(ring->take(), "");
    EXPECT_EQ(ring->append(std::string_view{}), 0u);
}

TEST(TextRing, FullRingKeepsTheUnreadTextAndDropsTheRest)
{
    auto ring = std::make_unique<Text_Ring>();
    EXPECT_EQ(ring->append(letters(0, 100)), 100u);
    EXPECT_EQ(ring->take(), letters(0, 100));
    EXPECT_EQ(ring->append(letters(100, 5000)), Text_Ring::size - 1);
    EXPECT_EQ(ring->append("x"), 0u);
    EXPECT_EQ(ring->take(), letters(100, Text_Ring::size - 1));
    EXPECT_EQ(ring->append("after"), 5u);
    EXPECT_EQ(ring->take(), "after");
}

// The receive thread appends pieces of every length while the terminal takes:
// the terminal gets every character once and in order. Each side yields only
// when it has nothing to do (a full ring, an empty one), and the reader
// drains the ring after the writer is done, so the test ends when the text is
// through, however slowly a busy machine runs the two threads. The writer
// gives up only when the ring has taken nothing for a patient while.
TEST(TextRing, ConcurrentWriterAndReaderLoseAndRepeatNothing)
{
    auto ring = std::make_unique<Text_Ring>();
    constexpr std::size_t total = 300000;
    std::atomic<bool> writer_done{false};
    std::size_t sent = 0;

    std::thread writer([&] {
        auto last_taken = std::chrono::steady_clock::now();
        for (std::size_t piece = 1; sent < total; piece = piece % 97 + 1) {
            const std::size_t n = ring->append(letters(sent, std::min(piece, total - sent)));
            sent += n;
            if (n > 0) {
                last_taken = std::chrono::steady_clock::now();
                continue;
            }
            if (std::chrono::steady_clock::now() - last_taken > patient())
                break;
            std::this_thread::yield();
        }
        writer_done.store(true, std::memory_order_release);
    });
    std::string received;
    for (;;) {
        // Read before the take: a take after the writer's last append gets
        // everything it appended.
        const bool finished = writer_done.load(std::memory_order_acquire);
        const std::string text = ring->take();
        received += text;
        if (received.size() > total)
            break;
        if (!text.empty())
            continue;
        if (finished)
            break;
        std::this_thread::yield();
    }
    writer.join();

    ASSERT_EQ(sent, total) << "the ring took no text for " << patient().count() << " ms";
    ASSERT_EQ(received.size(), total);
    const auto expected = letters(0, total);
    const auto differs = std::mismatch(received.begin(), received.end(), expected.begin()).first;
    EXPECT_EQ(differs - received.begin(), static_cast<std::ptrdiff_t>(total)) << "first character that differs";
}
