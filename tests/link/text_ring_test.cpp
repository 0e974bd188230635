#include "link/text_ring.h"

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
// the terminal gets every character once and in order.
TEST(TextRing, ConcurrentWriterAndReaderLoseAndRepeatNothing)
{
    auto ring = std::make_unique<Text_Ring>();
    constexpr std::size_t total = 300000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::atomic<bool> give_up{false};

    std::thread writer([&] {
        std::size_t sent = 0;
        for (std::size_t piece = 1; sent < total && !give_up.load(); piece = piece % 97 + 1) {
            sent += ring->append(letters(sent, std::min(piece, total - sent)));
            std::this_thread::yield();
        }
    });
    std::string received;
    while (received.size() < total && std::chrono::steady_clock::now() < deadline) {
        received += ring->take();
        std::this_thread::yield();
    }
    give_up = true;
    writer.join();

    ASSERT_EQ(received.size(), total);
    const auto expected = letters(0, total);
    const auto differs = std::mismatch(received.begin(), received.end(), expected.begin()).first;
    EXPECT_EQ(differs - received.begin(), static_cast<std::ptrdiff_t>(total)) << "first character that differs";
}
