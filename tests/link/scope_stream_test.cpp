/*
 * Follows scope samples from packed bytes to the display: decode_sample_frame unpacks four signed
 * values from a bit stream, cmp_ring_put stores samples in a ring, and cmp_ring_take releases
 * those already read. Smaller tests cover index arithmetic modulo a ring size, the filtered answer
 * length, byte swapping and the variable table. The ring, its two indices, the pending reset and
 * the filter state are globals, so the tests set their starting values before using them.
 */
#include "link/records/scope_variables.h"
#include "link/scope_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Width codes 0, 1, 2 and 3 stand for 4, 7, 10 and 32 bits, so the second frame takes 8 + 7 + 10 +
// 32 + 4 = 61 bits. Many values sit at the ends of their width, such as -64 and 63 for 7 bits,
// where a wrong sign extension shows.
struct Frame {
    std::vector<std::uint8_t> bytes; // the frame at byte 0, bit 0, padded with zero bits
    std::int32_t values[4];
};

// Hand-packed: width codes (2 bits each), then the differences, least significant bit first.
const Frame frames[] = {
    {{0x00, 0xF1, 0x87}, {1, -1, 7, -8}},                                    // 4-bit ends
    {{0x39, 0xC0, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x0F}, {-64, 511, INT32_MIN, 7}}, // codes 1,2,3,0
    {{0xA5, 0xBF, 0x3F, 0x80, 0x64, 0x00}, {63, -1, -512, 100}},            // codes 1,1,2,2
    {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12},
     {INT32_MAX, INT32_MIN, -1, 0x12345678}},                                // four 32-bit fields
};

// The first three frames back to back: they start at bits 0, 24 and 85.
const std::vector<std::uint8_t> stream = {0x00, 0xF1, 0x87, 0x39, 0xC0, 0xFF, 0x00, 0x00,
                                          0x00, 0x00, 0xAF, 0xF4, 0xF7, 0x07, 0x90, 0x0C};

} // namespace

TEST(DecodeSampleFrame, WidthsAndSignExtension)
{
    for (const auto& f : frames) {
        auto bytes = f.bytes;
        bytes.push_back(0); // a frame ending on a byte boundary needs one byte more
        bit_position reader{0, 0};
        std::int32_t out[4] = {};
        ASSERT_TRUE(decode_sample_frame(bytes.data(), reader, out, static_cast<std::uint16_t>(bytes.size())));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[c], f.values[c]) << "channel " << c;
    }
}

// After 24 bits the reader would stand at byte 3, which is not below the length of 3, so the call
// is refused. A refused call leaves the position alone, and the same frame can be tried again from
// its start.
TEST(DecodeSampleFrame, FrameEndingOnByteBoundaryWaitsForOneMoreByte)
{
    const auto& f = frames[0];
    bit_position reader{0, 0};
    std::int32_t out[4] = {};
    EXPECT_FALSE(decode_sample_frame(f.bytes.data(), reader, out, 3));
    EXPECT_EQ(reader.byte, 0);
    EXPECT_EQ(reader.bit, 0);
}

// Keeps one reader while the visible length grows. The second frame ends at bit 24 + 61 = 85,
// which is byte 10, bit 5, so 10 bytes are too few and 11 are enough.
TEST(DecodeSampleFrame, StreamCutAtAnyBitContinuesWhenMoreArrives)
{
    struct Step { std::uint16_t length; bool decoded; std::uint16_t byte; std::uint8_t bit; };
    const Step steps[] = {
        {1, false, 0, 0},   // not even the width codes
        {4, true, 3, 0},    // first frame
        {10, false, 3, 0},  // second frame (61 bits) is cut
        {11, true, 10, 5},  // second frame whole
        {11, false, 10, 5}, // third frame cut inside its width codes
        {15, false, 10, 5}, // third frame ends in the last byte: waits for one more
        {16, true, 15, 7},  // third frame
        {16, false, 15, 7},
    };
    bit_position reader{0, 0};
    int decoded = 0;
    for (const auto& s : steps) {
        std::int32_t out[4] = {};
        EXPECT_EQ(decode_sample_frame(stream.data(), reader, out, s.length), s.decoded) << "length " << s.length;
        EXPECT_EQ(reader.byte, s.byte);
        EXPECT_EQ(reader.bit, s.bit);
        if (s.decoded) {
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(out[c], frames[decoded].values[c]);
            ++decoded;
        }
    }
}

TEST(DecodeSampleFrame, FrameStartingInsideAByte)
{
    // The third frame alone, moved to bit 5 of byte 0 as in a carried remainder.
    const std::vector<std::uint8_t> carried(stream.begin() + 10, stream.end());
    // The low five bits of the first byte belong to the frame before. This one takes 8 + 7 + 7 +
    // 10 + 10 = 42 bits and ends at bit 47, which is byte 5, bit 7.
    bit_position reader{0, 5};
    std::int32_t out[4] = {};
    ASSERT_TRUE(decode_sample_frame(carried.data(), reader, out, static_cast<std::uint16_t>(carried.size())));
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[2], -512);
    EXPECT_EQ(reader.byte, 5);
    EXPECT_EQ(reader.bit, 7);
}

TEST(RingArithmetic, Table)
{
    struct Case { std::uint32_t a, n, size, add, sub; };
    const Case cases[] = {
        {0, 1, 20002, 1, 20001},
        {40003, 2, 40004, 1, 40001},
        {20001, 1, 20002, 0, 20000},
        {19990, 20, 20002, 8, 19970},
        {5, 5, 10, 0, 0},
        {990, 20, 1000, 10, 970},  // capture_ack 990 + 20 bytes modulo 1000
        {3, 0, 20002, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ring_index_add(c.a, c.n, c.size), c.add) << c.a << "+" << c.n;
        EXPECT_EQ(ring_index_sub(c.a, c.n, c.size), c.sub) << c.a << "-" << c.n;
        // The later index comes first. From 19990 to 8 in a ring of 20002 the distance is 20,
        // although the plain difference is negative.
        EXPECT_EQ(ring_distance(c.add, c.a, c.size), c.n % c.size);
    }
}

// Equal indices mean an empty ring. A pending reset is not cleared here, so a test that requests
// one has to serve it before it ends.
class SampleRing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ring_write.store(0);
        ring_read.store(0);
    }
};

TEST_F(SampleRing, AdvanceWrapsAtTheEnd)
{
    ring_write.store(cmp_ring_size - 1);
    EXPECT_EQ(cmp_ring_advance(1), 0u);
    EXPECT_EQ(cmp_ring_advance(1), 1u);
}

// Because equal indices mean empty, the ring holds at most cmp_ring_size - 1 samples. The last put
// brings ring_write round to 0, where ring_read stands, so sample 0 is dropped and ring_read moves
// to 1.
TEST_F(SampleRing, FullRingKeepsTheNewest40003)
{
    constexpr std::int32_t last = cmp_ring_size - 1;
    for (std::int32_t i = 0; i <= last; ++i) {
        const std::int32_t s[4] = {i, -i, i, -i};
        cmp_ring_put(s);
    }
    EXPECT_EQ(ring_write.load(), 0u);
    EXPECT_EQ(ring_read.load(), 1u);
    EXPECT_EQ(ring_distance(ring_write.load(), ring_read.load(), cmp_ring_size), cmp_ring_size - 1);
    EXPECT_EQ(cmp_ring[1][0].load(), 1); // oldest kept
    EXPECT_EQ(cmp_ring[last][1].load(), -last); // newest
    // The display took 0..4 while the receive thread dropped sample 0.
    EXPECT_TRUE(cmp_ring_take(0, 5));
    EXPECT_EQ(ring_read.load(), 5u);
    // The receive thread dropped more than the display took: its move stands.
    ring_read.store(10);
    // ring_read is already past the range 5 to 7. Setting it to 7 would move it backwards and
    // expose dropped samples again, so the call changes nothing and returns false.
    EXPECT_FALSE(cmp_ring_take(5, 7));
    EXPECT_EQ(ring_read.load(), 10u);
}

// A request takes effect only when cmp_ring_serve_reset is called at a matching moment. Either
// moment satisfies before_next_sample, on_configure waits for its own, and a later
// before_next_sample does not replace a waiting on_configure.
TEST_F(SampleRing, ResetRequestsAreCarriedOutByTheReceiveThreadAtTheirMoment)
{
    struct Case {
        const char* what;
        std::vector<ring_reset> asked; // in order
        ring_reset served_by;
        bool emptied;
        ring_reset left;
    };
    const Case cases[] = {
        {"nothing asked", {}, ring_reset::on_configure, false, ring_reset::none},
        {"force, next sample", {ring_reset::before_next_sample}, ring_reset::before_next_sample, true, ring_reset::none},
        {"force, configuration answer", {ring_reset::before_next_sample}, ring_reset::on_configure, true, ring_reset::none},
        {"start waits for its configuration", {ring_reset::on_configure}, ring_reset::before_next_sample, false,
         ring_reset::on_configure},
        {"start, configuration answer", {ring_reset::on_configure}, ring_reset::on_configure, true, ring_reset::none},
        {"a force after a start keeps the start",
         {ring_reset::on_configure, ring_reset::before_next_sample}, ring_reset::before_next_sample, false,
         ring_reset::on_configure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ring_read.store(7);
        ring_write.store(9);
        for (const auto r : c.asked)
            cmp_ring_request_reset(r);
        EXPECT_EQ(cmp_ring_serve_reset(c.served_by), c.emptied);
        EXPECT_EQ(ring_write.load(), c.emptied ? 0u : 9u);
        EXPECT_EQ(ring_read.load(), c.emptied ? 0u : 7u);
        EXPECT_EQ(cmp_ring_reset_pending(), c.left);
        // Serving on_configure clears both kinds of request, so none is carried into the next
        // case.
        cmp_ring_serve_reset(ring_reset::on_configure);
    }
}

TEST_F(SampleRing, DisplayReadsWhileReceiveThreadWrites)
{
    constexpr std::int32_t count = 15000; // below the ring size: nothing is dropped
    std::thread writer([] {
        for (std::int32_t i = 1; i <= count; ++i) {
            const std::int32_t s[4] = {i, i, i, i};
            cmp_ring_put(s);
        }
    });
    std::int32_t expected = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (expected <= count && std::chrono::steady_clock::now() < deadline) {
        const auto from = ring_read.load(std::memory_order_acquire);
        // The range is fixed before its slots are read. The relaxed slot loads below rely on this
        // acquire load to see complete samples, which requires the writer to publish the index
        // after the slots.
        const auto to = ring_write.load(std::memory_order_acquire);
        for (auto i = from; i != to; i = ring_index_add(i, 1, cmp_ring_size), ++expected)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(cmp_ring[i][c].load(std::memory_order_relaxed), expected);
        ASSERT_TRUE(cmp_ring_take(from, to));
        std::this_thread::yield();
    }
    writer.join();
    EXPECT_EQ(expected, count + 1);
}

// Each call computes (length x 10000 + average x 55535 + fraction) >> 16 and carries the
// remainder, at first 1000000 - 15 x 65536 = 16960. Without the carry the average would stall at
// 94, where a call adds only 1000000 - 94 x 10001 = 59906, less than one whole unit of 65536. The
// weights add up to 65535, so the average may rest one below the length.
TEST(RxLenFilter, FollowsTheAnswerLength)
{
    rx_len_avg.store(0);
    rx_len_avg_fraction = 0;
    rx_frame_len.store(100);
    EXPECT_EQ(rx_len_filter(), 15u); // 1000000 >> 16
    EXPECT_EQ(rx_len_avg_fraction, 16960);
    EXPECT_EQ(rx_len_filter(), 28u); // (1000000 + 15 x 55535 + 16960) >> 16
    for (int i = 0; i < 2000; ++i)
        rx_len_filter();
    EXPECT_GE(rx_len_avg.load(), 99u);
    EXPECT_LE(rx_len_avg.load(), 100u);
    rx_frame_len.store(8);
    for (int i = 0; i < 2000; ++i)
        rx_len_filter();
    EXPECT_GE(rx_len_avg.load(), 7u);
    EXPECT_LE(rx_len_avg.load(), 8u);
}

TEST(ByteOrder, Swaps)
{
    EXPECT_EQ(swap16_be(0x1234), 0x3412);
    EXPECT_EQ(swap16_be(0x00FF), -256);
    EXPECT_EQ(swap32_be(0x12345678), 0x78563412);
    // The sum has the bits of 0xFF000000, a literal that would be unsigned, while the result is
    // signed.
    EXPECT_EQ(swap32_be(0x000000FF), INT32_MIN + 0x7F000000);
}

TEST(CmpVariable, TableAndRescale)
{
    ASSERT_EQ(cmp_variable_count, 26);
    EXPECT_STREQ(cmp_variable[1].names[1], "Speed Ref.");
    EXPECT_STREQ(cmp_variable[4].names[1], "Meas. Current");
    EXPECT_EQ(cmp_variable[3].default_max, 1000);
    EXPECT_EQ(cmp_variable[3].decimals, 2);
    EXPECT_EQ(cmp_variable[6].range_min, INT32_MIN);
    struct Case { std::uint16_t base; std::uint8_t mode; std::uint32_t current_num, voltage_den; };
    const Case cases[] = {{1000, 1, 90510, 1}, {65535, 0, 5931557, 2}, {0, 2, 0, 2}};
    // Row 4 gets a numerator near 90.51 x base over a fixed 6553600, so base 1000 gives 90510 and
    // base 0 gives 0. The denominator of row 5 is 1 in the case with mode 1 and 2 in the other
    // two.
    for (const auto& c : cases) {
        cmp_variable_rescale(c.base, c.mode);
        const auto current = cmp_variable[4].scale.load();
        const auto voltage = cmp_variable[5].scale.load();
        EXPECT_EQ(current.scale_num, c.current_num);
        EXPECT_EQ(current.scale_den, 6553600u);
        EXPECT_EQ(voltage.scale_num, 1u);
        EXPECT_EQ(voltage.scale_den, c.voltage_den);
        EXPECT_EQ(cmp_variable[2].scale.load().scale_num, 600000u); // plain rows keep theirs
    }
}
