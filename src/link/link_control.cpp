/*
 * Runs the drive link for the window: connecting, stopping and reading its state. Only the last
 * open error is stored here; link_state and link_port_lost work out their answers at each call
 * from tx_state, the link flags and the port handle, which this code shares with the link threads.
 */
#include "link/link_control.h"

#include "link/answer_match.h"
#include "link/records/link_records.h"
#include "link/records/window_wake.h"
#include "link/rx_thread.h"
#include "link/serial_link.h"
#include "link/tx_thread.h"

#include <atomic>

namespace {

constexpr std::uint8_t drive_flags = flag_a::drive_answers | flag_a::full_access | flag_a::drive_older;

std::atomic<Link_Error> last_error{Link_Error::none};

} // namespace

void link_init()
{
    ser_init(TRD_SER_TX{}, TRD_SER_RX{});
}

bool link_connect(std::string_view port_name, std::uint32_t baud, Parity parity,
                  const std::filesystem::path& dev_root)
{
    // Time-out, owed answers and drive flags are reset before the port opens, so the threads do
    // not start on the earlier drive's state.
    set_answer_timeout(baud);
    owed_answers_of_an_earlier_port();
    link_flags.A.clear(drive_flags);
    link_flags.B.clear(flag_b::image_taken);
    last_error = ser_open_port(port_name, baud, parity, dev_root);
    window_changed(); // the window shows the link probing (or still off)
    return last_error.load() == Link_Error::none;
}

Link_Error link_last_error()
{
    return last_error.load();
}

bool link_port_lost()
{
    return tx_state.load() == thread_run && (com_handle.lost() || !com_handle.is_open());
}

bool link_disconnect()
{
    if (!tx_thread.started())
        return !com_handle.is_open();
    if (tx_state.load() == thread_run)
        tx_state = thread_stop;
    // Ends a pending wait for an answer, and the transmit thread's wait on the port.
    answer_sem.release();
    rx_stop_event.signal();
    // The receive thread is waited for only once the transmit thread has parked, so the two bounds
    // can add up to 6000 ms.
    const bool parked = tx_thread.wait_parked(link_stop_bound_ms) && rx_thread.wait_parked(link_stop_bound_ms);
    link_flags.A.clear(drive_flags);
    window_changed(); // the window shows the link off
    return parked && !com_handle.is_open();
}

Link_State link_state()
{
    if (tx_state.load() != thread_run)
        return Link_State::off;
    const std::uint8_t a = link_flags.A.load();
    if (!(a & flag_a::drive_answers))
        return Link_State::probing;
    // Tested before drive_older, so full access wins if both are set.
    if (a & flag_a::full_access)
        return Link_State::connected;
    if (a & flag_a::drive_older)
        return Link_State::partial;
    return Link_State::incompatible;
}
