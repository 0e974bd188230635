#pragma once
// The oscilloscope's answers in the receive thread: the capture configuration
// answer (sub-command 12) and the poll answer (sub-command 11) with its status
// piece and packed samples, reconstructed into the sample ring.
//
// Each byte of the stream is decoded once and in order, or not at all: a poll
// answer is taken only where its status piece places it after the last one
// taken (else it moves nothing, and the next poll asks the same bytes again);
// its samples are published at once, or, while an answer the drive made
// earlier may still come, wait for an exchange of another kind, and are
// published if nothing else came by then, else undone (the acknowledge goes
// back, and the drive sends those bytes again). Only
// when that cannot be (a poll went meanwhile) is the capture dropped
// (flag_c::capture_dropped) and nothing decoded until a new configuration is
// answered.
#include <atomic>
#include <cstdint>

// Status byte of the last poll answer; the scope window clears its bit 4
// when it asks whether to restart.
extern std::atomic<std::uint8_t> capture_status;
// The buffer bar's cached value; 0xFFFF makes the scope window redraw it.
extern std::atomic<std::uint16_t> capture_bar;

namespace capture_bit {
inline constexpr std::uint8_t slot = 0x0F;       // which 4-byte status piece rides along
inline constexpr std::uint8_t ended = 0x10;      // capture ended or the drive's buffer overflowed
inline constexpr std::uint8_t wants_status = 0x40;
}

inline constexpr unsigned scope_setup_payload = 5;
inline constexpr unsigned scope_data_header = 5; // status byte and one status piece

// Payload of a configuration answer: modulus and current base low byte first,
// then the voltage mode. Resets the decoder; the capture runs from now on.
void rx_n_scope_setup(const std::uint8_t* payload, std::uint16_t n);
// Payload of a poll answer (at least scope_data_header bytes).
void rx_n_scope_data(const std::uint8_t* payload, std::uint16_t n);

// Receive path: a poll answer that answered no poll on the wire (late, a
// copy): it tells the drive's order of answers.
void rx_scope_answer_passed(const std::uint8_t* payload, std::uint16_t n);
// Receive path: a request that no poll answer fits has been answered. The
// samples of a poll answer in doubt are published when no stray came since
// it; otherwise it is undone, or the capture dropped.
void scope_chain_checked();
// Transmit thread: a poll answer is in doubt: the next exchange should be
// one of another kind, not a poll.
bool scope_chain_check_due();
// The drive is lost or answers again (transmit thread), or a whole status
// record came (receive path): status pieces received until now never join
// later ones.
void scope_pieces_forget();
// Receive thread, or with the link stopped: the drive's order of poll
// answers and the pieces kept from before a configuration are forgotten, as
// for a drive that starts afresh.
void scope_answer_order_forget();
// Transmit thread: a send of a poll got no answer in its turn (a time-out or
// a garbled answer); the drive may have made one, or may yet.
void scope_poll_unanswered();
// Polls sent that got no answer in their turn, since the program started.
std::uint32_t scope_polls_unanswered();
