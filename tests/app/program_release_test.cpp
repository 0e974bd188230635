// The end of an I2t test that the program sends by itself whenever the drive
// answers again is a release: lost with the link once more, it goes once to
// whichever drive answers next, and no message tells it as an order of the
// technician's, who never touched the test. So is the end the technician
// gives at the I2t test page.
#include "main_window_drive_fixture.h"

#include "app/access_code.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/tx_thread.h"
#include "pages/page_registry.h"

#include <QCheckBox>
#include <QTimer>
#include <algorithm>
#include <chrono>

namespace {

using namespace main_window_drive;

constexpr std::uint8_t i2t_start = 3; // sub-command 8
constexpr int i2t_page = 38;

class ProgramRelease : public MainWindowDriveTest {
protected:
    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
    }

    // The same drive answers again, or another one, and the views take its
    // image; what it is sent from then on is counted afresh.
    void back(bool same_drive)
    {
        if (!same_drive) {
            _Dati_Drive other = sane_image();
            other.rif_main_vel = 4321;
            drive.set_image(image_bytes(other));
        }
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
        let_the_link_run();
    }

    // What went after the return is told at the main window's next tick: two
    // of them run here, whatever the machine's load does to its timer.
    void expect_nothing_told()
    {
        form->Timer_comTimer();
        form->Timer_comTimer();
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }

    void TearDown() override
    {
        page_records[i2t_page].ops->destroy(image_live);
        i2t_test_on = 0;
        MainWindowDriveTest::TearDown();
    }

    static bool is_i2t_end(const SimDrive::Frame& frame)
    {
        return frame.is_n(sub::cmd_order) && frame.bytes[4] == order_i2t_off;
    }

    std::size_t i2t_ends() const
    {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            n += is_i2t_end(frame) ? 1 : 0;
        return n;
    }
};

TEST_F(ProgramRelease, TheI2tEndLostWithASecondLossGoesOnceToWhicheverDriveAnswers)
{
    const struct {
        const char* what;
        bool same_drive;
    } cases[] = {
        {"the same drive back", true},
        {"another drive back", false},
    };
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        drive.set_silent(true);
        ASSERT_TRUE(wait_until(loss_taken));
        // The drive answers again and loses, with the link, the end of the
        // test that the program sends it first.
        drive.lose_with_the_link(sub::cmd_order, 0);
        drive.clear_frames();
        drive.set_silent(false);
        const auto sent = [](const auto& frames) { return std::any_of(frames.begin(), frames.end(), is_i2t_end); };
        ASSERT_TRUE(drive.wait_for(sent, std::chrono::milliseconds(patient_ms())));
        ASSERT_TRUE(wait_until(loss_taken));
        ASSERT_TRUE(every_try_arrived(sub::cmd_order, 0));
        ASSERT_NO_FATAL_FAILURE(back(c.same_drive));
        EXPECT_EQ(i2t_ends(), 1u);
        expect_nothing_told();
    }
}

// The technician switches the test off as the drive falls silent, before the
// link has given it up: the switch-off waits in the queue through the loss.
// The drive that answers next, the same or another, gets it once, the
// program's own end of the test and the technician's being one release, and
// no message tells it as held or not sent; the page shows the test off.
TEST_F(ProgramRelease, TheI2tSwitchOffGivenInASilenceGoesOnceToWhicheverDriveAnswers)
{
    const struct {
        const char* what;
        bool same_drive;
    } cases[] = {
        {"the same drive back", true},
        {"another drive back", false},
    };
    access_code = test_service_code;
    ASSERT_TRUE(is_service_code(access_code));
    connect_and_wait_live();
    QWidget area;
    page_records[i2t_page].ops->create(image_live, &area);
    auto* box = area.findChild<QCheckBox*>(QStringLiteral("CheckBox_test_I2t"));
    ASSERT_NE(box, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        ASSERT_TRUE(wait_until([box] { return box->isEnabled() && !box->isChecked(); }));
        box->click();
        const auto started = [](const auto& frames) {
            return std::any_of(frames.begin(), frames.end(), [](const SimDrive::Frame& frame) {
                return frame.is_n(sub::cmd_order) && frame.bytes[4] == i2t_start;
            });
        };
        ASSERT_TRUE(drive.wait_for(started, std::chrono::milliseconds(patient_ms())));
        // A read the drive loses with the link, and the switch-off behind it.
        drive.lose_with_the_link(sub::cmd_value, 0);
        ASSERT_TRUE(send_cmd_sub7(2));
        box->click();
        ASSERT_FALSE(box->isChecked());
        ASSERT_TRUE(wait_until(loss_taken));
        ASSERT_NO_FATAL_FAILURE(back(c.same_drive));
        EXPECT_EQ(i2t_ends(), 1u);
        expect_nothing_told();
        EXPECT_FALSE(box->isChecked());
    }
}

} // namespace
