/*
 * Copies text into and out of a fixed circular buffer in at most two pieces, split where the
 * buffer ends. Text beyond the free room is cut off, and a take empties the ring up to the write
 * index it loaded.
 */
#include "link/text_ring.h"

#include <algorithm>
#include <cstring>

Text_Ring text_ring;

std::size_t Text_Ring::append(std::string_view text)
{
    const std::size_t w = write_.load(std::memory_order_relaxed);
    const std::size_t r = read_.load(std::memory_order_acquire);
    // One slot stays empty, so that equal indices mean an empty ring.
    const std::size_t room = (r + size - w - 1) % size;
    const std::size_t n = std::min(text.size(), room);
    if (n == 0)
        return 0;
    // With w = 4198 and n = 5, two bytes fill the end, three go to the front and the write index
    // becomes 3.
    const std::size_t first = std::min(n, size - w);
    std::memcpy(bytes_ + w, text.data(), first);
    std::memcpy(bytes_, text.data() + first, n - first);
    write_.store(static_cast<std::uint16_t>((w + n) % size), std::memory_order_release);
    return n;
}

std::string Text_Ring::take()
{
    const std::size_t r = read_.load(std::memory_order_relaxed);
    const std::size_t w = write_.load(std::memory_order_acquire);
    std::string text;
    if (w >= r) {
        text.assign(bytes_ + r, w - r);
    } else {
        text.assign(bytes_ + r, size - r);
        text.append(bytes_, w);
    }
    read_.store(static_cast<std::uint16_t>(w), std::memory_order_release);
    return text;
}
