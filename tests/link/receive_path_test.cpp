// The receive path without a port: frame assembly, matching an answer to the
// frame in flight, and what each answer handler keeps.
#include "link_test_support.h"
#include "support/link_gates.h"

#include "link/answer_match.h"
#include "link/answer_scope.h"
#include "link/frames.h"
#include "link/image_read.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/records/scope_state.h"
#include "link/rx_assembly.h"
#include "link/scope_stream.h"
#include "link/serial_link.h"
#include "link/text_ring.h"
#include "sim/sim_scope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace link_test;

const Bytes status_poll = with_crc({1, 0x6E, 2, 2});
const Bytes probe = with_crc({1, 0x6E, 2, 10});

Bytes status_wire(std::uint16_t status_word, std::int16_t speed)
{
    Bytes s(28, 0);
    s[3] = 0x05;                                   // alarms = 5
    s[8] = static_cast<std::uint8_t>(status_word >> 8);
    s[9] = static_cast<std::uint8_t>(status_word);
    s[10] = static_cast<std::uint8_t>(speed >> 8);
    s[11] = static_cast<std::uint8_t>(speed);
    s[24] = 0xAB;                                  // carried unconverted
    s[27] = 0x21;                                  // inputs, low byte
    return s;
}

class ReceivePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_link_records();
        open_link_gates();
        make_poll_frame();
        make_probe_frame();
        status_read();
        answer_sem.acquire(0);
        line_settled();
        forget_owed_answers();
    }
    void TearDown() override
    {
        reset_link_records();
        wait_answer(0);
    }

    void feed(const Bytes& bytes, std::uint32_t gap_ms = 100)
    {
        tick_ += gap_ms;
        rx_take_bytes(bytes.data(), bytes.size(), tick_);
    }

    // The request goes out, the answer comes in: true when it was taken.
    bool exchange(const Tx_Frame& req, const Bytes& answer)
    {
        expect_answer(req);
        rx_assembly_reset();
        feed(answer);
        return wait_answer(0);
    }

    // The next queued frame, taken off the queue.
    static Tx_Frame next_queued()
    {
        if (queue_count() == 0)
            return nullptr;
        Tx_Frame f = queue_peek_next();
        queue_drop_head(f);
        return f;
    }

    // A capture's configuration answered, as before any poll: the capture
    // follows the drive's order of answers afresh, whatever a test before left.
    void start_capture()
    {
        ASSERT_TRUE(exchange(request(with_crc({1, 0x6E, 7, 12, 1, 6, 7, 8, 0})), n_frame(1, 12, {0, 0x20, 0, 0, 1})));
    }
    static void end_capture()
    {
        capture_on = 0;
        link_flags.C.clear(flag_c::scope_configured);
    }

    std::uint32_t tick_ = 1000;
};

TEST(FrameAssembly, ExpectedLengthFromTheHeader)
{
    struct Case { Bytes head; std::uint16_t expected; };
    const Case cases[] = {
        {{}, 0},
        {{1, 0x6E}, 0},
        {{1, 0x6E, 0}, 4},
        {{1, 0x6E, 253}, 257},
        {{1, 0x6E, 255}, 259},  // a full scope answer: more than 256
        {{1, 0x83}, 5},         // exception
        {{1, 0xEE}, 5},
        {{1, 3}, 0},
        {{1, 3, 4}, 9},
        {{1, 5}, 8},
        {{1, 16}, 8},
        {{1, 6}, 8},            // a register write's echo
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame_expected_len(c.head.data(), static_cast<std::uint16_t>(c.head.size())), c.expected)
            << testing::PrintToString(c.head);
}

TEST_F(ReceivePath, AnAnswerBelongsToTheFrameInFlight)
{
    const Bytes image_req = with_crc({1, 0x6E, 5, 3, 0, 0, 249});
    const Bytes coil = with_crc({1, 5, 0, 3, 0xFF, 0});
    const Bytes reg = with_crc({1, 6, 0x05, 0x78, 0x12, 0x34});
    const Bytes write = with_crc({1, 0x6E, 10, 4, 0, 10, 0, 2, 0x12, 0x34, 0, 0});
    const Bytes progress_req = with_crc({1, 0x6E, 3, 7, 1});
    const Bytes scope_req = with_crc({1, 0x6E, 4, 11, 0, 0});
    const Bytes odd_req = with_crc({1, 0x6E, 2, 45});
    auto command = [](std::uint8_t kind, std::size_t extra) {
        Bytes p{kind};
        const Bytes s = status_wire(0, 0);
        p.insert(p.end(), s.begin(), s.end());
        p.resize(p.size() + extra);
        return p;
    };
    struct Case { const char* what; Bytes req, answer; bool taken; };
    const Case cases[] = {
        {"status", status_poll, n_frame(1, 2, status_wire(0, 0)), true},
        {"status too short", status_poll, n_frame(1, 2, Bytes(27)), false},
        {"another slave", status_poll, n_frame(2, 2, status_wire(0, 0)), false},
        {"another sub-command", status_poll, n_frame(1, 10, {7, 4}), false},
        {"version", probe, n_frame(1, 10, {7, 4}), true},
        {"version with count 5", probe, n_frame(1, 10, {7, 4, 0}), false},
        {"image block as asked", image_req, n_frame(1, 3, filled(249)), true},
        {"image block short", image_req, n_frame(1, 3, filled(248)), false},
        {"coil echo", coil, coil, true},
        {"register echo", reg, reg, true},
        {"exception to a write", write, with_crc({1, 0xEE, 2}), true},
        {"exception to a coil write", coil, with_crc({1, 0x85, 2}), true},
        {"progress", progress_req, n_frame(1, 7, command(1, 2)), true},
        {"progress short", progress_req, n_frame(1, 7, command(1, 1)), false},
        {"another kind", progress_req, n_frame(1, 7, command(2, 5)), false},
        {"scope answer of 259 bytes", scope_req, n_frame(1, 11, Bytes(253)), true},
        {"unknown sub-command", odd_req, n_frame(1, 45), true},
    };
    for (const auto& c : cases) {
        forget_owed_answers(); // a case not taken leaves its request owed
        EXPECT_EQ(exchange(request(c.req), c.answer), c.taken) << c.what;
    }
}

TEST_F(ReceivePath, FramesSplitByTheEightyMillisecondGap)
{
    const Bytes answer = n_frame(1, 10, {7, 4});
    const Bytes head(answer.begin(), answer.begin() + 3);
    const Bytes tail(answer.begin() + 3, answer.end());
    struct Case { Bytes before; std::uint32_t gap; bool taken; };
    const Case cases[] = {
        {head, 0, true},
        {head, 80, true},
        {head, 81, false},                        // the tail alone is no frame
        {Bytes{0x55, 0x66}, 81, true},            // garbage, then a whole answer after a pause
        {Bytes(289, 0x55), 81, true},             // overflow dropped, then an answer
    };
    for (const auto& c : cases) {
        expect_answer(request(probe));
        rx_assembly_reset();
        feed(c.before);
        feed(c.before == head ? tail : answer, c.gap);
        EXPECT_EQ(wait_answer(0), c.taken) << c.before.size() << " bytes, gap " << c.gap;
    }
}

TEST_F(ReceivePath, AnswerWithNobodyWaitingIsDroppedAndReleasesNothing)
{
    feed(n_frame(1, 2, status_wire(0, 1234)));
    EXPECT_FALSE(answer_sem.acquire(0));
    EXPECT_EQ(stato_drive.load().speed, 0);
}

TEST_F(ReceivePath, AnAnswerIsActedOnOnce)
{
    expect_answer(request(status_poll));
    feed(n_frame(1, 2, status_wire(0, 100)));
    feed(n_frame(1, 2, status_wire(0, 200)));   // a late duplicate
    EXPECT_TRUE(wait_answer(0));
    EXPECT_FALSE(answer_sem.acquire(0));        // one token only
    EXPECT_EQ(stato_drive.load().speed, 100);
}

TEST_F(ReceivePath, WhatEndsTheWaitAndWhatCountsAsStray)
{
    const Bytes version = n_frame(1, 10, {7, 4});
    Bytes broken = version;
    broken.back() ^= 0x5A;
    Bytes monitor(18, 0);
    const Bytes status = n_frame(1, 2, status_wire(0, 1));
    const auto twice = [](const Bytes& frame) {
        Bytes two = frame;
        two.insert(two.end(), frame.begin(), frame.end());
        return two;
    };
    enum Before : std::uint8_t { nothing, waiting, timed_out };
    struct Case {
        const char* what;
        Before before;  // the probe in flight, timed out and the line settling, or neither
        Bytes bytes;    // in one read
        Answer outcome;
        std::uint32_t strays;
        std::uint32_t late;
    };
    const Case cases[] = {
        {"the answer", waiting, version, Answer::answered, 0, 0},
        {"known garbled at its last byte", waiting, broken, Answer::garbled, 0, 0},
        {"garbled with nobody waiting", nothing, broken, Answer::none, 1, 0},
        {"an answer with nobody waiting", nothing, version, Answer::none, 1, 0},
        {"another request's answer", waiting, status, Answer::none, 1, 0},
        {"a repeat behind the answer, in the same read", waiting, twice(version), Answer::answered, 1, 0},
        {"the drive's own monitor block", nothing, n_frame(1, 0, monitor), Answer::none, 0, 0},
        {"another slave", nothing, n_frame(2, 10, {7, 4}), Answer::none, 0, 0},
        {"the late answer of the request that timed out", timed_out, version, Answer::none, 0, 1},
        {"a garbled late answer", timed_out, broken, Answer::none, 0, 1},
        {"a second answer to the request that timed out", timed_out, twice(version), Answer::none, 1, 1},
        {"another request's answer while the line settles", timed_out, status, Answer::none, 1, 0},
    };
    for (const Case& c : cases) {
        line_settled();
        forget_owed_answers();
        const std::uint32_t strays = stray_answers();
        const std::uint32_t late = late_answers();
        if (c.before != nothing)
            expect_answer(request(probe));
        if (c.before == timed_out)
            ASSERT_EQ(await_answer(std::chrono::microseconds(0)), Answer::none);
        rx_assembly_reset();
        feed(c.bytes);
        EXPECT_EQ(await_answer(std::chrono::microseconds(0)), c.outcome) << c.what;
        EXPECT_EQ(stray_answers() - strays, c.strays) << c.what;
        EXPECT_EQ(late_answers() - late, c.late) << c.what;
        const bool unanswered = c.before == timed_out || (c.before == waiting && c.outcome == Answer::none);
        EXPECT_EQ(answer_may_still_come(), c.strays > 0 || unanswered) << c.what;
        EXPECT_FALSE(answer_sem.acquire(0)) << c.what; // a late or stray answer wakes nobody
    }
}

TEST_F(ReceivePath, StatusAnswerAndItsExtension)
{
    status_ext.store({1, 2, 3});
    ASSERT_TRUE(exchange(request(status_poll), n_frame(1, 2, status_wire(0x0040, -2))));
    _Stato_Drive s = stato_drive.load();
    EXPECT_EQ(s.alarms, 5u);
    EXPECT_EQ(s.status, 0x0040);
    EXPECT_EQ(s.speed, -2);
    EXPECT_EQ(s.raw[0], 0xAB);
    EXPECT_EQ(s.inputs, 0x21);
    EXPECT_EQ(status_ext.load(), (Status_Ext{1, 2, 3}));   // bit 11 clear: kept
    EXPECT_FALSE(link_flags.B.test(flag_b::status_ext_in));

    Bytes with_ext = status_wire(status_bit::ext_follows, 0);
    for (std::uint8_t b : {0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0, 0, 0})
        with_ext.push_back(b);
    ASSERT_TRUE(exchange(request(status_poll), n_frame(1, 2, with_ext)));
    EXPECT_EQ(status_ext.load(), (Status_Ext{7, 0xFFFFFFFE, 0x80000000}));
    EXPECT_TRUE(link_flags.B.test(flag_b::status_ext_in));
}

TEST_F(ReceivePath, VersionAnswerSetsTheAccessFlags)
{
    struct Case { std::uint8_t version; bool full, older; };
    const Case cases[] = {{7, true, false}, {6, false, true}, {8, false, false}};
    for (const auto& c : cases) {
        link_flags.B.clear(flag_b::version_in);
        ASSERT_TRUE(exchange(request(probe), n_frame(1, 10, {c.version, 3})));
        EXPECT_EQ(link_flags.A.test(flag_a::full_access), c.full) << int(c.version);
        EXPECT_EQ(link_flags.A.test(flag_a::drive_older), c.older) << int(c.version);
        EXPECT_TRUE(link_flags.B.test(flag_b::version_in));
        EXPECT_EQ(drive_version.load(), c.version);
        EXPECT_EQ(drive_release.load(), 3);
    }
}

TEST_F(ReceivePath, CommandAnswersByKind)
{
    auto answer = [](std::uint8_t kind, const Bytes& value) {
        Bytes p{kind};
        const Bytes s = status_wire(0, 42);
        p.insert(p.end(), s.begin(), s.end());
        p.insert(p.end(), value.begin(), value.end());
        return n_frame(1, 7, p);
    };
    ASSERT_TRUE(exchange(request(with_crc({1, 0x6E, 3, 7, 1})), answer(1, {0x08, 0x9A})));
    EXPECT_EQ(xfer_state.load().progress, 0x089A);
    EXPECT_TRUE(link_flags.B.test(flag_b::progress_in));
    EXPECT_EQ(stato_drive.load().speed, 42);
    ASSERT_TRUE(exchange(request(with_crc({1, 0x6E, 3, 7, 2})), answer(2, {0x09, 0x02, 0x80, 0x00, 2})));
    EXPECT_EQ(resolver_result.load().value, 0x09028000u);
    EXPECT_EQ(resolver_result.load().state, 2);
    ASSERT_TRUE(exchange(request(with_crc({1, 0x6E, 3, 7, 3})), answer(3, {30, 45})));
    EXPECT_EQ(i2t_temps.load(), (std::array<std::uint8_t, 2>{30, 45}));
}

TEST_F(ReceivePath, AlarmHistoryIsHandedToTheWindow)
{
    Bytes payload = filled(16, 0x81);
    payload.push_back(9);
    ASSERT_TRUE(exchange(request(with_crc({1, 0x6E, 2, 5})), n_frame(1, 5, payload)));
    EXPECT_FALSE(link_flags.B.test(flag_b::alarm_hist_in));
    alarm_history_finish();   // the transmit thread's part, after a clean answer
    EXPECT_TRUE(link_flags.B.test(flag_b::alarm_hist_in));
    _Dati_Drive live{};
    ASSERT_TRUE(take_alarm_history(live));
    EXPECT_EQ(0, std::memcmp(live.alarm_hist, payload.data(), 16));
    EXPECT_EQ(live.alarm_hist_index, 9);
}

TEST_F(ReceivePath, MonitorBlockSentUnaskedIsTakenWithoutARelease)
{
    Bytes block(18, 0);
    block[0] = 0x01;   // speed 0x0102
    block[1] = 0x02;
    block[16] = 0x00;  // inputs 0x0033
    block[17] = 0x33;
    feed(n_frame(1, 0, block));
    EXPECT_EQ(stato_drive.load().speed, 0x0102);
    EXPECT_EQ(stato_drive.load().inputs, 0x33);
    EXPECT_FALSE(answer_sem.acquire(0));
}

TEST_F(ReceivePath, DriveTextGoesToTheTerminalRing)
{
    text_ring.take();
    const Tx_Frame key = request(with_crc({1, 0x6E, 3, 1, 'x'}));
    ASSERT_TRUE(exchange(key, n_frame(1, 1, {'n', '=', '%', 'd', 0, 0x00, 0x00, 0x04, 0xD2})));
    ASSERT_TRUE(exchange(key, n_frame(1, 1, {'%', 's', '%', 'n', '!', 0, 'a', 'b', 0})));
    EXPECT_EQ(text_ring.take(), "n=1234ab!");
}

TEST_F(ReceivePath, WholeImageReadInFiveBlocks)
{
    // The drive's image in wire order: words big-endian.
    Bytes wire = filled(image_size, 3);
    ASSERT_TRUE(image_read_start());
    std::vector<std::pair<int, int>> asked;
    while (const Tx_Frame req = next_queued()) {
        ASSERT_EQ(req->frame[3], 3);
        const int at = req->frame[4] << 8 | req->frame[5];
        const int n = req->frame[6];
        asked.emplace_back(at, n);
        EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
        ASSERT_TRUE(exchange(req, n_frame(1, 3, Bytes(wire.begin() + at, wire.begin() + at + n))));
    }
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 249}, {249, 249}, {498, 249}, {747, 249}, {996, 116}}));
    // Handed over only once the transmit thread has seen the read end cleanly.
    EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
    ASSERT_TRUE(image_read_finish());
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image));
    _Dati_Drive live{};
    ASSERT_TRUE(take_new_image(live));
    const auto* got = reinterpret_cast<const std::uint8_t*>(&live);
    EXPECT_EQ(got[5], wire[5]);                    // header as it came
    EXPECT_EQ(got[18], wire[19]);                  // w0 byte-swapped
    EXPECT_EQ(got[19], wire[18]);
    EXPECT_EQ(live.modulo_master, std::uint32_t{wire[404]} << 24 | wire[405] << 16 | wire[406] << 8 | wire[407]);
}

TEST_F(ReceivePath, ABlockAtAnotherPlaceIsNotCopied)
{
    ASSERT_TRUE(image_read_start());
    next_queued();
    image_read_block(249, filled(249).data(), 249);   // the read is at 0
    EXPECT_EQ(queue_count(), 0);
    EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
}

TEST_F(ReceivePath, EachAcknowledgedChunkCountsOnceAndQueuesTheNext)
{
    struct Case { std::uint8_t sub; std::uint16_t dest; };
    for (const Case c : {Case{6, 0}, Case{19, 0}, Case{18, 474}}) {
        xfer_state.update([&](_Xfer_State& x) {
            x.total = 514;
            x.done = 0;
            x.dest = c.dest;
            x.open = true;
            x.block.fill(0x5A);
        });
        std::uint16_t chunk = 0;
        const auto x = xfer_state.load();
        if (c.sub == 6)
            send_block_sub6(0, chunk, x.total, x.block.data());
        else if (c.sub == 19)
            send_block_sub19(0, chunk, x.total, x.block.data());
        else
            send_block_sub18(0, c.dest, chunk, x.total, x.block.data(), true);
        const Tx_Frame first = next_queued();
        ASSERT_TRUE(first);
        ASSERT_TRUE(exchange(first, n_frame(1, c.sub)));
        EXPECT_EQ(xfer_state.load().done, 240) << int(c.sub);
        feed(n_frame(1, c.sub));                               // duplicate: nobody waits
        ASSERT_FALSE(exchange(first, n_frame(1, 2, status_wire(0, 0))));
        ASSERT_TRUE(exchange(first, n_frame(1, c.sub)));        // a stale chunk answered again
        EXPECT_EQ(xfer_state.load().done, 240) << int(c.sub);
        EXPECT_EQ(xfer_state.load().dest, c.dest + (c.sub == 18 ? 240 : 0));

        const Tx_Frame second = next_queued();
        ASSERT_TRUE(second);
        EXPECT_EQ(second->frame[3], c.sub);
        EXPECT_EQ(second->frame[4] << 8 | second->frame[5], c.sub == 18 ? c.dest + 240 : 240);
        EXPECT_EQ(second->frame[6], 240);
        EXPECT_EQ(queue_count(), 0);   // one next chunk, not two
    }
}

// A request sent again may get the first send's answer after all, and the
// repeat's answer behind it: that one is owed, never taken by the next
// request of its kind, and dropped when it comes during an exchange of
// another kind. One that came while the line settled owes nothing.
TEST_F(ReceivePath, AnAnswerOwedToARepeatIsNeverTakenForTheNextRequestOfItsKind)
{
    const Tx_Frame poll = request(with_crc({1, 0x6E, 4, 11, 0, 0}));
    const Tx_Frame next_poll = request(with_crc({1, 0x6E, 4, 11, 0, 40}));
    const Tx_Frame status_request = request(status_poll);
    const Bytes poll_answer = n_frame(1, 11, {0x07, 0, 0, 0, 0});
    const Bytes status_answer = n_frame(1, 2, status_wire(0, 0));
    for (const bool late_while_settling : {false, true}) {
        SCOPED_TRACE(late_while_settling ? "late answer while the line settles" : "late answer taken by the repeat");
        const std::uint32_t strays = stray_answers();
        const std::uint32_t late = late_answers();
        expect_answer(poll);
        ASSERT_EQ(await_answer(std::chrono::microseconds(0)), Answer::none);
        if (late_while_settling)
            feed(poll_answer);
        line_settled();
        ASSERT_TRUE(exchange(poll, poll_answer));
        EXPECT_EQ(answer_owed_may_fit(*next_poll), !late_while_settling);
        EXPECT_FALSE(answer_owed_may_fit(*status_request));

        expect_answer(status_request);
        rx_assembly_reset();
        if (!late_while_settling)
            feed(poll_answer); // the repeat's answer, owed
        feed(status_answer);
        ASSERT_TRUE(wait_answer(0));
        EXPECT_EQ(late_answers() - late, 1u);
        EXPECT_EQ(stray_answers(), strays);
        EXPECT_FALSE(answer_owed_may_fit(*next_poll));

        // Once an exchange of another kind was answered, nothing is owed.
        feed(poll_answer);
        EXPECT_EQ(stray_answers() - strays, 1u);
        line_settled();
    }
}

// Every send unanswered in its turn is owed an answer, whenever it comes.
// An answer that could be an owed one proves its request only when it says
// so (an echo), when it says what the request's own answer would (a send of
// the very same frame), or else: an answer that tells the moment (a status)
// is taken as no proof and keeps nothing, any other pays the debt and the
// request waits on for its own.
TEST_F(ReceivePath, AnAnswerInDoubtIsProvenByTheNextAnswersThatSayTheSame)
{
    const Bytes w862 = with_crc({1, 0x6E, 10, 4, 0, 23, 0, 2, 0x03, 0x5E, 0, 0});
    const Bytes w863 = with_crc({1, 0x6E, 10, 4, 0, 23, 0, 2, 0x03, 0x5F, 0, 0});
    const Bytes ack4 = n_frame(1, 4);
    const Bytes reg_a = with_crc({1, 6, 0x05, 0x78, 0x12, 0x34});
    const Bytes reg_b = with_crc({1, 6, 0x05, 0x78, 0x12, 0x35});
    Bytes reg_garbled = reg_a;
    reg_garbled.back() ^= 0x5A;
    const Bytes block_at_0 = with_crc({1, 0x6E, 5, 3, 0, 0, 249});
    const Bytes block_at_1 = with_crc({1, 0x6E, 5, 3, 0, 249, 249});
    const Bytes scope_poll = with_crc({1, 0x6E, 4, 11, 0, 0});
    const Bytes scope_answer = n_frame(1, 11, {0x07, 0, 0, 0, 0});
    const Bytes held_off = n_frame(1, 2, status_wire(0, 1));             // left before the power came on
    const Bytes fresh_on = n_frame(1, 2, status_wire(status_bit::power_on, 2));
    enum Do : std::uint8_t { send, feed_bytes, ends, status_is, drive_returns, resolver_is };
    struct Step {
        Do what;
        Bytes bytes = {};
        Answer outcome = Answer::none; // ends: what came for the request
        bool power_on = false;         // status_is: the status word taken last
        std::int16_t speed = 0;        // status_is: the live value shown
        std::uint32_t resolver = 0;    // resolver_is: the value kept
    };
    const auto out = [](const Bytes& req) { return Step{send, req}; };
    const auto in = [](const Bytes& answer) { return Step{feed_bytes, answer}; };
    const auto ends_with = [](Answer a) { return Step{ends, {}, a}; };
    const Step returns{drive_returns};
    const auto resolver_taken = [](std::uint32_t value) { return Step{resolver_is, {}, Answer::none, false, 0, value}; };
    const Bytes ask_resolver = with_crc({1, 0x6E, 3, 7, 2});
    Bytes resolver_payload{2};
    for (std::uint8_t b : status_wire(0, 3))
        resolver_payload.push_back(b);
    for (std::uint8_t b : {0x01, 0x02, 0x03, 0x04, 2})
        resolver_payload.push_back(b);
    const Bytes resolver_answer = n_frame(1, 7, resolver_payload);
    const auto status_taken = [](bool power_on, std::int16_t speed) {
        return Step{status_is, {}, Answer::none, power_on, speed};
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::uint32_t late, strays;
    };
    const Case cases[] = {
        {"a write's held answer during the next write proves nothing; with it paid, the next answer does",
         {out(w862), ends_with(Answer::none), out(w862), in(ack4), ends_with(Answer::answered),
          out(w863), in(ack4), ends_with(Answer::owed), in(ack4), out(w863), in(ack4), ends_with(Answer::answered)},
         1, 0},
        {"the held answer and the next write's own in one wait: no proof, the second pays",
         {out(w862), ends_with(Answer::none), out(w862), in(ack4), ends_with(Answer::answered),
          out(w863), in(ack4), in(ack4), ends_with(Answer::owed), out(w863), in(ack4), ends_with(Answer::answered)},
         1, 0},
        {"a write's request lost: the next write's first answer proves nothing, its second does",
         {out(w862), ends_with(Answer::none), out(w863), in(ack4), ends_with(Answer::owed), out(w863), in(ack4),
          ends_with(Answer::answered)},
         0, 0},
        {"two writes' requests lost: the next write needs three answers",
         {out(w862), ends_with(Answer::none), out(w862), ends_with(Answer::none), out(w863), in(ack4),
          ends_with(Answer::owed), out(w863), in(ack4), ends_with(Answer::owed), out(w863), in(ack4),
          ends_with(Answer::answered)},
         0, 0},
        {"an image block in doubt is proven by the same bytes twice, not by another block's",
         {out(block_at_0), ends_with(Answer::none), out(block_at_1), in(n_frame(1, 3, filled(249, 1))),
          ends_with(Answer::owed), out(block_at_1), in(n_frame(1, 3, filled(249, 2))), ends_with(Answer::owed),
          out(block_at_1), in(n_frame(1, 3, filled(249, 2))), ends_with(Answer::answered)},
         0, 0},
        {"an image block sent again: the answer says the same whichever send it answers",
         {out(block_at_0), ends_with(Answer::none), out(block_at_0), in(n_frame(1, 3, filled(249))),
          ends_with(Answer::answered)},
         0, 0},
        {"a register echo answers only its own write",
         {out(reg_a), ends_with(Answer::none), out(reg_b), in(reg_a), in(reg_b), ends_with(Answer::answered)},
         1, 0},
        {"an exception answer to a write, with a status owed, is the write's",
         {out(status_poll), ends_with(Answer::none), out(w862), in(with_crc({1, 0xEE, 2})),
          ends_with(Answer::answered)},
         0, 0},
        {"another write's echo, nothing owed, answers nothing",
         {out(reg_b), in(reg_a), ends_with(Answer::none)}, 0, 1},
        {"a garbled register echo ends the wait at once",
         {out(reg_a), in(reg_garbled), ends_with(Answer::garbled)}, 0, 0},
        {"the status answered to a repeated poll shows its live values only; the next, with nothing owed, is taken",
         {status_taken(false, 0), out(status_poll), ends_with(Answer::none), out(status_poll), in(fresh_on),
          ends_with(Answer::answered), status_taken(false, 2), in(held_off), out(status_poll), in(fresh_on),
          ends_with(Answer::answered), status_taken(true, 2)},
         1, 1},
        {"a status owed: the next two answers that say the same prove it",
         {out(status_poll), ends_with(Answer::none), out(status_poll), in(fresh_on), ends_with(Answer::answered),
          status_taken(false, 2), out(status_poll), in(fresh_on), ends_with(Answer::answered), status_taken(true, 2)},
         0, 1},
        {"the held status comes during the next poll: it says otherwise, and nothing is taken but live values",
         {out(status_poll), ends_with(Answer::none), out(status_poll), in(fresh_on), ends_with(Answer::answered),
          out(status_poll), in(held_off), ends_with(Answer::answered), in(fresh_on), status_taken(false, 1),
          out(status_poll), in(fresh_on), ends_with(Answer::answered), status_taken(true, 2)},
         1, 2},
        {"a command answer in doubt keeps no value; the next that says the same does",
         {out(ask_resolver), ends_with(Answer::none), out(ask_resolver), in(resolver_answer), ends_with(Answer::answered),
          resolver_taken(0), out(ask_resolver), in(resolver_answer), ends_with(Answer::answered),
          resolver_taken(0x01020304)},
         0, 1},
        {"a status held across a loss and the return is never taken for a fresh one",
         {out(status_poll), in(fresh_on), ends_with(Answer::answered), out(status_poll), ends_with(Answer::none),
          returns, out(status_poll), in(held_off), ends_with(Answer::answered), status_taken(true, 1), in(fresh_on),
          out(status_poll), in(fresh_on), ends_with(Answer::answered), status_taken(true, 2)},
         1, 1},
        {"a poll and its repeat unanswered, both answers after: accounted, neither stray",
         {out(scope_poll), ends_with(Answer::none), out(scope_poll), ends_with(Answer::none), in(scope_answer),
          in(scope_answer)},
         2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_link_records();
        resolver_result.store({});
        line_settled();
        const std::uint32_t late = late_answers();
        const std::uint32_t strays = stray_answers();
        for (const Step& step : c.steps) {
            switch (step.what) {
            case send:
                expect_answer(request(step.bytes));
                rx_assembly_reset();
                break;
            case feed_bytes:
                feed(step.bytes);
                break;
            case ends:
                ASSERT_EQ(await_answer(std::chrono::microseconds(0)), step.outcome);
                break;
            case resolver_is:
                EXPECT_EQ(resolver_result.load().value, step.resolver);
                break;
            case drive_returns:
                forget_owed_answers_at_return();
                break;
            case status_is:
                EXPECT_EQ((stato_drive.load().status & status_bit::power_on) != 0, step.power_on);
                EXPECT_EQ(stato_drive.load().speed, step.speed);
                break;
            }
        }
        EXPECT_EQ(late_answers() - late, c.late);
        EXPECT_EQ(stray_answers() - strays, c.strays);
        line_settled();
        image_read_abort(); // the block taken asked for the next
    }
}

TEST_F(ReceivePath, ScopeStatusPiecesAreConvertedFromACopyOnce)
{
    const Bytes record = status_wire(0x1000, 300);
    const Tx_Frame poll = request(with_crc({1, 0x6E, 4, 11, 0, 0}));
    start_capture();
    for (std::uint8_t slot = 0; slot < 7; ++slot) {
        EXPECT_EQ(stato_drive.load().speed, 0) << int(slot);
        const Bytes payload{slot, record[4 * slot], record[4 * slot + 1], record[4 * slot + 2], record[4 * slot + 3]};
        ASSERT_TRUE(exchange(poll, n_frame(1, 11, payload)));
    }
    EXPECT_EQ(stato_drive.load().speed, 300);
    EXPECT_EQ(stato_drive.load().status, 0x1000);
    EXPECT_EQ(Bytes(app.status_pieces.begin(), app.status_pieces.end()), record);   // still as it came

    // A slot beyond the record takes nothing and converts nothing again.
    ASSERT_TRUE(exchange(poll, n_frame(1, 11, {7, 0xFF, 0xFF, 0xFF, 0xFF})));
    EXPECT_EQ(stato_drive.load().speed, 300);
    end_capture();
}

// Pieces from before a new set-up never join later ones: the record would
// mix two moments and count as a status read since. (A loss and a return
// are the transmit thread's to tell: Streaming.StatusPiecesFromBeforeALoss...
// goes through it.)
TEST_F(ReceivePath, AScopeStatusRecordIsMadeOnlyOfPiecesFromOneStretchOfTheLink)
{
    const Tx_Frame poll = request(with_crc({1, 0x6E, 4, 11, 0, 0}));
    const Tx_Frame setup = request(with_crc({1, 0x6E, 7, 12, 1, 6, 7, 8, 0}));
    auto pieces = [&](const Bytes& record, std::uint8_t from, std::uint8_t to) {
        for (std::uint8_t slot = from; slot < to; ++slot) {
            const Bytes payload{slot, record[4 * slot], record[4 * slot + 1], record[4 * slot + 2], record[4 * slot + 3]};
            ASSERT_TRUE(exchange(poll, n_frame(1, 11, payload)));
        }
    };
    const Bytes before = status_wire(0x0000, 100), after = status_wire(0x1000, 300);
    start_capture();
    pieces(before, 0, 7);
    ASSERT_EQ(stato_drive.load().speed, 100);
    const std::uint32_t records = status_records_in.load();
    pieces(before, 0, 4);
    ASSERT_TRUE(exchange(setup, n_frame(1, 12, {0, 0x20, 0, 0, 1})));
    pieces(after, 4, 7);
    EXPECT_EQ(status_records_in.load(), records);
    EXPECT_EQ(stato_drive.load().speed, 100);
    pieces(after, 0, 7);
    EXPECT_EQ(status_records_in.load(), records + 1);
    EXPECT_EQ(stato_drive.load().status, 0x1000);
    EXPECT_EQ(stato_drive.load().speed, 300);
    end_capture();
}

// A whole status record is newer than the capture's pieces taken before it:
// they never make a record that takes it back (the power stage, a busy
// drive's held writes would follow a status older than the one shown).
TEST_F(ReceivePath, AWholeStatusRecordIsNeverTakenBackByOlderScopePieces)
{
    const Tx_Frame poll = request(with_crc({1, 0x6E, 4, 11, 0, 0}));
    const Tx_Frame status_request = request(status_poll);
    const Bytes older = status_wire(0x0000, 100), newer = status_wire(0x0200, 300);
    auto piece = [&](const Bytes& record, std::uint8_t slot) {
        const Bytes payload{slot, record[4 * slot], record[4 * slot + 1], record[4 * slot + 2], record[4 * slot + 3]};
        ASSERT_TRUE(exchange(poll, n_frame(1, 11, payload)));
    };
    start_capture();
    for (std::uint8_t slot = 0; slot < 6; ++slot)
        piece(older, slot);
    ASSERT_TRUE(exchange(status_request, n_frame(1, 2, newer)));
    ASSERT_EQ(stato_drive.load().status, 0x0200);
    piece(older, 6);
    EXPECT_EQ(stato_drive.load().status, 0x0200);
    EXPECT_EQ(stato_drive.load().speed, 300);
    for (std::uint8_t slot = 0; slot < 7; ++slot)
        piece(newer, slot);
    EXPECT_EQ(stato_drive.load().status, 0x0200);
    end_capture();
}

// A poll answer is taken only where its status piece places it in the
// drive's order of answers, just after the last one taken: a copy or an
// answer made before moves nothing (the next poll asks the same bytes
// again), and the next exchange is one of another kind, before which a
// strictly alternating line brings the poll's own answer. An answer taken
// while one the drive made earlier is still out waits for that exchange: it
// is shown when nothing else came, else undone alone, the acknowledge taken
// back; the capture is dropped only when a poll has acknowledged it meanwhile.
TEST_F(ReceivePath, EachScopeAnswerIsDecodedOnceAndAnAnswerInDoubtCostsOnlyItself)
{
    // 60 samples of the simulated drive's signal in three poll answers.
    constexpr std::uint32_t seed = 11;
    sim_scope::SampleEncoder encoder;
    for (std::uint32_t n = 0; n < 60; ++n) {
        std::int32_t raw[4];
        sim_scope::signal(seed, n, raw);
        encoder.put(raw);
    }
    encoder.flush();
    const Bytes& stream = encoder.bytes();
    const std::size_t third = stream.size() / 3;
    auto answer = [&](std::uint8_t slot, int part) {
        Bytes payload{slot, 0, 0, 0, 0};
        payload.insert(payload.end(), stream.begin() + long(part * third),
                       part == 2 ? stream.end() : stream.begin() + long((part + 1) * third));
        return n_frame(1, 11, payload);
    };
    const Tx_Frame poll = request(with_crc({1, 0x6E, 4, 11, 0, 0}));
    // An exchange that no poll answer fits.
    const Tx_Frame status_request = request(with_crc({1, 0x6E, 2, 2}));
    auto check = [&] { ASSERT_TRUE(exchange(status_request, n_frame(1, 2, status_wire(0, 0)))); };
    auto in_ring = [] { return ring_distance(ring_write.load(), ring_read.load(), cmp_ring_size); };
    auto expect_signal_in_ring = [&](std::uint32_t count) {
        ASSERT_EQ(in_ring(), count);
        for (std::uint32_t n = 0; n < count; ++n) {
            std::int32_t raw[4];
            sim_scope::signal(seed, n, raw);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(cmp_ring[n][c].load(), raw[c]) << "sample " << n;
        }
    };
    auto configure = [&] {
        cmp_ring_request_reset(ring_reset::on_configure);
        ASSERT_TRUE(exchange(request(with_crc({1, 0x6E, 7, 12, 1, 6, 7, 8, 0})), n_frame(1, 12, {0, 0x20, 0, 0, 1})));
        ASSERT_TRUE(link_flags.C.test(flag_c::scope_configured));
    };
    auto concat = [](Bytes first, const Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };

    // A capture set up anew whose first answer carries `taken`; the drive
    // makes the next piece and holds it back, the poll goes unanswered.
    auto next_held_back = [&](std::uint8_t taken) {
        configure();
        ASSERT_TRUE(exchange(poll, answer(taken, 0)));
        check();
        expect_answer(poll);
        ASSERT_EQ(await_answer(std::chrono::microseconds(0)), Answer::none);
        scope_poll_unanswered();
    };
    auto passes = [&](const Bytes& frame) { // comes while no poll waits
        line_settled();
        feed(frame);
    };
    const Bytes stray_status = n_frame(1, 2, status_wire(0, 0));

    // The first answer of a capture follows nothing known: it waits for the
    // check. A poll goes unanswered; its late answer comes while the line
    // settles; the repeat's answer, the piece after it, is in turn.
    configure();
    ASSERT_TRUE(exchange(poll, answer(6, 0)));
    EXPECT_EQ(in_ring(), 0u);
    EXPECT_TRUE(scope_chain_check_due());
    check();
    const std::uint32_t in_first = in_ring();
    EXPECT_GT(in_first, 0u);
    EXPECT_FALSE(scope_chain_check_due());
    const std::uint16_t ack_after_first = capture_ack.load();
    expect_answer(poll);
    ASSERT_EQ(await_answer(std::chrono::microseconds(0)), Answer::none);
    scope_poll_unanswered();
    passes(answer(0, 1));
    EXPECT_EQ(capture_ack.load(), ack_after_first);
    ASSERT_TRUE(exchange(poll, answer(1, 1)));
    EXPECT_FALSE(scope_chain_check_due());
    ASSERT_TRUE(exchange(poll, answer(2, 2)));
    expect_signal_in_ring(60);

    // A stale copy before the true answer, in one read: the copy moves
    // nothing; the true answer, after the wait, is asked for again.
    configure();
    ASSERT_TRUE(exchange(poll, answer(6, 0)));
    check();
    ASSERT_TRUE(exchange(poll, concat(answer(6, 0), answer(0, 1))));
    EXPECT_EQ(capture_ack.load(), ack_after_first);
    EXPECT_EQ(in_ring(), in_first);
    EXPECT_TRUE(scope_chain_check_due());
    check();
    EXPECT_FALSE(scope_chain_check_due());
    ASSERT_TRUE(exchange(poll, answer(1, 1))); // the bytes asked for again
    ASSERT_TRUE(exchange(poll, answer(2, 2)));
    expect_signal_in_ring(60);

    // Answers made before the last one taken never move the stream: one two
    // pieces back, one whose piece the drive skipped, and the first answer
    // carrying a piece that a poll sent before the one taken may have got.
    next_held_back(6); // piece 0
    ASSERT_TRUE(exchange(poll, answer(1, 1))); // piece 0 skipped
    const std::uint32_t in_second = in_ring();
    EXPECT_GT(in_second, in_first);
    const std::uint16_t ack_after_second = capture_ack.load();
    for (const Bytes& made_before : {answer(6, 0), answer(0, 0)}) {
        ASSERT_TRUE(exchange(poll, made_before));
        EXPECT_EQ(capture_ack.load(), ack_after_second);
        EXPECT_EQ(in_ring(), in_second);
        EXPECT_TRUE(scope_chain_check_due());
        check();
    }
    ASSERT_TRUE(exchange(poll, answer(2, 2)));
    expect_signal_in_ring(60);

    // An answer held back and sent carrying the piece expected: taken in
    // doubt while the skipped one is out; the poll's own answer comes beside
    // it, so the check undoes it alone and the drive sends those bytes again.
    configure();
    ASSERT_TRUE(exchange(poll, answer(6, 0)));
    check();
    expect_answer(poll);
    ASSERT_EQ(await_answer(std::chrono::microseconds(0)), Answer::none);
    scope_poll_unanswered();
    ASSERT_TRUE(exchange(poll, answer(1, 1)));
    ASSERT_TRUE(exchange(poll, answer(2, 1))); // the held answer, disguised
    EXPECT_EQ(in_ring(), in_second);
    EXPECT_TRUE(scope_chain_check_due());
    passes(answer(2, 2)); // the poll's own
    check();
    EXPECT_EQ(capture_ack.load(), ack_after_second);
    EXPECT_EQ(in_ring(), in_second);
    EXPECT_FALSE(link_flags.C.test(flag_c::capture_dropped));
    ASSERT_TRUE(exchange(poll, answer(3, 2))); // the held one accounted for: in turn
    EXPECT_FALSE(scope_chain_check_due());
    expect_signal_in_ring(60);

    // The same, but a poll went before the check: its acknowledge took the
    // doubtful bytes, so the capture is dropped and nothing in doubt shown.
    configure();
    ASSERT_TRUE(exchange(poll, answer(6, 0)));
    ASSERT_TRUE(exchange(poll, answer(0, 1)));
    passes(stray_status);
    check();
    EXPECT_TRUE(link_flags.C.test(flag_c::capture_dropped));
    EXPECT_FALSE(link_flags.C.test(flag_c::scope_configured));
    EXPECT_EQ(in_ring(), 0u);
    ASSERT_TRUE(exchange(poll, answer(1, 2))); // nothing more until a new configuration
    EXPECT_EQ(in_ring(), 0u);
    link_flags.C.clear(flag_c::capture_dropped);

    // The drive counts its pieces on across a new configuration: an answer
    // it made before and held back, coming now, moves nothing, even with the
    // piece expected.
    const auto no_samples = [](std::uint8_t slot) { return n_frame(1, 11, {slot, 0, 0, 0, 0}); };
    next_held_back(4); // piece 5
    ASSERT_TRUE(exchange(poll, answer(6, 1)));
    configure();
    ASSERT_TRUE(exchange(poll, answer(0, 0)));
    check();
    for (std::uint8_t slot = 1; slot < 5; ++slot)
        ASSERT_TRUE(exchange(poll, no_samples(slot)));
    ASSERT_TRUE(exchange(poll, answer(5, 2))); // held from before
    EXPECT_EQ(in_ring(), in_first);
    check();
    ASSERT_TRUE(exchange(poll, answer(6, 1)));
    // The poll whose answer it took may still get its own, carrying 0.
    ASSERT_TRUE(exchange(poll, answer(0, 2)));
    EXPECT_EQ(in_ring(), in_second);
    check();
    ASSERT_TRUE(exchange(poll, answer(1, 2)));
    expect_signal_in_ring(60);

    // An answer the drive held past a configuration, from a capture before
    // it, coming far ahead of the piece expected: its check undoes it, as
    // the poll's own answer came beside it. The place it gave the drive is
    // forgotten with it: the next answer waits for one check, and the ones
    // after it are taken in turn.
    configure();
    ASSERT_TRUE(exchange(poll, answer(1, 0)));
    check();
    ASSERT_TRUE(exchange(poll, answer(4, 1))); // held from before
    passes(answer(2, 1));                      // the poll's own
    check();
    EXPECT_EQ(in_ring(), in_first);
    ASSERT_TRUE(exchange(poll, answer(3, 1)));
    EXPECT_TRUE(scope_chain_check_due());
    check();
    ASSERT_TRUE(exchange(poll, answer(4, 2)));
    EXPECT_FALSE(scope_chain_check_due());
    expect_signal_in_ring(60);

    capture_on = 0;
    link_flags.C.clear(flag_c::scope_configured);
}

} // namespace
