// Whoever sends a word the drive may take only with its power stage off, the
// link keeps it from a drive whose last status shows the power stage on: it
// never reaches the drive, not even once the power stage is off again, and
// the technician is told what was not sent and why.
#include "main_window_drive_fixture.h"

#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "pages/page_registry.h"
#include "widgets/live_edit.h"
#include "widgets/ui_language.h"

#include <functional>
#include <string>

using namespace main_window_drive;

namespace {

class StoppedOnlySenders : public MainWindowDriveTest {
protected:
    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
    }

    void set_power_stage(bool on)
    {
        SimDrive::Status status;
        status.status_word = on ? status_bit::power_on : 0;
        drive.set_status(status);
        ASSERT_TRUE(wait_until([on] { return ((stato_drive.load().status & status_bit::power_on) != 0) == on; }));
    }

    // Frames other than the polls and the releases (coils switched off).
    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> found;
        for (const SimDrive::Frame& frame : drive.frames()) {
            const Bytes& b = frame.bytes;
            const bool poll = frame.is_n(sub::status) || frame.is_n(sub::cmd_value);
            const bool release = b.size() > 5 && b[1] == 5 && b[4] == 0;
            if (!poll && !release)
                found.push_back(b);
        }
        return found;
    }

    static _Dati_Drive& live() { return drive_image[image_live]; }
};

TEST_F(StoppedOnlySenders, NothingStoppedOnlyReachesADriveWhoseStatusShowsThePowerStageOn)
{
    static const std::uint8_t record[30] = {};
    static const std::uint8_t cam[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* what;
        std::function<bool()> send;
    } cases[] = {
        {"a page's stopped-only setting",
         [] { return send_live_edit(nullptr, &live().canbus_node_id, 2, Word_Class::stopped_only); }},
        {"the I2t test's start", [] { return send_start_order(3, Start::i2t_test); }},
        {"a motor record", [] { return send_raw_sub9(record, sizeof record); }},
        {"a cam table block",
         [] {
             std::uint16_t chunk = 0;
             return send_block_sub18(0, 0, chunk, sizeof cam, cam, true);
         }},
    };
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_power_stage(true);
        drive.clear_frames();
        messages.clear();
        ASSERT_TRUE(c.send());
        ASSERT_TRUE(wait_until_told(1));
        EXPECT_TRUE(sent().empty()) << sent().size() << " frames reached the drive";
        EXPECT_NE(messages.back().text.indexOf(QLatin1String("power stage is on")), -1)
            << messages.back().text.toStdString();
        set_power_stage(false);
        ASSERT_NO_FATAL_FAILURE(let_the_link_run());
        EXPECT_TRUE(sent().empty()) << "sent once the power stage was off";
    }
}

// A stopped-only edit typed with the power stage off, held back while the
// drive is busy, leaves the queue when a fresh status shows the power stage
// on: the live image and the page take back the value the drive holds, and a
// later write of a word that holds a stopped-only bit beside one the power
// stage allows carries the drive's bits, not the dropped one.
TEST_F(StoppedOnlySenders, ADroppedEditShowsWhatTheDriveHoldsAgain)
{
    set_ui_language(1);
    connect_and_wait_live();
    const std::uint16_t held = live().motor.BR_vel_nom;
    show_page(1);
    QLineEdit* memo = page_memo("Memo_BR_vel_nom");
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(wait_until([memo] { return memo->isEnabled(); }));
    drive.set_busy(true);
    ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    memo->setFocus(Qt::MouseFocusReason);
    memo->selectAll();
    QTest::keyClicks(memo, QString::number(held + 1));
    QTest::keyClick(memo, Qt::Key_Return);
    ASSERT_EQ(live().motor.BR_vel_nom, held + 1);
    const std::uint16_t options = live().pos_option_bits;
    live().pos_option_bits = options ^ 0x0010; // absolute/relative: stopped-only
    ASSERT_TRUE(send_live_edit(nullptr, &live().pos_option_bits, 2, Word_Class::stopped_only));

    drive.clear_frames();
    SimDrive::Status powered;
    powered.status_word = status_bit::power_on | status_bit::busy;
    drive.set_status(powered);
    ASSERT_TRUE(wait_until_told(1));
    EXPECT_NE(messages.back().text.indexOf(QLatin1String("power stage is on")), -1);
    EXPECT_EQ(live().motor.BR_vel_nom, held);
    EXPECT_TRUE(wait_until([&] { return memo->text() == QString::number(held); })) << memo->text().toStdString();
    EXPECT_EQ(live().pos_option_bits, options);

    drive.set_busy(false);
    live().pos_option_bits = std::uint16_t(live().pos_option_bits | 0x0002); // Position Stop Ramp: allowed
    ASSERT_TRUE(send_live_edit(nullptr, &live().pos_option_bits, 2));
    const int w21 = word_index(&live().pos_option_bits);
    ASSERT_TRUE(wait_until([&] { return !sent().empty(); }));
    const Bytes write = sent().front();
    EXPECT_EQ(write[5], w21);
    EXPECT_EQ(write[8] << 8 | write[9], options | 0x0002) << "the dropped bit reached the powered drive";
    EXPECT_EQ(sent().size(), 1u);
}

} // namespace
