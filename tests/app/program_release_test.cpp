// The end of an I2t test that the program sends by itself whenever the drive
// answers again is a release: lost with the link once more, it goes once to
// whichever drive answers next, and no message tells it as an order of the
// technician's, who never touched the test.
#include "main_window_drive_fixture.h"

#include "link/frame_n.h"
#include "link/records/drive_image.h"
#include "link/tx_thread.h"

#include <algorithm>
#include <chrono>

namespace {

using namespace main_window_drive;

class ProgramRelease : public MainWindowDriveTest {
protected:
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
        ASSERT_TRUE(wait_until(loss_taken, 10000));
        // The drive answers again and loses, with the link, the end of the
        // test that the program sends it first.
        drive.lose_with_the_link(sub::cmd_order, 0);
        drive.clear_frames();
        drive.set_silent(false);
        const auto sent = [](const auto& frames) { return std::any_of(frames.begin(), frames.end(), is_i2t_end); };
        ASSERT_TRUE(drive.wait_for(sent, std::chrono::milliseconds(scaled_ms(10000))));
        ASSERT_TRUE(wait_until(loss_taken, 10000));
        if (!c.same_drive) {
            _Dati_Drive other = sane_image();
            other.rif_main_vel = 4321;
            drive.set_image(image_bytes(other));
        }
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }, 10000));
        let_the_link_run();
        EXPECT_EQ(i2t_ends(), 1u);
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }
}

} // namespace
