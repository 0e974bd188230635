#include "link/answer_scope.h"

#include "link/answer_match.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/scope_variables.h"
#include "link/scope_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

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
// The chain of poll answers since the configuration answer: every answer
// taken by the poll it answers, each byte decoded once and in order. Nothing
// in a poll answer names its poll, so any poll answer fits any poll: an
// answer that came late, or a stale copy, may be taken for the next poll,
// and every answer after it for the poll after its own. Such a chain shows
// itself only when an answer meets a request it cannot fit (a stray): the
// answer still on its way when an exchange of another kind goes. So the
// samples stay staged until such an exchange has been answered with no
// stray since the chain began; a stray means an answer may have been taken
// by the wrong poll, and the staged samples are never shown.
bool chain_intact = false;
std::uint32_t chain_strays = 0;
unsigned answers_unchecked = 0; // poll answers taken since the last exchange of another kind
constexpr unsigned answers_between_checks = 4;

void reset_decoder()
{
    std::memset(sample_history, 0, sizeof sample_history);
    sample_reader = {0, 0};
    leftover_len = 0;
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
    answers_unchecked = 0;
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
    answers_unchecked = 0;
    pieces_in = 0;
    chain_intact = true;
    chain_strays = stray_answers();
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
    if (stray_answers() != chain_strays) {
        drop_capture();
        return;
    }
    capture_status = status;

    const auto samples = static_cast<std::uint16_t>(n - scope_data_header);
    capture_ack = static_cast<std::uint16_t>(ring_index_add(capture_ack.load(), samples, ack_modulus));
    if (samples > 0 && !(status & capture_bit::ended))
        decode_samples(payload + scope_data_header, samples);
    ++answers_unchecked;
    if (status & capture_bit::ended) {
        capture_bar = 0xFFFF;
        capture_on = 0;
    }
}

void scope_chain_checked()
{
    if (!chain_intact || answers_unchecked == 0)
        return;
    if (stray_answers() != chain_strays) {
        drop_capture();
        return;
    }
    cmp_ring_publish();
    answers_unchecked = 0;
}

bool scope_chain_check_due()
{
    return chain_intact && answers_unchecked >= answers_between_checks;
}

void scope_pieces_forget()
{
    pieces_in = 0;
}
