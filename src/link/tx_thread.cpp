#include "link/tx_thread.h"

#include "link/answer_match.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/image_read.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/rx_assembly.h"
#include "link/serial_link.h"
#include "platform/tick.h"

#include <optional>

std::atomic<std::uint8_t> i2t_test_on{0};

namespace {

constexpr int idle_ms = 5;                // nothing to send (queue lock busy, no frames built)
constexpr int duplicate_wait_factor = 2;  // answer time-outs to wait for a duplicate answer
constexpr std::uint8_t drive_flags = flag_a::drive_answers | flag_a::full_access | flag_a::drive_older;

// The data version of the drive that the queued frames were meant for
// (transmit thread only).
std::optional<std::uint8_t> queued_for_version;

bool send_and_wait(const Tx_Frame& frame, int timeout_ms)
{
    expect_answer(frame);
    ser_write_frame(*frame);
    return wait_answer(timeout_ms);
}

// A frame sent more than once may be answered twice. The second answer
// would look like the answer to the next frame (an image block of the same
// size at the next offset, say), so it is waited for and dropped.
void drop_duplicate_answer(const Tx_Frame& frame)
{
    expect_answer(frame, Expect::duplicate);
    wait_answer(duplicate_wait_factor * static_cast<int>(answer_timeout.load()));
}

void drive_found()
{
    const std::uint8_t version = drive_version.load();
    // Writes left from before a link loss are not for a drive of another version.
    if (queued_for_version && *queued_for_version != version)
        queue_clear();
    queued_for_version = version;
    link_flags.A.set(flag_a::drive_answers);
    if (!link_flags.A.test(flag_a::full_access))
        return; // the partial and incompatible windows take over
    i2t_test_on = 0;
    send_cmd_sub8(order_i2t_off);
    image_read_start();
}

void probe_step()
{
    link_flags.B.clear(flag_b::version_in);
    const Tx_Frame probe = probe_frame.load();
    if (!probe) {
        sleep_ms(probe_wait_ms);
        return;
    }
    const bool answered = send_and_wait(probe, probe_wait_ms);
    if (tx_state.load() != thread_run)
        return;
    if (answered && link_flags.B.test(flag_b::version_in)) {
        drive_found();
        return;
    }
    com_handle.purge();
    link_flags.A.clear(drive_flags);
}

void link_lost()
{
    queue_remove_sub(sub::image_block);
    queue_remove_sub(sub::scope_poll);
    link_flags.A.clear(drive_flags);
    drop_new_image();
    link_flags.B.clear(flag_b::image_taken);
    link_flags.C.clear(flag_c::scope_configured);
}

bool scope_poll_due()
{
    return capture_on.load() != 0 && link_flags.C.test(flag_c::scope_configured)
        && link_flags.B.test(flag_b::image_taken) && !queue_has_sub(sub::scope_poll);
}

void exchange_step()
{
    if (scope_poll_due())
        queue_scope_poll();
    const Tx_Frame frame = queue_peek_next();
    if (!frame) {
        sleep_ms(idle_ms);
        return;
    }
    for (int tries = send_tries; tries > 0; --tries) {
        const bool answered = send_and_wait(frame, static_cast<int>(answer_timeout.load()));
        if (tx_state.load() != thread_run)
            return;
        if (answered) {
            queue_drop_head(frame); // nothing when it is the status poll
            ++app.answered_frames;
            if (tries < send_tries)
                drop_duplicate_answer(frame);
            return;
        }
        app.answered_frames = 0;
        com_handle.purge();
    }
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
        queued_for_version.reset(); // the next connection may be to another drive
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
