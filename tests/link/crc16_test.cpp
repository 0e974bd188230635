/*
 * Checks the Modbus CRC-16 with its standard test string and two frames whose CRC bytes are known,
 * then runs each frame with its CRC appended through the calculation again.
 */
#include "link/crc16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Crc16, StandardCheckValue)
{
    const std::string check = "123456789";
    EXPECT_EQ(crc16_modbus(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);
}

TEST(Crc16, KnownFramesAndZeroResidue)
{
    struct Case { std::vector<std::uint8_t> body; std::uint8_t lo, hi; };
    const Case cases[] = {
        {{0x01, 0x6E, 0x02, 0x0A}, 0xE1, 0x62}, // version probe
        {{0x01, 0x6E, 0x02, 0x02}, 0xE0, 0xA4}, // status poll
    };
    for (const auto& c : cases) {
        const auto crc = crc16_modbus(c.body.data(), c.body.size());
        EXPECT_EQ(crc & 0xFF, c.lo);
        EXPECT_EQ(crc >> 8, c.hi);
        auto whole = c.body;
        // Low byte first: with the two bytes exchanged, the remainder would not be zero.
        whole.push_back(c.lo);
        whole.push_back(c.hi);
        EXPECT_EQ(crc16_modbus_update(whole.data(), whole.size(), 0xFFFF), 0);
    }
}
