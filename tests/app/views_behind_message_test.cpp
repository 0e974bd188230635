// A message box never freezes the views behind it: a message raised as the
// drive answers again is held open, as a technician who has not read it yet,
// and the page and the input buttons must show what the drive holds before
// OK is pressed, and go on following the drive while it is open.
#include "main_window_drive_fixture.h"

#include "link/records/drive_image.h"
#include "pages/page_registry.h"
#include "widgets/ui_language.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cstddef>

namespace {

using namespace main_window_drive;

constexpr int motor_page = 1;
constexpr std::uint16_t power_on_bit = 0x1000;
constexpr std::int16_t speed_while_open = 777;

class ViewsBehindMessage : public MainWindowDriveTest {
protected:
    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
    }

    // The first message whose text holds `part` is held open; `while_open`
    // runs with it on screen, from the event loop as the technician's own
    // clicks would, and then OK is pressed.
    void hold_open(const QString& part, std::function<void()> while_open)
    {
        set_modal_message_hook([this, part, while_open](const MessageRequest& request) {
            messages.push_back(request);
            if (held || !request.text.contains(part))
                return int(QMessageBox::Ok);
            held = true;
            QTimer::singleShot(0, form.get(), [this, while_open] {
                while_open();
                EXPECT_TRUE(answer_held_message(QMessageBox::Ok));
                answered = true;
            });
            return message_held;
        });
    }

    // The drive answers again; what reaches it from then on is recorded.
    void drive_back()
    {
        ASSERT_TRUE(wait_until(loss_taken));
        drive.clear_frames();
        drive.set_silent(false);
        ASSERT_TRUE(wait_until([this] { return answered; })) << "no message was held open";
    }

    // The monitor goes on following the drive while the message is open.
    void expect_the_monitor_follows()
    {
        SimDrive::Status status = drive.status();
        status.speed = speed_while_open;
        drive.set_status(status);
        EXPECT_TRUE(wait_until([this] { return form->Panel_speed->text() == QString::number(speed_while_open); }))
            << "the monitor froze behind the message: " << form->Panel_speed->text().toStdString();
    }

    bool held = false;
    bool answered = false;
};

// Edits on the motor page written as the link went, held for their drive;
// another drive answers: nothing is written, "differs" is told, and the
// page shows the other drive's values, not the ones typed, before OK.
TEST_F(ViewsBehindMessage, AnotherDriveBackThePageShowsItsValuesWhileTheUnsentSettingIsTold)
{
    struct Held_Field {
        const char* memo;
        std::size_t offset; // of the word in the image
        const char* typed;
        std::uint16_t at_other_drive;
        const char* shown;
    };
    const Held_Field nominal_speed = {"Memo_BR_vel_nom", offsetof(_Dati_Drive, motor) + offsetof(_Dati_Motor, BR_vel_nom),
                                      "1234", 412, "412"};
    const Held_Field nominal_current = {"Memo_BR_corr_nom",
                                        offsetof(_Dati_Drive, motor) + offsetof(_Dati_Motor, BR_corr_nom), "23.45", 1250,
                                        "12.50"};
    const struct {
        const char* what;
        std::vector<Held_Field> fields;
    } cases[] = {
        {"one field held", {nominal_speed}},
        {"two fields held", {nominal_speed, nominal_current}},
    };
    set_ui_language(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        held = answered = false;
        messages.clear();
        drive.set_status({});
        drive.set_image(image_bytes(sane_image()));
        connect_and_wait_live();
        show_page(motor_page);
        for (const Held_Field& field : c.fields)
            ASSERT_TRUE(wait_until([&] { return page_memo(field.memo)->isEnabled(); }));

        // The first write is lost with the link, the next one waits behind it.
        drive.lose_with_the_link(sub::write_param, 0);
        for (const Held_Field& field : c.fields) {
            QLineEdit* memo = page_memo(field.memo);
            memo->setFocus(Qt::MouseFocusReason);
            memo->selectAll();
            QTest::keyClicks(memo, QString::fromLatin1(field.typed));
            QTest::keyClick(memo, Qt::Key_Return);
            ASSERT_EQ(memo->text(), QString::fromLatin1(field.typed));
        }
        ASSERT_TRUE(wait_until(loss_taken));

        // Another drive: a word no edit touched differs, and its own values.
        _Dati_Drive other = sane_image();
        other.rif_main_vel = 4321;
        for (const Held_Field& field : c.fields)
            std::memcpy(reinterpret_cast<std::uint8_t*>(&other) + field.offset, &field.at_other_drive, 2);
        drive.set_image(image_bytes(other));
        hold_open(QStringLiteral("differed from the one"), [&] {
            for (const Held_Field& field : c.fields) {
                EXPECT_EQ(page_memo(field.memo)->text().toStdString(), field.shown)
                    << "the page shows what was typed, not what the drive holds";
                EXPECT_TRUE(page_memo(field.memo)->isEnabled()) << field.memo << " is shown as without a drive";
            }
            expect_the_monitor_follows();
            // The power stage comes on: the stopped-only fields close while the message is open.
            SimDrive::Status status = drive.status();
            status.status_word = power_on_bit;
            drive.set_status(status);
            for (const Held_Field& field : c.fields)
                EXPECT_TRUE(wait_until([&] { return !page_memo(field.memo)->isEnabled(); }))
                    << field.memo << " stays editable under power behind the message";
        });
        drive_back();
        let_the_link_run();
        EXPECT_TRUE(frames_with(fn_write_register).empty());
        EXPECT_EQ(count_of(sub::write_param), 0u) << "a held setting reached another drive";
        EXPECT_EQ(drive.image(), image_bytes(other));
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        });
        form->BitBtn_disconnect->click();
        ASSERT_TRUE(wait_until([] { return !link_flags.A.test(flag_a::drive_answers); }));
    }
}

// An input switched on from the main window, its coil write lost with the
// link: at the return the input is switched off on the drive and the
// technician is told that the drive may have received it; the button is up
// before OK.
TEST_F(ViewsBehindMessage, AnInputLostWithTheLinkShowsReleasedWhileItsLossIsTold)
{
    const struct {
        const char* what;
        int input;
    } cases[] = {
        {"I.0", 0},
        {"I.5", 5},
        {"I.8", 8},
    };
    set_ui_language(1);
    connect_and_wait_live();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        held = answered = false;
        messages.clear();
        drive.set_status({});
        ASSERT_TRUE(wait_until([] { return link_flags.B.test(flag_b::image_taken); }));
        QToolButton* button = form->SpeedButton_input[c.input];
        drive.lose_coil_on_with_the_link();
        button->setChecked(true); // pressed: its handler writes the coil
        form->SpeedButton_inputClick(c.input);
        hold_open(QStringLiteral("(I.%1)").arg(c.input), [&] {
            for (int k : {0, 5, 8})
                EXPECT_FALSE(form->SpeedButton_input[k]->isChecked()) << "I." << k << " stays pressed behind the message";
            expect_the_monitor_follows();
        });
        drive_back();
        EXPECT_TRUE(messages.back().text.startsWith(QStringLiteral("Not confirmed: ")))
            << messages.back().text.toStdString();
        EXPECT_EQ(drive.coils(), 0);
    }
}

} // namespace
