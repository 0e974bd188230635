#include "link/answer_handlers.h"

#include "link/answer_match.h"
#include "link/answer_scope.h"
#include "link/drive_printf.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/image_read.h"
#include "link/power_gate.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/rx_assembly.h"
#include "link/scope_stream.h"
#include "link/text_ring.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint8_t exception_bit = 0x80;
constexpr std::uint16_t echo_length = 8;     // coil and register writes are answered by their echo
constexpr std::uint16_t exception_length = 5;
constexpr unsigned n_header = 4;             // slave, 'n', count, sub-command
constexpr unsigned status_ext_size = 12;
constexpr unsigned history_answer_size = alarm_hist_size + 1;
constexpr unsigned version_answer_size = 2;  // data version, release
constexpr std::size_t printf_room = 300;

std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The request's block offset (image reads and block writes) and its byte count.
std::uint16_t request_offset(const _Tx_Msg& request)
{
    return be16(&request.frame[4]);
}
std::uint8_t request_count(const _Tx_Msg& request)
{
    return request.frame[6];
}
bool has_offset_and_count(const _Tx_Msg& request)
{
    return request.len() >= 7 + crc_size;
}

// ---- what a command answer of each kind carries after its status record ----

constexpr unsigned command_fixed = 1 + status_wire_size; // kind, status record

unsigned command_value_size(std::uint8_t kind)
{
    switch (kind) {
    case 1: return 2; // transfer progress
    case 2: return 5; // resolver value and state code
    case 3: return 2; // two temperatures
    default: return 0;
    }
}

bool n_payload_fits(std::uint8_t sub, const std::uint8_t* payload, std::uint16_t n, const _Tx_Msg& request)
{
    switch (sub) {
    case sub::status:
        return n >= status_wire_size;
    case sub::image_block:
        return has_offset_and_count(request) && n == request_count(request);
    case sub::block:
    case sub::defaults_block:
    case sub::cam_block:
        return has_offset_and_count(request);
    case sub::alarm_history:
        return n >= history_answer_size;
    case sub::cmd_value:
        return request.len() > n_header + crc_size && n >= command_fixed && payload[0] == request.frame[4]
            && n >= command_fixed + command_value_size(payload[0]);
    case sub::version:
        return n == version_answer_size;
    case sub::scope_poll:
        return n >= scope_data_header;
    case sub::scope_setup:
        return n >= scope_setup_payload;
    default:
        return true;
    }
}

// ---- sub-command handlers ---------------------------------------------------

void rx_n_monitor(const std::uint8_t* payload)
{
    std::array<std::uint8_t, monitor_block_size> block;
    std::memcpy(block.data(), payload, block.size());
    monitor_block_from_wire(block.data(), stato_drive);
}

void rx_n_terminal(const std::uint8_t* payload, std::uint16_t n)
{
    char text[printf_room];
    const std::size_t length = format_drive_printf(text, sizeof text, payload, n);
    text_ring.append(std::string_view(text, length));
}

// Converts a copy of the 28-byte record into stato_drive; returns the status word.
std::uint16_t take_status_record(const std::uint8_t* record)
{
    // Not known to answer its own request: it may tell the drive as it was
    // a moment before, so no judgement may stand on it (the alarms and the
    // status word stay as last proven), but its live values are shown.
    if (!answer_proven()) {
        rx_n_monitor(record + monitor_block_at);
        return 0;
    }
    std::array<std::uint8_t, status_wire_size> copy;
    std::memcpy(copy.data(), record, copy.size());
    const std::uint16_t status = be16(record + 8);
    // Before the transmit thread sends the next frame, which may be a chunk,
    // and before the window sees the status: a transfer it stops is its own
    // to tell, its chunks never told as settings not sent.
    block_transfer_status(status);
    status_from_wire(copy.data(), stato_drive);
    // Pieces of a capture's status taken before are older than this record:
    // made whole later, they would take it back.
    scope_pieces_forget();
    power_gate_status_in();
    return status;
}

void rx_n_status(const std::uint8_t* payload, std::uint16_t n)
{
    const std::uint16_t status = take_status_record(payload);
    if (!(status & status_bit::ext_follows) || n < status_wire_size + status_ext_size)
        return;
    const std::uint8_t* ext = payload + status_wire_size;
    status_ext.store({be32(ext), be32(ext + 4), be32(ext + 8)});
    link_flags.B.set(flag_b::status_ext_in);
}

void rx_n_command(const std::uint8_t* payload)
{
    take_status_record(payload + 1);
    const std::uint8_t* value = payload + command_fixed;
    // What an answer in doubt says may be an earlier request's: only the
    // temperatures, live values like the status's, are shown from it.
    if (!answer_proven() && payload[0] != 3)
        return;
    switch (payload[0]) {
    case 1:
        xfer_state.update([value](_Xfer_State& x) {
            x.progress = be16(value);
            ++x.progress_answers;
        });
        link_flags.B.set(flag_b::progress_in);
        break;
    case 2:
        resolver_result.store({be32(value), value[4], true});
        break;
    case 3:
        i2t_temps.store({value[0], value[1]});
        break;
    default:
        break;
    }
}

void rx_n_version(const std::uint8_t* payload)
{
    const std::uint8_t version = payload[0];
    drive_version = version;
    drive_release = payload[1];
    if (version == ver_soft.data_version) {
        link_flags.A.set(flag_a::full_access);
        link_flags.A.clear(flag_a::drive_older);
    } else if (version < ver_soft.data_version) {
        link_flags.A.clear(flag_a::full_access);
        link_flags.A.set(flag_a::drive_older);
    } else {
        link_flags.A.clear(flag_a::full_access | flag_a::drive_older);
    }
    link_flags.B.set(flag_b::version_in);
}

} // namespace

bool progress_shows_chunk_taken(const _Tx_Msg& chunk)
{
    const std::uint8_t sub = chunk.frame[3];
    const std::uint16_t at = request_offset(chunk);
    const std::uint8_t n = request_count(chunk);
    return xfer_state.update([&](const _Xfer_State& x) {
        if (!x.open || at != (sub == sub::cam_block ? x.dest : x.done))
            return true; // no chunk the transfer waits for: nothing to send again
        const unsigned after = x.done + n;
        return x.progress == (after >= x.total ? x.progress_end : 2 * after);
    });
}

void block_chunk_taken(const _Tx_Msg& request)
{
    const std::uint8_t sub = request.frame[3];
    const std::uint16_t at = request_offset(request);
    const std::uint8_t n = request_count(request);
    xfer_state.update([&](_Xfer_State& x) {
        if (!x.open || at != (sub == sub::cam_block ? x.dest : x.done))
            return;
        x.done = static_cast<std::uint16_t>(x.done + n);
        if (sub == sub::cam_block)
            x.dest = static_cast<std::uint16_t>(x.dest + n);
        if (x.done >= x.total)
            return;
        bool queued;
        if (sub == sub::block)
            queued = send_block_sub6(x.done, x.chunk, x.total, x.block.data());
        else if (sub == sub::defaults_block)
            queued = send_block_sub19(x.done, x.chunk, x.total, x.block.data());
        else
            queued = send_block_sub18(x.done, x.dest, x.chunk, x.total, x.block.data(), false);
        if (queued)
            xfer_started = 1;
    });
}

namespace {

void rx_handle_n(const std::uint8_t* answer, std::uint16_t length, const _Tx_Msg& request)
{
    const std::uint8_t* payload = answer + n_header;
    const auto n = static_cast<std::uint16_t>(length - n_header - crc_size);
    switch (answer[3]) {
    case sub::terminal:
        rx_n_terminal(payload, n);
        break;
    case sub::status:
        rx_n_status(payload, n);
        break;
    case sub::image_block:
        image_read_block(request_offset(request), payload, n);
        break;
    case sub::alarm_history:
        alarm_history_taken(payload, payload[alarm_hist_size]);
        break;
    case sub::block:
    case sub::defaults_block:
    case sub::cam_block:
        block_chunk_taken(request);
        break;
    case sub::motor_record:
        // The motor record is a transfer of one frame: answered, it is all acknowledged.
        xfer_state.update([](_Xfer_State& x) {
            if (x.open && x.sub == sub::motor_record)
                x.done = x.total;
        });
        break;
    case sub::cmd_value:
        rx_n_command(payload);
        break;
    case sub::version:
        rx_n_version(payload);
        break;
    case sub::scope_poll:
        rx_n_scope_data(payload, n);
        break;
    case sub::scope_setup:
        // The scope window stopped or closed while it was on the wire: the
        // capture stays off.
        if (!is_withdrawn_scope_setup(request))
            rx_n_scope_setup(payload, n);
        break;
    default: // writes, orders, the motor record, the joined write: nothing kept
        break;
    }
}

// The drive may send its monitor block on its own: it answers no request and
// releases nothing, but the values are the drive's latest.
// Any other frame from the drive that answered nothing is stray.
void take_unrequested(const std::uint8_t* frame, std::uint16_t length)
{
    const Tx_Frame poll = poll_frame.load();
    if (!poll || frame[0] != poll->frame[0])
        return;
    if (frame[1] != fn_private || length < n_header + crc_size || frame[3] != sub::monitor
        || length - n_header - crc_size < monitor_block_size) {
        count_stray_answer();
        return;
    }
    rx_n_monitor(frame + n_header);
}

bool is_scope_poll_answer(const std::uint8_t* frame, std::uint16_t length)
{
    const Tx_Frame poll = poll_frame.load();
    return poll && frame[0] == poll->frame[0] && length >= n_header + crc_size && frame[1] == fn_private
        && frame[3] == sub::scope_poll;
}

} // namespace

namespace {

// What an answer tells that a judgement stands on (answer_match.h).
std::vector<std::uint8_t> answer_says(const std::uint8_t* answer, std::uint16_t length)
{
    if (answer[1] != fn_private)
        return {}; // an echo or an exception: the request itself
    const std::uint8_t* payload = answer + n_header;
    const std::uint8_t* end = answer + length - crc_size;
    switch (answer[3]) {
    case sub::status:
        return {payload, payload + monitor_block_at}; // alarms and status word, not the live values
    case sub::cmd_value: {
        std::vector<std::uint8_t> said{payload, payload + 1 + monitor_block_at};
        if (payload[0] != 3) // the temperatures are live values
            said.insert(said.end(), payload + command_fixed, end);
        return said;
    }
    case sub::image_block:
    case sub::alarm_history:
        return {payload, end};
    default:
        return {};
    }
}

} // namespace

bool answer_fits(const std::uint8_t* answer, std::uint16_t length, const _Tx_Msg& request)
{
    if (length < 4 || request.len() < 4 || answer[0] != request.frame[0])
        return false;
    const std::uint8_t function = request.frame[1];
    if (answer[1] == (function | exception_bit))
        return length == exception_length;
    if (answer[1] != function)
        return false;
    // A write's echo says which request it answers: it is the request itself.
    if (function != fn_private)
        return length == echo_length && request.len() == echo_length
            && std::equal(answer, answer + echo_length, request.frame.begin());
    if (length < n_header + crc_size || request.len() < n_header + crc_size || answer[3] != request.frame[3])
        return false;
    return n_payload_fits(answer[3], answer + n_header, static_cast<std::uint16_t>(length - n_header - crc_size),
                          request);
}

void rx_handle_answer(const std::uint8_t* answer, std::uint16_t length, const _Tx_Msg& request)
{
    // Register echoes and exception answers keep nothing; a coil's echo pays a release.
    if (answer[1] == fn_private)
        rx_handle_n(answer, length, request);
    else if (answer[1] == fn_write_coil)
        coil_write_answered(request);
    if (!request.is_n_sub(sub::scope_poll))
        scope_chain_checked();
}

void rx_accept_frame(const std::uint8_t* frame, std::uint16_t length)
{
    bool handled = false;
    const bool answered = answer_in_flight(
        [&](const _Tx_Msg& request) { return answer_fits(frame, length, request); },
        [&](const _Tx_Msg& request) {
            handled = true;
            rx_frame_len = length;
            rx_len_filter();
            rx_handle_answer(frame, length, request);
        },
        [&](const _Tx_Msg&) { return answer_says(frame, length); });
    // A poll answer that answered no poll on the wire still tells the
    // capture where the drive's answers stand.
    if (!handled && is_scope_poll_answer(frame, length))
        rx_scope_answer_passed(frame + n_header, static_cast<std::uint16_t>(length - n_header - crc_size));
    if (!answered)
        take_unrequested(frame, length);
}

void rx_garbled_frame()
{
    answer_garbled();
}
