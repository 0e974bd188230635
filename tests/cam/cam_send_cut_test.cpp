// The cam table's send cut by a lost link is told exactly once, whatever
// window is open: by the send window when it follows the transfer through
// the loss, by the main window when the send window closed before it saw it.
#include "app/main_window_drive_fixture.h"
#include "app/transfer_fixture.h"

#include "app/form_send_drive.h"
#include "app/reading_time.h"
#include "app/send_transfer.h"
#include "cam/form_camx.h"
#include "link/frame_n.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using namespace main_window_drive;

class CamSendCut : public TransferTest<MainWindowDriveTest> {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        saved_hook = set_message_hook([](QWidget*, const QString&, const QString&) {});
    }

    void TearDown() override
    {
        editor.reset();
        set_message_hook(saved_hook);
        TransferTest::TearDown();
    }

    MessageHook saved_hook;
    std::unique_ptr<TForm_Camx> editor;
};

enum class Close { before_the_loss, after_the_return_unseen, never };

TEST_F(CamSendCut, ACutCamSendIsToldOnceByItsWindowOrElseByTheMainWindow)
{
    const struct {
        const char* what;
        Close close;
    } cases[] = {
        {"closed before the loss", Close::before_the_loss},
        {"closed after the return, unseen", Close::after_the_return_unseen},
        {"left open", Close::never},
    };
    // A window that tells its cut stays open long enough for it to be read.
    std::uint32_t reading_now = 0;
    set_reading_clock([&reading_now] { return reading_now; });
    set_ui_language(1);
    connect_and_wait_live();
    editor = std::make_unique<TForm_Camx>(nullptr, image_live);
    editor->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wait_until([this] { return editor->BitBtn_cam_send->isEnabled(); }));
        messages.clear();
        on_send_window<TForm_send_drive>([&](TForm_send_drive& window) {
            cut_link_at(sub::cam_block, 1);
            press_when_enabled(window.BitBtn_send_dat);
            // The second chunk is on the wire; from here on no tick of the window runs until it closes.
            EXPECT_TRUE(drive.wait_for([](const std::vector<SimDrive::Frame>& frames) {
                return std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f.is_n(sub::cam_block); })
                    >= 2;
            }, std::chrono::milliseconds(patient_ms())));
            switch (c.close) {
            case Close::before_the_loss:
                // The link waits three answer time-outs before it declares the loss.
                EXPECT_TRUE(link_flags.A.test(flag_a::drive_answers));
                break;
            case Close::after_the_return_unseen:
                window.Timer_monitor_seriale->stop();
                same_drive_back();
                break;
            case Close::never:
                same_drive_back();
                EXPECT_TRUE(wait_until([&] { return window.state_line().endsWith("were sent to."); }));
                reading_now += a_minute_ms;
                break;
            }
        });
        drive.clear_frames();
        QTest::mouseClick(editor->BitBtn_cam_send, Qt::LeftButton);
        set_dialog_hook({});
        if (c.close == Close::before_the_loss)
            same_drive_back();
        if (c.close != Close::never)
            ASSERT_TRUE(wait_until([this] { return !messages.empty(); }));
        let_the_link_run();
        // Whatever waits for the main window has had its tick.
        form->Timer_comTimer();
        EXPECT_EQ(count_of(sub::cam_block), 0u) << "the transfer went on by itself";
        if (c.close == Close::never) {
            EXPECT_EQ(send_state.toStdString(),
                      "Transfer interrupted: the link was lost. The drive acknowledged 1 of 3 blocks and now holds a"
                      " mix of old and new values until the data are sent again. When the link came back, the drive"
                      " that answered matched the one the data were sent to.");
            EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        } else {
            EXPECT_EQ(send_state.toStdString(), "Data Writing...");
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages.front().text.toStdString(),
                      "Send Cam Datas: Transfer interrupted: the link was lost. The drive acknowledged 1 of 3 blocks"
                      " and now holds a mix of old and new values until the data are sent again. When the link came"
                      " back, the drive that answered matched the one the data were sent to.");
        }
    }
}

} // namespace
