#include "link/scope_stream.h"

namespace {

// Bits of a difference for each 2-bit width code.
constexpr unsigned code_width[4] = {4, 7, 10, 32};

// Reads w bits least significant first, starting at bit `at` of the buffer.
std::uint32_t take_bits(const std::uint8_t* buffer, std::uint32_t& at, unsigned w)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < w; ++i, ++at)
        value |= std::uint32_t{(buffer[at >> 3] >> (at & 7)) & 1u} << i;
    return value;
}

std::int32_t sign_extend(std::uint32_t value, unsigned w)
{
    if (w < 32 && (value >> (w - 1)) & 1u)
        value |= ~std::uint32_t{0} << w;
    return static_cast<std::int32_t>(value);
}

} // namespace

bool decode_sample_frame(const std::uint8_t* buffer, bit_position& reader, std::int32_t out[4],
                         std::uint16_t length)
{
    const std::uint32_t p = reader.byte;
    if (p + 1 >= length) // the width codes may reach into the next byte
        return false;
    std::uint32_t at = p * 8 + reader.bit;
    unsigned width[4];
    unsigned bits = 8;
    for (auto& w : width) {
        w = code_width[take_bits(buffer, at, 2)];
        bits += w;
    }
    // A frame ending exactly on a byte boundary waits for one more byte.
    if (p + ((reader.bit + bits) >> 3) >= length)
        return false;
    for (int c = 0; c < 4; ++c)
        out[c] = sign_extend(take_bits(buffer, at, width[c]), width[c]);
    reader.byte = static_cast<std::uint16_t>(at >> 3);
    reader.bit = static_cast<std::uint8_t>(at & 7);
    return true;
}

std::atomic<std::int32_t> cmp_ring[cmp_ring_size][4];
std::atomic<std::uint32_t> ring_write{0};
std::atomic<std::uint32_t> ring_read{0};

std::uint32_t cmp_ring_advance(std::uint32_t n)
{
    const auto next = ring_index_add(ring_write.load(std::memory_order_relaxed), n, cmp_ring_size);
    ring_write.store(next, std::memory_order_release);
    return next;
}

namespace {
std::uint32_t staged_count = 0; // receive thread: samples stored beyond `ring_write`
}

void cmp_ring_stage(const std::int32_t sample[4])
{
    cmp_ring_serve_reset(ring_reset::before_next_sample);
    const auto slot = ring_index_add(ring_write.load(std::memory_order_relaxed), staged_count, cmp_ring_size);
    // A full ring drops its oldest sample before the new one is stored:
    // tested afterwards, a display that has just caught up would look full.
    auto oldest = ring_index_add(slot, 1, cmp_ring_size);
    ring_read.compare_exchange_strong(oldest, ring_index_add(oldest, 1, cmp_ring_size),
                                      std::memory_order_acq_rel);
    for (int c = 0; c < 4; ++c)
        cmp_ring[slot][c].store(sample[c], std::memory_order_relaxed);
    ++staged_count;
}

void cmp_ring_publish()
{
    if (staged_count > 0)
        cmp_ring_advance(staged_count);
    staged_count = 0;
}

void cmp_ring_drop_staged()
{
    staged_count = 0;
}

void cmp_ring_put(const std::int32_t sample[4])
{
    cmp_ring_stage(sample);
    cmp_ring_publish();
}

bool cmp_ring_take(std::uint32_t from, std::uint32_t to)
{
    auto current = from;
    const auto taken = ring_distance(to, from, cmp_ring_size);
    // When the receive thread dropped samples meanwhile, move on from its
    // position, unless it already lies beyond what the display took.
    while (!ring_read.compare_exchange_weak(current, to, std::memory_order_acq_rel))
        if (ring_distance(current, from, cmp_ring_size) > taken)
            return false;
    return true;
}

namespace {
std::atomic<ring_reset> ring_reset_request{ring_reset::none};
}

void cmp_ring_request_reset(ring_reset when)
{
    // Only the display writes a request, so a plain store cannot undo another.
    if (ring_reset_request.load(std::memory_order_relaxed) != ring_reset::on_configure)
        ring_reset_request.store(when, std::memory_order_release);
}

ring_reset cmp_ring_reset_pending()
{
    return ring_reset_request.load(std::memory_order_acquire);
}

bool cmp_ring_serve_reset(ring_reset now)
{
    auto asked = ring_reset_request.load(std::memory_order_acquire);
    if (asked == ring_reset::none || (asked == ring_reset::on_configure && now != ring_reset::on_configure))
        return false;
    ring_read.store(0, std::memory_order_relaxed);
    ring_write.store(0, std::memory_order_relaxed);
    staged_count = 0;
    // Released with the request's end: a display that sees no request sees the
    // empty ring. A stronger request made meanwhile stays for its own moment.
    ring_reset_request.compare_exchange_strong(asked, ring_reset::none, std::memory_order_acq_rel);
    return true;
}

std::uint32_t ring_index_add(std::uint32_t index, std::uint32_t n, std::uint32_t size)
{
    const auto sum = index + n;
    return sum >= size ? sum - size : sum;
}

std::uint32_t ring_index_sub(std::uint32_t index, std::uint32_t n, std::uint32_t size)
{
    return index >= n ? index - n : size + index - n;
}

std::uint32_t ring_distance(std::uint32_t to, std::uint32_t from, std::uint32_t size)
{
    return to >= from ? to - from : size - from + to;
}

std::atomic<std::uint32_t> rx_frame_len{0};
std::atomic<std::uint32_t> rx_len_avg{0};
std::uint16_t rx_len_avg_fraction = 0;

std::uint32_t rx_len_filter()
{
    // 10000 + 55535 = 65535: the average follows a constant length to within one.
    const std::uint32_t sum = rx_frame_len.load(std::memory_order_relaxed) * 10000u
                            + rx_len_avg.load(std::memory_order_relaxed) * 55535u + rx_len_avg_fraction;
    rx_len_avg_fraction = static_cast<std::uint16_t>(sum & 0xFFFF);
    rx_len_avg.store(sum >> 16, std::memory_order_relaxed);
    return sum >> 16;
}

std::int16_t swap16_be(std::uint16_t value)
{
    return static_cast<std::int16_t>((value >> 8) | (value << 8));
}

std::int32_t swap32_be(std::uint32_t value)
{
    return static_cast<std::int32_t>((value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u)
                                     | (value << 24));
}
