// The link against a drive on a troubled line: answers that come late or
// twice, garbled answers, an adapter pulled and plugged back, and a system
// out of descriptors at Connect.
#include "link_test_support.h"
#include "support/link_gates.h"

#include "app/files/data_files.h"
#include "link/answer_match.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/scope_state.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/tx_thread.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "sim/sim_drive.h"
#include "support/test_time.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace link_test;

namespace {

using Frames = std::vector<SimDrive::Frame>;
using Clock = std::chrono::steady_clock;

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        sleep_ms(1);
    }
    return true;
}

std::size_t frames_of(const Frames& frames, std::uint8_t sub)
{
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [sub](const SimDrive::Frame& f) { return f.is_n(sub); }));
}

// An image read asks for blocks of at most 249 bytes.
constexpr int image_blocks = (image_size + 248) / 249;

bool new_image_announced()
{
    return link_flags.B.test(flag_b::new_image);
}

std::size_t first_block_requests(const Frames& frames)
{
    const Bytes first = with_crc({1, 0x6E, 5, 3, 0, 0, 249});
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const SimDrive::Frame& f) { return f.bytes == first; }));
}

// The drive reached as <dir>/ttyV0, a link that an unplug takes away and a
// replug points anew.
class LineFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_link_records();
        set_dat.slave_address = 1;
        link_init();
        std::string dir = (fs::temp_directory_path() / "lunaro-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        point_port();
    }

    void TearDown() override
    {
        const auto start = Clock::now();
        link_disconnect();
        ser_shutdown();
        EXPECT_LT(Clock::now() - start, 1s);
        reset_link_records();
        fs::remove_all(dir_);
    }

    void point_port()
    {
        fs::remove(dir_ / "ttyV0");
        fs::create_symlink(drive.slave_path(), dir_ / "ttyV0");
    }

    // The adapter's name goes before its pseudo-terminal does: pseudo-terminal
    // numbers are shared by the whole system, and a name left behind could
    // lead the link to another program's terminal that took the freed number.
    void unplug()
    {
        fs::remove(dir_ / "ttyV0");
        drive.unplug();
    }

    void replug()
    {
        drive.replug();
        point_port();
    }

    bool connect(std::uint32_t baud = 115200) { return link_connect("ttyV0", baud, Parity::none, dir_); }

    // A hook of the drive's on the requests it takes, for as long as the test
    // body's locals it reads live: the link still polls after the body ends.
    class RequestHook {
    public:
        RequestHook(SimDrive& drive, std::function<void(const Bytes&)> hook) : drive_(drive) { drive_.on_request(std::move(hook)); }
        ~RequestHook() { drive_.on_request({}); }
        RequestHook(const RequestHook&) = delete;
        RequestHook& operator=(const RequestHook&) = delete;

    private:
        SimDrive& drive_;
    };

    static _Dati_Drive take_image()
    {
        _Dati_Drive live{};
        EXPECT_TRUE(take_new_image(live));
        end_new_image();
        return live;
    }

    // What "Save data drive" writes: the header, then the image without its
    // alarm history.
    void expect_saved_as(const _Dati_Drive& live, const SimDrive::Image& image) const
    {
        const fs::path saved = dir_ / "drive.ivt";
        ASSERT_FALSE(write_drive_file(saved, live));
        std::ifstream in(saved, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(file.size(), file_header_size + image_size);
        SimDrive::Image expected = image;
        std::fill(expected.begin() + 2, expected.begin() + 18, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + file_header_size));
    }

    SimDrive drive;
    fs::path dir_;
};

TEST_F(LineFaults, ShiftedBlocksAreNeverTakenAndTheImageIsReadAgain)
{
    struct Case { const char* name; int late_blocks; int repeated_blocks; bool read_again; };
    const Case cases[] = {
        {"700 ms late every second block", 4, 0, false}, // a late block is only asked for again
        {"stale repeat of each block answer", 0, 6, true},
        {"both", 4, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.clear_frames();
        drive.delay_every_second_block(700ms, c.late_blocks);
        drive.repeat_block_answers(c.repeated_blocks);
        ASSERT_TRUE(connect());
        ASSERT_TRUE(eventually(new_image_announced));
        const _Dati_Drive live = take_image();
        const SimDrive::Image image = drive.image();
        EXPECT_EQ(0, std::memcmp(&live, image.data(), image_size));
        if (c.read_again)
            EXPECT_GE(first_block_requests(drive.frames()), 2u);   // the faulty reads were dropped

        expect_saved_as(live, image);
        EXPECT_TRUE(link_disconnect());
    }
}

TEST_F(LineFaults, LateBlocksCostARepeatEachAndEveryReadIsExact)
{
    // At 57600 baud a block is given 3 x 200 ms, and after an unanswered send
    // the line must be quiet for one more time-out before the block goes
    // again. Every second block answer comes after the block's wait, and its
    // 50 ms on the wire end it a quarter of a time-out into the quiet wait: it
    // is dropped and its request goes again. The rest of the quiet wait is
    // room for a simulated drive that a busy machine makes answer later than
    // it means to: an answer after that wait is a stray, and costs the read.
    set_answer_timeout(57600);
    const std::chrono::milliseconds timeout(answer_timeout.load());
    const auto block_wait = send_tries * timeout;
    // The longest a read may take while the link still keeps it: every block
    // all its sends, each given its wait and a quiet time-out.
    const auto read_limit = image_blocks * send_tries * (block_wait + timeout);
    drive.set_baud(57600);
    const SimDrive::Image image = drive.image();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        drive.clear_frames();
        drive.delay_every_second_block(block_wait, 1000);
        const std::uint32_t strays = stray_answers();
        const std::uint32_t lates = late_answers();
        ASSERT_TRUE(connect(57600));
        ASSERT_TRUE(eventually(new_image_announced, std::chrono::milliseconds(scaled_ms(int(read_limit.count())))));
        const _Dati_Drive live = take_image();
        EXPECT_EQ(0, std::memcmp(&live, image.data(), image_size));
        expect_saved_as(live, image);
        // Never taken for a lost drive: no probe once the read began. Each
        // late block answer is dropped, as late while the line settles (a
        // stray after that, which only a busy machine makes), and only a
        // stray costs the read.
        const Frames frames = drive.frames();
        const auto read = std::find_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(3); });
        EXPECT_TRUE(std::none_of(read, frames.end(), [](const SimDrive::Frame& f) { return f.is_n(10); }));
        const std::uint32_t stray = stray_answers() - strays;
        EXPECT_GE(late_answers() - lates + stray, 1u);
        EXPECT_LE(first_block_requests(frames), 1u + stray);
        EXPECT_EQ(link_state(), Link_State::connected);
        EXPECT_TRUE(link_disconnect());
    }
}

// The image read at Connect on a line that holds every third block answer
// back for a second while the drive answers the blocks behind it, and loses
// every fifth block request (the third block's answer comes during the
// fourth block's send that was lost): no block is filled from another
// block's answer.
TEST_F(LineFaults, AHeldBlockAnswerIsNeverTakenForAnotherBlock)
{
    const SimDrive::Image image = drive.image();
    drive.hold_answers_apart(sub::image_block, 3, 1s);
    drive.lose_requests(sub::image_block, 5);
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    const _Dati_Drive live = take_image();
    EXPECT_EQ(0, std::memcmp(&live, image.data(), image_size));
}

// The second block request of the image read lost: it goes again, and the
// blocks after it, whose answers may be its (they are in doubt while it is
// owed), are told apart from it by what its own answer said: the read costs
// one frame more (and one more for each answer that came late).
TEST_F(LineFaults, OneLostImageBlockCostsOneFrame)
{
    const SimDrive::Image image = drive.image();
    drive.lose_requests(sub::image_block, 2, 1);
    const std::uint32_t lates = late_answers();
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    const _Dati_Drive live = take_image();
    EXPECT_EQ(0, std::memcmp(&live, image.data(), image_size));
    EXPECT_LE(frames_of(drive.frames(), sub::image_block), std::size_t(image_blocks) + late_answers() - lates);
}

// Two writes of one word: the first write's answer is held back 600 ms while
// the drive answers what follows, and the second write's request is lost on
// the line. The held answer is no proof of the second write: it goes again,
// and the drive ends holding the value the program holds.
TEST_F(LineFaults, AWriteIsProvenByItsOwnAnswerNeverByAHeldOne)
{
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    _Dati_Drive& live = drive_image[image_live];
    live = take_image();
    const int word = word_index(&live.limite_cor1);
    const auto at_drive = [&] {
        const SimDrive::Image held = drive.image();
        return static_cast<std::uint16_t>(held[18 + 2 * word] | held[19 + 2 * word] << 8);
    };
    drive.hold_answers_apart(sub::write_param, 1, 600ms, 1);
    drive.lose_requests(sub::write_param, 3, 1); // the second write's first send
    live.limite_cor1 = 862;
    ASSERT_TRUE(send_param(&live.limite_cor1, 2));
    const auto write_sent = [](const Frames& frames) {
        return std::any_of(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(sub::write_param); });
    };
    ASSERT_TRUE(drive.wait_for(write_sent, 30s));
    live.limite_cor1 = 863;
    ASSERT_TRUE(send_param(&live.limite_cor1, 2));
    ASSERT_TRUE(eventually([&] { return at_drive() == 863 && queue_count() == 0; }));
    EXPECT_EQ(live.limite_cor1, 863);
}

// A register write's echo names its request: the first write is answered,
// the second write's first request is lost, and a copy of the first's echo
// comes while the second waits for its answer. The copy answers only the
// first: the second goes again, and the drive ends holding it.
TEST_F(LineFaults, ARegisterWriteIsProvenByItsOwnEchoNeverByACopiedOne)
{
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    take_image();
    constexpr std::uint16_t reg = 10; // word 10
    const auto at_drive = [&] {
        const SimDrive::Image held = drive.image();
        return static_cast<std::uint16_t>(held[18 + 2 * reg] | held[19 + 2 * reg] << 8);
    };
    drive.echo_copy_for_the_lost_write_of(0x1235);
    ASSERT_TRUE(send_modbus_write_reg(reg, 0x1234));
    ASSERT_TRUE(send_modbus_write_reg(reg, 0x1235));
    // Its first send never reached the drive: the value is there only if it went again.
    ASSERT_TRUE(eventually([&] { return at_drive() == 0x1235 && queue_count() == 0; }))
        << "the second write was taken for answered by the copy of the first's echo";
}

// A write whose answer proves nothing (an earlier write's request was lost,
// so its answer may still come) goes again at its turn, not in a loop of its
// own: the generator's switch-off asked meanwhile goes before it is proven.
TEST_F(LineFaults, AGeneratorSwitchOffGoesBeforeAWriteWhoseAnswerProvesNothing)
{
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    _Dati_Drive& live = drive_image[image_live];
    live = take_image();
    pid_window_open = 1;
    waveg_enable = 1;
    publish_waveg_settings();
    ASSERT_TRUE(send_scope_param(0)); // the generator on at the drive
    ASSERT_TRUE(eventually([] { return queue_count() == 0; }));
    drive.lose_requests(sub::write_param, 1, 1); // 862's first send: its debt is never paid
    // The switch-off is asked as the drive takes 863's first send, whose
    // answer then proves nothing.
    bool asked = false;
    const RequestHook hook(drive, [&](const Bytes& frame) {
        if (asked || frame.size() < 10 || frame[1] != 0x6E || frame[3] != sub::write_param || frame[9] != 0x5F)
            return;
        asked = true;
        waveg_enable = 0;
        publish_waveg_settings();
    });
    live.limite_cor1 = 862;
    ASSERT_TRUE(send_param(&live.limite_cor1, 2));
    live.limite_cor1 = 863;
    ASSERT_TRUE(send_param(&live.limite_cor1, 2));
    ASSERT_TRUE(eventually([] { return queue_count() == 0; }));
    const Frames frames = drive.frames();
    const auto off = std::find_if(frames.begin(), frames.end(), [](const SimDrive::Frame& f) {
        return f.is_n(sub::scope_param) && f.bytes.size() > 6 && f.bytes[4] == 1 && f.bytes[5] == 0 && f.bytes[6] == 0;
    });
    ASSERT_NE(off, frames.end());
    EXPECT_GE(std::count_if(off, frames.end(), [](const SimDrive::Frame& f) { return f.is_n(sub::write_param); }), 1);
    pid_window_open = 0;
}


// One request lost on the line costs an exchange, never the live values: a
// lost status request's next answer shows its live values and the one after
// it proves its status word; after a lost write, an edit of another word goes
// at most twice.
TEST_F(LineFaults, OneLostRequestCostsAnExchange)
{
    drive.set_baud(57600);
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    _Dati_Drive& live = drive_image[image_live];
    live = take_image();

    SCOPED_TRACE("a status request lost");
    drive.clear_frames();
    SimDrive::Status status;
    status.speed = 321;
    status.status_word = status_bit::power_on;
    drive.set_status(status);
    drive.lose_requests(sub::status, 1, 1);
    // Counted as this thread sees it, a few polls late on a busy machine;
    // waited out, the doubt would cost some 400 polls.
    ASSERT_TRUE(eventually([] { return stato_drive.load().speed == 321; }));
    EXPECT_LE(frames_of(drive.frames(), sub::status), 10u);
    ASSERT_TRUE(eventually([] { return (stato_drive.load().status & status_bit::power_on) != 0; }));
    EXPECT_LE(frames_of(drive.frames(), sub::status), 12u);

    SCOPED_TRACE("a write request lost, then an edit of another word");
    drive.lose_requests(sub::write_param, 1, 1);
    live.limite_cor1 = 862;
    ASSERT_TRUE(send_param(&live.limite_cor1, 2));
    ASSERT_TRUE(eventually([] { return queue_count() == 0; }));
    drive.clear_frames();
    live.PID_speed_kp = 4321;
    ASSERT_TRUE(send_param(&live.PID_speed_kp, 2));
    ASSERT_TRUE(eventually([] { return queue_count() == 0; }));
    const SimDrive::Image held = drive.image();
    const _Dati_Drive* at_drive = reinterpret_cast<const _Dati_Drive*>(held.data());
    EXPECT_EQ(at_drive->limite_cor1, 862);
    EXPECT_EQ(at_drive->PID_speed_kp, 4321);
    EXPECT_LE(frames_of(drive.frames(), sub::write_param), 2u);
}

// Every fifth answer garbled: each ends its wait and its request goes again,
// and the link takes what the drive sends. (What it costs a second is the
// lossy line bench's.)
TEST_F(LineFaults, GarbledAnswersCostARetry)
{
    drive.set_baud(57600);
    ASSERT_TRUE(connect(57600));
    ASSERT_TRUE(eventually(new_image_announced));
    take_image();
    SimDrive::Status status;
    status.speed = 1234;
    status.bus_voltage = -77;
    drive.set_status(status);
    drive.garble_every(5);
    drive.clear_frames();
    ASSERT_TRUE(drive.wait_for([](const Frames& f) { return f.size() >= 50; }, 60s));
    ASSERT_TRUE(eventually([] { return stato_drive.load().speed == 1234; }));
    EXPECT_EQ(stato_drive.load().dc_bus, -77);
    EXPECT_TRUE(eventually([] { return link_state() == Link_State::connected; }));
}

TEST_F(LineFaults, AReplugggedAdapterIsOpenedAgainByItself)
{
    ASSERT_TRUE(connect());
    ASSERT_TRUE(eventually(new_image_announced));
    take_image();

    unplug();
    ASSERT_TRUE(eventually(link_port_lost));
    EXPECT_TRUE(eventually([] { return link_state() == Link_State::probing; }));

    replug();
    drive.clear_frames();
    // Polls resume: the drive is found, its image read again and polled.
    ASSERT_TRUE(eventually(new_image_announced));
    take_image();
    const Bytes status_poll = {0x01, 0x6E, 0x02, 0x02, 0xE0, 0xA4};
    EXPECT_TRUE(drive.wait_for(
        [&](const Frames& f) {
            return std::count_if(f.begin(), f.end(), [&](const SimDrive::Frame& x) { return x.bytes == status_poll; })
                >= 5;
        },
        patient()));
    EXPECT_FALSE(link_port_lost());
    EXPECT_EQ(link_state(), Link_State::connected);
}

TEST_F(LineFaults, NoDescriptorForTheStopEventFailsConnectCleanly)
{
    // The lowest free descriptor becomes the limit: nothing new can be opened.
    const int lowest_free = dup(0);
    ASSERT_GE(lowest_free, 0);
    close(lowest_free);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const bool connected = connect();
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(connected);
    EXPECT_EQ(link_last_error(), Link_Error::no_descriptor);
    EXPECT_FALSE(com_handle.is_open());
    EXPECT_EQ(link_state(), Link_State::off);
    const auto start = Clock::now();
    EXPECT_TRUE(link_disconnect());
    EXPECT_LT(Clock::now() - start, 1s);

    // Descriptors back: Connect works again.
    ASSERT_TRUE(connect());
    EXPECT_EQ(link_last_error(), Link_Error::none);
    EXPECT_TRUE(eventually(new_image_announced));
}

} // namespace
