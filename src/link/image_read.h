#pragma once
// The reads that take the drive's data in more than one answer: the whole
// image after connecting and the alarm history. The answers carry no offset,
// so a read is only handed over to the window (image_handover.h) once the
// transmit thread has seen it end cleanly: every block answered and no stray
// answer meanwhile (answer_match.h; a late answer dropped while the line
// settled is none); otherwise it is dropped and read again.
//
// The image comes in blocks of 249 bytes (249, 249, 249, 249, 116): the
// transmit thread starts it, the receive thread takes each block and asks
// for the next. The blocks land in a buffer of the read's own.
#include <cstdint>

// Transmit thread: starts over from offset 0 and queues the first block
// request. False when it could not be queued.
bool image_read_start();

// Receive thread: the answer to the block request for n bytes at offset.
// A block that is not the one the read is at is dropped.
void image_read_block(std::uint16_t offset, const std::uint8_t* bytes, std::uint16_t n);

// Transmit thread, after a clean read of the last block: hands the image
// over; false while the image is not complete.
bool image_read_finish();

// Transmit thread: drops the read and its queued block requests.
void image_read_abort();

// Receive thread: the alarm history answer (16 ring bytes and the index).
void alarm_history_taken(const std::uint8_t* history, std::uint16_t index);
// Transmit thread, after a clean answer: hands the history over.
void alarm_history_finish();
