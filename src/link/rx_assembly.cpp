/*
 * Cuts the incoming byte stream into frames. rx_take_bytes splits what arrived into pieces that
 * stop at the frame end piece_size works out, and take_piece appends each one, updates the CRC and
 * delivers a finished frame. Buffer, count and CRC carry a partial frame from call to call; other
 * threads only raise reset_asked. Clearing rx_count is enough to start over, because the first
 * piece reseeds the CRC.
 */
#include "link/rx_assembly.h"

#include "link/crc16.h"
#include "link/frame_n.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr std::uint8_t fn_read_registers = 3;
constexpr std::uint8_t fn_write_registers = 16;
constexpr std::uint8_t exception_bit = 0x80;

// Owned by the receive thread.
std::uint8_t rx_buf[rx_buf_size];
std::uint16_t rx_count = 0;
std::uint16_t rx_crc = 0xFFFF;
std::uint32_t last_data_tick = 0;

std::atomic<bool> reset_asked{false};

constexpr std::uint16_t header_size = 3; // slave, function, count: enough to know the length

} // namespace

std::uint16_t frame_expected_len(const std::uint8_t* buffer, std::uint16_t n)
{
    if (n < 2)
        return 0;
    const std::uint8_t function = buffer[1];
    if (function & exception_bit)
        return 5;
    switch (function) {
    case fn_read_registers:
        return n >= 3 ? static_cast<std::uint16_t>(buffer[2] + 5) : 0;
    case fn_write_coil:
    case fn_write_register: // its echo too: a garbled one is known at its last byte
    case fn_write_registers:
        return 8;
    case fn_private:
        return n >= 3 ? static_cast<std::uint16_t>(buffer[2] + frame_n_overhead) : 0;
    default:
        return 0;
    }
}

namespace {

// How many of the n bytes that came belong to the frame being assembled:
// all of them, unless its header (read first) says where it ends.
std::size_t piece_size(std::size_t n)
{
    // Twelve bytes starting with a function 3 answer whose byte 2 is 4 (length 9) split into 3, 6
    // and 3, the last piece opening the next frame.
    if (rx_count < header_size)
        return std::min<std::size_t>(n, header_size - rx_count);
    const std::uint16_t expected = frame_expected_len(rx_buf, rx_count);
    if (expected > rx_count)
        return std::min<std::size_t>(n, expected - rx_count);
    return n;
}

void take_piece(const std::uint8_t* bytes, std::size_t n)
{
    if (rx_count == 0)
        rx_crc = 0xFFFF;
    std::memcpy(rx_buf + rx_count, bytes, n);
    rx_crc = crc16_modbus_update(bytes, n, rx_crc);
    rx_count = static_cast<std::uint16_t>(rx_count + n);

    const std::uint16_t expected = frame_expected_len(rx_buf, rx_count);
    const bool whole = expected != 0 && rx_count >= expected;
    if (rx_count < 4 || (rx_crc != 0 && !whole))
        return;
    if (expected != 0 && expected != rx_count)
        return;
    // The count is cleared before the handler runs, so no frame counts as in progress there; the
    // bytes in rx_buf stay intact only until the next piece.
    const std::uint16_t length = rx_count;
    rx_count = 0;
    if (rx_crc == 0)
        rx_accept_frame(rx_buf, length);
    else
        rx_garbled_frame();
}

} // namespace

void rx_assembly_reset()
{
    reset_asked = true;
}

bool rx_frame_in_progress()
{
    return rx_count > 0 && !reset_asked.load();
}

void rx_take_bytes(const std::uint8_t* bytes, std::size_t n, std::uint32_t now)
{
    if (n == 0)
        return;
    // Unsigned subtraction keeps the gap right when the tick wraps; exchange uses up a reset
    // request once.
    if (reset_asked.exchange(false) || now - last_data_tick > rx_gap_ms)
        rx_count = 0;
    last_data_tick = now;
    while (n > 0) {
        const std::size_t piece = piece_size(n);
        // Only frames without a length rule can grow this far; the rest of the input is dropped
        // with them.
        if (rx_count + piece >= rx_buf_size) {
            rx_count = 0;
            return;
        }
        take_piece(bytes, piece);
        bytes += piece;
        n -= piece;
    }
}
