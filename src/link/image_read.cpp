#include "link/image_read.h"

#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex read_mutex;         // taken before the queue's lock, never after
std::uint16_t image_read_pos = 0;
_Dati_Drive image_read_buffer; // in wire order until complete

void complete_image()
{
    swap_image_words(image_read_buffer);
    swap_long_fields(image_read_buffer);
    publish_image(image_read_buffer);
}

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
    if (offset != image_read_pos || n == 0 || n > image_size - offset)
        return;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&image_read_buffer) + offset, bytes, n);
    image_read_pos = static_cast<std::uint16_t>(offset + n);
    if (image_read_pos == image_size) {
        complete_image();
        return;
    }
    std::uint16_t image_read_left = static_cast<std::uint16_t>(image_size - image_read_pos);
    request_image_block(image_read_pos, image_read_left);
}
