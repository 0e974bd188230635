#pragma once
// The packed sample stream of the oscilloscope: its frame decoder, the sample
// ring between the receive thread and the scope display, the ring arithmetic
// and the running average of the answer length.
#include <atomic>
#include <cstdint>

// Decoder position in the carried sample bytes.
struct bit_position {
    std::uint16_t byte;
    std::uint8_t bit; // 0..7, least significant bit first
};

// Decodes the sample frame at `reader` when the whole frame lies in the first
// `length` bytes: four sign-extended channel differences into `out`, the
// reader moved past the frame. Otherwise false with the reader unchanged.
bool decode_sample_frame(const std::uint8_t* buffer, bit_position& reader, std::int32_t out[4],
                         std::uint16_t length);

// The sample ring. Hand-over without a lock: the receive thread stores a
// slot's four values, then publishes it by moving `ring_write` on with release
// order; the display loads `ring_write` with acquire order and reads only the
// slots from `ring_read` up to it, so every slot it reads is complete. On an
// overrun the receive thread pushes `ring_read` on and overwrites the oldest
// slot, which the display may be reading at that moment: the values are
// relaxed atomics for that case (the display then sees a gap, never a fault),
// and both sides move `ring_read` by compare-exchange so that neither takes
// it back behind the other's move.
// Room for a whole display window (20001 samples) behind `ring_read` plus as
// many unread ones, so that the history a trigger window is built from is
// never the part an unread backlog overwrites.
constexpr std::uint32_t cmp_ring_size = 40004;
extern std::atomic<std::int32_t> cmp_ring[cmp_ring_size][4];
extern std::atomic<std::uint32_t> ring_write;
extern std::atomic<std::uint32_t> ring_read;

// Receive thread: moves `ring_write` on by n (n <= cmp_ring_size), returns it.
std::uint32_t cmp_ring_advance(std::uint32_t n);
// Receive thread: stores one sample behind those already staged, without
// publishing it; on a full ring the oldest unread sample is dropped (the
// newest is kept). A waiting `before_next_sample` emptying is carried out
// first.
void cmp_ring_stage(const std::int32_t sample[4]);
// Receive thread: publishes the staged samples (moves `ring_write` past them),
// or drops them.
void cmp_ring_publish();
void cmp_ring_drop_staged();
// Receive thread: stages one sample and publishes it.
void cmp_ring_put(const std::int32_t sample[4]);
// Display: marks the samples from `from` up to `to` as taken. False when the
// receive thread has meanwhile dropped samples beyond `to`.
bool cmp_ring_take(std::uint32_t from, std::uint32_t to);

// Only the receive thread writes `ring_write`, so the display never empties
// the ring itself: it asks, and takes nothing from the ring while its request
// waits. `on_configure` empties it when the capture configuration is answered
// (poll answers before that belong to the old capture and are not taken);
// `before_next_sample` empties it before the next sample is stored.
enum class ring_reset : std::uint8_t { none, before_next_sample, on_configure };
// Display: asks for an emptying; a waiting `on_configure` is never weakened.
void cmp_ring_request_reset(ring_reset when);
ring_reset cmp_ring_reset_pending();
// Receive thread: carries out a waiting request that `now` serves (a
// configuration answer serves both kinds); true when the ring was emptied.
bool cmp_ring_serve_reset(ring_reset now);

std::uint32_t ring_index_add(std::uint32_t index, std::uint32_t n, std::uint32_t size);
std::uint32_t ring_index_sub(std::uint32_t index, std::uint32_t n, std::uint32_t size);
// Forward steps from `from` to `to`.
std::uint32_t ring_distance(std::uint32_t to, std::uint32_t from, std::uint32_t size);

// Length of the last accepted answer frame, set by the receive thread.
extern std::atomic<std::uint32_t> rx_frame_len;
// Running average of the answer length (the scope's buffer bar) and its
// fraction (receive thread only).
extern std::atomic<std::uint32_t> rx_len_avg;
extern std::uint16_t rx_len_avg_fraction;
// Receive thread: folds `rx_frame_len` into `rx_len_avg`, returns the average.
std::uint32_t rx_len_filter();

std::int16_t swap16_be(std::uint16_t value);
std::int32_t swap32_be(std::uint32_t value);
