/*
 * Collects the drive's image through a chain of requests: the start asks for the first block, and
 * each accepted block short of the end asks for the next. The finish calls then convert and
 * publish what has come in, under the one mutex that guards both buffers.
 */
#include "link/image_read.h"

#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/tx_queue.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex read_mutex;         // taken before the queue's lock, never after
std::uint16_t image_read_pos = 0;
_Dati_Drive image_read_buffer; // in wire order until complete
std::uint8_t history[alarm_hist_size];
std::uint16_t history_index = 0;
bool history_in = false;

} // namespace

bool image_read_start()
{
    std::lock_guard lock(read_mutex);
    image_read_pos = 0;
    std::uint16_t image_read_left = image_size;
    return request_image_block(0, image_read_left);
}

void image_read_block(std::uint16_t offset, const std::uint8_t* bytes, std::uint16_t n)
{
    std::lock_guard lock(read_mutex);
    // Only the block at the current position counts, so a repeated one neither overwrites data nor
    // queues a second request.
    if (offset != image_read_pos || n == 0 || n > image_size - offset)
        return;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&image_read_buffer) + offset, bytes, n);
    image_read_pos = static_cast<std::uint16_t>(offset + n);
    if (image_read_pos == image_size)
        return;
    // The position follows the bytes received: after 249 at offset 0, the next request starts at
    // 249.
    std::uint16_t image_read_left = static_cast<std::uint16_t>(image_size - image_read_pos);
    request_image_block(image_read_pos, image_read_left);
}

bool image_read_finish()
{
    std::lock_guard lock(read_mutex);
    if (image_read_pos != image_size)
        return false;
    // Cleared first, so a second call returns false instead of swapping the same buffer back.
    image_read_pos = 0;
    swap_image_words(image_read_buffer);
    swap_long_fields(image_read_buffer);
    publish_image(image_read_buffer);
    return true;
}

void image_read_abort()
{
    std::lock_guard lock(read_mutex);
    image_read_pos = 0;
    queue_remove_sub(sub::image_block);
}

void alarm_history_taken(const std::uint8_t* bytes, std::uint16_t index)
{
    std::lock_guard lock(read_mutex);
    std::memcpy(history, bytes, alarm_hist_size);
    history_index = index;
    history_in = true;
}

void alarm_history_finish()
{
    std::lock_guard lock(read_mutex);
    if (history_in)
        publish_alarm_history(history, history_index);
    // Each history taken is published once.
    history_in = false;
}
