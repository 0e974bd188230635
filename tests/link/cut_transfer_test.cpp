#include "app/files/cut_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Word n holds 0x4000 + n, so every word and both of its bytes are told apart.
_Dati_Drive numbered_image()
{
    _Dati_Drive image{};
    auto* words = reinterpret_cast<std::uint8_t*>(&image) + image_header_size;
    for (int n = 0; n < image_word_count; ++n) {
        const std::uint16_t value = static_cast<std::uint16_t>(0x4000 + n);
        std::memcpy(words + 2 * n, &value, 2);
    }
    return image;
}

// The words of the numbered image a block must carry, in order, each as the
// drive reads it: high byte first, a 32-bit field's high half first.
Bytes expected_block(int last_head_word)
{
    std::vector<int> words;
    for (int n = 0; n <= last_head_word; ++n)
        words.push_back(n);
    for (int n = 518; n <= 535; ++n)
        words.push_back(n);
    for (int& n : words)
        if (n >= 193 && n <= 206) // the 32-bit fields at image bytes 404..431
            n += (n % 2 == 1) ? 1 : -1;
    Bytes bytes;
    for (const int n : words) {
        bytes.push_back(0x40 + (n >> 8));
        bytes.push_back(static_cast<std::uint8_t>(n));
    }
    return bytes;
}

TEST(CutTransfer, EachOlderDriveTakesItsOwnWords)
{
    struct Case {
        std::uint8_t version;
        std::uint16_t total;
        int last_head_word;
    };
    const Case cases[] = {
        {2, 410, 186},
        {3, 412, 187},
        {4, 1018, 490},
        {5, 1026, 494},
    };
    const _Dati_Drive image = numbered_image();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        EXPECT_TRUE(drive_takes_cut_image(c.version));
        EXPECT_EQ(drive_takes_cut_motor(c.version), c.version <= 3);
        const Bytes block = cut_image_for_drive(c.version, image);
        EXPECT_EQ(block.size(), c.total);
        EXPECT_EQ(block, expected_block(c.last_head_word));
    }
}

TEST(CutTransfer, VersionsWithoutARuleGetNothing)
{
    const _Dati_Drive image = numbered_image();
    for (const std::uint8_t version : {0, 1, 6, 7, 8, 255}) {
        SCOPED_TRACE(int(version));
        EXPECT_FALSE(drive_takes_cut_image(version));
        EXPECT_FALSE(drive_takes_cut_motor(version));
        EXPECT_TRUE(cut_image_for_drive(version, image).empty());
    }
}

} // namespace
