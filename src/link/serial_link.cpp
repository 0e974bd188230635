/*
 * Brings the link's port and its two threads up and down. The threads are started once; opening a
 * port prepares the stop event, the port and the frame assembly while both are parked, and only
 * then lets them run. Shutdown ends both threads before it empties the queue and closes the port.
 * The baud rate separately selects the answer time-out and the frame gap.
 */
#include "link/serial_link.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/rx_assembly.h"
#include "link/tx_queue.h"

#include <algorithm>

SerialPort com_handle;
OneTokenSemaphore answer_sem;
StopEvent rx_stop_event;
ParkingThread tx_thread;
ParkingThread rx_thread;
std::atomic<std::uint32_t> answer_timeout{1000};
std::atomic<std::uint32_t> frame_gap_us{1750};

void ser_init(std::function<void()> tx_pass, std::function<void()> rx_pass)
{
    make_poll_frame();
    make_probe_frame();
    tx_state = thread_stop;
    rx_state = thread_stop;
    queue_lock_create();
    tx_thread.start(std::move(tx_pass), ThreadPriority::time_critical);
    rx_thread.start(std::move(rx_pass), ThreadPriority::time_critical);
}

Link_Error ser_open_port(std::string_view port_name, std::uint32_t baud, Parity parity,
                         const std::filesystem::path& dev_root)
{
    // A link still stopping would close the new port behind our back.
    if (!tx_thread.wait_parked(park_bound_ms) || !rx_thread.wait_parked(park_bound_ms))
        return Link_Error::still_stopping;
    // A fresh event: one left signalled by the last stop would end the first wait early.
    if (!rx_stop_event.renew())
        return Link_Error::no_descriptor;
    if (const std::error_code error = com_handle.open(port_name, baud, parity, dev_root))
        return link_error_of(error);
    port_open = true;
    rx_assembly_reset();
    // Left over from the last stop: it would end the first wait early.
    answer_sem.acquire(0);
    // Both states change before either thread resumes, since a pass that still finds thread_stop
    // parks its thread again.
    tx_state = thread_run;
    rx_state = thread_run;
    rx_thread.resume();
    tx_thread.resume();
    return Link_Error::none;
}

void ser_close_port()
{
    com_handle.close();
    port_open = false;
}

void ser_shutdown()
{
    if (tx_thread.started()) {
        tx_thread.set_priority(ThreadPriority::normal);
        // State and termination are set before the wake-ups, so that a thread released from its
        // wait finds it must end.
        tx_state = thread_end;
        tx_thread.terminate();
        answer_sem.release();
        rx_stop_event.signal(); // ends the transmit thread's wait on the port
        tx_thread.stop();
    }
    if (rx_thread.started()) {
        app.deb.rx_stop = 1;
        rx_thread.set_priority(ThreadPriority::normal);
        rx_state = thread_end;
        rx_thread.terminate();
        rx_stop_event.signal();
        rx_thread.stop();
    }
    // Emptied while the queue lock still exists: once that is closed it can't be taken, and
    // nothing would be removed.
    queue_clear();
    free_poll_frame();
    free_probe_frame();
    queue_lock_close();
    ser_close_port();
}

void set_answer_timeout(std::uint32_t baud)
{
    struct Row { std::uint32_t baud, ms; };
    static constexpr Row table[] = {
        {9600, 1200}, {14400, 1000}, {19200, 500}, {38400, 450}, {56000, 320},
        {57600, 200}, {115200, 200}, {128000, 100}, {256000, 100},
    };
    // Kept for a rate missing from the table.
    std::uint32_t ms = 1000;
    for (const auto& row : table)
        if (row.baud == baud)
            ms = row.ms;
    answer_timeout = ms;
    constexpr std::uint32_t bits_per_char = 11;
    constexpr std::uint32_t min_gap_us = 1750;
    // 3.5 characters in microseconds: 9600 baud gives 38,500,000 / 9600 = 4010, while 38400 gives
    // 1002 and is raised to 1750. Zero baud skips the division.
    const std::uint64_t gap = baud == 0 ? min_gap_us : 35ull * bits_per_char * 100'000 / baud;
    frame_gap_us = static_cast<std::uint32_t>(std::max<std::uint64_t>(gap, min_gap_us));
}
