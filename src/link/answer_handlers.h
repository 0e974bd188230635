#pragma once
// The answers of the drive: which request an answer belongs to, whether it
// carries what its handler reads, and what each handler does with it.
//
// An answer belongs to the frame in flight when it comes from the same slave
// with the same function (or its Modbus exception) and, for 'n', the same
// sub-command (and, for sub-command 7, the same kind). An answer too short
// for its handler is no answer: the request times out and goes again.
#include "link/tx_queue.h"

#include <cstdint>

// Whether answer (a frame with a good CRC) answers request.
bool answer_fits(const std::uint8_t* answer, std::uint16_t length, const _Tx_Msg& request);

// Acts on an answer that fits the request: the function-code handler, for
// 'n' the sub-command handler.
void rx_handle_answer(const std::uint8_t* answer, std::uint16_t length, const _Tx_Msg& request);

// A chunk of a block transfer the drive took (its answer, or its progress
// when the answer was in doubt): counted once, and only when it is the chunk
// the transfer is at; then the next chunk goes.
void block_chunk_taken(const _Tx_Msg& chunk);
// Transmit thread, after a proven progress answer: whether the drive's
// progress counts the chunk the transfer is at (or the transfer waits for no
// chunk any more).
bool progress_shows_chunk_taken(const _Tx_Msg& chunk);
