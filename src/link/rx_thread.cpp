#include "link/rx_thread.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/rx_assembly.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "platform/tick.h"

#include <poll.h>

namespace {

constexpr int idle_ms = 5;
constexpr int loss_check_ms = 1000;

void stop_link()
{
    if (com_handle.is_open()) {
        link_flags.A.clear(flag_a::drive_answers | flag_a::full_access | flag_a::drive_older);
        com_handle.purge();
        ser_close_port();
    }
    drop_queued_frames();
}

// The port went away: wait a little (a stop ends the wait), then try the same
// port again. The transmit thread meanwhile finds the drive silent and probes.
void reopen_lost_port()
{
    if (wait_readable(-1, rx_stop_event, reopen_wait_ms) == WaitResult::stop || rx_state.load() != thread_run)
        return;
    if (!com_handle.reopen())
        rx_assembly_reset();
}

// Waits for the stop event without taking it: the transmit thread's wait
// must see it too. Signalled, it is the transmit thread's to act on first.
// A healthy port does not wake this thread: a hang-up ends the wait at once
// (the transmit thread marks the port lost at its next wait, so the loop
// looks again only after reopen_wait_ms), and loss_check_ms bounds it for a
// loss the port does not show as a hang-up (a failed write).
void wait_for_stop()
{
    pollfd events[2] = {{rx_stop_event.fd(), POLLIN, 0}, {com_handle.fd(), 0, 0}};
    if (poll(events, 2, loss_check_ms) <= 0)
        return;
    if (events[0].revents != 0) {
        sleep_ms(1);
        return;
    }
    events[1].fd = -1; // the hang-up stays: only the stop ends this pause
    poll(events, 2, reopen_wait_ms);
}

void take_available()
{
    const std::uint32_t now = tick_ms();
    std::uint8_t bytes[rx_buf_size];
    const ReadResult got = com_handle.read_available(bytes, sizeof bytes);
    rx_take_bytes(bytes, got.count, now);
}

} // namespace

void ser_rx_drain()
{
    take_available();
}

WaitResult ser_rx_read(std::chrono::microseconds timeout)
{
    const WaitResult result = com_handle.wait_for_data(rx_stop_event, timeout);
    if (result == WaitResult::data)
        take_available();
    return result;
}

void ser_rx_step()
{
    if (com_handle.lost() || !com_handle.is_open())
        reopen_lost_port();
    else
        wait_for_stop();
}

void TRD_SER_RX::operator()() const
{
    switch (rx_state.load()) {
    case thread_stop:
        stop_link();
        rx_thread.park();
        break;
    case thread_run:
        ser_rx_step();
        break;
    default:
        sleep_ms(idle_ms);
        break;
    }
}
