// The send-to-drive windows against the simulated drive: the frames of each
// transfer byte for byte, the gauge's end, the end rule (progress at its end
// and the drive not busy), the completion, and one transfer at a time.
#include "support/test_time.h"
#include "connected_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/cgauge.h"
#include "app/form_send_drive.h"
#include "app/form_send_motor.h"
#include "app/send_commands.h"
#include "app/send_transfer.h"
#include "link/link_control.h"
#include "link/link_test_support.h"
#include "link/records/drive_image.h"
#include "link/records/image_defaults.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "sim/sim_drive.h"
#include "widgets/ui_language.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using link_test::Bytes;
using namespace std::chrono_literals;

const int wait_ms = patient_ms();

// Copies out.size() bytes from the start of the image, so _Dati_Drive must be at least that large.
// Byte order stays as it is in memory; callers that need the order of the line pass the result
// through image_to_wire.
sim_wire::Image as_sim_image(const _Dati_Drive& image)
{
    sim_wire::Image out;
    std::memcpy(out.data(), &image, out.size());
    return out;
}

// One chunk as the drive must receive it: [1, 'n', n + 6, sub, at high,
// at low, n, flags, n bytes of `wire` from `from`, CRC].
Bytes chunk_frame(std::uint8_t sub, unsigned at, const std::uint8_t* wire, unsigned from, unsigned n,
                  std::uint8_t flags)
{
    // The offset goes high byte first: 474 is 0x01DA and is sent as 01, DA. The count must fit one
    // byte together with the six added in the length field: the largest chunk here, 240, gives
    // 246.
    Bytes payload{std::uint8_t(at >> 8), std::uint8_t(at & 0xFF), std::uint8_t(n), flags};
    payload.insert(payload.end(), wire + from, wire + from + n);
    return link_test::n_frame(1, sub, payload);
}

// Keeps the order in which the drive recorded the frames and keeps repeats, so comparing the
// result with an exact list or count also shows a chunk that was sent twice.
std::vector<Bytes> frames_of(const SimDrive& drive, std::uint8_t sub)
{
    std::vector<Bytes> out;
    for (const SimDrive::Frame& frame : drive.frames())
        if (frame.is_n(sub))
            out.push_back(frame.bytes);
    return out;
}

std::size_t count_of(const SimDrive& drive, std::uint8_t sub)
{
    return frames_of(drive, sub).size();
}

// qWaitFor runs the event loop while it waits, which lets the windows under test go on working in
// this same thread. It returns false when the time is up, so the result has to be checked by the
// caller.
bool wait(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, wait_ms);
}

// A connected drive whose transfers are followed by the send windows.
class SendWindowsTest : public TransferTest<ConnectedDriveTest> {
protected:
    // Holds the drive's progress below the end, lets the transfer reach the
    // drive whole, and checks that a drive still busy at the end of the
    // progress keeps the window waiting; then lets the drive finish.
    void busy_until_end(Send_Window& form, std::uint8_t sub, unsigned chunks)
    {
        // The caller must already have set a progress below the end and pressed the button. The
        // count must match exactly, so a surplus chunk makes this wait fail. A failed ASSERT
        // leaves only this helper; the calling test runs on.
        ASSERT_TRUE(drive.wait_for([&](const std::vector<SimDrive::Frame>& frames) {
            return std::count_if(frames.begin(), frames.end(), [&](const auto& f) { return f.is_n(sub); })
                == std::ptrdiff_t(chunks);
        }, patient()));
        // Busy is set, and seen in stato_drive, before the progress is let go. The other way round
        // the transfer could finish before the busy bit had arrived, and the waiting state would
        // never be seen.
        drive.set_busy(true);
        ASSERT_TRUE(wait([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
        // With no fixed value the drive reports its own progress again, which can now reach the
        // end.
        drive.set_progress(std::nullopt);
        const auto end = form.CGauge_dat_check->max();
        ASSERT_TRUE(wait([&] { return form.CGauge_dat_check->progress() == end; }));
        // Two more cmd_value requests must reach the drive after the gauge is at its end. Without
        // them the next two checks could pass merely because the window had not yet had time to
        // act.
        const std::size_t asked = count_of(drive, sub::cmd_value);
        ASSERT_TRUE(wait([&] { return count_of(drive, sub::cmd_value) >= asked + 2; }));
        EXPECT_EQ(form.state_line(), QStringLiteral("Data Writing..."));
        // The flag is set by the completion, so a clear flag here shows that the completion has
        // not run while the drive is busy.
        EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
        drive.set_busy(false);
        ASSERT_TRUE(wait([&] { return form.state_line() == QStringLiteral("Write Finished"); }));
    }
};

// ---- the defaults ---------------------------------------------------------------

struct DefaultsCase {
    // One row for each way of sending the defaults: the release chooses the sub-command, and the
    // sub-command goes with its own progress end. Word w lies at byte 18 + 2 * w of the image, so
    // w536 is byte 1090; a kept_end of 1096 keeps w536..w538, and 1108 keeps w536..w544.
    std::uint8_t release;
    std::uint8_t sub;
    std::uint16_t end;
    std::size_t kept_end; // drive-owned words w536.. up to this byte offset
};

// GoogleTest finds this by argument lookup and uses it to name the case in its output. The casts
// to int matter because a std::uint8_t would be printed as a character.
void PrintTo(const DefaultsCase& c, std::ostream* os)
{
    *os << "release " << int(c.release) << ", sub-command " << int(c.sub) << ", end " << c.end;
}

class SendDefaultsTest : public SendWindowsTest, public ::testing::WithParamInterface<DefaultsCase> {};

// Follows one load of the defaults from the button to the live image: expected is worked out
// first, the window is driven inside the hook, and the frames and the image are compared after the
// window has returned.
TEST_P(SendDefaultsTest, DefaultsEndAtTheirProgressEndOnlyWithTheDriveNotBusy)
{
    const DefaultsCase c = GetParam();
    connect_drive(c.release);
    _Dati_Drive& live = drive_image[image_live];
    // Both fields are changed before expected is built, because init_all_defaults takes live as
    // its second source. Changed later, they would be missing from the expected image.
    live.modbus_baud = 0x0BAD;
    live.bus_control_type = 0x0BEE;
    _Dati_Drive expected = live;
    init_all_defaults(expected, live);
    // Puts the drive-owned words back over the defaults: 6 bytes for release 5 (1096 - 1090) and
    // 18 bytes for release 4 (1108 - 1090).
    std::memcpy(reinterpret_cast<std::uint8_t*>(&expected) + 1090, reinterpret_cast<std::uint8_t*>(&live) + 1090,
                c.kept_end - 1090);
    // A copy, not a reference, since live changes during the transfer. It serves at the end to
    // show that the expected image really differs from the starting one; otherwise an unchanged
    // image would pass too.
    const _Dati_Drive live_before = live;
    const sim_wire::Image wire = sim_wire::image_to_wire(as_sim_image(expected));

    bool shown = false;
    // The hook runs inside send_defaults_to_drive and stands for the user; what it returns is the
    // dialog's result. It sets shown because the checks in it would be skipped without notice if
    // no dialog came up.
    set_dialog_hook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TForm_send_drive&>(dialog);
        form.show();
        shown = true;
        QPushButton* button = c.sub == sub::defaults_block ? form.BitBtn_send_def : form.BitBtn_send_all;
        EXPECT_TRUE(button->isVisible());
        // The three visibilities are added as 0 or 1, so a sum of 1 means that exactly one send
        // button is offered.
        EXPECT_EQ(form.BitBtn_send_all->isVisible() + form.BitBtn_send_def->isVisible()
                      + form.BitBtn_send_dat->isVisible(),
                  1);
        EXPECT_EQ(form.Panel_dat_send->text(), QStringLiteral("Load Data Default"));
        EXPECT_EQ(form.state_line(), QStringLiteral("All data will be rewritten!"));
        EXPECT_TRUE(form.Image_drive->isVisible());
        EXPECT_FALSE(form.Image_drive_open->isVisible());
        // The button becomes enabled only after a while, and a mouse click on a disabled button
        // has no effect, so the wait must come before the click.
        EXPECT_TRUE(wait([&] { return button->isEnabled(); }));
        // Fixed before the click: 100 is below both ends, 2186 and 3698, so the transfer cannot
        // finish before the checks on the running state have been made.
        drive.set_progress(100);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(form.CGauge_dat_check->max(), c.end);
        EXPECT_EQ(form.state_line(), QStringLiteral("Data Writing..."));
        EXPECT_FALSE(button->isEnabled());
        busy_until_end(form, c.sub, 5);
        EXPECT_EQ(form.CGauge_dat_check->progress(), c.end);
        EXPECT_TRUE(wait([&] { return button->isEnabled(); }));
        return 1;
    });
    ASSERT_TRUE(send_defaults_to_drive(nullptr));
    ASSERT_TRUE(shown);

    const std::vector<Bytes> chunks = frames_of(drive, c.sub);
    ASSERT_EQ(chunks.size(), 5u);
    for (unsigned k = 0; k < 5; ++k) {
        // The block is 1092 bytes: four chunks of 240 make 960, and 132 are left for the fifth.
        const unsigned n = k < 4 ? 240 : 132;
        // The block starts at byte 18 of the image, while the offset in the frame counts from the
        // block's start. For k = 4 the offset is 960 and the data are the image's bytes 978 to
        // 1109. The last argument is 1 for the last chunk and 0 for the others.
        EXPECT_EQ(chunks[k], chunk_frame(c.sub, 240 * k, wire.data() + 18, 240 * k, n, k == 4)) << "chunk " << k;
    }
    EXPECT_EQ(std::memcmp(&drive_image[image_live], &expected, image_size), 0);
    EXPECT_NE(std::memcmp(&live_before, &expected, image_size), 0);
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image));
    // The request for the alarm history may still be under way when the window returns, hence a
    // wait and not a plain comparison.
    EXPECT_TRUE(wait([&] { return count_of(drive, sub::alarm_history) == 1; }));
}

// Release 5 has a sub-command of its own for the defaults, with the longer progress; release 4
// gets them as an ordinary block, whose end 2186 is 2 * 1092 + 2.
INSTANTIATE_TEST_SUITE_P(ByRelease, SendDefaultsTest,
                         ::testing::Values(DefaultsCase{5, sub::defaults_block, 3698, 1096},
                                           DefaultsCase{4, sub::block, 2186, 1108}));

// On a line that holds chunk answers back, loses chunk requests, or garbles
// chunk answers (the drive counts every chunk it takes in its progress, a
// repeat too, and starts its count again after a last chunk), the transfer
// ends, and "Write Finished" is shown only when the drive holds the whole
// block.
enum class ChunkFault : std::uint8_t { held_and_lost, garbled };

// The two counts have defaults so that a case can name just its release and fault; the garbled
// cases do not use them.
struct FaultyLineCase {
    std::uint8_t release;
    ChunkFault fault;
    int held_every = 3; // held_and_lost: every n-th chunk answer held 600 ms
    int lost_every = 5; // held_and_lost: every n-th chunk request lost; 0: none
};

void PrintTo(const FaultyLineCase& c, std::ostream* os)
{
    *os << "release " << int(c.release);
    if (c.fault == ChunkFault::garbled)
        *os << ", garbled";
    else
        *os << ", every " << c.held_every << " held, every " << c.lost_every << " lost";
}

class LoadDefaultOnAFaultyLine : public SendWindowsTest, public ::testing::WithParamInterface<FaultyLineCase> {};

// Sends the defaults over a disturbed line and compares the drive's image at the moment the window
// says it is finished. That moment is what counts: a comparison after the window has closed could
// pass although the message came too early.
TEST_P(LoadDefaultOnAFaultyLine, WriteFinishedOnlyWithTheWholeBlockAtTheDrive)
{
    const FaultyLineCase c = GetParam();
    connect_drive(c.release);
    const _Dati_Drive& live = drive_image[image_live];
    _Dati_Drive expected = live;
    init_all_defaults(expected, live);
    const std::size_t kept_end = c.release >= 5 ? 1096 : 1108; // drive-owned words the block carries as they are
    std::memcpy(reinterpret_cast<std::uint8_t*>(&expected) + 1090, reinterpret_cast<const std::uint8_t*>(&live) + 1090,
                kept_end - 1090);
    // Must follow the choice made by the code under test, since the faults are applied to this
    // sub-command alone. With the wrong one the line would be undisturbed and the test would prove
    // nothing.
    const std::uint8_t chunk_sub = c.release >= 5 ? sub::defaults_block : sub::block;
    if (c.fault == ChunkFault::garbled) {
        drive.garble_answers(chunk_sub, 2);
        // Counted twice, the chunks sent again bring the drive's progress to
        // its end before the last chunk went: here from the start, with the
        // chunks as slow as the line makes them.
        drive.set_baud(57600);
        // The reported progress stands at its end from the first poll on, so a window that went by
        // progress alone would announce the end with chunks still to be sent.
        drive.set_progress(progress_end_of(c.release >= 5 ? Send_Kind::defaults : Send_Kind::all, transfer_block_size));
    } else {
        // A held answer comes during a later chunk's send, or that send is
        // lost; no chunk fails three sends in a row.
        drive.hold_answers_apart(chunk_sub, c.held_every, 600ms);
        drive.lose_requests(chunk_sub, c.lost_every);
    }
    // Set in the hook and checked after it, so that a transfer that never finished fails the test
    // even though the hook returned normally.
    bool finished = false;
    set_dialog_hook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TForm_send_drive&>(dialog);
        form.show();
        QPushButton* button = c.release >= 5 ? form.BitBtn_send_def : form.BitBtn_send_all;
        EXPECT_TRUE(wait([&] { return button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        finished = wait([&] { return form.state_line() == QStringLiteral("Write Finished"); });
        // Told at the very moment it shows: the drive then holds every chunk.
        const sim_wire::Image at_drive = drive.image();
        // Compares the whole image, including the 18 bytes ahead of the block. Both sides are in
        // memory order, so no conversion is needed.
        EXPECT_EQ(std::memcmp(at_drive.data(), as_sim_image(expected).data(), image_size), 0);
        return 1;
    });
    ASSERT_TRUE(send_defaults_to_drive(nullptr));
    EXPECT_TRUE(finished);
    // A chunk goes again only when the drive's progress shows it did not
    // take it: a lost request is not recorded, a held answer costs no send.
    if (c.fault == ChunkFault::held_and_lost)
        EXPECT_EQ(frames_of(drive, chunk_sub).size(), 5u);
}

// Besides the default pattern there are cases with every second answer held and nothing lost, and
// one that loses every fourth request, so that holds and losses fall on different chunks of the
// five.
INSTANTIATE_TEST_SUITE_P(ByFault, LoadDefaultOnAFaultyLine,
                         ::testing::Values(FaultyLineCase{5, ChunkFault::held_and_lost},
                                           FaultyLineCase{4, ChunkFault::held_and_lost},
                                           FaultyLineCase{5, ChunkFault::held_and_lost, 2, 0},
                                           FaultyLineCase{4, ChunkFault::held_and_lost, 2, 0},
                                           FaultyLineCase{5, ChunkFault::held_and_lost, 3, 4},
                                           FaultyLineCase{5, ChunkFault::garbled},
                                           FaultyLineCase{4, ChunkFault::garbled}));

// Three calls, of which just the last may open a window: the first comes before any connection,
// the second with the live image not marked as taken over.
TEST_F(SendWindowsTest, DefaultsNeedFullAccessAndTheLiveImageTakenOver)
{
    int shown = 0;
    set_dialog_hook([&](QDialog&) { return ++shown; });
    EXPECT_FALSE(send_defaults_to_drive(nullptr));
    connect_drive();
    link_flags.B.clear(flag_b::image_taken);
    EXPECT_FALSE(send_defaults_to_drive(nullptr));
    link_flags.B.set(flag_b::image_taken);
    // The hook returns without pressing a button and the call still gives true, so the result
    // tells that the window was shown, not that anything was written.
    EXPECT_TRUE(send_defaults_to_drive(nullptr));
    EXPECT_EQ(shown, 1);
}

// ---- a data file, the motor record, the cam table ------------------------------------

TEST_F(SendWindowsTest, DataFileGoesInFiveChunksWithTheDrivesOwnWordsAndBecomesTheLiveImage)
{
    connect_drive();
    _Dati_Drive file{};
    init_all_defaults(file);
    // Values set by hand, so the file differs from plain defaults. The four bytes of modulo_master
    // are all different, which makes exchanged words or bytes visible in the frames.
    file.PID_speed_kp = 1234;
    file.modulo_master = 0x11223344;
    file.taglia_corrente = 7;
    file.modbus_address = 99;
    _Dati_Drive expected = file;
    // The copy runs on past taglia_corrente: 12 bytes are the six words from byte 1084 (18 + 2 *
    // 533) to byte 1095. The 7 set above must therefore never reach the drive; the drive's own
    // value goes back to it.
    std::memcpy(&expected.taglia_corrente, &drive_image[image_live].taglia_corrente, 12); // w533..w538
    const sim_wire::Image wire = sim_wire::image_to_wire(as_sim_image(expected));

    set_dialog_hook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TForm_send_drive&>(dialog);
        form.show();
        EXPECT_TRUE(form.BitBtn_send_all->isVisible());
        EXPECT_FALSE(form.BitBtn_send_def->isVisible());
        EXPECT_TRUE(form.Image_drive_open->isVisible());
        EXPECT_EQ(form.Panel_dat_send->text(), QStringLiteral("Load File Data"));
        EXPECT_TRUE(wait([&] { return form.BitBtn_send_all->isEnabled(); }));
        QTest::mouseClick(form.BitBtn_send_all, Qt::LeftButton);
        EXPECT_EQ(form.CGauge_dat_check->max(), 2186);
        EXPECT_TRUE(wait([&] { return form.state_line() == QStringLiteral("Write Finished"); }));
        return 1;
    });
    ASSERT_TRUE(send_file_image_to_drive(nullptr, file));

    const std::vector<Bytes> chunks = frames_of(drive, sub::block);
    ASSERT_EQ(chunks.size(), 5u);
    for (unsigned k = 0; k < 5; ++k)
        EXPECT_EQ(chunks[k], chunk_frame(sub::block, 240 * k, wire.data() + 18, 240 * k, k < 4 ? 240 : 132, k == 4));
    const auto drive_now = drive.image();
    // The comparison covers just the 1092 bytes that were sent, from byte 18 on, first in the
    // drive and then in the live image.
    EXPECT_EQ(std::memcmp(drive_now.data() + 18, reinterpret_cast<std::uint8_t*>(&expected) + 18, 1092), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<std::uint8_t*>(&drive_image[image_live]) + 18,
                          reinterpret_cast<std::uint8_t*>(&expected) + 18, 1092),
              0);
    EXPECT_EQ(drive_image[image_live].end_marker, image_end_marker);
}

TEST_F(SendWindowsTest, MotorRecordGoesInOneFrameEndsAt62AndBecomesTheLiveMotor)
{
    connect_drive();
    _Dati_Motor record{};
    init_motor(record);
    record.BR_vel_nom = 3000;
    record.PID_corr_kd = 0x1234;
    // The record must differ from the live motor beforehand; if they were equal, the final
    // comparison would pass without any transfer.
    ASSERT_NE(std::memcmp(&drive_image[image_live].motor, &record, sizeof record), 0);

    set_dialog_hook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TForm_send_motor&>(dialog);
        form.show();
        EXPECT_EQ(form.state_line(), QStringLiteral("Motor data will be rewritten!"));
        EXPECT_EQ(form.BitBtn_continua->text(), QStringLiteral("Data Send"));
        EXPECT_TRUE(wait([&] { return form.BitBtn_continua->isEnabled(); }));
        // 10 is below this transfer's end of 62, which is 2 * 30 + 2 for the 30 bytes of the
        // record.
        drive.set_progress(10);
        QTest::mouseClick(form.BitBtn_continua, Qt::LeftButton);
        EXPECT_EQ(form.CGauge_dat_check->max(), 62);
        busy_until_end(form, sub::motor_record, 1);
        return 1;
    });
    send_motor_to_drive(nullptr, record);

    // Builds the expected bytes by hand, independently of the code under test: 15 words, high byte
    // first, so 3000 (0x0BB8) becomes 0B, B8. Unlike a chunk, the record travels without offset,
    // count and flags.
    Bytes payload(30);
    for (int w = 0; w < 15; ++w) {
        std::uint16_t word;
        std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&record) + 2 * w, 2);
        payload[2 * w] = std::uint8_t(word >> 8);
        payload[2 * w + 1] = std::uint8_t(word & 0xFF);
    }
    // Comparing with a list of one frame checks the content and also that the record was sent just
    // once.
    EXPECT_EQ(frames_of(drive, sub::motor_record), std::vector<Bytes>{link_test::n_frame(1, sub::motor_record, payload)});
    EXPECT_EQ(std::memcmp(&drive_image[image_live].motor, &record, sizeof record), 0);
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image));
}

// Sends the cam table alone. It goes to the drive's image, but the live image and the new_image
// flag must stay as they were, unlike after a full block or a motor record.
TEST_F(SendWindowsTest, CamTableGoesToWord237InThreeChunksWithoutCompletion)
{
    connect_drive();
    cam_table cam{};
    cam.num_punti = 256;
    // The values rise without wrapping, the last being 255 * 251 + 7 = 64012, so no two are equal
    // and a misplaced chunk cannot go unseen.
    for (int i = 0; i < 256; ++i)
        cam.valori[i] = static_cast<std::uint16_t>(i * 251 + 7);
    Bytes wire(sizeof cam);
    std::memcpy(wire.data(), &cam, wire.size());
    // Exchanges the two bytes of each word to get the order of the line: the count 256 (0x0100)
    // leaves as 01, 00.
    for (std::size_t i = 0; i < wire.size(); i += 2)
        std::swap(wire[i], wire[i + 1]);
    const _Dati_Drive live_before = drive_image[image_live];

    set_dialog_hook([&](QDialog& dialog) {
        auto& form = dynamic_cast<TForm_send_drive&>(dialog);
        form.show();
        EXPECT_TRUE(form.BitBtn_send_dat->isVisible());
        EXPECT_EQ(form.Panel_dat_send->text(), QStringLiteral("Send Cam Datas"));
        EXPECT_TRUE(wait([&] { return form.BitBtn_send_dat->isEnabled(); }));
        QTest::mouseClick(form.BitBtn_send_dat, Qt::LeftButton);
        EXPECT_EQ(form.CGauge_dat_check->max(), 1030);
        EXPECT_TRUE(wait([&] { return form.state_line() == QStringLiteral("Write Finished"); }));
        return 1;
    });
    send_cam_to_drive(nullptr, cam);

    // Word 237 is byte 474 of the block, and the offsets go on from there by 240. The data are
    // counted from 0, because wire holds the table alone: 240 + 240 + 34 = 514 bytes, one count
    // and 256 values of two bytes.
    EXPECT_EQ(frames_of(drive, sub::cam_block),
              (std::vector<Bytes>{chunk_frame(sub::cam_block, 474, wire.data(), 0, 240, 5),
                                  chunk_frame(sub::cam_block, 714, wire.data(), 240, 240, 1),
                                  chunk_frame(sub::cam_block, 954, wire.data(), 480, 34, 2)}));
    // 492 is 18 + 474, the table's place counted from the start of the image and not of the block.
    EXPECT_EQ(std::memcmp(drive.image().data() + 492, &cam, sizeof cam), 0);
    EXPECT_EQ(std::memcmp(&drive_image[image_live], &live_before, image_size), 0);
    EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
}

// ---- one transfer at a time ------------------------------------------------------

TEST_F(SendWindowsTest, ClosedWindowLetsItsTransferFinishAndNoOtherStartsMeanwhile)
{
    connect_drive();
    drive.set_answer_delay(20ms);
    std::vector<std::uint8_t> block(1092);
    // The pattern repeats every 256 bytes and chunks are 240 long, so chunks differ: the second
    // starts with 240 * 13 modulo 256 = 48, the first with 0. A chunk written in the wrong place
    // would show.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 13);
    int completions = 0;

    // Made with new so that it can be deleted in the middle of its transfer. The completion refers
    // to a local of the test, not to the window, and so can still run afterwards.
    auto* form = new TForm_send_drive;
    form->set_block(block, [&] { ++completions; });
    form->show();
    ASSERT_TRUE(wait([&] { return form->BitBtn_send_all->isEnabled(); }));
    drive.set_progress(100); // the drive is not done before the checks below
    form->BitBtn_send_allClick();
    // The transfer must really be on the line before the window goes; closing earlier would test a
    // different case.
    ASSERT_TRUE(wait([&] { return count_of(drive, sub::block) >= 1; }));
    form->close();
    delete form;
    EXPECT_EQ(Form_send_drive, nullptr);
    EXPECT_TRUE(xfer_in_progress());

    TForm_send_motor motor;
    motor.set_block(Bytes(30, 0x5A), {});
    // The text serves as a marker: if it is still there after the press, the press did not start a
    // transfer.
    motor.write_warning(QStringLiteral("x"));
    motor.show();
    EXPECT_TRUE(wait([&] { return !motor.BitBtn_continua->isEnabled(); }));
    motor.BitBtn_continuaClick(); // even pressed at once, it does not start
    EXPECT_EQ(motor.state_line(), QStringLiteral("x"));

    drive.set_progress(std::nullopt);
    ASSERT_TRUE(wait([] { return !xfer_in_progress(); }));
    // The completion ran once although its window no longer exists, so it belongs to the transfer
    // and not to the window.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(count_of(drive, sub::block), 5u);
    EXPECT_EQ(count_of(drive, sub::motor_record), 0u);
    // Converted to the order of the line because block was given as raw bytes in that order.
    const sim_wire::Image drive_wire = sim_wire::image_to_wire(drive.image());
    EXPECT_EQ(std::memcmp(drive_wire.data() + 18, block.data(), block.size()), 0);

    // Nothing is done to the second window here; it has to notice by itself that the first
    // transfer is over.
    ASSERT_TRUE(wait([&] { return motor.BitBtn_continua->isEnabled(); }));
    QTest::mouseClick(motor.BitBtn_continua, Qt::LeftButton);
    EXPECT_TRUE(wait([&] { return motor.state_line() == QStringLiteral("Write Finished"); }));
    EXPECT_EQ(count_of(drive, sub::motor_record), 1u);
    EXPECT_EQ(completions, 1);
}

// 200 bytes fit into a single chunk, so no further chunk follows. The window still reports the
// end, at 2 * 200 + 2 = 402, but the completion is not called.
TEST_F(SendWindowsTest, BlockWithoutAcknowledgedFurtherChunkEndsWithoutCompletion)
{
    connect_drive();
    int completions = 0;
    TForm_send_drive form;
    form.set_block(std::vector<std::uint8_t>(200, 1), [&] { ++completions; });
    form.show();
    ASSERT_TRUE(wait([&] { return form.BitBtn_send_all->isEnabled(); }));
    form.BitBtn_send_allClick();
    EXPECT_EQ(form.CGauge_dat_check->max(), 402);
    ASSERT_TRUE(wait([&] { return form.state_line() == QStringLiteral("Write Finished"); }));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(count_of(drive, sub::block), 1u);
}

// ---- the power stage and the link ----------------------------------------------------

TEST_F(SendWindowsTest, PowerStageOnDisablesSendingAndALostLinkEndsTheFollowingAsInterrupted)
{
    connect_drive();
    TForm_send_drive form;
    form.set_block(std::vector<std::uint8_t>(1092, 3), {});
    form.write_warning(QStringLiteral("All data will be rewritten!"));
    form.show();
    ASSERT_TRUE(wait([&] { return form.BitBtn_send_all->isEnabled(); }));

    SimDrive::Status status;
    status.status_word = status_bit::power_on;
    drive.set_status(status);
    // Both buttons have to go off with the power_on bit, and come back once a default status has
    // cleared it.
    ASSERT_TRUE(wait([&] { return !form.BitBtn_send_all->isEnabled() && !form.BitBtn_send_def->isEnabled(); }));
    drive.set_status({});
    ASSERT_TRUE(wait([&] { return form.BitBtn_send_all->isEnabled() && form.BitBtn_send_def->isEnabled(); }));

    drive.set_progress(100);
    form.BitBtn_send_allClick();
    // The gauge must have shown 100 before the drive falls silent, so that the later check can
    // tell that it stays at the last known progress.
    ASSERT_TRUE(wait([&] { return form.CGauge_dat_check->progress() == 100; }));
    drive.set_silent(true);
    // First the following of the transfer ends, then the window shows the reason. The text is
    // waited for separately because the two need not happen together.
    ASSERT_TRUE(wait([] { return !xfer_following(); }));
    EXPECT_FALSE(form.BitBtn_send_all->isEnabled());
    ASSERT_TRUE(wait([&] { return form.state_line().startsWith(QStringLiteral("Transfer interrupted: the link was lost.")); }));
    EXPECT_EQ(form.CGauge_dat_check->progress(), 100);
    // The interruption is told in the window's own line; no message box may appear as well.
    EXPECT_TRUE(messages.empty());
}

TEST_F(SendWindowsTest, TextsFollowTheLanguage)
{
    connect_drive();
    // The language is chosen before the window is made and shown, and the state texts during the
    // transfer must follow it as well as the captions.
    set_ui_language(3);
    TForm_send_drive form;
    form.set_block(std::vector<std::uint8_t>(1092, 3), {});
    form.write_warning(QStringLiteral("w"));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Diyalog"));
    EXPECT_EQ(form.BitBtn_send_def->text(), QStringLiteral("Varsayılan Gönderme"));
    EXPECT_EQ(form.BitBtn_close->text(), QStringLiteral("Kapalı"));
    ASSERT_TRUE(wait([&] { return form.BitBtn_send_def->isEnabled(); }));
    form.BitBtn_send_defClick();
    EXPECT_EQ(form.state_line(), QStringLiteral("Veri Yazılıyor..."));
    EXPECT_TRUE(wait([&] { return form.state_line() == QStringLiteral("Yazma Bitti"); }));
}

} // namespace
