#pragma once
// The whole-image read after connecting: the transmit thread starts it, the
// receive thread takes each block and asks for the next, in blocks of 249
// bytes (249, 249, 249, 249, 116). The blocks land in a buffer of the read's
// own; only a complete image, every block taken at its place, is handed over
// to the window (image_handover.h).
#include <cstdint>

// Transmit thread: starts over from offset 0 and queues the first block
// request. False when it could not be queued.
bool image_read_start();

// Receive thread: the answer to the block request for n bytes at offset.
// A block that is not the one the read is at is dropped.
void image_read_block(std::uint16_t offset, const std::uint8_t* bytes, std::uint16_t n);
