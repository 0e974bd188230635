// The scope window against the simulated drive: enabling, capture frames,
// trigger tab, overflow question, channel take-over, scale edits, saving and
// closing.
#include "oscx_fixture.h"
#include "support/test_time.h"

#include "link/answer_scope.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "link/records/scope_variables.h"
#include "app/form_main.h"
#include "app/main_hooks.h"
#include "scope/form_oscx_set.h"
#include "widgets/message_box.h"
#include "widgets/spin_arrows.h"
#include "widgets/stbarx.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <QPointer>
#include <QScopeGuard>
#include <numeric>
#include <sstream>

using namespace std::chrono_literals;
using Bytes = SimDrive::Bytes;

namespace {

const Bytes configure_frame{0x01, 0x6E, 0x07, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x00, 0x38, 0x70};
const Bytes first_poll{0x01, 0x6E, 0x04, 0x0B, 0x00, 0x00, 0x98, 0xF1};

bool wait_for(const std::function<bool()>& done, int ms = 30000)
{
    return QTest::qWaitFor(done, scaled_ms(ms));
}

} // namespace

TEST_F(OscxTest, CommandsFollowTheLinkAndStartSendsTheConfigurationThenPolls)
{
    TForm_Oscx* window = open_window();
    const std::vector<std::pair<QAction*, bool>> offline = {
        {window->Menu_cmp_start, false}, {window->Menu_cmp_stop, false},     {window->Menu_Regolatori, false},
        {window->Menu_Retrigger, false}, {window->Menu_forza_trigger, false}, {window->Menu_ImpostaCanali, true}};
    for (const auto& [action, enabled] : offline)
        EXPECT_EQ(action->isEnabled(), enabled) << action->objectName().toStdString();
    EXPECT_TRUE(window->BitBtn_test->isEnabled()); // the test window refuses itself while the power is on

    connect_drive();
    drive.stream_scope(7, 500);
    ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
    window->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_for([&] { return count_frames(first_poll) > 0; }));
    const auto sent = frames();
    const auto configure = std::find(sent.begin(), sent.end(), configure_frame);
    ASSERT_NE(configure, sent.end());
    EXPECT_EQ(std::find(configure, sent.end(), first_poll) - configure, 1);
    ASSERT_TRUE(wait_for([&] { return window->scope_chart->diagram_sample_count() > 0; }));
    EXPECT_TRUE(window->Menu_cmp_stop->isEnabled());
    EXPECT_FALSE(window->Menu_cmp_start->isEnabled());
    EXPECT_FALSE(window->Menu_ImpostaCanali->isEnabled());
    EXPECT_TRUE(window->Menu_forza_trigger->isEnabled());
}

TEST_F(OscxTest, DefaultReadoutsAndTheLevelMarkerDraggedPastItsScale)
{
    TForm_Oscx* window = open_window();
    window->PageControl_scope->setCurrentIndex(2);
    EXPECT_EQ(window->Panel_time_data_set->text(), "20.000 s");
    EXPECT_EQ(window->Panel_trigger_time_percent->text(), "50.0 %");
    EXPECT_EQ(window->Panel_trigger_time_sec->text(), "10.000 s");
    EXPECT_EQ(window->Panel_trigger_y_asse_percent->text(), "50.0 %");
    EXPECT_EQ(window->Panel_trigger_y_asse_set->text(), "0 rpm");
    EXPECT_EQ(window->stbar->panel_text(3), "Tc: 1 ms");

    QWidget* scale = window->Image_trigger_asse_y;
    const int h = scale->height() - 24;
    const QPoint marker(12, h - int(h * 0.5f) + 12);
    // Rolling: the marker stays where it is.
    mouse(scale, QEvent::MouseButtonPress, marker);
    mouse(scale, QEvent::MouseMove, {12, 0});
    mouse(scale, QEvent::MouseButtonRelease, {12, 0});
    EXPECT_EQ(window->Panel_trigger_y_asse_percent->text(), "50.0 %");

    window->ComboBox_trigger_typeChange(mode_automatic);
    const std::vector<std::pair<int, QString>> drags = {{0, "100.0 %"}, {scale->height(), "0.0 %"}};
    for (const auto& [y, expected] : drags) {
        const int top = h - int(h * set_dat.scope.trigger_level_fraction) + 12 - 9;
        mouse(scale, QEvent::MouseButtonPress, {12, top + 9});
        mouse(scale, QEvent::MouseMove, {12, y});
        mouse(scale, QEvent::MouseButtonRelease, {12, y});
        EXPECT_EQ(window->Panel_trigger_y_asse_percent->text(), expected);
    }
}

TEST_F(OscxTest, BufferOverflowAsksAndNoLeavesTheChartEmptyYesConfiguresAgain)
{
    TForm_Oscx* window = open_window();
    connect_drive();
    ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
    const QString question = QStringLiteral("Buffer Overflow! Restart Sampling?");

    answers = {QMessageBox::No};
    drive.push_scope_answer({0x10, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78});
    window->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_for([&] { return texts.contains(question); }));
    EXPECT_EQ(window->scope_chart->diagram_sample_count(), 0u);
    EXPECT_EQ(capture_on.load(), 0);
    ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));

    answers = {QMessageBox::Yes};
    texts.clear();
    drive.push_scope_answer({0x10, 0, 0, 0, 0});
    window->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_for([&] { return texts.contains(question); }));
    EXPECT_TRUE(wait_for([&] { return count_frames(configure_frame) == 3; }));
}

TEST_F(OscxTest, ChannelDialogSignalsConflictsAndAnUnchangedOk)
{
    set_dat.scope.ch[3].variable = 24; // only with the service code
    TForm_Oscx* window = open_window();
    const QString null_name = QString::fromUtf8(cmp_variable[0].names[1]);
    EXPECT_EQ(window->Panel_nome_CH[3]->text(), null_name);
    EXPECT_EQ(set_dat.scope.ch[3].variable, 0);

    // Channel 2 asks for channel 1's signal: No keeps both, Yes moves it.
    const std::uint8_t first = set_dat.scope.ch[0].variable;
    set_dialog_hook([&](QDialog& dialog) {
        auto& channels = static_cast<TForm_Oscx_Set&>(dialog);
        answers = {QMessageBox::No, QMessageBox::Yes};
        for (int round = 0; round < 2; ++round) {
            channels.ComboBox_CH[1]->setCurrentIndex(first);
            channels.ComboBox_CH[1]->activated(first);
        }
        EXPECT_EQ(channels.Panel_nome_CH[0]->text(), null_name);
        EXPECT_TRUE(channels.Panel_nome_CH[0]->styleSheet().contains("red"));
        return int(QDialog::Accepted);
    });
    window->BitBtn_channels_setClick();
    const QString asked = QString::fromUtf8("Segnale già impostato su CH1 - Continuare?");
    EXPECT_EQ(texts.count(asked), 2);
    EXPECT_EQ(set_dat.scope.ch[0].variable, 0);
    EXPECT_EQ(set_dat.scope.ch[1].variable, first);

    // OK without a change: neither the chart nor the trigger range is reset.
    const double values[] = {1, 2, 3, 4};
    window->scope_chart->diagram_add_sample(values);
    set_dat.scope.trigger_y_max = 1234;
    set_dialog_hook([](QDialog&) { return int(QDialog::Accepted); });
    window->BitBtn_channels_setClick();
    EXPECT_EQ(window->scope_chart->diagram_sample_count(), 1u);
    EXPECT_EQ(set_dat.scope.trigger_y_max, 1234);
}

TEST_F(OscxTest, ScaleMaximumStaysAboveTheMinimum)
{
    set_dat.scope.ch[0].scale_min = 100;
    set_dat.scope.ch[0].scale_max = 500;
    set_dat.scope.ch[0].decimals = 0;
    set_dat.scope.ch[0].flags |= 2;
    TForm_Oscx* window = open_window();
    const MessageHook previous = set_message_hook([this](QWidget*, const QString&, const QString& text) { texts << text; });
    window->PageControl_scope->setCurrentIndex(1);
    QLineEdit* memo = window->Memo_scala_max[0];
    const std::vector<std::pair<QString, std::int32_t>> cases = {{"100", 500}, {"101", 101}};
    for (const auto& [typed, stored] : cases) {
        texts.clear();
        memo->setFocus();
        ASSERT_TRUE(wait_for([&] { return memo->hasFocus(); }, 2000));
        memo->selectAll();
        QTest::keyClicks(memo, typed);
        QTest::keyClick(memo, Qt::Key_Return);
        EXPECT_EQ(set_dat.scope.ch[0].scale_max, stored) << typed.toStdString();
        EXPECT_EQ(texts.isEmpty(), stored == 101) << typed.toStdString();
    }
    EXPECT_DOUBLE_EQ(window->scope_chart->view.channel[0].fixed_max, 101.0);
    set_message_hook(previous);
}

TEST_F(OscxTest, SavesOneSampleAsA160ByteFile)
{
    TForm_Oscx* window = open_window();
    window->BitBtn_saveClick();
    EXPECT_EQ(texts.value(0), "No Data to save!");
    const double values[] = {1.0, 2.0, 3.0, 4.0};
    window->scope_chart->diagram_add_sample(values);
    const QString path = dir.filePath("one.qvz");
    paths = {path};
    window->BitBtn_saveClick();
    EXPECT_EQ(texts.value(1), "Data saved!");
    EXPECT_EQ(file_bytes(fs_path(path)).size(), 160u);
}

TEST_F(OscxTest, ClosingReleasesTheGeneratorAndSavesTheSettings)
{
    TForm_Oscx* window = open_window();
    connect_drive();
    sim_wire::Status status;
    status.status_word = 1u << 10;
    drive.set_status(status);
    ASSERT_TRUE(wait_for([] { return (stato_drive.load().status & (1u << 10)) != 0; }));
    set_dat_path = fs_path(dir.filePath("set_dat.dat"));
    std::filesystem::remove(set_dat_path);
    drive.clear_frames();
    window->close();
    const std::vector<Bytes> release = {{0x01, 0x6E, 0x05, 0x0E, 0x01, 0x00, 0x00, 0x9C, 0x66},
                                        {0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCA},
                                        {0x01, 0x05, 0x00, 0x05, 0x00, 0x00, 0xDD, 0xCB}};
    EXPECT_TRUE(wait_for([&] {
        return std::all_of(release.begin(), release.end(), [&](const Bytes& f) { return count_frames(f) == 2; });
    }));
    const auto saved = file_bytes(set_dat_path);
    EXPECT_EQ(saved.size(), 931u);
    EXPECT_EQ(std::accumulate(saved.begin(), saved.end(), std::uint8_t(0), std::bit_xor<>()), 0);
}

TEST_F(OscxTest, ASilentDriveGreysTheBufferAndItsReturnRestartsTheCapture)
{
    TForm_Oscx* window = open_window();
    connect_drive();
    drive.stream_scope(3, 100000);
    ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
    window->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_for([&] { return window->scope_chart->diagram_sample_count() > 0; }));
    // The drive falls silent: the link stops the polls, and the main window
    // takes the drive for lost.
    drive.set_silent(true);
    ASSERT_TRUE(wait_for([] { return !link_flags.C.test(flag_c::scope_configured); }, 3000));
    link_flags.A.clear(flag_a::full_access);
    // The window restarts a capture when it sees the drive come back, so it
    // must first have seen it gone: its commands follow the link at its
    // monitor's tick. A drive found again takes at least an image read, far
    // longer than a tick; the test gives it back at once.
    ASSERT_TRUE(wait_for([&] { return !window->Menu_cmp_stop->isEnabled(); }));
    window->stbar->paint_all(); // as the main window's timer does on a link change
    EXPECT_EQ(window->stbar->panel_text(2), "CMP: Buffer --");
    EXPECT_EQ(capture_on.load(), 1);
    // Back, its image read again: the capture starts over by itself.
    drive.set_silent(false);
    drive.clear_frames();
    link_flags.A.set(flag_a::full_access);
    link_flags.B.set(flag_b::image_taken);
    EXPECT_TRUE(wait_for([&] { return count_frames(configure_frame) >= 1; }));
    EXPECT_TRUE(wait_for([] { return link_flags.C.test(flag_c::scope_configured); }));
}

// A capture the link had to drop (a poll acknowledged an answer it could
// not vouch for) starts again by itself; the window says so, and how often,
// while it happens, and no longer once it has stopped happening.
TEST_F(OscxTest, ACaptureDroppedByTheLinkStartsAgainAndSaysSoWhileItHappens)
{
    // The restart is told for 3 s of a clock the test moves, however slow
    // the machine; the drive's buffer holds the whole stream, so that slow
    // polls never end the capture by an overflow.
    std::uint32_t now = 0;
    set_scope_feed_clock([&now] { return now; });
    const auto own_clock = qScopeGuard([] { set_scope_feed_clock({}); });
    TForm_Oscx* window = open_window();
    connect_drive();
    drive.set_scope_setup(60000, 0, 1);
    drive.stream_scope(5, 100000);
    ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
    window->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_for([&] { return window->scope_chart->diagram_sample_count() > 0; }));
    window->stbar->paint_all();
    EXPECT_EQ(window->stbar->panel_text(2), "CMP: Buffer-OK");

    const auto panel = [&] {
        window->stbar->paint_all();
        return window->stbar->panel_text(2);
    };
    for (const char* said : {"CMP: Restarted (1)", "CMP: Restarted (2)"}) {
        SCOPED_TRACE(said);
        drive.clear_frames();
        link_flags.C.clear(flag_c::scope_configured);
        link_flags.C.set(flag_c::capture_dropped);
        EXPECT_TRUE(wait_for([&] { return count_frames(configure_frame) >= 1; }));
        EXPECT_TRUE(wait_for([] { return link_flags.C.test(flag_c::scope_configured); }));
        EXPECT_EQ(panel(), said);
        EXPECT_EQ(capture_on.load(), 1);
        now += 2999;
        window->feed()->diagram_feed_tick();
        EXPECT_EQ(panel(), said) << "told for less than 3 s";
    }
    now += 1;
    EXPECT_TRUE(wait_for([&] { return panel() == "CMP: Buffer-OK"; }));

    // A start by hand counts anew.
    window->Menu_cmp_stop->trigger();
    ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
    window->Menu_cmp_start->trigger();
    ASSERT_TRUE(wait_for([] { return link_flags.C.test(flag_c::scope_configured); }));
    EXPECT_EQ(panel(), "CMP: Buffer-OK");
    link_flags.C.clear(flag_c::scope_configured);
    link_flags.C.set(flag_c::capture_dropped);
    EXPECT_TRUE(wait_for([&] { return panel() == "CMP: Restarted (1)"; }));
}

// The capture's set-up and polls are the window's own: a set-up still queued
// (behind a write the busy drive holds back) when the window closes or Stop
// is pressed leaves the queue with them; one already on the wire is answered,
// but no longer switches the capture on. Either would start the polls again
// with no window or after Stop.
TEST_F(OscxTest, ACaptureSetUpTheWindowLeftNeverSwitchesTheCaptureOn)
{
    const auto queued = [](std::uint8_t sub) {
        std::size_t n = 0;
        queue_for_each([&n, sub](const _Tx_Msg& msg) { n += msg.is_n_sub(sub) ? 1 : 0; });
        return n;
    };
    const auto received = [this](std::uint8_t sub) {
        std::size_t n = 0;
        for (const auto& frame : drive.frames())
            n += frame.is_n(sub) ? 1 : 0;
        return n;
    };
    // What the link holds, to tell a wait that failed.
    const auto link_view = [&] {
        std::ostringstream out;
        out << "drive answers " << link_flags.A.test(flag_a::drive_answers) << ", image taken "
            << link_flags.B.test(flag_b::image_taken) << ", busy shown "
            << ((stato_drive.load().status & status_bit::busy) != 0) << ", writes queued "
            << queued(sub::write_param) << ", set-ups queued " << queued(sub::scope_setup);
        return out.str();
    };
    const auto close = [](TForm_Oscx& window) { window.close(); };
    const auto stop = [](TForm_Oscx& window) { window.Menu_cmp_stop->trigger(); };
    const struct {
        const char* what;
        bool capturing;   // a capture runs, and the window queues its restart
        bool on_the_wire; // the drive holds the set-up's answer; else the queue holds the set-up
        std::function<void(TForm_Oscx&)> leave;
    } cases[] = {
        {"Start, the set-up queued, then Close", false, false, close},
        {"a restart queued, then Stop", true, false, stop},
        {"Start, the set-up on the wire, then Close", false, true, close},
        {"a restart on the wire, then Stop", true, true, stop},
    };
    connect_drive();
    // No case is about a lost drive: under a long answer time-out a busy
    // machine's late answers cost no loss, which would take the queue and
    // the drive's image with it.
    const std::uint32_t line_timeout = answer_timeout.load();
    const auto line_timeout_back = qScopeGuard([line_timeout] { answer_timeout = line_timeout; });
    const auto timeout = std::uint32_t(scaled_ms(10000));
    answer_timeout = timeout;
    // The drive's buffer holds the whole stream: however slowly a busy
    // machine polls, no overflow ends the capture before the case drops it
    // (an ended capture is not started again, and no restart would go).
    drive.set_scope_setup(60000, 0, 1);
    drive.stream_scope(5, 5000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What the case holds back at the drive and in the link goes however
        // the case ends, a failed expectation included: no held answer, held
        // write or long answer time-out is left to the cases and tests after it.
        const auto let_go = qScopeGuard([this, timeout] {
            drive.release_held_answer();
            drive.set_busy(false);
            answer_timeout = timeout;
        });
        QPointer<TForm_Oscx> window = open_window();
        ASSERT_TRUE(wait_for([&] { return window->Menu_cmp_start->isEnabled(); }));
        if (c.capturing) {
            window->Menu_cmp_start->trigger();
            ASSERT_TRUE(wait_for([] { return link_flags.C.test(flag_c::scope_configured); }));
        }
        if (c.on_the_wire) {
            // The link waits for the answer as long as the test needs.
            answer_timeout = std::uint32_t(scaled_ms(20000));
            drive.hold_next_answer(sub::scope_setup);
        } else {
            // The drive busy and a parameter write at the head of the queue:
            // it waits there, and so does everything queued behind it.
            drive.set_busy(true);
            ASSERT_TRUE(wait_for([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
            ASSERT_TRUE(send_param(&drive_image[image_live].rif_main_vel, 2));
        }
        const std::size_t setups_before = received(sub::scope_setup);
        if (c.capturing) {
            // The link drops the capture as at a stray answer: the window starts it again.
            link_flags.C.clear(flag_c::scope_configured);
            link_flags.C.set(flag_c::capture_dropped);
        } else {
            window->Menu_cmp_start->trigger();
        }
        if (c.on_the_wire) {
            ASSERT_TRUE(wait_for([&] { return received(sub::scope_setup) == setups_before + 1; }));
        } else {
            ASSERT_TRUE(wait_for([&] { return queued(sub::scope_setup) == 1; })) << link_view();
            // A poll queued before the held write may still be on its way to
            // the drive. The link asks for the status only once the held write
            // is at the head, one request at a time: the second status request
            // the drive sees from now on was sent after that poll.
            const std::size_t statuses = received(sub::status);
            ASSERT_TRUE(wait_for([&] { return received(sub::status) >= statuses + 2; }));
        }
        ASSERT_EQ(window->Menu_cmp_stop->isEnabled(), c.capturing);
        drive.clear_frames();
        c.leave(*window);
        if (c.on_the_wire) {
            drive.release_held_answer();
        } else {
            drive.set_busy(false);
            // Once at least: a busy machine may let its answer time out and send it again.
            ASSERT_TRUE(wait_for([&] { return received(sub::write_param) >= 1; })) << link_view();
        }
        // Status-bearing answers keep coming (a capture's polls carry the
        // status): whatever would follow has had its chance.
        const auto answers = [&] { return received(sub::status) + received(sub::scope_poll); };
        const std::size_t answers_before = answers();
        ASSERT_TRUE(wait_for([&] { return answers() >= answers_before + 6; }));
        EXPECT_EQ(queued(sub::scope_setup) + queued(sub::scope_poll), 0u);
        EXPECT_EQ(received(sub::scope_setup), 0u);
        EXPECT_EQ(received(sub::scope_poll), 0u);
        EXPECT_EQ(capture_on.load(), 0);
        if (window) {
            EXPECT_TRUE(window->Menu_cmp_start->isEnabled());
            EXPECT_FALSE(window->Menu_cmp_stop->isEnabled());
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Form_Oscx, nullptr);
    }
}

TEST_F(OscxTest, MainWindowOpensOneWindowFollowsTheLanguageAndClosesIt)
{
    install_oscx_hooks();
    main_hooks.open_oscx();
    TForm_Oscx* window = Form_Oscx;
    main_hooks.open_oscx();
    EXPECT_EQ(Form_Oscx, window);
    set_ui_language(0);
    main_set_language(0);
    EXPECT_EQ(window->windowTitle(), "Oscilloscopio");
    EXPECT_EQ(window->ComboBox_trigger_type->itemText(2), "Singolo");
    QPointer<TForm_Oscx> alive(window);
    EXPECT_TRUE(close_secondary_windows());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Form_Oscx, nullptr);
    EXPECT_FALSE(close_secondary_windows());
    set_ui_language(1);
    main_hooks.open_oscx = {};
    main_hooks.oscx_set_language = {};
    main_hooks.close_oscx = {};
}
