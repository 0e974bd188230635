/*
 * Checks the window that shows the I2t temperatures of drive and motor, first against a bare send
 * queue and then against a simulated drive. The queue tests write the shared i2t_temps record,
 * call the window's tick by hand, then read the panel texts and the frames left in the queue. The
 * link test connects to the simulated drive and lets events run until its answers reach the
 * panels. The last fixture works the I2t test page through the main window's link and loses that
 * link in the middle of an order.
 */
#include "app/form_monitor_i2t.h"

#include "main_window_drive_fixture.h"

#include "app/access_code.h"
#include "app/page_tree.h"
#include "link/frame_n.h"
#include "link/tx_thread.h"
#include "pages/page_registry.h"

#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/frames.h"
#include "link/link_control.h"
#include "link/records/image_handover.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "sim/sim_drive.h"
#include "support/link_gates.h"
#include "widgets/ui_language.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A link with every gate of the requests open and an empty queue.
class MonitorI2t : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_ui_language(1);
        open_link_gates();
        // The record is global, so temperatures stored by an earlier test would otherwise show up
        // in this one.
        i2t_temps.store({0, 0});
    }
    void TearDown() override
    {
        reset_link_records();
        queue_lock_close();
    }

    // Temperature requests waiting in the queue, each checked to be sub-command 7 kind 3.
    static int temperature_requests()
    {
        int n = 0;
        // Frames of another kind are dropped uncounted, so a call leaves the queue empty and the
        // next count covers what was queued since.
        while (queue_count() > 0) {
            const Tx_Frame f = queue_peek_next();
            if (f->is_n_sub(7) && f->frame[4] == 3)
                ++n;
            queue_drop_head(f);
        }
        return n;
    }

    // Built before SetUp runs, so the form exists before the language and the link gates are set.
    TForm_monitor_I2t form;
};

TEST(I2tTemperatureText, ByteIsDegreesAboveTwentyFive)
{
    // 230 and 231 sit on either side of the eight-bit limit: 231 + 25 must read 256, where a sum
    // kept in one byte would wrap to 0.
    const struct {
        std::uint8_t byte;
        const char* text;
    } cases[] = {{0, "25 °"}, {230, "255 °"}, {231, "256 °"}, {240, "265 °"}, {255, "280 °"}};
    for (const auto& c : cases)
        EXPECT_EQ(i2t_temperature_text(c.byte), QString::fromUtf8(c.text)) << int(c.byte);
}

TEST_F(MonitorI2t, ShowsBothTemperaturesAndAsksForThemEveryTick)
{
    // The first value is the drive's and the second the motor's: 240 + 25 gives 265, and 0 gives
    // 25.
    i2t_temps.store({240, 0});
    form.show();
    form.Timer_check_i2tTimer();
    EXPECT_EQ(form.Panel_I2t_drive->text(), QString::fromUtf8("265 °"));
    EXPECT_EQ(form.Panel_I2t_motore->text(), QString::fromUtf8("25 °"));
    EXPECT_EQ(temperature_requests(), 1);

    i2t_temps.store({240, 100});
    form.Timer_check_i2tTimer();
    EXPECT_EQ(form.Panel_I2t_drive->text(), QString::fromUtf8("265 °"));
    EXPECT_EQ(form.Panel_I2t_motore->text(), QString::fromUtf8("125 °"));
    EXPECT_EQ(temperature_requests(), 1);
}

TEST_F(MonitorI2t, AsksOnlyWhileFewerThanTenFramesWait)
{
    form.show();
    // Nine waiting frames are the highest count that still lets a request in, which makes ten.
    // They carry 1 where a temperature request carries 3, so the final count finds one among the
    // ten.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(send_cmd_sub7(1));
    form.Timer_check_i2tTimer();
    EXPECT_EQ(queue_count(), 10);
    // Full: nothing more is queued, but what came in is still shown.
    i2t_temps.store({40, 50});
    form.Timer_check_i2tTimer();
    EXPECT_EQ(queue_count(), 10);
    EXPECT_EQ(form.Panel_I2t_drive->text(), QString::fromUtf8("65 °"));
    EXPECT_EQ(form.Panel_I2t_motore->text(), QString::fromUtf8("75 °"));
    EXPECT_EQ(temperature_requests(), 1);
}

TEST_F(MonitorI2t, HiddenWindowAsksForNothingAndKeepsItsTexts)
{
    i2t_temps.store({10, 20});
    form.show();
    form.Timer_check_i2tTimer();
    EXPECT_EQ(temperature_requests(), 1);
    // A hidden window keeps ticking here because the test calls the tick itself, which shows that
    // visibility alone stops the request.
    form.BitBtn_close->click();
    EXPECT_FALSE(form.isVisible());
    form.Timer_check_i2tTimer();
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(form.Panel_I2t_drive->text(), QString::fromUtf8("35 °"));
}

TEST_F(MonitorI2t, DashesWithoutFullAccessAndValuesAgainWhenItReturns)
{
    i2t_temps.store({10, 20});
    form.show();
    form.Timer_check_i2tTimer();
    (void)temperature_requests();

    // The queue was drained just before, so a count of 0 below speaks for this tick alone.
    link_flags.A.clear(flag_a::full_access);
    form.Timer_check_i2tTimer();
    EXPECT_EQ(form.Panel_I2t_drive->text(), QString::fromUtf8("----- °"));
    EXPECT_EQ(form.Panel_I2t_motore->text(), QString::fromUtf8("----- °"));
    EXPECT_EQ(queue_count(), 0);

    // The bytes did not change while the link was down: both are written again.
    link_flags.A.set(flag_a::full_access);
    form.Timer_check_i2tTimer();
    EXPECT_EQ(form.Panel_I2t_drive->text(), QString::fromUtf8("35 °"));
    EXPECT_EQ(form.Panel_I2t_motore->text(), QString::fromUtf8("45 °"));
}

TEST_F(MonitorI2t, TextsOfTheLanguage)
{
    // The caption is expected twice, as window title and as title of the group box around the
    // data.
    const struct {
        std::uint8_t language;
        const char *caption, *drive, *motor, *close;
    } cases[] = {
        {0, "Monitor I2t", "Temperatura Drive", "Temperatura Motore", "Chiudi"},
        {1, "I2t Monitor", "Drive Temperature", "Motor Temperature", "Close"},
        {2, "Moniteur I2t", "Température Variateur", "Température Moteur", "Fermer"},
        {3, "Ekranı I2t", "Sürücü Sıcaklığı", "Motor Sıcaklığı", "Kapalı"},
    };
    for (const auto& c : cases) {
        set_ui_language(c.language);
        form.monitor_i2t_set_language();
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(form.GroupBoxmonitor_dati->title(), QString::fromUtf8(c.caption));
        EXPECT_EQ(form.GroupBox_I2t_drive->title(), QString::fromUtf8(c.drive));
        EXPECT_EQ(form.GroupBox_I2t_motor->title(), QString::fromUtf8(c.motor));
        EXPECT_EQ(form.BitBtn_close->text(), QString::fromUtf8(c.close));
    }
}

// A plain TEST, since the MonitorI2t fixture holds a window of its own and the global pointer has
// room for one.
TEST(MonitorI2tLifetime, DeletedWindowLeavesNoPointerBehind)
{
    auto* form = new TForm_monitor_I2t;
    EXPECT_EQ(Form_monitor_I2t, form);
    delete form;
    EXPECT_EQ(Form_monitor_I2t, nullptr);
}

// End to end: the window's requests go through the link threads to the
// simulated drive, and its answers come back into the panels.
class MonitorI2tLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_ui_language(1);
        // The address is the first byte of each request, as in the frame the test looks for below.
        set_dat.slave_address = 1;
        link_init();
    }
    void TearDown() override
    {
        link_disconnect();
        ser_shutdown();
        reset_link_records();
    }

    // As a member it is destroyed after TearDown, so the link is disconnected while the drive's
    // end of the port still exists.
    SimDrive drive;
};

TEST_F(MonitorI2tLink, ShowsTheTemperaturesOfTheDrive)
{
    drive.set_temperatures(240, 30);
    const std::filesystem::path port = drive.slave_path();
    ASSERT_TRUE(link_connect(port.filename().string(), 115200, Parity::none, port.parent_path()));
    ASSERT_TRUE(QTest::qWaitFor([] { return link_state() == Link_State::connected; }, patient_ms()));

    TForm_monitor_I2t form;
    form.show();
    // No tick is called by hand: waiting processes events, and these have to run the window's own
    // timer. Until the answers arrive the panels show other texts, hence the generous limit.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return form.Panel_I2t_drive->text() == QString::fromUtf8("265 °")
                && form.Panel_I2t_motore->text() == QString::fromUtf8("55 °");
        },
        20000))
        << form.Panel_I2t_drive->text().toStdString() << " / " << form.Panel_I2t_motore->text().toStdString();
    const auto frames = drive.frames();
    const SimDrive::Bytes temperature_request = {1, 0x6E, 3, 7, 3};
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const SimDrive::Frame& f) {
        // The last two bytes are the CRC. It is checked first and then left out, so the comparison
        // covers address, function, length byte, sub-command 7 and kind 3.
        return f.crc_ok() && SimDrive::Bytes(f.bytes.begin(), f.bytes.end() - 2) == temperature_request;
    }));
}

// The I2t test page against the simulated drive through the main window:
// its switch shows what the drive holds as soon as the drive answers again,
// while the main window's message about the lost start is still open.
class I2tTestPage : public main_window_drive::MainWindowDriveTest {
protected:
    static constexpr int i2t_page = 38;
    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
    }
    void TearDown() override
    {
        // The flag is global, and a test that ends with the box ticked must not hand it on.
        i2t_test_on = 0;
        MainWindowDriveTest::TearDown();
    }
};

TEST_F(I2tTestPage, ShowsTheTestOffAsSoonAsTheDriveAnswersAgain)
{
    using main_window_drive::wait_until;
    set_ui_language(1);
    access_code = test_service_code;
    connect_and_wait_live();
    QWidget area;
    page_records[i2t_page].ops->create(image_live, &area);
    auto* box = area.findChild<QCheckBox*>(QStringLiteral("CheckBox_test_I2t"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_until([box] { return box->isEnabled(); }));
    // The order sent by the click below is the one the drive loses together with the link, so the
    // box is ticked for a test the drive has not started.
    drive.lose_with_the_link(sub::cmd_order, 0);
    box->click();
    ASSERT_TRUE(box->isChecked());
    // The loss taken whole: the views' image flag goes after the drive flags.
    ASSERT_TRUE(wait_until(loss_taken));

    // The message stays open as long as the technician reads it: the page
    // shows the test off meanwhile.
    bool off_while_told = false;
    // The hook runs in place of the message box, and its wait lasts as long as the message counts
    // as open. The box must therefore lose its tick before the hook returns, not after the answer.
    set_modal_message_hook([&](const MessageRequest& request) {
        messages.push_back(request);
        off_while_told = wait_until([box] { return !box->isChecked(); }, 2000);
        return int(QMessageBox::Ok);
    });
    drive.set_silent(false);
    ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
    ASSERT_TRUE(wait_until_told(1)) << all_told();
    ASSERT_EQ(messages.size(), 1u) << all_told();
    EXPECT_TRUE(messages.front().text.contains(QStringLiteral("I2t test start"))) << messages.front().text.toStdString();
    EXPECT_TRUE(off_while_told) << "a ticked test the drive does not run";
    // The page's widgets were created inside the local area, so the page is destroyed while that
    // area still exists.
    page_records[i2t_page].ops->destroy(image_live);
}

} // namespace
