#pragma once
// The drive's side of the scope capture: the sample encoder and the stream
// that the simulated drive answers its capture polls from.
//
//   drive.stream_scope(seed, 5000);       // then the program configures a capture
//   ... sim_scope::signal(seed, n, raw)    // sample n as the drive made it
//   drive.scope_stream_stats()             // samples made and sent, buffer fill
#include "sim/sim_wire.h"

#include <chrono>
#include <cstdint>

namespace sim_scope {

using Bytes = sim_wire::Bytes;
using Clock = std::chrono::steady_clock;

// Sample n of the seeded test signal: a ramp with noise, a sine with noise,
// noise, and a square wave, so that every difference width occurs. Less
// noise packs a sample in fewer bytes (a stream that needs less of the line).
constexpr std::int32_t full_noise = 150;
void signal(std::uint32_t seed, std::uint32_t n, std::int32_t out[4], std::int32_t noise = full_noise);

// Packs samples as the drive does: each channel's difference from the
// predicted value (last + half the change over two samples), in the
// narrowest of 4, 7, 10 or 32 bits, the width codes first, least significant
// bit first, every frame starting where the last one ended.
class SampleEncoder {
public:
    void put(const std::int32_t sample[4]);
    // Completes the last byte and adds one, so that the last frame is whole
    // even where it ends on a byte boundary.
    void flush();
    // Bytes written so far; the last may be partly written.
    const Bytes& bytes() const { return bytes_; }
    std::size_t whole_bytes() const { return bits_ / 8; }
    const std::uint32_t* width_uses() const { return width_uses_; } // per width code

private:
    void put_bits(std::uint32_t value, unsigned width);

    Bytes bytes_;
    std::uint64_t bits_ = 0;
    std::int32_t history_[4][3] = {}; // newest first
    std::uint32_t width_uses_[4] = {};
};

struct StreamStats {
    std::uint32_t samples_made = 0;
    std::size_t bytes_made = 0;
    std::size_t bytes_acknowledged = 0;
    std::size_t highest_fill = 0; // unacknowledged bytes
    bool overflowed = false;
    std::uint32_t width_uses[4] = {};
    std::uint32_t polls = 0;       // polls answered since the configuration
    Clock::time_point configured_at{};
    std::chrono::microseconds period{1000};
};

// Once configured, a sample every period; the bytes not yet acknowledged
// stay below the modulus (beyond that the buffer overflows and the capture
// ends: every answer says so until the next configuration); each poll gets up
// to 248 bytes from the acknowledged position.
class ScopeStream {
public:
    ScopeStream(std::uint32_t seed, std::uint32_t samples, std::int32_t noise = full_noise)
        : seed_(seed), samples_(samples), noise_(noise)
    {
    }
    void configure(std::uint8_t period_index, std::uint16_t modulus, Clock::time_point now);
    bool configured() const { return configured_; }
    // The capture status flags (bit 4 on overflow) and the sample bytes of
    // the answer to a poll carrying `ack`.
    Bytes answer(std::uint16_t ack, Clock::time_point now, std::uint8_t& flags);
    StreamStats stats() const;

private:
    void make_samples(Clock::time_point now);
    void take_ack(std::uint16_t ack);

    std::uint32_t seed_, samples_;
    std::int32_t noise_;
    bool configured_ = false;
    SampleEncoder encoder_;
    Clock::time_point start_{};
    std::chrono::microseconds period_{1000};
    std::uint32_t modulus_ = 65536, made_ = 0;
    std::size_t acked_ = 0, sent_end_ = 0, highest_fill_ = 0;
    std::uint32_t polls_ = 0;
    bool overflowed_ = false;
};

} // namespace sim_scope
