#pragma once
// Frame assembly of the receive thread: bytes in, whole answers out. It takes
// bytes rather than reading a port, so that it can be fed from a test or a
// fuzzer as well as from the serial line.
//
// A frame starts after more than 80 ms of silence (or when the transmit side
// asks for a fresh start), grows until the running CRC-16 over everything
// received comes to 0 and its length agrees with what the frame's own header
// says, and then goes to rx_accept_frame. A frame whose header gives its
// length ends there: with a broken CRC it goes to rx_garbled_frame, and bytes
// after it start the next frame. More than 289 bytes without a valid frame
// are dropped.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t rx_buf_size = 290;
inline constexpr std::uint32_t rx_gap_ms = 80;

// The length the frame must have from what its first n bytes tell, or 0 while
// that is not known or there is no length rule: 5 for a Modbus exception
// answer, byte 2 + 5 for function 3, 8 for functions 5 and 16, byte 2 + 4 for
// 'n'. In 16 bits: a full 'n' answer is 259 bytes long.
std::uint16_t frame_expected_len(const std::uint8_t* buffer, std::uint16_t n);

// Receive thread: n bytes that arrived at tick now (ms).
void rx_take_bytes(const std::uint8_t* bytes, std::size_t n, std::uint32_t now);

// Any thread: the next bytes start a new frame (a request was just written,
// or the port opened).
void rx_assembly_reset();
// Receive thread: part of a frame has come and the rest is awaited.
bool rx_frame_in_progress();

// Receive thread: a frame whose CRC is good and whose length fits (defined by
// the answer handlers).
void rx_accept_frame(const std::uint8_t* frame, std::uint16_t length);
// Receive thread: a frame of the length its header gives, with a broken CRC.
void rx_garbled_frame();
