/*
 * Checks the window that follows the transmit queue as it empties and closes by itself when few
 * frames are left or the drive stops answering. Tests fill the queue, start the window, which
 * takes the queue length as its full scale, then drop frames and either call the timer's handler
 * or let the timer run. Queue and flags are global, so the fixture opens the link before each test
 * and resets its records afterwards. The last test checks the record of a timed operation without
 * the fixture.
 */
#include "link/dialogs/form_dattxrx.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "support/link_gates.h"
#include "widgets/ui_language.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The port open, the link running and the drive answering, an empty queue.
class DataTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_link_gates(flag_a::drive_answers);
        make_poll_frame();
        set_ui_language(1);
    }
    void TearDown() override { reset_link_records(); }

    static void queue_frames(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(send_terminal_char(static_cast<char>('a' + i % 26)));
    }

    // The transmit thread's work: frames answered until `left` wait.
    static void drain_to(int left)
    {
        // A target at or above the present count drops nothing, as in the step that goes from 40
        // to 40.
        while (queue_count() > left)
            queue_drop_head(queue_peek_next());
    }
};

} // namespace

TEST_F(DataTransfer, BarFollowsTheQueueAndTheWindowClosesBelowFiveFrames)
{
    queue_frames(40);
    TForm_DatTxRx window;
    EXPECT_EQ(window.windowTitle(), "Data transfer");
    window.show();
    window.start();
    EXPECT_EQ(window.ProgressBar_DatTxRx->maximum(), 40);
    EXPECT_TRUE(window.Timer_com->isActive());
    EXPECT_EQ(window.Timer_com->interval(), 30);

    struct Step {
        int left;
        int position;
        bool open;
    };
    // The bar stands five ahead of the frames gone: 30 left gives 40 - 30 + 5 = 15, and 5 left
    // fills it at 40. At 4 left the sum would be 41, so the bar stays at its maximum while the
    // window closes and the timer stops.
    const Step steps[] = {{40, 5, true}, {30, 15, true}, {6, 39, true}, {5, 40, true}, {4, 40, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.left);
        drain_to(s.left);
        window.Timer_comTimer();
        EXPECT_EQ(window.ProgressBar_DatTxRx->value(), s.position);
        EXPECT_EQ(window.isVisible(), s.open);
        EXPECT_EQ(window.Timer_com->isActive(), s.open);
    }
}

TEST_F(DataTransfer, ItsOwnTimerFollowsTheQueue)
{
    queue_frames(20);
    TForm_DatTxRx window;
    window.show();
    window.start();
    drain_to(10);
    QElapsedTimer waited;
    waited.start();
    // Nothing here calls the handler, so only the running timer can bring the bar to 20 - 10 + 5 =
    // 15.
    while (window.ProgressBar_DatTxRx->value() != 15 && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(window.ProgressBar_DatTxRx->value(), 15);
}

TEST_F(DataTransfer, LostLinkClosesAtTheNextTick)
{
    queue_frames(30);
    TForm_DatTxRx window;
    window.show();
    window.start();
    window.Timer_comTimer();
    EXPECT_TRUE(window.isVisible());
    // The tick before left the window open with the same 30 frames, so the cleared flag alone
    // closes it.
    link_flags.A.clear(flag_a::drive_answers);
    window.Timer_comTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(queue_count(), 30);
}

TEST_F(DataTransfer, ModalWindowEndsByItselfWithFewFramesOrASilentDrive)
{
    // Should the window not close, this ends its loop and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    bool forced = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            forced = true;
            modal->close();
        }
    });

    queue_frames(3);
    guard.start(5000);
    show_data_transfer();
    EXPECT_FALSE(forced);

    // These frames lift the queue well over the closing limit, so only the silent drive can end
    // the window. Starting the guard again gives this half its own five seconds.
    queue_frames(30);
    link_flags.A.clear(flag_a::drive_answers);
    guard.start(5000);
    show_data_transfer();
    EXPECT_FALSE(forced);
}

TEST_F(DataTransfer, CaptionInFourLanguages)
{
    const char* captions[] = {"Trasferimento dati", "Data transfer", "Le transfert de données", "Veri transferi"};
    for (int language = 0; language < 4; ++language) {
        set_ui_language(static_cast<std::uint8_t>(language));
        TForm_DatTxRx window;
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(captions[language]));
        // An open window must change its caption by this call alone, whatever the program's
        // language is.
        window.set_language(1);
        EXPECT_EQ(window.windowTitle(), "Data transfer");
    }
}

TEST(TimedOperation, StartMarksTheRecord)
{
    // Both fields start at the opposite of what is expected, so the call has to set them.
    app.timed_op_state = 1;
    app.timed_op_running = 0;
    const std::uint32_t before = tick_ms();
    start_timed_op();
    EXPECT_EQ(app.timed_op_state, 0);
    EXPECT_EQ(app.timed_op_running, 1);
    // Both sides count from before, which places the recorded tick between that moment and now.
    EXPECT_LE(app.timed_op_tick - before, tick_ms() - before);
    app.timed_op_running = 0;
}
