// The resolver calibration window: its frames, the results taken into the
// live image and the motor page, aborts, stale answers, texts and the dial;
// first on the transmit queue alone, then against the simulated drive.
#include "connected_drive_fixture.h"
#include "held_loss.h"
#include "main_window_drive_fixture.h"

#include "app/form_tar_resolv.h"
#include "app/page_tree.h"
#include "app/rotor_dial.h"
#include "link/frame_n.h"
#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/link_test_support.h"
#include "link/power_gate.h"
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
#include <QScrollBar>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>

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
        status_read();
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
        link_flags.A.clear(flag_a::full_access | flag_a::drive_answers);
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

    // Back: the drive is asked what became of the run before Start is offered.
    link_flags.A.set(flag_a::full_access);
    link_flags.B.set(flag_b::image_taken);
    form->tar_resolv_monitor();
    EXPECT_FALSE(form->BitBtn_start->isEnabled());
    EXPECT_EQ(drain(), std::vector<Bytes>{poll_frame_bytes});
    resolver_result.store({0, 0, true}); // the drive's answer
    form->tar_resolv_monitor();
    EXPECT_TRUE(form->BitBtn_start->isEnabled()) << "the drive reports no run";
    EXPECT_EQ(tar_resolv_running, 0);
    link_flags.B.clear(flag_b::image_taken);
}

// Another thread holds the queue's lock for as long as the test says.
class HeldQueueLock {
public:
    HeldQueueLock()
        : thread_([this] {
            queue_for_each([this](const _Tx_Msg&) {
                std::unique_lock lock(mutex_);
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            });
        })
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    ~HeldQueueLock() { release(); }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, released_ = false;
    std::thread thread_;
};

TEST_F(ResolverWindow, ALookThatCannotTakeTheQueueLockLeavesTheStartPending)
{
    form->tar_resolv_monitor();
    QTest::mouseClick(form->BitBtn_start, Qt::LeftButton);
    {
        HeldQueueLock held; // holds it while the start waits in the queue
        form->tar_resolv_monitor();
    }
    // Not taken for answered: nothing of the run is asked before the start's answer.
    form->tar_resolv_monitor();
    EXPECT_EQ(drain(), std::vector<Bytes>{start_frame});

    // Lost while the lock is held: the start's fate is still to come, no abort is told.
    form->BitBtn_startClick();
    {
        HeldQueueLock held;
        link_flags.A.clear(flag_a::full_access);
        form->tar_resolv_monitor();
        EXPECT_EQ(form->message(), QStringLiteral("Resolver Tun.....")) << "told before its fate is known";
    }
    expire_frames_at_loss(); // the loss takes the start out, never sent
    form->tar_resolv_monitor();
    EXPECT_EQ(form->message(),
              QStringLiteral("Tuning not started: the link was lost before the drive received the Start.\n"
                             "Press Start again once the drive answers."));
    link_flags.A.set(flag_a::full_access);
}

// The window sees the link gone before it learns that the drive answered the
// start (the look at the start's fate could not take the queue's lock in that
// tick): the run went with the link, so it is told as incomplete and the drive
// is asked about it once it is known again, whatever order the looks take.
TEST_F(ResolverWindow, AStartFoundAnsweredAfterTheLinkWasSeenGoneIsARunLostWithIt)
{
    form->tar_resolv_monitor();
    QTest::mouseClick(form->BitBtn_start, Qt::LeftButton);
    ASSERT_EQ(drain(), std::vector<Bytes>{start_frame}); // answered, and no tick has seen it yet
    ASSERT_TRUE(send_cmd_sub7(3)); // a frame for the lock's holder to look at
    {
        HeldQueueLock held;
        link_flags.A.clear(flag_a::full_access);
        form->tar_resolv_monitor();
    }
    (void)drain();
    form->tar_resolv_monitor();
    EXPECT_EQ(form->message().toStdString(), "Attention: Incomplete Tuning!");
    EXPECT_EQ(tar_resolv_running, 0);

    link_flags.A.set(flag_a::full_access);
    link_flags.B.set(flag_b::image_taken);
    form->tar_resolv_monitor();
    EXPECT_EQ(drain(), std::vector<Bytes>{poll_frame_bytes}) << "the drive is not asked about the run";
    resolver_result.store({resolver_value(2, 3, 1000), 2, true}); // the drive's answer
    form->tar_resolv_monitor();
    EXPECT_EQ(tar_resolv_running, 1);
    EXPECT_TRUE(form->BitBtn_stop->isEnabled());
    link_flags.B.clear(flag_b::image_taken);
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
        (void)drain(); // the start answered
        form->tar_resolv_monitor();
        link_flags.A.clear(flag_a::full_access);
        form->tar_resolv_monitor();
        EXPECT_EQ(form->message(), utf8(c.incomplete));
        link_flags.A.set(flag_a::full_access);
        (void)drain();
    }
}

TEST_F(ResolverWindow, EveryMessageIsShownWholeInEveryLanguage)
{
    const auto whole = [this] {
        QCoreApplication::processEvents();
        const QTextEdit* box = form->RichEdit_taratura;
        return box->document()->size().height() <= box->viewport()->height();
    };
    for (std::uint8_t language = 0; language < 4; ++language) {
        SCOPED_TRACE(int(language));
        set_ui_language(language);
        form->tar_resolv_set_language();
        // Not started: the start never went out.
        form->tar_resolv_monitor();
        form->BitBtn_startClick();
        expire_frames_at_loss();
        form->tar_resolv_monitor();
        EXPECT_TRUE(whole()) << form->message().toStdString();
        // Not confirmed: it went out unanswered.
        form->BitBtn_startClick();
        ASSERT_TRUE(queue_peek_next());
        expire_frames_at_loss();
        form->tar_resolv_monitor();
        EXPECT_TRUE(whole()) << form->message().toStdString();
        // Stopped by the technician.
        form->BitBtn_startClick();
        (void)drain();
        form->BitBtn_stopClick();
        EXPECT_TRUE(whole()) << form->message().toStdString();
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

        // Nothing more is asked once finished, and nothing is written to the
        // drive: once what was queued before the end has gone, status polls
        // alone follow.
        ASSERT_TRUE(wait([] { return queue_count() == 0; }));
        const std::size_t asked = frames_of(sub::cmd_value).size();
        const std::size_t polls = frames_of(sub::status).size();
        ASSERT_TRUE(wait([&] { return frames_of(sub::status).size() >= polls + 5; }));
        EXPECT_EQ(frames_of(sub::cmd_value).size(), asked);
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

// ---- a lost link, through the main window ----------------------------------------------

// The window over the main window, against the simulated drive: the link lost
// with a frame of the calibration and the same drive back, as a technician
// sees it. Every message the window shows is kept.
class ResolverReturn : public main_window_drive::MainWindowDriveTest {
protected:
    void SetUp() override
    {
        MainWindowDriveTest::SetUp();
        set_ui_language(1);
        connect_and_wait_live();
        window = std::make_unique<TForm_tar_resolv>(form.get());
        QObject::connect(window->RichEdit_taratura, &QTextEdit::textChanged, [this] {
            if (window)
                shown.push_back(window->message());
        });
        window->show();
        // Start and Stop are both up until the window's first tick judges the
        // drive and sets them apart.
        ASSERT_TRUE(main_window_drive::wait_until(
            [this] { return window->BitBtn_start->isEnabled() && !window->BitBtn_stop->isEnabled(); }));
    }
    void TearDown() override
    {
        set_starts_cut_hook({});
        window.reset();
        resolver_result.store({});
        MainWindowDriveTest::TearDown();
    }

    std::size_t orders(std::uint8_t order) const
    {
        std::size_t n = 0;
        for (const SimDrive::Frame& frame : drive.frames())
            n += frame.is_n(sub::cmd_order) && frame.bytes[4] == order ? 1 : 0;
        return n;
    }
    std::size_t starts() const { return orders(0); }

    // The drive answers `answered` more frames of sub-command `sub`, then
    // neither takes nor answers the next and falls silent; while the drive
    // is away, that happens after its next return.
    void cut_link_at(std::uint8_t sub, int answered)
    {
        // The frames recorded start anew at the return.
        const bool after_the_return = loss_taken();
        cut = Cut{sub, (after_the_return ? 0 : count_of(sub)) + std::size_t(answered), after_the_return};
        drive.lose_with_the_link(sub, answered);
    }

    // The same drive answers again, its power stage as given; every view has
    // taken its image. What reaches it from then on is recorded. Every try of
    // the frame the cut took has reached the drive first: a busy machine's
    // late one is neither taken by the drive back nor seen as sent after it.
    void same_drive_back(bool power_on)
    {
        ASSERT_TRUE(main_window_drive::wait_until(loss_taken));
        if (cut && cut->after_the_return) {
            cut->after_the_return = false;
        } else if (cut) {
            ASSERT_TRUE(every_try_arrived(cut->sub, cut->answered)) << "every try of the frame the cut took";
            cut.reset();
        }
        SimDrive::Status status;
        status.status_word = power_on ? status_bit::power_on : 0;
        drive.set_status(status);
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(main_window_drive::wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
        // The image is read before the status: the program has the drive's power stage once a status came.
        ASSERT_TRUE(main_window_drive::wait_until([power_on] {
            return ((stato_drive.load().status & status_bit::power_on) != 0) == power_on;
        }));
    }

    // Back, the window no longer waits for what the drive reports: it offers
    // Start or Stop again (both stay off while it asks).
    bool settled() const { return window->BitBtn_start->isEnabled() || window->BitBtn_stop->isEnabled(); }

    bool ever_incomplete() const
    {
        return std::any_of(shown.begin(), shown.end(),
                           [](const QString& text) { return text.contains(QStringLiteral("Incomplete")); });
    }

    std::unique_ptr<TForm_tar_resolv> window;
    std::vector<QString> shown;

private:
    struct Cut {
        std::uint8_t sub;
        std::size_t answered; // frames of `sub` the drive received before the one the cut took
        bool after_the_return;
    };
    std::optional<Cut> cut;
};

TEST_F(ResolverReturn, AStartLostWithTheLinkIsToldAsNotStartedOrUnconfirmedNeverAsIncomplete)
{
    const struct {
        const char* what;
        bool sent;          // the start went out, unanswered; else a request in front of it was lost
        bool power_on;      // at the return
        bool drive_runs;    // what the drive reports after the return
        const char* at_loss;
        const char* after_return;
    } cases[] = {
        {"never sent, back with the power stage on", false, true, false,
         "Tuning not started: the link was lost before the drive received the Start.",
         "Tuning not started: the link was lost before the drive received the Start."},
        {"never sent, back with the power stage off", false, false, false,
         "Tuning not started: the link was lost before the drive received the Start.",
         "Tuning not started: the link was lost before the drive received the Start."},
        {"sent unanswered, back with the power stage on, nothing running", true, true, false,
         "Tuning start not confirmed: the link was lost before the drive answered the Start.",
         "The drive reports no tuning running.\nPress Start to run it."},
        {"sent unanswered, back with the power stage off, nothing running", true, false, false,
         "Tuning start not confirmed: the link was lost before the drive answered the Start.",
         "The drive reports no tuning running.\nPress Start to run it."},
        {"sent unanswered, back with the power stage on, the drive runs it", true, true, true,
         "Tuning start not confirmed: the link was lost before the drive answered the Start.",
         "Resolver Tun.....\nThe drive goes on with the tuning: Stop ends it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        drive.set_resolver(c.drive_runs ? resolver_value(2, 3, 1000) : 0, c.drive_runs ? 2 : 0);
        if (c.sent) {
            cut_link_at(sub::cmd_order, 0);
        } else {
            // A state request waits in front of the start, as one of a run before would.
            cut_link_at(sub::cmd_value, 0);
            ASSERT_TRUE(send_cmd_sub7(2));
        }
        QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
        ASSERT_TRUE(main_window_drive::wait_until(loss_taken));
        ASSERT_TRUE(main_window_drive::wait_until([&] { return !tar_resolv_running; }));
        EXPECT_TRUE(window->message().startsWith(QLatin1String(c.at_loss))) << window->message().toStdString();
        EXPECT_EQ(window->ProgressBar_tar_resolv->value(), 0);

        same_drive_back(c.power_on);
        ASSERT_TRUE(main_window_drive::wait_until([&] {
            return settled() && window->BitBtn_start->isEnabled() == !c.power_on;
        })) << window->message().toStdString();
        EXPECT_TRUE(window->message().startsWith(QLatin1String(c.after_return))) << window->message().toStdString();
        EXPECT_FALSE(ever_incomplete()) << "a tuning that never began was told as incomplete";
        EXPECT_TRUE(messages.empty()) << "the window tells it; the main window does not";
        if (c.drive_runs) {
            // Followed as the run it is: Stop offered, Start not, and Enter starts nothing.
            EXPECT_EQ(tar_resolv_running, 1);
            EXPECT_FALSE(window->BitBtn_start->isEnabled());
            EXPECT_TRUE(window->BitBtn_stop->isEnabled());
            QTest::keyClick(window.get(), Qt::Key_Return);
            let_the_link_run();
            EXPECT_EQ(starts(), 0u);
            QTest::mouseClick(window->BitBtn_stop, Qt::LeftButton);
        } else {
            EXPECT_EQ(tar_resolv_running, 0);
            EXPECT_EQ(window->BitBtn_start->isEnabled(), !c.power_on);
            let_the_link_run();
            EXPECT_EQ(starts(), 0u) << "the lost start went after the return";
        }
        drive.set_status({});
        ASSERT_TRUE(main_window_drive::wait_until([&] { return window->BitBtn_start->isEnabled(); }));
    }
}

TEST_F(ResolverReturn, ARunAnsweredAndLostWithALaterFrameIsFollowedAgainAfterTheReturn)
{
    drive.set_resolver(resolver_value(2, 3, 1000), 2);
    cut_link_at(sub::cmd_value, 2); // the start and two state requests answered
    QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
    ASSERT_TRUE(main_window_drive::wait_until(loss_taken));
    ASSERT_TRUE(main_window_drive::wait_until([&] { return !tar_resolv_running; }));
    EXPECT_EQ(window->message(), QStringLiteral("Attention: Incomplete Tuning!")) << "it did run";

    same_drive_back(false);
    ASSERT_TRUE(main_window_drive::wait_until([&] { return tar_resolv_running == 1; }));
    EXPECT_FALSE(window->BitBtn_start->isEnabled());
    EXPECT_TRUE(window->BitBtn_stop->isEnabled());
    EXPECT_FALSE(window->BitBtn_close->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Return);
    let_the_link_run();
    EXPECT_EQ(starts(), 0u) << "a second start";

    drive.set_resolver(resolver_value(9, 3, 61440), 2);
    ASSERT_TRUE(main_window_drive::wait_until([&] { return window->message() == QStringLiteral("Tuning Ok!"); }));
    EXPECT_EQ(drive_image[image_live].motor.resolver_offset, 33750);
    EXPECT_TRUE(window->BitBtn_start->isEnabled());
}

// Closed during the silence, the window hands what it owed the return to the
// main window: the drive is asked, a run that goes on is stopped, and the
// technician is told what the drive reported. A window opened again before
// the return takes it back.
TEST_F(ResolverReturn, AWindowClosedInTheSilenceHandsItsLookAtTheReturnToTheMainWindow)
{
    enum class Close { after_its_look, before_its_look, and_reopen };
    const struct {
        const char* what;
        bool start_answered; // else it went out unanswered
        Close close;
        std::uint32_t reported; // the calibration as the drive reports it after the return
        bool stopped;
        const char* told; // by the main window; none: by the window opened again
    } cases[] = {
        {"start unconfirmed, back running", false, Close::after_its_look, resolver_value(2, 3, 1000), true,
         "Resolver calibration: after the link came back the drive was still running the tuning; Stop has been"
         " sent."},
        {"start unconfirmed, back idle", false, Close::after_its_look, 0, false,
         "Resolver calibration: the drive reports no tuning running."},
        {"start unconfirmed, closed before the window saw the loss", false, Close::before_its_look,
         resolver_value(2, 3, 1000), true,
         "Resolver calibration: after the link came back the drive was still running the tuning; Stop has been"
         " sent."},
        {"a run followed, finished meanwhile", true, Close::after_its_look, resolver_value(9, 3, 61440), false,
         "Resolver calibration: the drive finished the tuning while the link was lost. Tuning Ok!"},
        {"start unconfirmed, the window opened again", false, Close::and_reopen, resolver_value(2, 3, 1000), false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!window) {
            window = std::make_unique<TForm_tar_resolv>(form.get());
            window->show();
        }
        // The start goes only on a status that shows the power stage off: the
        // case before left it on, and a new window's Start (and Stop) are up
        // before its first tick has judged the drive.
        ASSERT_TRUE(main_window_drive::wait_until([this] {
            return (stato_drive.load().status & status_bit::power_on) == 0 && power_status_fresh()
                && window->BitBtn_start->isEnabled() && !window->BitBtn_stop->isEnabled();
        }));
        messages.clear();
        drive_image[image_live].motor.resolver_offset = 0;
        drive.set_resolver(resolver_value(2, 3, 1000), 2);
        cut_link_at(c.start_answered ? sub::cmd_value : sub::cmd_order, c.start_answered ? 2 : 0);
        QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
        if (c.close == Close::before_its_look)
            window->Timer_monitor_seriale->stop();
        ASSERT_TRUE(main_window_drive::wait_until(loss_taken));
        if (c.close != Close::before_its_look)
            ASSERT_TRUE(main_window_drive::wait_until([&] {
                return window->message().startsWith(QLatin1String(c.start_answered ? "Attention: Incomplete"
                                                                                    : "Tuning start not confirmed"));
            })) << window->message().toStdString();
        window->reject();
        window.reset();
        if (c.close == Close::and_reopen) {
            window = std::make_unique<TForm_tar_resolv>(form.get());
            window->show();
            // Its first tick sees the silence: nothing is offered until the
            // drive has said what became of the run.
            ASSERT_TRUE(main_window_drive::wait_until(
                [this] { return !window->BitBtn_start->isEnabled() && !window->BitBtn_stop->isEnabled(); }));
        }
        drive.set_resolver(c.reported, c.reported != 0 ? 2 : 0);
        same_drive_back((c.reported >> 24) < 9 && c.reported != 0);
        if (c.told != nullptr) {
            ASSERT_TRUE(main_window_drive::wait_until([this] { return !messages.empty(); }));
            let_the_link_run();
            ASSERT_EQ(messages.size(), 1u) << messages.back().text.toStdString();
            EXPECT_EQ(messages.front().text.toStdString(), c.told);
            EXPECT_EQ(messages.front().parent, form.get());
        } else {
            ASSERT_TRUE(main_window_drive::wait_until([this] { return window->BitBtn_stop->isEnabled(); }));
            EXPECT_EQ(window->message().toStdString(),
                      "Resolver Tun.....\nThe drive goes on with the tuning: Stop ends it.");
            let_the_link_run();
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        }
        // A machine too busy to hear the stop's answer in time sends it again:
        // the drive may count it twice, never not at all.
        if (c.stopped)
            ASSERT_TRUE(main_window_drive::wait_until([this] { return orders(1) > 0; })) << "the stop";
        else
            EXPECT_EQ(orders(1), 0u) << "a stop";
        EXPECT_EQ(starts(), 0u);
        if (c.start_answered)
            EXPECT_EQ(drive_image[image_live].motor.resolver_offset, 33750) << "the results taken";
        if (window) {
            QTest::mouseClick(window->BitBtn_stop, Qt::LeftButton);
            drive.set_resolver(0, 0);
        }
        drive.set_status({});
    }
}

// The main window's question about a handed-on run is lost with the link
// again, and another drive answers then: that drive is asked in turn, never
// taken for one that reported nothing.
TEST_F(ResolverReturn, AHandedOnQuestionLostWithTheLinkIsAskedAgainOfWhateverDriveAnswers)
{
    cut_link_at(sub::cmd_order, 0);
    QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
    ASSERT_TRUE(main_window_drive::wait_until(loss_taken));
    ASSERT_TRUE(main_window_drive::wait_until(
        [this] { return window->message().startsWith(QLatin1String("Tuning start not confirmed")); }));
    window->reject();
    window.reset();

    cut_link_at(sub::cmd_value, 0); // the main window's question
    same_drive_back(false);
    ASSERT_TRUE(main_window_drive::wait_until(loss_taken));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    _Dati_Drive other = main_window_drive::sane_image();
    other.rif_main_vel = 4321;
    drive.set_image(main_window_drive::image_bytes(other));
    drive.set_resolver(resolver_value(2, 3, 1000), 2);
    same_drive_back(true);
    ASSERT_TRUE(main_window_drive::wait_until([this] { return !messages.empty(); }));
    EXPECT_EQ(messages.front().text.toStdString(),
              "Resolver calibration: after the link came back the drive was still running the tuning; Stop has been"
              " sent.");
    // The stop is queued before the message shows, and reaches the drive after.
    ASSERT_TRUE(main_window_drive::wait_until([this] { return orders(1) > 0; })) << "the stop";
    let_the_link_run();
    EXPECT_EQ(orders(1), 1u) << "one stop";
    drive.set_resolver(0, 0);
    drive.set_status({});
}

TEST_F(ResolverReturn, AWindowTickBetweenTheLinksTwoStepsStillFindsTheStartCut)
{
    HeldLoss loss;
    cut_link_at(sub::cmd_order, 0);
    QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
    ASSERT_TRUE(main_window_drive::wait_until([&] { return loss.held(); }));
    // The start is out of the queue, the drive flags still up: the window looks now.
    window->tar_resolv_monitor();
    QTest::qWait(20);
    loss.release();
    same_drive_back(true);
    ASSERT_TRUE(main_window_drive::wait_until([&] { return settled(); })) << window->message().toStdString();
    EXPECT_FALSE(ever_incomplete()) << "the start cut at the loss was taken for answered";
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("Tuning start not confirmed"));
    }));
    EXPECT_EQ(window->message(), QStringLiteral("The drive reports no tuning running.\nPress Start to run it."));
}

TEST_F(ResolverReturn, TheLossTakesTheStartOutBeforeTheDriveFlagsGo)
{
    HeldLoss loss;
    cut_link_at(sub::cmd_order, 0);
    QTest::mouseClick(window->BitBtn_start, Qt::LeftButton);
    ASSERT_TRUE(main_window_drive::wait_until([&] { return loss.held(); }));
    EXPECT_TRUE(loss.flags_up()) << "a window seeing the drive gone could still find its start queued";
    loss.release();
    same_drive_back(false);
}

} // namespace
