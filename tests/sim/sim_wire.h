#pragma once
// The drive's side of the wire, written apart from the program's link code so
// that the simulated drive checks it rather than mirrors it: frame lengths,
// answer frames, and the byte orders of the image and the status block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim_wire {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t fn_n = 0x6E;           // the drive's private function
constexpr std::uint8_t fn_read_registers = 3;
constexpr std::uint8_t fn_write_coil = 5;
constexpr std::uint8_t fn_write_register = 6;
constexpr std::size_t image_size = 1112;
using Image = std::array<std::uint8_t, image_size>;

// Byte offsets of the 32-bit fields, low word first in memory, high word first on the wire.
constexpr std::array<std::size_t, 9> long_fields = {404, 408, 412, 416, 420, 424, 428, 1028, 1032};

// The status block in host order, field by field as the drive keeps it.
struct Status {
    std::uint32_t alarms = 0;
    std::uint32_t alarm_kinds = 0;
    std::uint16_t status_word = 0;
    std::int16_t speed = 0;
    std::int16_t current = 0;
    std::int16_t bus_voltage = 0;
    std::int16_t axis_ratio = 0;
    std::int16_t turns = 0;
    std::uint16_t in_turn = 0;
    std::uint16_t spare = 0;
    std::array<std::uint8_t, 2> raw = {0, 0};   // carried as they are
    std::uint16_t inputs = 0;
};

// Length of the request that starts the buffer: 0 while it cannot be told yet
// (fewer than 3 bytes) or never (a function the drive does not know).
std::size_t request_length(const Bytes& buffer);

bool crc_ok(const Bytes& frame);
void append_crc(Bytes& frame);
// [address, 'n', count, sub, payload..., CRC low, CRC high]
Bytes n_frame(std::uint8_t address, std::uint8_t sub, const Bytes& payload);

void put_u16(Bytes& out, std::uint16_t value);   // big-endian
void put_u32(Bytes& out, std::uint32_t value);   // big-endian

// Host image <-> the image as it travels: header bytes 0..17 as they are,
// every word from byte 18 big-endian, 32-bit fields high word first.
Image image_to_wire(const Image& host);
Image image_from_wire(const Image& wire);

Bytes status_to_wire(const Status& status);      // 28 bytes

// Image word of a Modbus register, or -1 when no register window holds it.
int register_to_word(std::uint16_t reg);

} // namespace sim_wire
