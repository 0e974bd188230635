#pragma once
// The frames on the serial line: Modbus RTU framing, the drive's private
// function 'n' with its sub-commands, and the two Modbus writes the drive
// takes. Byte 2 of an 'n' frame is its count (frame length - 4), byte 3 its
// sub-command; every frame ends with the CRC-16, low byte first.
#include <cstdint>

inline constexpr std::uint8_t fn_private = 0x6E; // 'n'
inline constexpr std::uint8_t fn_write_coil = 5;
inline constexpr std::uint8_t fn_write_register = 6;

namespace sub {
inline constexpr std::uint8_t monitor = 0;        // answer only
inline constexpr std::uint8_t terminal = 1;
inline constexpr std::uint8_t status = 2;
inline constexpr std::uint8_t image_block = 3;
inline constexpr std::uint8_t write_param = 4;
inline constexpr std::uint8_t alarm_history = 5;
inline constexpr std::uint8_t block = 6;
inline constexpr std::uint8_t cmd_value = 7;      // asks for a value
inline constexpr std::uint8_t cmd_order = 8;      // orders an action
inline constexpr std::uint8_t motor_record = 9;
inline constexpr std::uint8_t version = 10;
inline constexpr std::uint8_t scope_poll = 11;
inline constexpr std::uint8_t scope_setup = 12;
inline constexpr std::uint8_t write_and_poll = 13; // made by the queue from a 4 and an 11
inline constexpr std::uint8_t scope_param = 14;
inline constexpr std::uint8_t cam_block = 18;
inline constexpr std::uint8_t defaults_block = 19;
}

inline constexpr unsigned frame_n_overhead = 4; // count = frame length - 4
inline constexpr unsigned crc_size = 2;
