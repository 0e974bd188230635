/*
 * Turns numbers, images and status blocks into the bytes a simulated drive sends, and judges the
 * bytes it receives. request_length and crc_ok look at incoming requests; n_frame wraps an answer
 * and closes it with append_crc. Numbers travel high byte first, but the CRC goes low byte first.
 */
#include "sim/sim_wire.h"

#include "link/crc16.h"

#include <utility>

namespace sim_wire {

std::size_t request_length(const Bytes& buffer)
{
    if (buffer.size() < 3)
        return 0;
    switch (buffer[1]) {
    // The count byte is payload plus 2: a payload of 3 gives count 5 and a frame of 5 + 4 = 9
    // bytes.
    case fn_n: return std::size_t{buffer[2]} + 4;
    case fn_read_registers:
    case fn_write_coil:
    case fn_write_register: return 8;
    default: return 0;
    }
}

bool crc_ok(const Bytes& frame)
{
    // A CRC run over a frame and its own CRC, low byte first, ends at zero.
    return frame.size() >= 4 && crc16_modbus_update(frame.data(), frame.size(), 0xFFFF) == 0;
}

void append_crc(Bytes& frame)
{
    const auto crc = crc16_modbus(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

Bytes n_frame(std::uint8_t address, std::uint8_t sub, const Bytes& payload)
{
    Bytes frame;
    frame.reserve(payload.size() + 6);
    // The count is one byte, so a payload may hold 253 bytes at most.
    frame = {address, fn_n, static_cast<std::uint8_t>(payload.size() + 2), sub};
    frame.insert(frame.end(), payload.begin(), payload.end());
    append_crc(frame);
    return frame;
}

void put_u16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void put_u32(Bytes& out, std::uint32_t value)
{
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
    put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

namespace {

// Both directions are the same exchange of bytes and of 32-bit halves.
Image swap_image(const Image& from)
{
    Image to = from;
    for (std::size_t i = 18; i + 1 < image_size; i += 2)
        std::swap(to[i], to[i + 1]);
    // Runs after the byte swap: 0x11223344 lies as 44 33 22 11, becomes 33 44 11 22, then 11 22 33
    // 44.
    for (const auto at : long_fields) {
        std::swap(to[at], to[at + 2]);
        std::swap(to[at + 1], to[at + 3]);
    }
    return to;
}

} // namespace

Image image_to_wire(const Image& host) { return swap_image(host); }
Image image_from_wire(const Image& wire) { return swap_image(wire); }

Bytes status_to_wire(const Status& s)
{
    Bytes out;
    put_u32(out, s.alarms);
    put_u32(out, s.alarm_kinds);
    put_u16(out, s.status_word);
    for (const auto v : {s.speed, s.current, s.bus_voltage, s.axis_ratio, s.turns})
        put_u16(out, static_cast<std::uint16_t>(v));
    put_u16(out, s.in_turn);
    put_u16(out, s.spare);
    out.insert(out.end(), s.raw.begin(), s.raw.end());
    put_u16(out, s.inputs);
    return out;
}

int register_to_word(std::uint16_t reg)
{
    struct Window { int first_register, count, first_word; };
    static constexpr Window windows[] = {
        {0, 187, 0}, {400, 23, 495}, {700, 6, 187}, {1400, 302, 193},
    };
    // Register 1405 falls in the last window: 193 + (1405 - 1400) = word 198.
    for (const auto& w : windows)
        if (reg >= w.first_register && reg < w.first_register + w.count)
            return w.first_word + (reg - w.first_register);
    return -1;
}

} // namespace sim_wire
