// The two link threads against the simulated drive on a pseudo-terminal:
// probing, the whole-image read, the status polls, retries, link loss, the
// faults of the line, and quick Disconnect and Connect.
#include "link_test_support.h"
#include "support/link_gates.h"

#include "link/answer_match.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/text_ring.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "sim/sim_drive.h"
#include "support/test_time.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace link_test;

namespace {

using Frames = std::vector<SimDrive::Frame>;

const Bytes probe = {0x01, 0x6E, 0x02, 0x0A, 0xE1, 0x62};
const Bytes status_poll = {0x01, 0x6E, 0x02, 0x02, 0xE0, 0xA4};
const Bytes i2t_off = with_crc({1, 0x6E, 3, 8, 4});

Bytes image_request(unsigned offset, unsigned n)
{
    return with_crc({1, 0x6E, 5, 3, static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset),
                     static_cast<std::uint8_t>(n)});
}

const std::vector<Bytes> image_requests = {image_request(0, 249), image_request(249, 249), image_request(498, 249),
                                           image_request(747, 249), image_request(996, 116)};

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = patient())
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        sleep_ms(1);
    }
    return true;
}

std::size_t count_of(const Frames& frames, const Bytes& bytes)
{
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const SimDrive::Frame& f) { return f.bytes == bytes; }));
}

long ms_between(const SimDrive::Frame& a, const SimDrive::Frame& b)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b.at - a.at).count());
}

bool new_image_announced()
{
    return link_flags.B.test(flag_b::new_image);
}

class LinkThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_link_records();
        set_dat.slave_address = 1;
        link_init();
    }

    void TearDown() override
    {
        ser_shutdown();
        reset_link_records();
    }

    bool connect(std::uint32_t baud = 115200)
    {
        const fs::path path = drive.slave_path();
        return link_connect(path.filename().string(), baud, Parity::none, path.parent_path());
    }

    // The window's side of a new image: takes it and ends the announcement.
    static _Dati_Drive take_image()
    {
        _Dati_Drive live{};
        EXPECT_TRUE(take_new_image(live));
        end_new_image();
        return live;
    }

    void connect_and_read_image()
    {
        ASSERT_TRUE(connect());
        ASSERT_TRUE(eventually(new_image_announced));
        take_image();
    }

    // The frames after the last probe (the probes before the drive answered,
    // and a poll or two of an earlier connection, are left behind).
    static Frames after_probes(const Frames& frames)
    {
        const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                       [](const SimDrive::Frame& f) { return f.bytes == probe; });
        return Frames(last.base(), frames.end());
    }

    // Waits until, after the probes and `first` more frames, count status polls
    // and nothing else came.
    bool polls_after(std::size_t first, std::size_t count)
    {
        return drive.wait_for(
            [&](const Frames& all) {
                const Frames f = after_probes(all);
                return f.size() >= first + count
                    && std::all_of(f.begin() + static_cast<std::ptrdiff_t>(first), f.end(),
                                   [](const SimDrive::Frame& x) { return x.bytes == status_poll; });
            },
            patient());
    }

    // Connected, then the drive falls silent with a write of w5 = 0x1234 in
    // flight: the frames the drive heard from the write on, once the link
    // probes again.
    Frames lose_drive_with_a_write_waiting()
    {
        connect_and_read_image();
        // No idle polls from here, so that the write is the only frame.
        free_poll_frame();
        EXPECT_TRUE(queue_status_poll());
        EXPECT_TRUE(eventually([] { return queue_count() == 0; }));
        drive.set_silent(true);
        drive.clear_frames();
        drive_image[image_live].PID_speed_kp = 0x1234;
        EXPECT_TRUE(send_param(&drive_image[image_live].PID_speed_kp, 2));
        EXPECT_TRUE(drive.wait_for_frames(5, patient()));
        EXPECT_TRUE(eventually([] { return link_state() == Link_State::probing; }));
        return drive.frames();
    }

    const Bytes write_kp = with_crc({1, 0x6E, 10, 4, 0, 5, 0, 2, 0x12, 0x34, 0, 0});
    SimDrive drive;
};

TEST_F(LinkThreads, SilentDriveIsProbedOnceTheLineHasBeenQuietForTheTimeOut)
{
    drive.set_silent(true);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(drive.wait_for_frames(6, patient()));
    const Frames frames = drive.frames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].bytes, probe) << i;
    // The probe's 100 ms, then the answer time-out of quiet in which a late
    // answer would be dropped. On average: a single interval shows how late
    // the drive's side read a frame. Only the least is bound: a busy machine
    // may make any wait longer.
    const long mean = ms_between(frames.front(), frames.back()) / static_cast<long>(frames.size() - 1);
    const long expected = 100 + static_cast<long>(answer_timeout.load());
    EXPECT_GE(mean, expected - 10);
    EXPECT_EQ(link_state(), Link_State::probing);
    EXPECT_FALSE(new_image_announced());
    EXPECT_TRUE(link_disconnect());
    EXPECT_EQ(link_state(), Link_State::off);
}

TEST_F(LinkThreads, CurrentDriveGetsI2tOffThenTheImageInFiveBlocksThenStatusPolls)
{
    SimDrive::Image image = SimDrive::test_image();
    const std::uint8_t long_at_404[4] = {0x44, 0x33, 0x22, 0x11};   // modulo_master 0x11223344
    std::copy(std::begin(long_at_404), std::end(long_at_404), image.begin() + 404);
    drive.set_image(image);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(eventually(new_image_announced));
    EXPECT_EQ(link_state(), Link_State::connected);

    std::vector<Bytes> expected = {i2t_off};
    expected.insert(expected.end(), image_requests.begin(), image_requests.end());
    ASSERT_TRUE(polls_after(expected.size(), 5));
    const Frames frames = after_probes(drive.frames());
    EXPECT_EQ(drive.frames().front().bytes, probe);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(frames[i].bytes, expected[i]) << i;
    // Back to back: each poll goes as soon as the last one was answered, not
    // after a time-out. Made longer than the wait for five polls, the answer
    // time-out tells the two apart whatever a busy machine delays.
    answer_timeout = std::uint32_t(patient_ms());
    EXPECT_TRUE(polls_after(frames.size(), 5)) << "the polls wait for the answer time-out between them";

    const _Dati_Drive live = take_image();
    EXPECT_EQ(0, std::memcmp(&live, image.data(), image_size));
    EXPECT_EQ(live.modulo_master, 0x11223344u);

    // One image only: more polls, no second announcement.
    ASSERT_TRUE(polls_after(expected.size(), 15));
    EXPECT_FALSE(new_image_announced());
    _Dati_Drive again;
    EXPECT_FALSE(take_new_image(again));
}

TEST_F(LinkThreads, OlderAndNewerDrivesAreFlaggedAndNotRead)
{
    struct Case { std::uint8_t version; Link_State state; bool older; };
    const Case cases[] = {{6, Link_State::partial, true}, {8, Link_State::incompatible, false}};
    for (const auto& c : cases) {
        drive.clear_frames();
        drive.set_version(c.version, 1);
        ASSERT_TRUE(connect());
        ASSERT_TRUE(eventually([&] { return link_state() == c.state; })) << int(c.version);
        EXPECT_FALSE(link_flags.A.test(flag_a::full_access));
        EXPECT_EQ(link_flags.A.test(flag_a::drive_older), c.older);
        EXPECT_EQ(drive_version.load(), c.version);
        ASSERT_TRUE(polls_after(0, 3));   // nothing but the status poll after the probes
        EXPECT_TRUE(link_disconnect());
    }
}

TEST_F(LinkThreads, UnansweredWriteGoesThreeTimesThenProbingThenTheImageAnew)
{
    const Frames frames = lose_drive_with_a_write_waiting();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i].bytes, write_kp) << i;
    // The 200 ms of 115200 baud between sends, on average: a single interval
    // shows how late the drive's side read a frame. Only the least is bound:
    // a busy machine may make any wait longer.
    EXPECT_GE(ms_between(frames[0], frames[2]), 2 * 150);
    for (std::size_t i = 3; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].bytes, probe) << i;
    ASSERT_TRUE(eventually([] { return link_state() == Link_State::probing; }));
    EXPECT_EQ(queue_count(), 1);   // the write waits at the head

    // The drive answers again: its image is read anew while the write waits,
    // since whatever answers may be another drive.
    const std::size_t before = drive.frames().size();
    drive.set_silent(false);
    ASSERT_TRUE(eventually(new_image_announced));
    const Frames later = drive.frames();
    std::vector<Bytes> after;
    for (std::size_t i = before; i < later.size(); ++i)
        if (later[i].bytes != probe || !after.empty())
            after.push_back(later[i].bytes);
    std::vector<Bytes> expected = {i2t_off};
    expected.insert(expected.end(), image_requests.begin(), image_requests.end());
    EXPECT_EQ(after, expected);
    // The image shows the drive it was meant for: the write goes.
    const _Dati_Drive read = take_image();
    _Dati_Drive known = read;
    known.PID_speed_kp = 0x1234;
    EXPECT_TRUE(settle_held_frames(read, known).empty());
    EXPECT_TRUE(drive.wait_for([this](const Frames& f) { return count_of(f, write_kp) == 4; }, patient()));
}

TEST_F(LinkThreads, WritesLeftFromALostDriveDoNotGoToADriveOfAnotherVersion)
{
    lose_drive_with_a_write_waiting();
    ASSERT_EQ(queue_count(), 1);
    drive.clear_frames();
    drive.set_version(6, 9);
    drive.set_silent(false);
    ASSERT_TRUE(eventually([] { return link_state() == Link_State::partial; }));
    make_poll_frame();
    ASSERT_TRUE(drive.wait_for_frames(5, patient()));
    EXPECT_EQ(count_of(drive.frames(), write_kp), 0u);
    EXPECT_TRUE(frames_held()); // until a drive's image shows it is theirs
}

// A status read before the drive was lost, or before a Disconnect, tells
// nothing of the drive that answers now: its power stage may have come on
// meanwhile. A stopped-only frame queued in the silence waits for a status
// read since the drive answered again; that one shows the power stage on,
// and the frame never reaches the drive while the status polls go on.
TEST_F(LinkThreads, AStatusFromBeforeALossOrAReturnNeverLetsAStoppedOnlyFrameGo)
{
    const struct {
        const char* what;
        bool lost; // else the technician's Disconnect and Connect
    } cases[] = {{"the drive lost, then answering again", true}, {"Disconnect, then Connect", false}};
    SimDrive::Status off, on;
    on.status_word = status_bit::power_on;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.set_status(off);
        connect_and_read_image();
        const std::uint32_t statuses = status_records_in.load();
        ASSERT_TRUE(eventually([&] { return status_records_in.load() > statuses; }));
        ASSERT_EQ(stato_drive.load().status & status_bit::power_on, 0);
        drive.set_silent(true);
        if (c.lost) {
            ASSERT_TRUE(eventually([] { return link_state() == Link_State::probing; }));
        } else {
            ASSERT_TRUE(link_disconnect());
            ASSERT_TRUE(connect());
        }
        drive.set_status(on);
        auto write = std::make_unique<_Tx_Msg>();
        write->frame = write_kp;
        write->stopped_only = true;
        ASSERT_TRUE(queue_put(std::move(write)));
        drive.clear_frames();
        drive.set_silent(false);
        // The write would go at once; the polls that show the power stage on come only when it waits.
        ASSERT_TRUE(drive.wait_for([&](const Frames& f) {
            return count_of(f, write_kp) > 0 || count_of(f, status_poll) >= 3;
        }, patient()));
        EXPECT_EQ(count_of(drive.frames(), write_kp), 0u)
            << "a stopped-only write went to a drive with its power stage on, on a status read before it answered again";
        ASSERT_TRUE(link_disconnect());
        queue_clear();
        drive.set_silent(false);
    }
}

// A transfer's chunks queue each other from the receive thread, and nothing
// else need come between them: the window that follows it may be late with
// its progress requests. So each chunk after the first goes only once a status
// answer since the last one has shown the power stage off, and a drive that
// switched it on after a chunk gets no other: a data block, the defaults block
// and a cam table alike.
TEST_F(LinkThreads, EachFurtherChunkWaitsForAStatusWithThePowerStageOff)
{
    const struct {
        const char* name;
        std::uint8_t sub;
    } kinds[] = {{"data block", sub::block}, {"defaults block", sub::defaults_block}, {"cam table", sub::cam_block}};
    const struct {
        const char* what;
        bool power_on;      // after the first chunk
        std::size_t chunks; // that reach the drive
    } cases[] = {
        {"power stage off", false, 3},
        {"power stage on after the first chunk", true, 1},
    };
    // The first chunk of a transfer of `kind`, as its window queues it.
    const auto first_chunk = [](std::uint8_t kind, _Xfer_State& x) {
        if (kind == sub::defaults_block)
            return send_block_sub19(0, x.chunk, x.total, x.block.data());
        if (kind == sub::cam_block)
            return send_block_sub18(0, x.dest, x.chunk, x.total, x.block.data(), true);
        return send_block_sub6(0, x.chunk, x.total, x.block.data());
    };
    constexpr std::uint16_t total = 600; // 240 + 240 + 120
    connect_and_read_image();
    for (const auto& kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.what);
            drive.clear_frames();
            if (c.power_on)
                drive.power_on_after(kind.sub, 1);
            const bool queued = xfer_state.update([&](_Xfer_State& x) {
                x = {};
                x.total = total;
                x.sub = kind.sub;
                x.block.fill(0x5A);
                x.open = first_chunk(kind.sub, x);
                return x.open;
            });
            ASSERT_TRUE(queued);
            const auto ended = [] {
                const _Xfer_State x = xfer_state.load();
                return !x.open || x.done == total;
            };
            ASSERT_TRUE(eventually(ended));
            const auto chunks = [&kind](const Frames& f) {
                return static_cast<std::size_t>(
                    std::count_if(f.begin(), f.end(), [&kind](const SimDrive::Frame& x) { return x.is_n(kind.sub); }));
            };
            // Whatever would come next has had its chance.
            const std::size_t seen = drive.frame_count();
            ASSERT_TRUE(drive.wait_for([seen](const Frames& f) { return f.size() >= seen + 5; }, patient()));
            const Frames frames = drive.frames();
            EXPECT_EQ(chunks(frames), c.chunks);
            EXPECT_EQ(xfer_state.load().stopped, c.power_on);
            // Between two chunks, a status poll.
            bool status_since_chunk = true;
            for (const SimDrive::Frame& f : frames) {
                if (f.is_n(kind.sub)) {
                    EXPECT_TRUE(status_since_chunk) << "a chunk right after another";
                    status_since_chunk = false;
                }
                status_since_chunk = status_since_chunk || f.bytes == status_poll;
            }
            // The next transfer starts on a drive known to be stopped again.
            drive.set_status({});
            ASSERT_TRUE(eventually([] { return (stato_drive.load().status & status_bit::power_on) == 0; }));
        }
    }
}

TEST_F(LinkThreads, AnswerCutByMoreThan80MsOfSilenceIsNoAnswer)
{
    // At 9600 baud the time-out is 1200 ms: every split answer arrives within it.
    struct Case { std::chrono::milliseconds pause; bool read; };
    for (const Case c : {Case{20ms, true}, Case{150ms, false}}) {
        drive.clear_frames();
        drive.set_split(64, c.pause);   // image blocks come in four pieces, short answers whole
        ASSERT_TRUE(connect(9600));
        if (c.read) {
            EXPECT_TRUE(eventually(new_image_announced)) << c.pause.count();
            take_image();
        } else {
            ASSERT_TRUE(drive.wait_for([](const Frames& f) { return count_of(f, image_requests[0]) >= 3; }, patient()));
            EXPECT_FALSE(new_image_announced());
            EXPECT_EQ(count_of(drive.frames(), image_requests[1]), 0u);
        }
        EXPECT_TRUE(link_disconnect());
    }
}

TEST_F(LinkThreads, AnswersFromAnotherAddressAreIgnored)
{
    drive.set_answer_address(5);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(drive.wait_for_frames(4, patient()));
    for (const auto& f : drive.frames())
        EXPECT_EQ(f.bytes, probe);
    EXPECT_EQ(link_state(), Link_State::probing);
    drive.set_answer_address(std::nullopt);
    EXPECT_TRUE(eventually([] { return link_state() == Link_State::connected; }));
}

TEST_F(LinkThreads, BadChecksumIsRetriedWithoutLosingTheDrive)
{
    connect_and_read_image();
    drive.clear_frames();
    drive.corrupt_next_crc(2);
    ASSERT_TRUE(polls_after(0, 10));
    EXPECT_EQ(count_of(drive.frames(), probe), 0u);   // the drive was never given up
    EXPECT_EQ(link_state(), Link_State::connected);
    EXPECT_FALSE(new_image_announced());
}

TEST_F(LinkThreads, AnswersLaterThanTheTimeOutAreNeverTaken)
{
    // Every answer comes after its time-out (the probe's 100 ms) but within
    // the quiet that follows (1200 ms at 9600 baud): each is dropped while
    // the line settles, none answers the next probe, and the drive counts as
    // silent.
    drive.set_answer_delay(600ms);
    const std::uint32_t late = late_answers();
    const std::uint32_t strays = stray_answers();
    ASSERT_TRUE(connect(9600));
    ASSERT_TRUE(eventually([&] { return late_answers() - late >= 2; }));
    EXPECT_EQ(link_state(), Link_State::probing);
    EXPECT_FALSE(new_image_announced());
    EXPECT_EQ(count_of(drive.frames(), image_requests[0]), 0u);
    EXPECT_EQ(stray_answers(), strays);

    // Back in time: found at the next probe.
    drive.set_answer_delay(0ms);
    ASSERT_TRUE(eventually(new_image_announced));
    const _Dati_Drive live = take_image();
    const SimDrive::Image image = drive.image();
    EXPECT_EQ(0, std::memcmp(&live, image.data(), image_size));
}

TEST_F(LinkThreads, TerminalKeysAreEchoedByTheDrivesText)
{
    connect_and_read_image();
    text_ring.take();
    ASSERT_TRUE(send_terminal_char('O'));
    ASSERT_TRUE(send_terminal_char('K'));
    std::string shown;
    EXPECT_TRUE(eventually([&] { return (shown += text_ring.take()) == "OK"; })) << shown;
}

TEST_F(LinkThreads, AddressChangeWhileRunning)
{
    connect_and_read_image();
    set_dat.slave_address = 2;
    make_poll_frame();
    make_probe_frame();
    ASSERT_TRUE(eventually([] { return link_state() == Link_State::probing; }));
    ASSERT_TRUE(drive.wait_for([](const Frames& f) { return !f.empty() && f.back().bytes[0] == 2; }, patient()));
    drive.set_address(2);
    ASSERT_TRUE(eventually(new_image_announced));
    EXPECT_EQ(link_state(), Link_State::connected);
}

TEST_F(LinkThreads, QuickDisconnectAndConnectManyTimes)
{
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(connect()) << round;
        if (round % 3 == 1) {
            ASSERT_TRUE(eventually([] { return link_state() == Link_State::connected; })) << round;
        }
        if (round % 2 == 0) {
            ASSERT_TRUE(link_disconnect()) << round;
            EXPECT_FALSE(com_handle.is_open());
            EXPECT_EQ(queue_count(), 0);
            EXPECT_EQ(link_state(), Link_State::off);
        } else {
            // A stop that nobody waits for: the next connect must wait for it.
            tx_state = thread_stop;
            answer_sem.release();
        }
    }
    // The last stop was not waited for: the threads must run again all the same.
    _Dati_Drive earlier;
    take_new_image(earlier);
    end_new_image();
    ASSERT_TRUE(connect());
    ASSERT_TRUE(eventually(new_image_announced));
    EXPECT_EQ(link_state(), Link_State::connected);
    EXPECT_TRUE(com_handle.is_open());
}

// A pseudo-terminal of our own reached as <dir>/ttyV0, whose master side is
// closed to unplug it. The name goes first: the link reopens it while
// unplugged, and the freed terminal number may go to another program's
// terminal meanwhile.
class UnpluggedPort : public LinkThreads {
protected:
    void SetUp() override
    {
        LinkThreads::SetUp();
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        std::string dir = (fs::temp_directory_path() / "lunaro-unplug-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        fs::create_symlink(ptsname(master_), dir_ / "ttyV0");
    }
    void TearDown() override
    {
        unplug();
        LinkThreads::TearDown();
        fs::remove_all(dir_);
    }

    void unplug()
    {
        fs::remove(dir_ / "ttyV0");
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

    bool read_one_probe() { return read_exact(master_, probe.size()) == probe; }

    static double cpu_seconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    int master_ = -1;
    fs::path dir_;
};

TEST_F(UnpluggedPort, EndsInACleanLinkLossAndDisconnects)
{
    ASSERT_TRUE(link_connect("ttyV0", 115200, Parity::none, dir_));
    ASSERT_TRUE(read_one_probe());
    unplug();

    // Unplugged, the link keeps probing at its pace instead of spinning.
    const double cpu_before = cpu_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    sleep_ms(500);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    EXPECT_LT(cpu_seconds() - cpu_before, 0.5 * wall);
    EXPECT_EQ(link_state(), Link_State::probing);

    EXPECT_TRUE(link_disconnect());
    EXPECT_FALSE(com_handle.is_open());
    EXPECT_EQ(link_state(), Link_State::off);

    // A later connect to a drive that is there works.
    ASSERT_TRUE(connect());
    EXPECT_TRUE(eventually(new_image_announced));
}

} // namespace
