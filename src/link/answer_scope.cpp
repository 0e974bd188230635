#include "link/answer_scope.h"

#include "link/answer_match.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/scope_variables.h"
#include "link/scope_stream.h"
#include "link/serial_link.h"
#include "platform/tick.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

std::atomic<std::uint8_t> capture_status{0};
std::atomic<std::uint16_t> capture_bar{0};

namespace {

constexpr unsigned status_slots = 7;     // 7 pieces of 4 bytes: the 28-byte status record
constexpr unsigned piece_size = 4;
constexpr std::size_t leftover_room = 300;

// Owned by the receive thread.
std::uint16_t ack_modulus = 0;
std::uint8_t sample_leftover[leftover_room];
std::uint16_t leftover_len = 0;
bit_position sample_reader{0, 0};
std::int32_t sample_history[4][3]; // per channel, newest first
// Nothing in a poll answer names its poll, so any poll answer fits any poll:
// a stale copy, or an answer the drive held back while it answered later
// polls, is taken for the poll on the wire. What tells it is the status
// piece it carries: the drive hands its record out piece after piece, so an
// answer in turn carries the piece after the last one taken. An answer that
// does not is in doubt (a copy, one held back, or one behind answers that
// were lost): its samples stay staged, and the next exchange is one that no
// poll answer fits. If no stray came by its answer, the staged samples are
// the drive's and are shown; if one came, the doubtful answer alone is
// undone: the decoder and the acknowledge go back to where they were before
// it, and the next poll asks the drive again for the bytes from there, which
// it still holds (it keeps every byte not yet acknowledged, and sends from
// the acknowledged one, a repeated poll the same bytes). Only when a poll
// went before that exchange (the acknowledge beyond the doubtful answer
// reached the drive) is the capture dropped.
std::atomic<bool> chain_intact{false}; // read by the transmit thread too
std::optional<std::uint8_t> next_slot; // the piece an answer in turn carries; none known
std::atomic<bool> in_doubt{false};
bool polled_in_doubt = false;
std::uint32_t doubt_strays = 0; // strays counted when the doubtful answer was taken

// A poll that went unanswered may get its answer among later ones, with a
// status piece that happens to be the one expected (one answer in seven):
// for as long as such an answer may still come, every answer is in doubt.
constexpr std::uint32_t held_answer_timeouts = 10;
std::atomic<bool> poll_went_unanswered{false};
std::atomic<std::uint32_t> poll_unanswered_at{0}; // tick

bool held_answer_may_come()
{
    return poll_went_unanswered.load()
        && tick_ms() - poll_unanswered_at.load() < held_answer_timeouts * answer_timeout.load();
}

// Where the decoder stood before the doubtful answer.
struct decoder_state {
    std::int32_t history[4][3];
    std::uint8_t leftover[leftover_room];
    std::uint16_t leftover_len;
    bit_position reader;
    std::uint16_t ack;
};
decoder_state vouched;

void reset_decoder()
{
    std::memset(sample_history, 0, sizeof sample_history);
    sample_reader = {0, 0};
    leftover_len = 0;
}

void keep_vouched()
{
    std::memcpy(vouched.history, sample_history, sizeof sample_history);
    std::memcpy(vouched.leftover, sample_leftover, leftover_len);
    vouched.leftover_len = leftover_len;
    vouched.reader = sample_reader;
    vouched.ack = capture_ack.load();
}

void go_back_to_vouched()
{
    std::memcpy(sample_history, vouched.history, sizeof sample_history);
    std::memcpy(sample_leftover, vouched.leftover, vouched.leftover_len);
    leftover_len = vouched.leftover_len;
    sample_reader = vouched.reader;
    capture_ack = vouched.ack;
    cmp_ring_drop_staged();
}

// Whether the answer carrying `slot` follows the last one taken; none does
// when that is not known (the first after a configuration or an answer
// undone). The piece after it is expected next.
bool slot_in_turn(std::uint8_t slot)
{
    const bool in_turn = slot < status_slots && next_slot && slot == *next_slot;
    next_slot.reset();
    if (slot < status_slots)
        next_slot = static_cast<std::uint8_t>((slot + 1) % status_slots);
    return in_turn;
}

// The 28-byte status record arrives in seven pieces; once the last is in, a
// copy of it is converted and handed over, so the pieces stay in wire order.
// Only pieces of one stretch of the link make a record: a record put
// together across a loss or a new set-up would mix two moments, perhaps two
// drives, and count as a status read since the return.
std::uint8_t pieces_in = 0; // bit n: piece n came in this stretch
constexpr std::uint8_t all_pieces = (1u << status_slots) - 1;

void take_status_piece(std::uint8_t slot, const std::uint8_t* piece)
{
    if (slot >= status_slots)
        return;
    std::memcpy(app.status_pieces.data() + slot * piece_size, piece, piece_size);
    pieces_in = static_cast<std::uint8_t>(pieces_in | 1u << slot);
    if (slot + 1 == status_slots && pieces_in == all_pieces) {
        auto record = app.status_pieces;
        status_from_wire(record.data(), stato_drive);
    }
}

std::int32_t wrapping(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

void reconstruct(const std::int32_t difference[4])
{
    std::int32_t sample[4];
    for (int c = 0; c < 4; ++c) {
        auto& h = sample_history[c];
        // Arithmetic shift: the halving rounds towards minus infinity.
        const std::int32_t half = wrapping(std::int64_t{h[0]} - h[2]) >> 1;
        sample[c] = wrapping(std::int64_t{difference[c]} + h[0] + half);
        h[2] = h[1];
        h[1] = h[0];
        h[0] = sample[c];
    }
    cmp_ring_stage(sample);
}

void decode_samples(const std::uint8_t* bytes, std::uint16_t n)
{
    // The carry never holds more than one frame; keep the newest if it would not fit.
    if (leftover_len + n > leftover_room)
        leftover_len = 0;
    std::memcpy(sample_leftover + leftover_len, bytes, n);
    const auto length = static_cast<std::uint16_t>(leftover_len + n);
    sample_reader.byte = 0;
    std::int32_t difference[4];
    while (decode_sample_frame(sample_leftover, sample_reader, difference, length))
        reconstruct(difference);
    leftover_len = static_cast<std::uint16_t>(length - sample_reader.byte);
    std::memmove(sample_leftover, sample_leftover + sample_reader.byte, leftover_len);
}

// The polls stop; the display starts the capture again with a new
// configuration and says so.
void drop_capture()
{
    chain_intact = false;
    in_doubt = false;
    cmp_ring_drop_staged();
    link_flags.C.clear(flag_c::scope_configured);
    link_flags.C.set(flag_c::capture_dropped);
}

} // namespace

void rx_n_scope_setup(const std::uint8_t* payload, std::uint16_t n)
{
    if (n < scope_setup_payload)
        return;
    ack_modulus = static_cast<std::uint16_t>(payload[0] | payload[1] << 8);
    const auto current_base = static_cast<std::uint16_t>(payload[2] | payload[3] << 8);
    const std::uint8_t voltage_mode = payload[4];
    cmp_variable_rescale(current_base, voltage_mode);
    reset_decoder();
    // Counted from here: an answer to a poll sent before the configuration
    // must not make the new capture's first poll acknowledge old bytes.
    capture_ack = 0;
    cmp_ring_serve_reset(ring_reset::on_configure);
    cmp_ring_drop_staged();
    pieces_in = 0;
    chain_intact = true;
    in_doubt = false;
    next_slot.reset();
    capture_on = 1;
    link_flags.C.set(flag_c::scope_configured);
}

void rx_n_scope_data(const std::uint8_t* payload, std::uint16_t n)
{
    if (n < scope_data_header)
        return;
    const std::uint8_t status = payload[0];
    take_status_piece(status & capture_bit::slot, payload + 1);
    if (status & capture_bit::wants_status)
        queue_status_poll();
    // Answered before a new capture's configuration: the old capture's.
    if (cmp_ring_reset_pending() == ring_reset::on_configure || !chain_intact)
        return;
    capture_status = status;
    if (in_doubt)
        polled_in_doubt = true; // its poll acknowledged the doubtful answer
    else
        keep_vouched();
    const bool in_turn = slot_in_turn(status & capture_bit::slot) && !held_answer_may_come();

    const auto samples = static_cast<std::uint16_t>(n - scope_data_header);
    capture_ack = static_cast<std::uint16_t>(ring_index_add(capture_ack.load(), samples, ack_modulus));
    if (samples > 0 && !(status & capture_bit::ended))
        decode_samples(payload + scope_data_header, samples);
    if (!in_doubt && in_turn) {
        cmp_ring_publish();
    } else if (!in_doubt) {
        in_doubt = true;
        polled_in_doubt = false;
        doubt_strays = stray_answers();
    }
    if (status & capture_bit::ended) {
        capture_bar = 0xFFFF;
        capture_on = 0;
    }
}

void scope_chain_checked()
{
    if (!chain_intact || !in_doubt)
        return;
    in_doubt = false;
    if (stray_answers() == doubt_strays) {
        cmp_ring_publish();
    } else if (polled_in_doubt) {
        drop_capture();
    } else {
        go_back_to_vouched();
        next_slot.reset();
    }
}

bool scope_chain_check_due()
{
    return chain_intact && in_doubt;
}

void scope_pieces_forget()
{
    pieces_in = 0;
}

void scope_poll_unanswered()
{
    poll_unanswered_at = tick_ms();
    poll_went_unanswered = true;
}
