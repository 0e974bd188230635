// The simulated drive, driven with raw bytes through its pseudo-terminal: its
// answers are checked byte for byte against frames written out by hand here.
#include "link/crc16.h"
#include "sim/sim_drive.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Appends the CRC low byte first, the order Modbus RTU puts on the line, so the frames below are
// written without it.
Bytes with_crc(Bytes body)
{
    const auto crc = crc16_modbus(body.data(), body.size());
    body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    return body;
}

// The program's end of the line, in raw mode.
class RawPort {
public:
    // A constructor cannot use ASSERT, so a failed open is left for is_open in SetUp; the terminal
    // calls just fail on the invalid descriptor. O_NONBLOCK keeps a read from hanging, since
    // receive does its waiting in poll.
    explicit RawPort(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios tio{};
        tcgetattr(fd_, &tio);
        // Raw mode matters for binary frames: echo and newline translation would alter them, and
        // sub-command 10 is itself the newline byte.
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    ~RawPort() { close(fd_); }
    bool is_open() const { return fd_ >= 0; }

    void send(const Bytes& bytes) { ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Up to n bytes, or what came before the time-out.
    Bytes receive(std::size_t n, std::chrono::milliseconds timeout = 2s)
    {
        Bytes got;
        const auto deadline = Clock::now() + timeout;
        while (got.size() < n && Clock::now() < deadline) {
            pollfd fd{fd_, POLLIN, 0};
            // Rounded up, because a last fraction of a millisecond cut to 0 would make poll return
            // at once and the loop spin.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            std::uint8_t buffer[512];
            // Takes no more than n bytes, so anything extra stays queued and upsets the next
            // comparison; that is how unwanted answers are noticed.
            const auto count = read(fd_, buffer, std::min(sizeof buffer, n - got.size()));
            if (count > 0)
                got.insert(got.end(), buffer, buffer + count);
        }
        return got;
    }

    Bytes exchange(const Bytes& request, std::size_t answer_length)
    {
        send(request);
        return receive(answer_length);
    }

private:
    int fd_;
};

// In a 0x6E frame the third byte counts itself and what follows up to the CRC, so the whole frame
// is 4 bytes longer. The probe has 2, its count and sub-command 10, and is 6 bytes long; its
// answer has 4 and is 8 bytes long.
const Bytes probe = with_crc({1, 0x6E, 2, 10});
const Bytes probe_answer = with_crc({1, 0x6E, 4, 10, 7, 4});
const Bytes status_poll = with_crc({1, 0x6E, 2, 2});

Bytes zero_status_answer()
{
    Bytes body = {1, 0x6E, 30, 2};
    body.resize(32, 0);
    return with_crc(body);
}

class SimDriveTest : public ::testing::Test {
protected:
    // Must stay declared before port: members are built in this order and port needs the drive's
    // path. Destruction runs the other way, so the port closes first.
    SimDrive drive;
    RawPort port{drive.slave_path()};

    void SetUp() override { ASSERT_TRUE(port.is_open()); }

    // Nothing came for the previous request when the next answer is the first thing read.
    void expect_only_answer_next(const Bytes& request, const Bytes& answer)
    {
        EXPECT_EQ(port.exchange(request, answer.size()), answer);
    }
};

TEST_F(SimDriveTest, AnswersRequestsByteForByteAndRecordsThem)
{
    auto image = SimDrive::test_image();
    // The image holds values low byte first, while the line carries them high byte first: 34 12 is
    // sent as 12 34, and the 32-bit 44 33 22 11 as 11 22 33 44.
    const Bytes host_400 = {0x34, 0x12, 0xCD, 0xAB,                           // w191, w192
                            0x44, 0x33, 0x22, 0x11, 0xEF, 0xBE, 0xAD, 0xDE};  // 32-bit fields at 404, 408
    std::copy(host_400.begin(), host_400.end(), image.begin() + 400);
    image[16] = 0x21, image[17] = 0x22, image[18] = 0x78, image[19] = 0x56;   // header end, w0
    drive.set_image(image);
    SimDrive::Status status;
    status.alarms = 0x105, status.alarm_kinds = 0x100, status.status_word = 0x1200;
    status.speed = -2, status.current = 150, status.bus_voltage = 560, status.axis_ratio = 1000;
    status.turns = -1, status.in_turn = 0x8000, status.spare = 0x0102, status.raw = {0xAA, 0xBB};
    status.inputs = 0x21;
    drive.set_status(status);
    drive.set_version(6, 2);

    struct Case { const char* what; Bytes request, answer; };
    // The order counts: the block reads see the image as set above, and the register write comes
    // after the 32-bit write it partly overwrites. Both write requests carry four data bytes; for
    // w10 the length is 2 and the last two are filler.
    const Case cases[] = {
        {"probe", probe, with_crc({1, 0x6E, 4, 10, 6, 2})},
        {"image block, 32-bit fields high word first", with_crc({1, 0x6E, 5, 3, 0x01, 0x90, 12}),
         with_crc({1, 0x6E, 14, 3, 0x12, 0x34, 0xAB, 0xCD, 0x11, 0x22, 0x33, 0x44, 0xDE, 0xAD, 0xBE, 0xEF})},
        {"image block, header bytes as they are", with_crc({1, 0x6E, 5, 3, 0, 16, 4}),
         with_crc({1, 0x6E, 6, 3, 0x21, 0x22, 0x56, 0x78})},
        {"status poll", status_poll,
         with_crc({1, 0x6E, 30, 2, 0, 0, 1, 5, 0, 0, 1, 0, 0x12, 0x00, 0xFF, 0xFE, 0x00, 0x96, 0x02, 0x30,
                   0x03, 0xE8, 0xFF, 0xFF, 0x80, 0x00, 0x01, 0x02, 0xAA, 0xBB, 0x00, 0x21})},
        {"write of w10", with_crc({1, 0x6E, 10, 4, 0, 10, 0, 2, 0x12, 0x34, 0, 0}), with_crc({1, 0x6E, 2, 4})},
        {"write of the 32-bit w193", with_crc({1, 0x6E, 10, 4, 0, 193, 0, 4, 0x01, 0x02, 0x03, 0x04}),
         with_crc({1, 0x6E, 2, 4})},
        {"coil echo", with_crc({1, 5, 0, 3, 0xFF, 0}), with_crc({1, 5, 0, 3, 0xFF, 0})},
        {"register echo, w194", with_crc({1, 6, 0x05, 0x79, 0xBE, 0xEF}), with_crc({1, 6, 0x05, 0x79, 0xBE, 0xEF})},
        {"register read, w0 and w1", with_crc({1, 3, 0, 0, 0, 2}), with_crc({1, 3, 4, 0x56, 0x78, 0xB0, 0x6B})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(port.exchange(c.request, c.answer.size()), c.answer) << c.what;

    ASSERT_TRUE(drive.wait_for_frames(std::size(cases), 2s));
    const auto frames = drive.frames();
    ASSERT_EQ(frames.size(), std::size(cases));
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].bytes, cases[i].request) << cases[i].what;

    const auto after = drive.image();
    // Word number n lies at image byte 18 + 2n, so w10 is at 38 and w193 at 404.
    EXPECT_EQ(Bytes(after.begin() + 38, after.begin() + 40), (Bytes{0x34, 0x12}));   // w10
    // w193 took 0x01020304 low half first; register 1401 then replaced its high half.
    EXPECT_EQ(Bytes(after.begin() + 404, after.begin() + 408), (Bytes{0x04, 0x03, 0xEF, 0xBE}));
}

TEST_F(SimDriveTest, StatusExtensionFollowsWhenBit11IsSet)
{
    SimDrive::Status status;
    status.status_word = 0x0800;
    drive.set_status(status);
    drive.set_status_ext({0x01020304, 5, 0xFFFFFFFF});
    const auto answer = port.exchange(status_poll, 46);
    // Twelve extension bytes lengthen the 34-byte answer to 46 and raise its count from 30 to 42.
    // They begin at byte 32, where the CRC of the short answer would be. The size is asserted
    // first because the lines after it index into the answer.
    ASSERT_EQ(answer.size(), 46u);
    EXPECT_EQ(answer[2], 42);
    EXPECT_EQ(Bytes(answer.begin() + 32, answer.end() - 2),
              (Bytes{1, 2, 3, 4, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SimDriveTest, BlockChunksAreAppliedAndCountedInTheProgress)
{
    // Two chunks of the image from w0 in wire order; the second is the last.
    EXPECT_EQ(port.exchange(with_crc({1, 0x6E, 8, 6, 0, 0, 2, 0, 0x12, 0x34}), 6), with_crc({1, 0x6E, 2, 6}));
    // The chunk offset counts bytes from w0, so offset 2 goes to image byte 20; the byte before
    // the data is 1 on the last chunk.
    EXPECT_EQ(port.exchange(with_crc({1, 0x6E, 8, 6, 0, 2, 2, 1, 0x56, 0x78}), 6), with_crc({1, 0x6E, 2, 6}));
    const auto image = drive.image();
    EXPECT_EQ(Bytes(image.begin() + 18, image.begin() + 22), (Bytes{0x34, 0x12, 0x78, 0x56}));

    drive.set_resolver(0x09040102, 2);
    drive.set_temperatures(30, 40);
    struct Case { std::uint8_t kind; Bytes tail; };
    const Case cases[] = {
        {1, {0, 10}},                 // 2 x 4 bytes + 2
        {2, {9, 4, 1, 2, 2}},
        {3, {30, 40}},
    };
    for (const auto& c : cases) {
        // The 31 covers count, sub-command and kind, 3 bytes, plus the 28 of the status block; the
        // tail adds 2 or 5, which gives 36 for kind 2.
        Bytes answer = {1, 0x6E, static_cast<std::uint8_t>(31 + c.tail.size()), 7, c.kind};
        answer.resize(answer.size() + 28, 0);   // the status block, all zero
        answer.insert(answer.end(), c.tail.begin(), c.tail.end());
        answer = with_crc(answer);
        EXPECT_EQ(port.exchange(with_crc({1, 0x6E, 3, 7, c.kind}), answer.size()), answer) << int(c.kind);
    }
}

TEST_F(SimDriveTest, BadRequestsAndOtherAddressesGetNoAnswer)
{
    Bytes broken = probe;
    broken.back() ^= 1;
    port.send(broken);
    port.send(with_crc({2, 0x6E, 2, 10}));
    port.send(with_crc({1, 0x6E, 1}));   // whole, but no room for a sub-command
    // All three bad requests are sent without reading, so an answer to one of them would arrive
    // ahead of the status answer and break the comparison.
    expect_only_answer_next(status_poll, zero_status_answer());

    const auto frames = drive.frames();
    // Three refused requests and the status poll: frames are recorded even when they get no
    // answer, so a test can see what was sent.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].bytes, broken);
    EXPECT_FALSE(frames[0].crc_ok());
    EXPECT_TRUE(frames[1].crc_ok());
}

TEST_F(SimDriveTest, SilentOrDroppingDriveAnswersNothing)
{
    drive.set_silent(true);
    port.send(probe);
    // The drive must have taken the probe before it stops being silent; otherwise the probe could
    // still be answered.
    ASSERT_TRUE(drive.wait_for_frames(1, 2s));
    drive.set_silent(false);
    expect_only_answer_next(status_poll, zero_status_answer());

    drive.drop_next_answers(2);
    port.send(probe);
    port.send(probe);
    expect_only_answer_next(status_poll, zero_status_answer());
}

TEST_F(SimDriveTest, BrokenCrcAndForeignAddressFaults)
{
    drive.corrupt_next_crc();
    auto answer = port.exchange(probe, probe_answer.size());
    ASSERT_EQ(answer.size(), probe_answer.size());
    EXPECT_EQ(Bytes(answer.begin(), answer.end() - 2), Bytes(probe_answer.begin(), probe_answer.end() - 2));
    EXPECT_NE(answer, probe_answer);
    EXPECT_EQ(port.exchange(probe, probe_answer.size()), probe_answer);   // only the next one

    drive.set_answer_address(9);
    EXPECT_EQ(port.exchange(probe, 8), with_crc({9, 0x6E, 4, 10, 7, 4}));
}

TEST_F(SimDriveTest, LateAndSplitAnswersKeepTheirPauses)
{
    drive.set_answer_delay(100ms);
    // Started before sending; a slow machine can only lengthen the measured time, so lower bounds
    // are checked and upper ones are not.
    const auto sent = Clock::now();
    EXPECT_EQ(port.exchange(probe, probe_answer.size()), probe_answer);
    EXPECT_GE(Clock::now() - sent, 100ms);

    drive.set_answer_delay(0ms);
    drive.set_split(3, 90ms);   // 3 + 3 + 2 bytes, two pauses
    const auto split_sent = Clock::now();
    EXPECT_EQ(port.exchange(probe, probe_answer.size()), probe_answer);
    EXPECT_GE(Clock::now() - split_sent, 180ms);
}

TEST_F(SimDriveTest, RequestInPiecesIsOneFrameAndGarbageEndsAtSilence)
{
    drive.set_frame_gap(1s);   // far above any scheduling delay of the pause below
    port.send(Bytes(probe.begin(), probe.begin() + 3));
    std::this_thread::sleep_for(5ms);   // the pause inside the frame, not a wait
    port.send(Bytes(probe.begin() + 3, probe.end()));
    EXPECT_EQ(port.receive(probe_answer.size()), probe_answer);
    ASSERT_EQ(drive.frames().size(), 1u);
    EXPECT_EQ(drive.frames()[0].bytes, probe);

    drive.clear_frames();
    drive.set_frame_gap(20ms);
    port.send({1, 0x77, 0});   // a function the drive does not know: cut by the silence
    ASSERT_TRUE(drive.wait_for_frames(1, 2s));
    EXPECT_EQ(drive.frames()[0].bytes, (Bytes{1, 0x77, 0}));
    expect_only_answer_next(probe, probe_answer);
}

TEST_F(SimDriveTest, OtherSubCommands)
{
    auto image = SimDrive::test_image();
    for (std::uint8_t i = 0; i < 16; ++i)
        image[2 + i] = static_cast<std::uint8_t>(0x81 + i);   // alarm history
    image[1086] = 5;                                          // its index, w534
    drive.set_image(image);
    drive.set_scope_setup(1000, 0x1234, 2);
    // Used up by the first scope poll; the second one in the table then gets the plain status
    // piece.
    drive.push_scope_answer({0x46, 1, 2, 3, 4, 0xAA});

    Bytes history = {1, 0x6E, 19, 5};
    for (std::uint8_t i = 0; i < 16; ++i)
        history.push_back(static_cast<std::uint8_t>(0x81 + i));
    history.push_back(5);
    Bytes motor = {1, 0x6E, 32, 9};
    // The 30 bytes fill the 15 words w172 to w186, high byte first on the line, so w172 is stored
    // as 2, 1 and w186 as 30, 29.
    for (std::uint8_t i = 1; i <= 30; ++i)
        motor.push_back(i);

    struct Case { const char* what; Bytes request, answer; };
    // Order matters here: the progress answer follows the motor record and reports 2 x 30 + 2 =
    // 62, the history is read before it is cleared, and an empty answer marks the row that is
    // checked apart. The cam offset 0x01DA is 474, which puts the word at image byte 18 + 474 =
    // 492.
    const Case cases[] = {
        {"terminal character, printed with %c", with_crc({1, 0x6E, 3, 1, 'A'}),
         with_crc({1, 0x6E, 9, 1, '%', 'c', 0, 0, 0, 0, 'A'})},
        {"alarm history", with_crc({1, 0x6E, 2, 5}), with_crc(history)},
        {"motor record", with_crc(motor), with_crc({1, 0x6E, 2, 9})},
        {"progress of the motor record", with_crc({1, 0x6E, 3, 7, 1}), {}},
        {"cam chunk, first and last", with_crc({1, 0x6E, 8, 18, 0x01, 0xDA, 2, 7, 0xAB, 0xCD}),
         with_crc({1, 0x6E, 2, 18})},
        {"scope set-up, low bytes first", with_crc({1, 0x6E, 7, 12, 1, 2, 3, 4, 0}),
         with_crc({1, 0x6E, 7, 12, 0xE8, 0x03, 0x34, 0x12, 2})},
        {"scripted scope poll", with_crc({1, 0x6E, 4, 11, 0, 0}), with_crc({1, 0x6E, 8, 11, 0x46, 1, 2, 3, 4, 0xAA})},
        {"scope poll, first status piece", with_crc({1, 0x6E, 4, 11, 0, 0}),
         with_crc({1, 0x6E, 7, 11, 0, 0, 0, 0, 0})},
        {"clear the alarm history", with_crc({1, 0x6E, 3, 8, 2}), with_crc({1, 0x6E, 2, 8})},
        {"unknown sub-command", with_crc({1, 0x6E, 2, 45}), with_crc({1, 0x6E, 2, 45})},
    };
    for (const auto& c : cases) {
        if (c.answer.empty()) {   // kind 1: only its tail matters here, 2 x 30 + 2
            const auto answer = port.exchange(c.request, 37);
            ASSERT_EQ(answer.size(), 37u);
            EXPECT_EQ(Bytes(answer.begin() + 33, answer.end() - 2), (Bytes{0, 62})) << c.what;
            continue;
        }
        EXPECT_EQ(port.exchange(c.request, c.answer.size()), c.answer) << c.what;
    }

    const auto after = drive.image();
    EXPECT_EQ(Bytes(after.begin() + 362, after.begin() + 366), (Bytes{2, 1, 4, 3}));        // w172, w173
    EXPECT_EQ(Bytes(after.begin() + 390, after.begin() + 392), (Bytes{30, 29}));            // w186
    EXPECT_EQ(Bytes(after.begin() + 492, after.begin() + 494), (Bytes{0xCD, 0xAB}));        // w237
    EXPECT_EQ(Bytes(after.begin() + 2, after.begin() + 18), Bytes(16, 0));
    EXPECT_EQ(after[1086], 0);
}

TEST_F(SimDriveTest, StaleRepeatsAndGarbledAnswers)
{
    const Bytes block0 = with_crc({1, 0x6E, 5, 3, 0, 18, 2});
    const Bytes block1 = with_crc({1, 0x6E, 5, 3, 0, 20, 2});
    const Bytes answer0 = port.exchange(block0, 8);
    // The next block request gets the previous answer and then its own, 8 + 8 = 16 bytes. A block
    // answer does not name its block, so a receiver cannot tell the stale one by its contents.
    drive.repeat_block_answers(1);
    Bytes both = answer0;
    const Bytes answer1 = with_crc({1, 0x6E, 4, 3, 0xB0, 0x6B});
    both.insert(both.end(), answer1.begin(), answer1.end());
    EXPECT_EQ(port.exchange(block1, 16), both);   // the old answer first, then the right one

    drive.garble_every(2);
    EXPECT_EQ(port.exchange(probe, probe_answer.size()), probe_answer);
    // The second answer after garble_every(2) is spoilt while the first came through whole; its
    // length is unchanged, and the last byte, part of the CRC, differs.
    const Bytes garbled = port.exchange(probe, probe_answer.size());
    ASSERT_EQ(garbled.size(), probe_answer.size());
    EXPECT_NE(garbled.back(), probe_answer.back());
}

TEST_F(SimDriveTest, EmulatedBaudRateTakesTheWireTime)
{
    drive.set_baud(9600);   // 6 + 8 bytes of 11 bits: 16.0 ms
    const auto sent = Clock::now();
    EXPECT_EQ(port.exchange(probe, probe_answer.size()), probe_answer);
    // 14 x 11 / 9600 s is 16.04 ms, so 16 ms is a bound the emulated line cannot beat.
    EXPECT_GE(Clock::now() - sent, 16ms);
}

} // namespace
