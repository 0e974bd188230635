#include "link/tx_thread.h"

#include "link/answer_handlers.h"
#include "link/answer_match.h"
#include "link/answer_scope.h"
#include "link/expired_frames.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/image_read.h"
#include "link/power_gate.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/rx_assembly.h"
#include "link/rx_thread.h"
#include "link/serial_link.h"
#include "platform/tick.h"

#include <algorithm>
#include <chrono>

std::atomic<std::uint8_t> i2t_test_on{0};

namespace {

using Clock = std::chrono::steady_clock;
using us = std::chrono::microseconds;

constexpr int idle_ms = 5;                // nothing to send (queue lock busy, no frames built)
constexpr int quiet_bound_factor = 10;    // answer time-outs a line may keep talking before a purge anyway
constexpr std::uint8_t drive_flags = flag_a::drive_answers | flag_a::full_access | flag_a::drive_older;

// Reads that failed in a row, and the stray count when the image read began.
int failed_reads = 0;
std::uint32_t image_read_strays = 0;
// Image reads begun since one last ended cleanly or the link started.
int image_reads_begun = 0;
// The chunk whose answer did not prove it (none, garbled, or maybe an
// earlier send's): it goes again only when the drive's progress shows it
// did not take it.
Tx_Frame chunk_in_doubt;

us timeout_us(int factor = 1)
{
    return us(std::int64_t{factor} * answer_timeout.load() * 1000);
}

// Reads the port until the answer to the expected frame came (or a garbled
// one), the time-out passed or the link stops. answer_sem carries the
// answer's token, and Disconnect's.
Answer read_answer(us timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!answer_sem.acquire_for(us(0)) && tx_state.load() == thread_run) {
        const auto now = Clock::now();
        if (now >= deadline || ser_rx_read(std::chrono::ceil<us>(deadline - now)) == WaitResult::stop)
            break;
    }
    return await_answer(us(0));
}

// Reads the port until no byte has come for `gap`, at most `bound`; false
// when the bound or a stop came first.
bool wait_quiet(us gap, us bound)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const auto now = Clock::now();
        if (tx_state.load() != thread_run || now >= deadline)
            return false;
        const us wait = std::min(gap, std::chrono::ceil<us>(deadline - now));
        switch (ser_rx_read(wait)) {
        case WaitResult::data:
            break;
        case WaitResult::stop:
            return false;
        default:
            return wait == gap; // quiet all along (a lost port is quiet too)
        }
    }
}

us frame_gap()
{
    return us(frame_gap_us.load());
}

// Whatever comes next (a repeat, another request, a probe after a lost
// drive), it goes only once no earlier answer can still arrive: after a
// time-out or a stray answer the line must first be quiet for the answer
// time-out. A late answer that comes meanwhile is dropped (answer_match.h).
// On a clean line this costs nothing.
void settle_line()
{
    if (!answer_may_still_come())
        return;
    wait_quiet(timeout_us(), timeout_us(quiet_bound_factor));
    if (tx_state.load() != thread_run)
        return;
    com_handle.purge();
    line_settled();
}

Answer send_and_wait(const Tx_Frame& frame, us timeout)
{
    settle_line();
    if (tx_state.load() != thread_run)
        return Answer::none;
    ser_rx_drain();
    // A frame still coming in answers no request: let it end, so that it is
    // told for what it is (stray) rather than cut off by the write.
    if (rx_frame_in_progress())
        wait_quiet(frame_gap(), timeout_us());
    expect_answer(frame);
    ser_write_frame(*frame);
    return read_answer(timeout);
}

void begin_image_read()
{
    image_read_strays = stray_answers();
    if (++image_reads_begun > image_read_restarts_told) // the first is no restart
        link_flags.A.set(flag_a::answers_unreliable);
    image_read_start();
}

void image_reads_clean()
{
    image_reads_begun = 0;
    link_flags.A.clear(flag_a::answers_unreliable);
}

void drive_found()
{
    // Counted before the flag: a window that finds the drive answering sees the return with it.
    drive_returns.fetch_add(1);
    power_gate_forget();
    scope_pieces_forget();
    forget_owed_answers_at_return();
    link_flags.A.set(flag_a::drive_answers);
    if (!link_flags.A.test(flag_a::full_access))
        return; // the partial and incompatible windows take over
    // What the program owes the drive (inputs it forced, the generator) goes
    // first; frames from before a loss wait for its image (held_frames.h).
    // The end of an I2t test is a release, whatever drive answers; one the
    // technician's switch queued before the loss gives way to it.
    queue_owed_releases_first();
    i2t_test_on = 0;
    send_release_sub8(order_i2t_off);
    failed_reads = 0;
    begin_image_read();
}

void probe_step()
{
    link_flags.B.clear(flag_b::version_in);
    const Tx_Frame probe = probe_frame.load();
    if (!probe) {
        sleep_ms(probe_wait_ms);
        return;
    }
    const bool answered = send_and_wait(probe, std::chrono::milliseconds(probe_wait_ms)) == Answer::answered;
    if (tx_state.load() != thread_run)
        return;
    if (answered && link_flags.B.test(flag_b::version_in)) {
        drive_found();
        return;
    }
    link_flags.A.clear(drive_flags);
}

void link_lost()
{
    chunk_in_doubt.reset();
    queue_remove_sub(sub::image_block);
    remove_scope_polls();
    // A window that sees the drive gone finds its start cut already; the
    // second sweep (in the hold) takes a start queued before the flags went.
    expire_frames_at_loss();
    link_flags.A.clear(drive_flags);
    power_gate_forget();
    scope_pieces_forget();
    drop_new_image();
    link_flags.B.clear(flag_b::image_taken);
    link_flags.C.clear(flag_c::scope_configured);
    hold_frames_for_lost_drive();
}

// A poll answer in doubt waits for an exchange that no poll answer fits: the
// next exchange is one (the status poll, when nothing else waits), before
// any poll acknowledges its bytes.
bool scope_poll_due()
{
    return scope_polls_run() && !scope_chain_check_due() && !queue_has_sub(sub::scope_poll);
}

// An answer still owed to an earlier send of a frame of this kind could be
// taken for it: the status poll goes first, and takes the owed answer's turn.
Tx_Frame checked_first(Tx_Frame frame)
{
    if (!answer_owed_may_fit(*frame))
        return frame;
    Tx_Frame status = poll_frame.load();
    if (!status || same_kind(*status, *frame))
        return frame;
    queue_give_back(frame);
    return status;
}

// The generator goes off before anything queued, the release of an input
// included, whether a capture runs or not.
bool generator_off_first()
{
    return send_waveg_off_first(scope_polls_run());
}

// The reads whose answers carry no place of their own.
bool is_multi_answer_read(const _Tx_Msg& frame)
{
    return frame.is_n_sub(sub::image_block) || frame.is_n_sub(sub::alarm_history);
}

// A read during which a stray answer came may hold another request's answer:
// it is dropped whole and starts again (once the line has settled); the
// third failure in a row counts as a lost drive.
void read_failed(const _Tx_Msg& frame)
{
    app.answered_frames = 0;
    const bool image = frame.is_n_sub(sub::image_block);
    if (image)
        image_read_abort();
    if (++failed_reads >= send_tries) {
        failed_reads = 0;
        link_lost();
        return;
    }
    if (image)
        begin_image_read();
}

// A block transfer's chunk: the drive counts every chunk it takes, a repeat
// too, and a repeated last chunk starts its count again.
bool is_counted_chunk(const _Tx_Msg& frame)
{
    return frame.is_n_sub(sub::block) || frame.is_n_sub(sub::defaults_block) || frame.is_n_sub(sub::cam_block);
}

enum class Taken : std::uint8_t { yes, no, unknown, silent };

// Asks the drive's progress. An answer in doubt is asked again, as often as
// it takes to prove it (within a bound: the next step asks on).
Taken chunk_taken(const _Tx_Msg& chunk)
{
    constexpr int asks_in_doubt = 8;
    for (int asks = 0; asks < asks_in_doubt; ++asks) {
        const std::uint32_t proven = xfer_state.load().progress_answers;
        const Answer got = send_and_wait(transfer_progress_request(), timeout_us());
        if (tx_state.load() != thread_run)
            return Taken::unknown;
        if (got == Answer::none)
            return Taken::silent;
        if (got == Answer::answered) {
            ++app.answered_frames;
            if (xfer_state.load().progress_answers != proven)
                return progress_shows_chunk_taken(chunk) ? Taken::yes : Taken::no;
        }
    }
    return Taken::unknown;
}

// True when the step is over: the chunk was taken (and counted), or its
// fate is still unknown (asked again at the next step). False: it goes
// again, as it does when the drive answers neither it nor the question:
// its send is then the next try before the drive is taken for lost.
bool chunk_settled(const Tx_Frame& frame)
{
    chunk_in_doubt = frame;
    const Taken taken = chunk_taken(*frame);
    if (taken == Taken::unknown)
        return true;
    if (taken == Taken::silent)
        return false;
    chunk_in_doubt.reset();
    if (taken == Taken::no)
        return false;
    block_chunk_taken(*frame);
    queue_drop_head(frame);
    held_frame_answered(*frame);
    return true;
}

// A clean answer to a multi-answer read: handed over once it is complete.
void multi_answer_finish(const _Tx_Msg& frame)
{
    if (frame.is_n_sub(sub::alarm_history)) {
        alarm_history_finish();
        failed_reads = 0;
    } else if (image_read_finish()) {
        failed_reads = 0;
        image_reads_clean();
    }
}

void exchange_step()
{
    generator_off_first();
    if (scope_poll_due())
        queue_scope_poll();
    Tx_Frame frame = queue_peek_next();
    // Switched off since: it still goes before what was queued behind it.
    if (generator_off_first())
        frame = queue_peek_next();
    if (!frame) {
        sleep_ms(idle_ms);
        return;
    }
    frame = checked_first(std::move(frame));
    // A read's blocks are given as long as three sends would take: a block
    // that is merely late costs one wait and one repeat, not the read.
    const bool multi = is_multi_answer_read(*frame);
    const us wait = timeout_us(multi ? send_tries : 1);
    const std::uint32_t strays = frame->is_n_sub(sub::image_block) ? image_read_strays : stray_answers();
    if (frame->waits_for_power_off())
        power_gate_close();
    if (frame == chunk_in_doubt && chunk_settled(frame))
        return;
    for (int tries = send_tries; tries > 0; --tries) {
        const Answer got = send_and_wait(frame, wait);
        if (tx_state.load() != thread_run)
            return;
        if (got != Answer::answered && frame->is_n_sub(sub::scope_poll))
            scope_poll_unanswered();
        // Not taken, it goes again: at once when unanswered (a try), else at
        // its turn, as a write whose answer proves nothing does.
        if (got != Answer::answered && is_counted_chunk(*frame)) {
            if (chunk_settled(frame) || got != Answer::none)
                return;
            continue;
        }
        if (got == Answer::answered) {
            chunk_in_doubt.reset();
            ++app.answered_frames;
            if (multi && stray_answers() != strays) {
                read_failed(*frame); // an alarm history request stays at the head and goes again
                return;
            }
            queue_drop_head(frame); // nothing when it is the status poll
            held_frame_answered(*frame);
            if (multi)
                multi_answer_finish(*frame);
            return;
        }
        if (got == Answer::garbled) {
            // Known at its last byte: the request goes again once the line is quiet.
            wait_quiet(frame_gap(), timeout_us());
            continue;
        }
        app.answered_frames = 0; // the next send waits for a quiet line first
        // The drive answers, though maybe to an earlier send: the frame goes
        // again at its turn, behind a release or the generator's switch-off
        // that came meanwhile, and only sends unanswered in a row count
        // towards a loss.
        if (got == Answer::owed)
            return;
    }
    if (frame->is_n_sub(sub::image_block))
        image_read_abort();
    link_lost();
}

} // namespace

void ser_write_frame(const _Tx_Msg& frame)
{
    rx_assembly_reset();
    com_handle.write_frame(frame.frame.data(), frame.frame.size());
}

void ser_tx_step()
{
    if (link_flags.A.test(flag_a::drive_answers))
        exchange_step();
    else
        probe_step();
}

void TRD_SER_TX::operator()() const
{
    switch (tx_state.load()) {
    case thread_stop:
        image_reads_clean();
        chunk_in_doubt.reset();
        rx_state = thread_stop;
        rx_stop_event.signal();
        tx_thread.park();
        break;
    case thread_run:
        ser_tx_step();
        break;
    default:
        sleep_ms(idle_ms);
        break;
    }
}
