/*
 * Holds one waiting image and one waiting alarm history between the receive thread and the window.
 * Publishing overwrites what still waits, so the window gets the latest data, not a queue. One
 * mutex covers both buffers and their waiting marks.
 */
#include "link/records/image_handover.h"

#include "link/records/link_records.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex handover_mutex;
_Dati_Drive waiting_image;
bool image_waits = false;
std::uint8_t waiting_history[alarm_hist_size];
std::uint16_t waiting_history_index = 0;
bool history_waits = false;

void write_history(_Dati_Drive& image)
{
    std::memcpy(image.alarm_hist, waiting_history, alarm_hist_size);
    image.alarm_hist_index = waiting_history_index;
}

} // namespace

void publish_image(const _Dati_Drive& image)
{
    std::lock_guard lock(handover_mutex);
    waiting_image = image;
    image_waits = true;
    history_waits = false;
    // Set under the lock, so end_new_image() cannot clear the flag between the mark and this line.
    link_flags.B.set(flag_b::new_image);
}

void publish_alarm_history(const std::uint8_t* history, std::uint16_t index)
{
    std::lock_guard lock(handover_mutex);
    std::memcpy(waiting_history, history, alarm_hist_size);
    waiting_history_index = index;
    history_waits = true;
    // The waiting image is brought up to date too; otherwise taking it after the history would put
    // the older history back.
    if (image_waits)
        write_history(waiting_image);
    link_flags.B.set(flag_b::alarm_hist_in);
}

bool take_new_image(_Dati_Drive& live)
{
    std::lock_guard lock(handover_mutex);
    if (!image_waits)
        return false;
    live = waiting_image;
    image_waits = false;
    return true;
}

bool take_alarm_history(_Dati_Drive& live)
{
    std::lock_guard lock(handover_mutex);
    if (!history_waits)
        return false;
    write_history(live);
    history_waits = false;
    return true;
}

void end_new_image()
{
    std::lock_guard lock(handover_mutex);
    if (!image_waits)
        link_flags.B.clear(flag_b::new_image);
}

// A waiting alarm history and its flag are left alone.
void drop_new_image()
{
    std::lock_guard lock(handover_mutex);
    image_waits = false;
    link_flags.B.clear(flag_b::new_image);
}
