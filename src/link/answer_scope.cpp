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
// polls, is taken for the poll on the wire. Only an answer to a poll that
// carried the present acknowledge holds the bytes that follow the last ones
// taken. What tells one is the status piece it carries: the drive hands its
// record out piece after piece, one per answer it makes, so the piece is the
// answer's place in the drive's own order (modulo seven). Polls go one at a
// time, so every answer the drive makes after the last one taken answers a
// poll sent since, which carried the present acknowledge; an answer it made
// before does not, and one it made for a poll sent before the last answer
// was taken carries bytes already taken.
// So an answer is taken only a few pieces ahead of the last one taken (the
// drive may have made answers that never came: lost on the line, or held);
// the pieces it skipped belong to answers made and not seen, which may yet
// come: until they do, an answer carrying one of those pieces is not taken,
// and every answer taken meanwhile waits for one check (below). Answers the
// drive may still make for polls that went unanswered before the one taken
// carry the pieces just after it: the first answer carrying one of them is
// not taken. An answer not taken moves nothing: the next poll carries the
// same acknowledge, and the drive sends those bytes again.
// An answer taken in doubt (the first of a capture, or one while an answer
// made earlier is still out, which may come carrying the piece expected)
// stays staged, and the next exchange is one that no poll answer fits: if no
// other poll answer and no stray came by its answer, the staged samples are
// the drive's and are shown; otherwise the doubtful answer alone is undone:
// the decoder and the acknowledge go back to where they were before it, and
// the next poll asks the drive again for the bytes from there, which it
// still holds (it keeps every byte not yet acknowledged, and sends from the
// acknowledged one). Only when a poll went before that exchange (the
// acknowledge beyond the doubtful answer reached the drive) is the capture
// dropped.
std::atomic<bool> chain_intact{false}; // read by the transmit thread too
std::atomic<bool> in_doubt{false};
std::atomic<bool> realign_due{false}; // an answer was not taken: its poll's own may come late
bool polled_in_doubt = false;
bool answer_beside_doubt = false; // another poll answer came while one waits for its check
// Which poll answer coming beside the one in doubt undoes it: any, when
// nothing placed it (the first of a capture, or one further ahead than
// answers may have gone unseen); else one with its very piece (its poll's
// own answer, where it was an answer held back that carried the piece
// expected).
bool doubt_placed = false;
std::uint8_t doubt_slot = 0;
std::uint8_t doubt_skipped = 0; // pieces the doubtful answer marked made and not seen
std::uint32_t doubt_strays = 0; // strays counted when the doubtful answer was taken

// The drive's order of answers, as far as the status pieces tell it.
constexpr std::uint8_t pieces_ahead = 3;     // at most: answers made and never seen before one taken
std::optional<std::uint8_t> next_slot;       // the piece of the next answer the drive makes; none known
std::uint8_t made_unseen = 0;                // bit n: an answer carrying piece n was made and not seen
std::uint32_t made_unseen_until[status_slots] = {}; // tick: a request lost on the line is never answered
std::uint8_t may_follow = 0;                 // bit n: a poll sent before the last one taken may have got piece n
std::uint32_t polls_unseen = 0;              // polls sent since the last answer taken whose answer did not come in turn
std::atomic<std::uint32_t> polls_unanswered{0}; // the transmit thread's count, taken over by polls_unseen
std::atomic<std::uint32_t> polls_unanswered_ever{0};
std::uint32_t not_taken_run = 0;             // answers not taken since the last one taken: their polls' own may be lost
// Answers with the piece expected not taken only because a poll sent before
// the last one taken may have got it: each is its own poll's answer, or that
// poll's own comes next, before an exchange of another kind is answered on
// a strictly alternating line (held, it shows as a piece skipped).
std::uint32_t not_taken_in_turn = 0;
// Answers not taken or undone in a row. So many that the order known no
// longer matches the drive's: it is followed afresh from the next answer,
// which waits for a check like the first of a capture.
constexpr std::uint32_t lost_order_bound = 2 * status_slots;
std::uint32_t without_progress = 0;
// The drive goes on counting its pieces across a new configuration: the
// pieces of answers it made before it and that have not come (held). Such
// an answer, coming now, carries bytes of the capture before, maybe with
// the piece expected; an answer with one of these pieces is not taken until
// the held one came (when the drive gives that piece to a new answer
// meanwhile, it costs one exchange).
std::uint8_t from_before = 0;
std::uint32_t from_before_until = 0;

unsigned answers_may_follow()
{
    return polls_unseen + not_taken_run + not_taken_in_turn;
}

// How many answers the drive may have made unseen since the last one taken:
// only that far ahead of the piece expected can an answer be the next one.
unsigned pieces_may_skip()
{
    return std::min<unsigned>(pieces_ahead, answers_may_follow());
}

std::uint8_t slot_bit(unsigned slot)
{
    return static_cast<std::uint8_t>(1u << (slot % status_slots));
}

// Forward steps from the piece expected to `slot`.
unsigned pieces_after_expected(std::uint8_t slot)
{
    return (slot + status_slots - *next_slot) % status_slots;
}

void forget_doubt_over_time()
{
    polls_unseen += polls_unanswered.exchange(0);
    const std::uint32_t now = tick_ms();
    if (static_cast<std::int32_t>(now - from_before_until) > 0)
        from_before = 0;
    for (unsigned slot = 0; slot < status_slots; ++slot)
        if (made_unseen & slot_bit(slot) && static_cast<std::int32_t>(now - made_unseen_until[slot]) > 0)
            made_unseen = static_cast<std::uint8_t>(made_unseen & ~slot_bit(slot));
}

// An answer made before the configuration came: its piece is no longer out.
void answer_from_before_came(std::uint8_t slot)
{
    if (slot >= status_slots)
        return;
    made_unseen = static_cast<std::uint8_t>(made_unseen & ~slot_bit(slot));
    from_before = static_cast<std::uint8_t>(from_before & ~slot_bit(slot));
}

// At a new configuration: the answers the drive is known to have made and
// that have not come.
void keep_pieces_from_before()
{
    forget_doubt_over_time();
    if (made_unseen == 0)
        return;
    from_before = static_cast<std::uint8_t>(from_before | made_unseen);
    from_before_until = tick_ms() + owed_answer_bound_factor * answer_timeout.load();
}

void forget_answer_order()
{
    next_slot.reset();
    made_unseen = 0;
    may_follow = 0;
    polls_unseen = 0;
    polls_unanswered = 0;
    not_taken_run = 0;
    not_taken_in_turn = 0;
    without_progress = 0;
}

// Two answers with one piece came where one was expected: one of them was
// made earlier and not seen till now.
void forget_oldest_made_unseen()
{
    int oldest = -1;
    for (unsigned slot = 0; slot < status_slots; ++slot)
        if (made_unseen & slot_bit(slot)
            && (oldest < 0 || static_cast<std::int32_t>(made_unseen_until[slot] - made_unseen_until[oldest]) < 0))
            oldest = static_cast<int>(slot);
    if (oldest >= 0)
        made_unseen = static_cast<std::uint8_t>(made_unseen & ~slot_bit(static_cast<unsigned>(oldest)));
}

// An answer that nothing placed was undone by its check: maybe one made long
// before (of a capture before, held past the configuration), so the place it
// gave the drive and the pieces it skipped are no knowledge; the next answer
// is placed afresh, as the first of a capture.
void forget_place_of_undone()
{
    made_unseen = static_cast<std::uint8_t>(made_unseen & ~doubt_skipped);
    may_follow = 0;
    next_slot.reset();
}

// An answer carrying `slot` came: the pieces the drive gave answers between
// the last one and it belong to answers made and not seen.
void skip_to(std::uint8_t slot)
{
    const std::uint32_t until = tick_ms() + owed_answer_bound_factor * answer_timeout.load();
    for (unsigned k = 0; k < pieces_after_expected(slot); ++k) {
        const unsigned skipped = (*next_slot + k) % status_slots;
        made_unseen = static_cast<std::uint8_t>(made_unseen | slot_bit(skipped));
        made_unseen_until[skipped] = until;
    }
    next_slot = static_cast<std::uint8_t>((slot + 1) % status_slots);
}

// not_kept: not taken, as its piece is one kept from before the
// configuration; the drive gave the piece expected to it, so no answer of
// the poll is still out unless it is the held one, whose own answer is then
// judged when it comes.
enum class verdict : std::uint8_t { in_turn, in_doubt, in_doubt_placed, not_taken, not_kept };

// An answer to the poll on the wire.
verdict judge_answer(std::uint8_t slot)
{
    forget_doubt_over_time();
    if (slot < status_slots && from_before & slot_bit(slot)) {
        // With the piece expected it may be the capture's own answer, and
        // the held one may still come: the piece stays kept. Any other
        // piece kept is the held answer.
        ++not_taken_run;
        if (next_slot && slot == *next_slot) {
            next_slot = static_cast<std::uint8_t>((slot + 1) % status_slots);
            return verdict::not_kept;
        }
        if (next_slot)
            from_before = static_cast<std::uint8_t>(from_before & ~slot_bit(slot));
        return verdict::not_taken;
    }
    if (slot >= status_slots || !next_slot) {
        // Nothing known: taken in doubt; its piece is the drive's place from now on.
        if (slot < status_slots)
            next_slot = static_cast<std::uint8_t>((slot + 1) % status_slots);
        polls_unseen = 0;
        return verdict::in_doubt;
    }
    const unsigned ahead = pieces_after_expected(slot);
    const std::uint8_t bit = slot_bit(slot);
    if (ahead > pieces_ahead || (ahead > 0 && (made_unseen | may_follow) & bit)) {
        // Made before the last one taken (a copy, an answer held back, one
        // of the capture before): its bytes are not the ones that follow.
        // The poll's own answer may still come, or be lost.
        made_unseen = static_cast<std::uint8_t>(made_unseen & ~bit);
        may_follow = static_cast<std::uint8_t>(may_follow & ~bit);
        ++not_taken_run;
        return verdict::not_taken;
    }
    if ((made_unseen | may_follow) & bit) {
        // The piece expected, which an answer made earlier carries too: which
        // one this is, the drive's next answer tells.
        if (made_unseen & bit)
            ++not_taken_run;
        else
            ++not_taken_in_turn;
        may_follow = static_cast<std::uint8_t>(may_follow & ~bit);
        next_slot = static_cast<std::uint8_t>((slot + 1) % status_slots);
        return verdict::not_taken;
    }
    // Further ahead than answers may have gone unseen: maybe one of a capture
    // before; if so, the poll's own answer comes beside it before the check.
    const bool unplaced = ahead > pieces_may_skip();
    const bool earlier_out = made_unseen != 0;
    skip_to(slot);
    may_follow = 0;
    for (unsigned k = 1; k + ahead <= answers_may_follow() && k < status_slots; ++k)
        may_follow = static_cast<std::uint8_t>(may_follow | slot_bit(slot + k));
    polls_unseen = 0;
    not_taken_run = 0;
    not_taken_in_turn = 0;
    return unplaced ? verdict::in_doubt : earlier_out ? verdict::in_doubt_placed : verdict::in_turn;
}

// A poll answer that no poll on the wire waited for (a late answer, a copy).
void answer_passed(std::uint8_t slot)
{
    forget_doubt_over_time();
    if (in_doubt && (!doubt_placed || slot == doubt_slot))
        answer_beside_doubt = true;
    if (slot < status_slots && from_before & slot_bit(slot)) {
        from_before = static_cast<std::uint8_t>(from_before & ~slot_bit(slot));
        return;
    }
    if (slot >= status_slots || !next_slot)
        return;
    const std::uint8_t bit = slot_bit(slot);
    const bool made_earlier = (made_unseen | may_follow) & bit;
    made_unseen = static_cast<std::uint8_t>(made_unseen & ~bit);
    may_follow = static_cast<std::uint8_t>(may_follow & ~bit);
    const unsigned ahead = pieces_after_expected(slot);
    if (ahead > pieces_ahead || (made_earlier && ahead > 0))
        return;
    // Its piece is taken: the drive's next answer carries a later one.
    skip_to(slot);
    if (made_earlier)
        return;
    // The late answer of a poll sent since the last answer taken.
    if (polls_unseen > 0)
        --polls_unseen;
    else if (not_taken_run > 0)
        --not_taken_run;
    else if (not_taken_in_turn > 0)
        --not_taken_in_turn;
}

// An exchange that no poll answer fits has been answered: on a strictly
// alternating line every poll sent before it has had its answer, or never
// will. An answer the drive is known to have made and that never came
// stays in doubt (a drive may hold one back while it answers others).
void order_settled()
{
    polls_unseen = 0;
    polls_unanswered = 0;
    not_taken_in_turn = 0;
    may_follow = 0;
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
    realign_due = false;
    keep_pieces_from_before();
    forget_answer_order();
    capture_on = 1;
    link_flags.C.set(flag_c::scope_configured);
}

void rx_n_scope_data(const std::uint8_t* payload, std::uint16_t n)
{
    if (n < scope_data_header)
        return;
    const std::uint8_t status = payload[0];
    const std::uint8_t slot = status & capture_bit::slot;
    if (status & capture_bit::wants_status)
        queue_status_poll();
    // Answered before a new capture's configuration: the old capture's.
    if (cmp_ring_reset_pending() == ring_reset::on_configure || !chain_intact) {
        take_status_piece(slot, payload + 1);
        answer_from_before_came(slot);
        return;
    }
    if (in_doubt)
        polled_in_doubt = true; // its poll acknowledged the doubtful answer
    const std::uint8_t unseen_before = made_unseen;
    const verdict judged = judge_answer(slot);
    // The poll's own answer may still come: the next exchange is one that no
    // poll answer fits, and a strictly alternating line brings it before
    // that exchange's answer, so that no later poll is answered by it.
    if (judged == verdict::not_taken) {
        realign_due = true;
        if (++without_progress >= lost_order_bound)
            forget_answer_order();
    }
    if (judged == verdict::not_taken || judged == verdict::not_kept)
        return;
    take_status_piece(slot, payload + 1);
    capture_status = status;
    if (!in_doubt)
        keep_vouched();

    const auto samples = static_cast<std::uint16_t>(n - scope_data_header);
    capture_ack = static_cast<std::uint16_t>(ring_index_add(capture_ack.load(), samples, ack_modulus));
    if (samples > 0 && !(status & capture_bit::ended))
        decode_samples(payload + scope_data_header, samples);
    if (!in_doubt && judged == verdict::in_turn) {
        without_progress = 0;
        cmp_ring_publish();
    } else if (!in_doubt) {
        in_doubt = true;
        polled_in_doubt = false;
        answer_beside_doubt = false;
        doubt_placed = judged == verdict::in_doubt_placed;
        doubt_slot = slot;
        doubt_skipped = static_cast<std::uint8_t>(made_unseen & ~unseen_before);
        doubt_strays = stray_answers();
    }
    if (status & capture_bit::ended) {
        capture_bar = 0xFFFF;
        capture_on = 0;
    }
}

void rx_scope_answer_passed(const std::uint8_t* payload, std::uint16_t n)
{
    if (n < scope_data_header)
        return;
    if (cmp_ring_reset_pending() == ring_reset::on_configure || !chain_intact) {
        answer_from_before_came(payload[0] & capture_bit::slot);
        return;
    }
    answer_passed(payload[0] & capture_bit::slot);
}

void scope_chain_checked()
{
    realign_due = false;
    order_settled();
    if (!chain_intact || !in_doubt)
        return;
    in_doubt = false;
    const bool stray_came = !doubt_placed && stray_answers() != doubt_strays;
    if (!stray_came && !answer_beside_doubt) {
        without_progress = 0;
        cmp_ring_publish();
    } else if (polled_in_doubt) {
        drop_capture();
    } else {
        go_back_to_vouched();
        if (!doubt_placed)
            forget_place_of_undone();
        else if (answer_beside_doubt)
            forget_oldest_made_unseen();
        if (++without_progress >= lost_order_bound)
            forget_answer_order();
    }
}

bool scope_chain_check_due()
{
    return chain_intact && (in_doubt || realign_due);
}

void scope_answer_order_forget()
{
    forget_answer_order();
    from_before = 0;
}

void scope_pieces_forget()
{
    pieces_in = 0;
}

void scope_poll_unanswered()
{
    ++polls_unanswered;
    ++polls_unanswered_ever;
}

std::uint32_t scope_polls_unanswered()
{
    return polls_unanswered_ever.load();
}
