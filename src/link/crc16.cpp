/*
 * Computes the checksum one byte at a time from a 256-entry table built at compile time; a frame
 * can be fed in pieces by passing each returned state to the next call.
 */
#include "link/crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> make_table()
{
    std::array<std::uint16_t, 256> table{};
    // Entry i is i after eight shift steps; entry 1 comes to 0xC0C1.
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr auto crc_table = make_table();

} // namespace

std::uint16_t crc16_modbus_update(const std::uint8_t* bytes, std::size_t n, std::uint16_t state)
{
    for (std::size_t i = 0; i < n; ++i)
        state = static_cast<std::uint16_t>((state >> 8) ^ crc_table[(state ^ bytes[i]) & 0xFF]);
    return state;
}

std::uint16_t crc16_modbus(const std::uint8_t* bytes, std::size_t n)
{
    return crc16_modbus_update(bytes, n, 0xFFFF);
}
