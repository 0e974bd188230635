/*
 * Makes a repeatable four-channel test signal, packs it into frames of varying width and hands out
 * the bytes poll by poll. No timer drives it: a poll first applies its acknowledgement, then makes
 * the samples that have fallen due, then takes bytes from the acknowledged position. Positions
 * count bytes since the last configuration, and the encoder keeps them all, so a piece can be sent
 * again.
 */
#include "sim/sim_scope.h"

#include "sim/sim_drive.h"

#include <algorithm>
#include <cmath>

namespace sim_scope {

namespace {

constexpr unsigned code_width[4] = {4, 7, 10, 32};
constexpr std::size_t answer_max = 248;
// The longest frame: four 2-bit codes and four 32-bit differences make 136 bits, 17 bytes.
constexpr std::size_t frame_max = 17;

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::int32_t noise(std::uint32_t seed, std::uint32_t n, unsigned channel, std::int32_t amplitude)
{
    // The channel takes bits 0 and 1, n bits 2 to 33 and the seed those above, so they do not
    // overlap. Nothing is kept between calls, so a sample can be recomputed in any order.
    const auto r = mix(std::uint64_t{seed} << 34 ^ std::uint64_t{n} << 2 ^ channel);
    // An amplitude of 150 gives 0 to 300 from the remainder, so -150 to 150; an amplitude of 0
    // gives 0.
    return static_cast<std::int32_t>(r % (2 * amplitude + 1)) - amplitude;
}

bool fits(std::int32_t d, unsigned width)
{
    // Any difference fits 32 bits, and the shift below could not form that half range in an int32.
    // Width 4 holds -8 to 7.
    if (width == 32)
        return true;
    const std::int32_t half = 1 << (width - 1);
    return d >= -half && d < half;
}

} // namespace

void signal(std::uint32_t seed, std::uint32_t n, std::int32_t out[4], std::int32_t amplitude)
{
    out[0] = static_cast<std::int32_t>(7 * n) + noise(seed, n, 0, amplitude);
    out[1] = static_cast<std::int32_t>(std::lround(3000 * std::sin(n * 0.00628318))) + noise(seed, n, 1, amplitude);
    out[2] = noise(seed, n, 2, amplitude);
    out[3] = (n / 16) % 2 == 0 ? 100000 : -100000;
}

void SampleEncoder::put_bits(std::uint32_t value, unsigned width)
{
    for (unsigned i = 0; i < width; ++i, ++bits_) {
        if (bits_ % 8 == 0)
            bytes_.push_back(0);
        bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << (bits_ % 8));
    }
}

void SampleEncoder::put(const std::int32_t sample[4])
{
    std::int32_t difference[4];
    unsigned code[4];
    for (int c = 0; c < 4; ++c) {
        auto& h = history_[c];
        // Subtracts unsigned so that wrapping is defined, then halves as signed. With 20 newest
        // and 10 two samples before it, half is 5 and the prediction 25.
        const auto half = static_cast<std::int32_t>(static_cast<std::uint32_t>(h[0]) - static_cast<std::uint32_t>(h[2])) >> 1;
        const auto predicted = static_cast<std::uint32_t>(h[0]) + static_cast<std::uint32_t>(half);
        difference[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(sample[c]) - predicted);
        code[c] = 0;
        while (!fits(difference[c], code_width[code[c]]))
            ++code[c];
        ++width_uses_[code[c]];
        h[2] = h[1];
        h[1] = h[0];
        h[0] = sample[c];
    }
    // The four codes go before the differences, so a reader knows the widths of what follows.
    for (const auto k : code)
        put_bits(k, 2);
    for (int c = 0; c < 4; ++c)
        put_bits(static_cast<std::uint32_t>(difference[c]), code_width[code[c]]);
}

void SampleEncoder::flush()
{
    // 20 bits become 24 here and 32 with the extra byte.
    bits_ = (bits_ + 7) / 8 * 8;
    bytes_.push_back(0);
    bits_ += 8;
}

void ScopeStream::configure(std::uint8_t period_index, std::uint16_t modulus, Clock::time_point now)
{
    configured_ = true;
    encoder_ = SampleEncoder{};
    start_ = now;
    period_ = std::chrono::microseconds(1000 * (period_index % 4 + 1));
    // A 16-bit value cannot hold 65536, so 0 stands for it.
    modulus_ = modulus == 0 ? 65536 : modulus;
    made_ = 0;
    acked_ = sent_end_ = highest_fill_ = 0;
    polls_ = 0;
    overflowed_ = false;
}

void ScopeStream::make_samples(Clock::time_point now)
{
    const auto due = static_cast<std::uint32_t>(
        std::min<std::int64_t>(samples_, std::chrono::duration_cast<std::chrono::microseconds>(now - start_) / period_));
    while (made_ < due && !overflowed_) {
        // The drive's buffer holds less than a modulus of unacknowledged bytes.
        if (encoder_.whole_bytes() + frame_max - acked_ >= modulus_) {
            // With a modulus of 1000 this comes at 983 unacknowledged bytes: room for the longest
            // frame is required, however short the next one would be.
            overflowed_ = true;
            break;
        }
        std::int32_t sample[4];
        signal(seed_, made_++, sample, noise_);
        encoder_.put(sample);
        // Only whole bytes are sent, so without the flush the end of the last frame could stay
        // behind.
        if (made_ == samples_)
            encoder_.flush();
    }
    highest_fill_ = std::max(highest_fill_, encoder_.whole_bytes() - acked_);
}

void ScopeStream::take_ack(std::uint16_t ack)
{
    // The program counts the bytes it received modulo the modulus; a repeated
    // poll acknowledges nothing new and gets the same bytes again.
    const auto step = (ack + modulus_ - acked_ % modulus_) % modulus_;
    // With modulus 1000, 1990 acknowledged and an ack of 40, the step is 50 and the position 2040.
    // A step past what was sent is ignored.
    if (step <= sent_end_ - acked_)
        acked_ += step;
}

Bytes ScopeStream::answer(std::uint16_t ack, Clock::time_point now, std::uint8_t& flags)
{
    ++polls_;
    // Taken before samples are made, so that the freed room counts against overflow.
    take_ack(ack);
    make_samples(now);
    flags = 0;
    if (overflowed_) {
        flags = 0x10; // ended, in every answer until configured again
        return {};
    }
    const auto end = std::min(encoder_.whole_bytes(), acked_ + answer_max);
    sent_end_ = end;
    return Bytes(encoder_.bytes().begin() + static_cast<std::ptrdiff_t>(acked_),
                 encoder_.bytes().begin() + static_cast<std::ptrdiff_t>(end));
}

StreamStats ScopeStream::stats() const
{
    StreamStats s;
    s.samples_made = made_;
    s.bytes_made = encoder_.whole_bytes();
    s.bytes_acknowledged = acked_;
    s.highest_fill = highest_fill_;
    s.overflowed = overflowed_;
    s.polls = polls_;
    s.configured_at = start_;
    s.period = period_;
    std::copy(encoder_.width_uses(), encoder_.width_uses() + 4, s.width_uses);
    return s;
}

} // namespace sim_scope

// ---- the simulated drive's hook (under its lock) ----------------------------

void SimDrive::stream_scope(std::uint32_t seed, std::uint32_t samples, std::int32_t noise)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    scope_stream_ = std::make_unique<sim_scope::ScopeStream>(seed, samples, noise);
}

sim_scope::StreamStats SimDrive::scope_stream_stats() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return scope_stream_ ? scope_stream_->stats() : sim_scope::StreamStats{};
}

SimDrive::Bytes SimDrive::answer_scope_stream(const std::uint8_t* payload, std::size_t n)
{
    Bytes answer = answer_scope_poll(); // the status piece
    // The caller must have set a stream; the length check guards the two ack bytes read below,
    // high byte first.
    if (!scope_stream_->configured() || n < 2)
        return answer;
    std::uint8_t flags = 0;
    const Bytes samples =
        scope_stream_->answer(static_cast<std::uint16_t>(payload[0] << 8 | payload[1]), Clock::now(), flags);
    answer[0] |= flags;
    answer.insert(answer.end(), samples.begin(), samples.end());
    return answer;
}
