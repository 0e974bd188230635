// Sending the motor record from the motor data window through the motor send
// window: the one frame it queues, and a whole transfer to the simulated drive.
#include "support/test_time.h"
#include "app_fixture.h"
#include "connected_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/cgauge.h"
#include "app/form_load_motor_br.h"
#include "app/form_send_motor.h"
#include "app/send_transfer.h"
#include "link/crc16.h"
#include "link/link_control.h"
#include "link/records/image_defaults.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "sim/sim_drive.h"
#include "widgets/ui_language.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

const int wait_ms = patient_ms();

// A record whose words all differ, so that a wrong byte order shows.
_Dati_Motor sample_record()
{
    return {7, 1500, 1234, 2500, 1800, 400, 6500, 1234, 300, 9, 3, 35999, 800, 150, 30};
}

// The sub-command 9 frame of the record as the drive must receive it.
Bytes motor_frame(const _Dati_Motor& record)
{
    Bytes frame = {1, 0x6E, 32, 9};
    const auto* words = reinterpret_cast<const std::uint16_t*>(&record);
    for (std::size_t i = 0; i < sizeof record / 2; ++i) {
        frame.push_back(static_cast<std::uint8_t>(words[i] >> 8));
        frame.push_back(static_cast<std::uint8_t>(words[i] & 0xFF));
    }
    const std::uint16_t crc = crc16_modbus(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// The motor editor's sends, on the queue alone or against the simulated drive.
template <class Drive>
class MotorSendTest : public TransferTest<Drive> {
protected:
    void SetUp() override
    {
        TransferTest<Drive>::SetUp();
        set_ui_language(1);
        set_dat.slave_address = 1;
        motor_edit = motor_snapshot = sample_record();
        stato_drive.store({});
    }

    // Opens the window, lets its timer enable Send and presses it; `in_send`
    // acts in the motor send window while it is shown.
    void send_from_window(const std::function<void(TForm_send_motor&)>& in_send)
    {
        TForm_load_motor_BR window;
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.BitBtn_invia->isEnabled(); }, wait_ms));
        set_dialog_hook([&](QDialog& dialog) {
            auto* send = qobject_cast<TForm_send_motor*>(&dialog);
            EXPECT_NE(send, nullptr);
            if (send) {
                send->show();
                in_send(*send);
                send->BitBtn_closeClick();
            }
            return 1;
        });
        QTest::mouseClick(window.BitBtn_invia, Qt::LeftButton);
        set_dialog_hook({});
        window.done(2);
    }
};

using MotorSend = MotorSendTest<AppFixture>;

TEST_F(MotorSend, SendQueuesTheRecordInOneFrame)
{
    open_link_gates();

    std::vector<Bytes> queued;
    send_from_window([&](TForm_send_motor& send) {
        EXPECT_EQ(send.state_line(), QStringLiteral("Motor data will be rewritten!"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return send.BitBtn_continua->isEnabled(); }, wait_ms));
        send.BitBtn_continuaClick();
        EXPECT_EQ(send.CGauge_dat_check->max(), 62);
        queued = take_queued();
    });
    port_open = false;
    tx_state = thread_stop;

    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued[0], motor_frame(sample_record()));
    const auto motor_frames = std::count_if(queued.begin(), queued.end(), [](const Bytes& f) { return f[3] == 9; });
    EXPECT_EQ(motor_frames, 1);
}

TEST_F(MotorSend, NothingWithoutFullAccessOrWithThePowerStageOn)
{
    TForm_load_motor_BR window;
    window.show();
    window.Timer_runTimer();
    EXPECT_FALSE(window.BitBtn_invia->isEnabled());
    link_flags.A.set(flag_a::full_access);
    window.Timer_runTimer();
    EXPECT_TRUE(window.BitBtn_invia->isEnabled());
    _Stato_Drive status{};
    status.status = status_bit::power_on;
    stato_drive.store(status);
    window.Timer_runTimer();
    EXPECT_FALSE(window.BitBtn_invia->isEnabled());

    link_flags.A.clear(flag_a::full_access);
    window.BitBtn_inviaClick(); // a click that got through anyway
    EXPECT_TRUE(dialogs.empty());
    window.done(2);
}

// The same against the simulated drive, connected with its image read.
class MotorSendToDrive : public MotorSendTest<ConnectedDriveTest> {
protected:
    void SetUp() override
    {
        MotorSendTest::SetUp();
        connect_drive();
    }
};

TEST_F(MotorSendToDrive, TransferEndsAtProgress62WithTheRecordInTheLiveImage)
{
    send_from_window([&](TForm_send_motor& send) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return send.BitBtn_continua->isEnabled(); }, wait_ms));
        send.BitBtn_continuaClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return send.state_line() == QStringLiteral("Write Finished"); }, wait_ms));
        EXPECT_EQ(send.CGauge_dat_check->progress(), 62);
    });

    std::vector<Bytes> motor_frames;
    for (const auto& f : drive.frames())
        if (f.is_n(9))
            motor_frames.push_back(f.bytes);
    EXPECT_EQ(motor_frames, std::vector<Bytes>{motor_frame(sample_record())});
    const SimDrive::Image held = drive.image();
    EXPECT_EQ(std::memcmp(held.data() + 18 + 2 * 172, &motor_edit, sizeof motor_edit), 0);
    EXPECT_EQ(std::memcmp(&drive_image[image_live].motor, &motor_edit, sizeof motor_edit), 0);
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image));
}

} // namespace
