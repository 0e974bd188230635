// The resolver calibration window: its frames, the results taken into the
// live image and the motor page, aborts, stale answers, texts and the dial;
// first on the transmit queue alone, then against the simulated drive.
#include "connected_drive_fixture.h"

#include "app/form_tar_resolv.h"
#include "app/page_tree.h"
#include "app/rotor_dial.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/link_test_support.h"
#include "link/tx_queue.h"
#include "pages/page_registry.h"
#include "widgets/page_access.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <numbers>

namespace {

using link_test::Bytes;
using link_test::n_frame;

constexpr std::uint8_t alarm_bit_status = status_bit::alarm;

const Bytes start_frame = n_frame(1, sub::cmd_order, {0});
const Bytes stop_frame = n_frame(1, sub::cmd_order, {1});
const Bytes poll_frame_bytes = n_frame(1, sub::cmd_value, {2});

// The drive's answer value: phase, pole pairs and angle.
std::uint32_t resolver_value(std::uint8_t phase, std::uint8_t pole_pairs, std::uint16_t angle)
{
    return (std::uint32_t{phase} << 24) | (std::uint32_t{pole_pairs} << 16) | angle;
}

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ResolverAngle, DegreesWithoutOverflow)
{
    const struct {
        std::uint16_t angle;
        std::uint16_t offset;
        const char* text;
    } cases[] = {
        {0, 0, "0.00 °"},         {1, 0, "0.00 °"},           {16384, 9000, "90.00 °"},
        {32768, 18000, "180.00 °"}, {61440, 33750, "337.50 °"}, {65535, 35999, "359.99 °"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolver_offset_of(c.angle), c.offset) << c.angle;
        EXPECT_EQ(resolver_angle_text(c.angle), utf8(c.text)) << c.angle;
    }
}

// ---- the dial ----------------------------------------------------------------------

QColor pixel(const QImage& image, QPoint at)
{
    return image.pixelColor(at);
}

TEST(RotorDial, WheelHubPointerAndSweptSector)
{
    QImage image(218, 162, QImage::Format_RGB32);
    const QPoint centre(109, 81);
    const QColor background(249, 254, 226), red(255, 0, 0), yellow(255, 255, 0);

    draw_rotor_dial(image, 0, dial_pointer);
    EXPECT_EQ(pixel(image, centre), QColor(0, 64, 128)) << "inside the hub";
    EXPECT_EQ(pixel(image, centre + QPoint(0, 16)), QColor(128, 64, 64)) << "hub ring";
    EXPECT_EQ(pixel(image, centre + QPoint(0, -20)), QColor(128, 128, 64)) << "in the hub's notch at 12";
    EXPECT_EQ(pixel(image, centre + QPoint(0, 30)), QColor(128, 128, 64)) << "inside the wheel";
    EXPECT_EQ(pixel(image, centre + QPoint(0, -48)), QColor(192, 192, 192)) << "wheel ring";
    EXPECT_EQ(pixel(image, centre + QPoint(0, -56)), QColor(192, 192, 192)) << "first tooth at 12";
    EXPECT_EQ(pixel(image, centre + QPoint(0, -68)), red) << "pointer at 12";
    EXPECT_EQ(pixel(image, centre + QPoint(0, 68)), background);
    EXPECT_EQ(pixel(image, QPoint(2, 2)), background);

    draw_rotor_dial(image, 0, 0);
    EXPECT_EQ(pixel(image, centre + QPoint(0, -68)), background) << "no pointer";

    draw_rotor_dial(image, std::numbers::pi / 2, dial_pointer | dial_sweep);
    EXPECT_EQ(pixel(image, centre + QPoint(68, 0)), red) << "pointer at 3";
    EXPECT_EQ(pixel(image, centre + QPoint(52, -52)), yellow) << "swept from 12 to 3";
    EXPECT_EQ(pixel(image, centre + QPoint(-52, 52)), background) << "not swept";
    EXPECT_EQ(pixel(image, centre + QPoint(20, 0)), QColor(128, 128, 64)) << "the notch turned to 3";
}

TEST(RotorDial, RotatePointTurnsClockwiseFromTwelve)
{
    const double quarter = std::numbers::pi / 2;
    EXPECT_EQ(rotate_point(0, 10, 0, 100, 50), QPoint(100, 40));
    EXPECT_EQ(rotate_point(0, 10, quarter, 100, 50), QPoint(110, 50));
    EXPECT_EQ(rotate_point(0, 10, 2 * quarter, 100, 50), QPoint(100, 60));
    EXPECT_EQ(rotate_point(-10, 10, 0, 100, 50), QPoint(90, 40));
}

// ---- on the queue alone ---------------------------------------------------------------

// The gates open as for a connected drive, the queue empty; ticks by hand.
class ResolverWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_ui_language(1);
        queue_lock_create();
        queue_clear();
        set_dat.slave_address = 1;
        port_open = true;
        tx_state = thread_run;
        link_flags.A.set(flag_a::full_access);
        stato_drive.store({});
        resolver_result.store({});
        saved_live = drive_image[image_live];
        form = std::make_unique<TForm_tar_resolv>();
        form->Timer_monitor_seriale->stop();
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        queue_clear();
        queue_lock_close();
        port_open = false;
        tx_state = thread_stop;
        link_flags.A.clear(flag_a::full_access);
        stato_drive.store({});
        resolver_result.store({});
        drive_image[image_live] = saved_live;
    }

    // Every frame queued, oldest first; the queue is empty after.
    static std::vector<Bytes> drain()
    {
        std::vector<Bytes> frames;
        while (queue_count() > 0) {
            const Tx_Frame f = queue_peek_next();
            frames.push_back(f->frame);
            queue_drop_head(f);
        }
        return frames;
    }

    static void set_status(std::uint16_t word)
    {
        _Stato_Drive status{};
        status.status = word;
        stato_drive.store(status);
    }

    // Start pressed with the power stage off and answered by the drive; the
    // next tick takes the answer and asks for the state.
    void start()
    {
        set_status(0);
        form->tar_resolv_monitor();
        QTest::mouseClick(form->BitBtn_start, Qt::LeftButton);
        ASSERT_EQ(drain(), std::vector<Bytes>{start_frame});
        form->tar_resolv_monitor();
        ASSERT_EQ(drain(), std::vector<Bytes>{poll_frame_bytes});
    }

    // The drive turns the rotor with its power stage on: Stop is offered.
    void power_stage_on()
    {
        set_status(status_bit::power_on);
        form->tar_resolv_monitor();
        ASSERT_TRUE(form->BitBtn_stop->isEnabled());
        (void)drain();
    }

    std::unique_ptr<TForm_tar_resolv> form;
    _Dati_Drive saved_live;
};

TEST_F(ResolverWindow, AnswersOfTheRunBeforeCannotEndANewOne)
{
    start();
    power_stage_on();
    // Stopped and started again while a request of the first run is still
    // queued in front of the new start; its answer says "finished".
    QTest::mouseClick(form->BitBtn_stop, Qt::LeftButton);
    ASSERT_TRUE(send_cmd_sub7(2));
    set_status(0);
    form->tar_resolv_monitor();
    QTest::mouseClick(form->BitBtn_start, Qt::LeftButton);
    resolver_result.store({resolver_value(9, 7, 65535), 2});
    form->tar_resolv_monitor();
    EXPECT_EQ(tar_resolv_running, 1);
    EXPECT_EQ(drive_image[image_live].motor.resolver_offset, saved_live.motor.resolver_offset);
    EXPECT_EQ(form->Panel_posizione->text(), QStringLiteral("-----"));

    // The drive answered the stop, the old request and the start: now the new run's answers count.
    EXPECT_EQ(drain(), (std::vector<Bytes>{stop_frame, poll_frame_bytes, start_frame}));
    form->tar_resolv_monitor();
    EXPECT_EQ(tar_resolv_running, 1);
    EXPECT_EQ(drain(), std::vector<Bytes>{poll_frame_bytes});
    resolver_result.store({resolver_value(9, 4, 61440), 2});
    form->tar_resolv_monitor();
    EXPECT_EQ(tar_resolv_running, 0);
    EXPECT_EQ(form->Panel_posizione->text(), utf8("337.50 °"));
    EXPECT_EQ(drive_image[image_live].motor.BR_poli_motore, 4);
    EXPECT_EQ(drive_image[image_live].motor.resolver_offset, 33750);
}

TEST_F(ResolverWindow, PollsEveryTickOnlyWhileFewerThanTenFramesWait)
{
    start();
    form->tar_resolv_monitor();
    EXPECT_EQ(drain(), std::vector<Bytes>{poll_frame_bytes});
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(send_cmd_sub7(3));
    form->tar_resolv_monitor();
    EXPECT_EQ(queue_count(), 10);
    form->tar_resolv_monitor();
    EXPECT_EQ(queue_count(), 10);
}

TEST_F(ResolverWindow, PoleCountAndPositionWhileCounting)
{
    start();
    const struct {
        std::uint32_t value;
        const char *position, *poles;
    } cases[] = {
        {resolver_value(0, 0, 16384), "90.00 °", "-----"},
        {resolver_value(2, 3, 61440), "337.50 °", "6  "},
        {resolver_value(3, 4, 65535), "359.99 °", "8  "},
        {resolver_value(5, 9, 100), "359.99 °", "8  "}, // phases 4 to 8 show nothing new
    };
    for (const auto& c : cases) {
        resolver_result.store({c.value, 2});
        form->tar_resolv_monitor();
        EXPECT_EQ(form->Panel_posizione->text(), utf8(c.position)) << std::hex << c.value;
        EXPECT_EQ(form->Panel_poli_motore->text(), utf8(c.poles)) << std::hex << c.value;
        EXPECT_EQ(tar_resolv_running, 1);
    }
}

TEST_F(ResolverWindow, AbortsOnAnAlarmOrAnotherCodeWithoutStoppingTheDrive)
{
    const struct {
        std::uint16_t status;
        std::uint8_t code;
    } cases[] = {{alarm_bit_status, 2}, {0, 5}};
    for (const auto& c : cases) {
        set_status(0);
        start();
        resolver_result.store({resolver_value(2, 2, 500), c.code});
        set_status(c.status);
        form->tar_resolv_monitor();
        EXPECT_EQ(tar_resolv_running, 0) << int(c.code);
        EXPECT_EQ(form->message(), QStringLiteral("Attention: Incomplete Tuning!"));
        EXPECT_EQ(drain(), std::vector<Bytes>{poll_frame_bytes}) << "no stop is sent";
        EXPECT_EQ(drive_image[image_live].motor.resolver_offset, saved_live.motor.resolver_offset);
    }
}

TEST_F(ResolverWindow, StopAndCloseSendTheStop)
{
    start();
    power_stage_on();
    QTest::mouseClick(form->BitBtn_stop, Qt::LeftButton);
    EXPECT_EQ(drain(), std::vector<Bytes>{stop_frame});
    EXPECT_EQ(tar_resolv_running, 0);
    EXPECT_FALSE(form->BitBtn_stop->isEnabled());
    EXPECT_TRUE(form->BitBtn_close->isEnabled());
    EXPECT_EQ(form->message(), QStringLiteral("Attention: Incomplete Tuning!\nRestart Tuning to complete it!"));

    start();
    EXPECT_FALSE(form->BitBtn_close->isEnabled()) << "closed only by Stop while running";
    form->reject(); // the window's close box
    EXPECT_EQ(drain(), std::vector<Bytes>{stop_frame});
    EXPECT_EQ(tar_resolv_running, 0);
}

TEST_F(ResolverWindow, AnAlarmKeepsStartAndStopFromActing)
{
    form->tar_resolv_monitor();
    set_status(alarm_bit_status);
    form->BitBtn_startClick();
    form->BitBtn_stopClick();
    EXPECT_EQ(queue_count(), 0);
    form->tar_resolv_monitor();
    EXPECT_FALSE(form->BitBtn_start->isEnabled());
    EXPECT_TRUE(form->BitBtn_stop->isEnabled());
}

TEST_F(ResolverWindow, ALostLinkAbortsOnceAndItsReturnEnablesStart)
{
    start();
    link_flags.A.clear(flag_a::full_access);
    form->tar_resolv_monitor();
    EXPECT_EQ(form->message(), QStringLiteral("Attention: Incomplete Tuning!"));
    EXPECT_FALSE(form->BitBtn_start->isEnabled());
    EXPECT_FALSE(form->BitBtn_stop->isEnabled());
    EXPECT_TRUE(form->BitBtn_close->isEnabled());
    form->RichEdit_taratura->clear();
    form->tar_resolv_monitor();
    EXPECT_TRUE(form->message().isEmpty()) << "only once";

    link_flags.A.set(flag_a::full_access);
    form->tar_resolv_monitor();
    EXPECT_TRUE(form->BitBtn_start->isEnabled());
}

TEST_F(ResolverWindow, TextsOfTheLanguage)
{
    const struct {
        std::uint8_t language;
        const char *caption, *position, *poles, *start, *stop, *close, *incomplete;
    } cases[] = {
        {0, "Tar. Resolver", "Posizione", "Poli Motore", "Start", "Stop", "Chiudi",
         "Attenzione: Taratura Incompleta!"},
        {1, "Resolver Tun.", "Position", "Motor Poles", "Start", "Stop", "Close", "Attention: Incomplete Tuning!"},
        {2, "Régl. Résolveur", "Position", "Pôles Moteur", "Start", "Stop", "Fermer", "Attention: Réglage Incomplet"},
        {3, "Resolv. Ayarlama", "Pozisyon", "Motor Kutupları", "Başlat", "Durdur", "Kapalı",
         "Dikkat: Ayarlama Tamamlanamadı !"},
    };
    for (const auto& c : cases) {
        set_ui_language(c.language);
        form->tar_resolv_set_language();
        EXPECT_EQ(form->windowTitle(), utf8(c.caption));
        EXPECT_EQ(form->GroupBox_taratura_resolver->title(), utf8(c.caption));
        EXPECT_EQ(form->Panel_str_position->text(), utf8(c.position));
        EXPECT_EQ(form->Panel_str_coppie->text(), utf8(c.poles));
        EXPECT_EQ(form->BitBtn_start->text(), utf8(c.start));
        EXPECT_EQ(form->BitBtn_stop->text(), utf8(c.stop));
        EXPECT_EQ(form->BitBtn_close->text(), utf8(c.close));
        form->tar_resolv_monitor();
        form->BitBtn_startClick();
        EXPECT_EQ(form->message(), utf8(c.caption) + QStringLiteral("...."));
        link_flags.A.clear(flag_a::full_access);
        form->tar_resolv_monitor();
        EXPECT_EQ(form->message(), utf8(c.incomplete));
        link_flags.A.set(flag_a::full_access);
        (void)drain();
    }
}

// ---- against the simulated drive -------------------------------------------------------

// The motor page of the live set shown in a scroll area, the window open.
class ResolverCalibration : public ConnectedDriveTest {
protected:
    void SetUp() override
    {
        ConnectedDriveTest::SetUp();
        install_pages();
        saved_live = drive_image[image_live];
    }
    void TearDown() override
    {
        page_records[motor_record].ops->destroy(image_live);
        ConnectedDriveTest::TearDown();
        drive_image[image_live] = saved_live;
        resolver_result.store({});
    }

    bool wait(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, link_wait_ms); }

    std::vector<Bytes> frames_of(std::uint8_t sub) const
    {
        std::vector<Bytes> out;
        for (const SimDrive::Frame& frame : drive.frames())
            if (frame.is_n(sub))
                out.push_back(frame.bytes);
        return out;
    }

    template <typename T>
    T* page_control(const char* name) const
    {
        return area.widget()->findChild<T*>(QLatin1String(name));
    }

    static constexpr int motor_record = 1;
    QScrollArea area;
    _Dati_Drive saved_live;
};

TEST_F(ResolverCalibration, FinishedResultsGoIntoTheLiveImageAndTheMotorPage)
{
    const struct {
        std::uint16_t angle;
        std::uint8_t pole_pairs;
        const char *position, *page_offset, *page_poles;
        std::uint16_t offset;
    } cases[] = {
        {65535, 4, "359.99 °", "359.99", "8", 35999},
        {61440, 3, "337.50 °", "337.50", "6", 33750},
    };
    connect_drive();
    page_records[motor_record].ops->create(image_live, &area);
    for (const auto& c : cases) {
        drive.set_resolver(resolver_value(2, c.pole_pairs, 4096), 2);
        drive.clear_frames();
        TForm_tar_resolv form;
        form.show();
        ASSERT_TRUE(wait([&] { return form.BitBtn_start->isEnabled(); }));
        QTest::mouseClick(form.BitBtn_start, Qt::LeftButton);
        ASSERT_TRUE(wait([&] { return frames_of(sub::cmd_value).size() >= 2; }));
        EXPECT_EQ(frames_of(sub::cmd_order), std::vector<Bytes>{start_frame});
        EXPECT_EQ(frames_of(sub::cmd_value)[0], poll_frame_bytes);
        ASSERT_TRUE(wait([&] { return form.Panel_poli_motore->text() == QString::number(2 * c.pole_pairs) + "  "; }));

        drive.set_resolver(resolver_value(9, c.pole_pairs, c.angle), 2);
        ASSERT_TRUE(wait([&] { return form.message() == QStringLiteral("Tuning Ok!"); })) << form.message().toStdString();
        EXPECT_EQ(form.Panel_posizione->text(), utf8(c.position));
        EXPECT_EQ(form.Panel_offset_resolv->text(), QString::number(c.angle));
        EXPECT_EQ(form.ProgressBar_tar_resolv->value(), 100);
        EXPECT_TRUE(form.BitBtn_close->isEnabled());
        EXPECT_EQ(drive_image[image_live].motor.BR_poli_motore, c.pole_pairs);
        EXPECT_EQ(drive_image[image_live].motor.resolver_offset, c.offset);
        EXPECT_EQ(page_control<QLineEdit>("Memo_resolver_offset")->text(), utf8(c.page_offset));
        EXPECT_EQ(page_control<QComboBox>("ComboBox_BR_poli_motore")->currentText(), utf8(c.page_poles));

        // Nothing more is asked once finished, and nothing is written to the drive.
        const std::size_t asked = frames_of(sub::cmd_value).size();
        QTest::qWait(50);
        EXPECT_LE(frames_of(sub::cmd_value).size(), asked + 1);
        EXPECT_TRUE(frames_of(sub::write_param).empty());
    }
}

TEST_F(ResolverCalibration, StopGoesToTheDrive)
{
    connect_drive();
    drive.set_resolver(resolver_value(1, 0, 100), 2);
    TForm_tar_resolv form;
    form.show();
    ASSERT_TRUE(wait([&] { return form.BitBtn_start->isEnabled(); }));
    QTest::mouseClick(form.BitBtn_start, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return !frames_of(sub::cmd_value).empty(); }));
    SimDrive::Status turning;
    turning.status_word = status_bit::power_on;
    drive.set_status(turning);
    ASSERT_TRUE(wait([&] { return form.BitBtn_stop->isEnabled(); }));
    QTest::mouseClick(form.BitBtn_stop, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return frames_of(sub::cmd_order).size() == 2; }));
    EXPECT_EQ(frames_of(sub::cmd_order), (std::vector<Bytes>{start_frame, stop_frame}));
    EXPECT_EQ(form.message(), QStringLiteral("Attention: Incomplete Tuning!\nRestart Tuning to complete it!"));
    drive.set_status({});
}

TEST_F(ResolverCalibration, AnAlarmDuringTheCalibrationLeavesItIncomplete)
{
    connect_drive();
    const std::uint16_t offset_before = drive_image[image_live].motor.resolver_offset;
    drive.set_resolver(resolver_value(2, 2, 8000), 2);
    TForm_tar_resolv form;
    form.show();
    ASSERT_TRUE(wait([&] { return form.BitBtn_start->isEnabled(); }));
    QTest::mouseClick(form.BitBtn_start, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return form.Panel_poli_motore->text() == QStringLiteral("4  "); }));

    SimDrive::Status status;
    status.status_word = status_bit::alarm;
    status.alarms = 1u << 6;
    status.alarm_kinds = 1u << 6;
    drive.set_status(status);
    ASSERT_TRUE(wait([&] { return form.message() == QStringLiteral("Attention: Incomplete Tuning!"); }))
        << form.message().toStdString();
    EXPECT_EQ(tar_resolv_running, 0);
    EXPECT_EQ(drive_image[image_live].motor.resolver_offset, offset_before);
    EXPECT_EQ(frames_of(sub::cmd_order), std::vector<Bytes>{start_frame}) << "no stop is sent";
    EXPECT_FALSE(form.BitBtn_start->isEnabled());
    drive.set_status({});
}

} // namespace
