#pragma once
// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final XOR.
// It is appended to a frame low byte first; the running state over a whole
// received frame, its checksum included, comes to 0 when the frame is intact.
#include <cstddef>
#include <cstdint>

std::uint16_t crc16_modbus(const std::uint8_t* bytes, std::size_t n);
std::uint16_t crc16_modbus_update(const std::uint8_t* bytes, std::size_t n, std::uint16_t state);
