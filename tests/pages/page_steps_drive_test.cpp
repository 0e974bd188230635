// A page's arrow steps against the simulated drive on a line that holds one
// write's answer back while the drive answers what follows, and loses the
// next write's request: what the page shows is what the drive holds.
#include "app/connected_drive_fixture.h"

#include "link/frame_n.h"
#include "link/tx_queue.h"
#include "pages/page_registry.h"
#include "app/page_tree.h"
#include "widgets/spin_arrows.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Index into page_records of the page under test.
constexpr int main_speed_record = 4;
constexpr int full_scale_word = 23; // Maximum Speed

class PageStepsOnAFaultyLine : public ConnectedDriveTest {
protected:
    QWidget host;

    void SetUp() override
    {
        ConnectedDriveTest::SetUp();
        install_pages();
        host.resize(640, 640);
        host.show();
    }
    void TearDown() override
    {
        // The record outlives the test, so its frame is destroyed while the host widget and the
        // connection still exist.
        page_records[main_speed_record].ops->destroy(image_live);
        ConnectedDriveTest::TearDown();
    }

    // Reads a word from the simulated drive's own image, low byte first after 18 leading bytes:
    // word 23 is at bytes 64 and 65.
    int at_drive(int word) const
    {
        const SimDrive::Image image = drive.image();
        return image[18 + 2 * word] | image[19 + 2 * word] << 8;
    }
};

TEST_F(PageStepsOnAFaultyLine, TheValueShownIsTheValueTheDriveHolds)
{
    SimDrive::Image image = drive.image();
    // 861 is 0x035D, stored as 0x5D and then 0x03. It is set before connecting, so the page starts
    // from the value read from the drive; the check of start below confirms that.
    image[18 + 2 * full_scale_word] = 861 & 0xFF;
    image[19 + 2 * full_scale_word] = 861 >> 8;
    drive.set_image(image);
    connect_drive();
    page_records[main_speed_record].ops->create(image_live, &host);
    auto* field = host.findChild<QLineEdit*>("Memo_vel_main_analog_FS");
    auto* arrows = host.findChild<SpinArrows*>("UpDown_vel_main_analog_FS");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(arrows, nullptr);
    const int start = drive_image[image_live].vel_main_analog_FS;
    ASSERT_EQ(start, 861);
    // Both faults are armed before the first click, because the first write may reach the drive
    // immediately.
    drive.hold_answers_apart(sub::write_param, 1, 600ms, 1);
    drive.lose_requests(sub::write_param, 3, 1); // the second step's first send
    QTest::mouseClick(arrows->up_button(), Qt::LeftButton);
    // Waits until the drive has received the first write, so the second step is made while that
    // write's answer is still held back.
    ASSERT_TRUE(drive.wait_for([](const std::vector<SimDrive::Frame>& frames) {
        return std::any_of(frames.begin(), frames.end(), [](const SimDrive::Frame& f) { return f.is_n(sub::write_param); });
    }, patient()));
    QTest::mouseClick(arrows->up_button(), Qt::LeftButton);
    EXPECT_EQ(field->text(), QString::number(start + 2));
    // Two steps from 861 must end at 863 in the drive. The empty queue is required as well, so no
    // write is still waiting to be sent when the field is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return at_drive(full_scale_word) == start + 2 && queue_count() == 0; },
                                patient_ms()))
        << "the drive holds " << at_drive(full_scale_word);
    // Checked again at the end: a late answer to the first step must not have put the field back
    // to 862.
    EXPECT_EQ(field->text(), QString::number(at_drive(full_scale_word)));
}

} // namespace
