#include "link/rx_thread.h"

#include "link/records/link_records.h"
#include "link/rx_assembly.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "platform/tick.h"

namespace {

constexpr int idle_ms = 5;

void stop_link()
{
    if (com_handle.is_open()) {
        link_flags.A.clear(flag_a::drive_answers | flag_a::full_access | flag_a::drive_older);
        com_handle.purge();
        ser_close_port();
    }
    queue_clear();
}

} // namespace

void ser_rx_step()
{
    // A lost port is not polled again: the wait then lasts until the stop.
    if (com_handle.wait_for_data(rx_stop_event, -1) != WaitResult::data)
        return;
    const std::uint32_t now = tick_ms();
    std::uint8_t bytes[rx_buf_size];
    const ReadResult got = com_handle.read_available(bytes, sizeof bytes);
    rx_take_bytes(bytes, got.count, now);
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
