// The tuning window against the simulated drive: the generator frames, the
// forced inputs, the items the scope polls carry, the release on every way
// the window goes, the service-code rules, link loss, the file set and the
// main window's regulator page.
#include "oscx_fixture.h"
#include "support/test_time.h"

#include "app/form_main.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/page_tree.h"
#include "link/answer_match.h"
#include "link/crc16.h"
#include "link/frames.h"
#include "pages/drive/frm_pid_vel.h"
#include "pages/page_registry.h"
#include "scope/form_oscx_pid.h"
#include "widgets/message_box.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using Bytes = SimDrive::Bytes;

namespace {

Bytes with_crc(Bytes frame)
{
    const std::uint16_t crc = crc16_modbus(frame.data(), frame.size());
    frame.push_back(std::uint8_t(crc));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// A scope poll (acknowledge 00 00) carrying a generator item.
Bytes poll_with(std::uint8_t item, std::uint16_t value)
{
    return with_crc({0x01, 0x6E, 0x07, 0x0B, 0x00, 0x00, item, std::uint8_t(value >> 8), std::uint8_t(value)});
}

const Bytes generator_on{0x01, 0x6E, 0x0B, 0x0E, 0x00, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x32, 0x00, 0x64, 0xD5, 0x05};
const Bytes generator_off{0x01, 0x6E, 0x05, 0x0E, 0x01, 0x00, 0x00, 0x9C, 0x66};
const Bytes power_on{0x01, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x8C, 0x3A};
const Bytes reference_on{0x01, 0x05, 0x00, 0x05, 0xFF, 0x00, 0x9C, 0x3B};
const Bytes power_off{0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xCA};
const Bytes reference_off{0x01, 0x05, 0x00, 0x05, 0x00, 0x00, 0xDD, 0xCB};

bool is_status_poll(const Bytes& f)
{
    return f.size() > 3 && f[1] == 0x6E && f[3] == 0x02;
}
bool is_scope_poll(const Bytes& f)
{
    return f.size() > 3 && f[1] == 0x6E && f[3] == 0x0B;
}
bool is_generator_frame(const Bytes& f)
{
    return f.size() > 3 && f[1] == 0x6E && f[3] == 0x0E;
}

// The generator switched off, alone or on a scope poll.
bool switches_generator_off(const Bytes& f)
{
    const bool on_poll = f.size() == 11 && is_scope_poll(f) && f[6] == 0x01 && f[7] == 0 && f[8] == 0;
    return f == generator_off || on_poll;
}

bool wait_for(const std::function<bool()>& done, int ms = 30000)
{
    return QTest::qWaitFor(done, scaled_ms(ms));
}

// Answers the link waited for in vain: each came late or stray, and cost a
// repeat of its request.
std::uint32_t overdue_answers()
{
    return late_answers() + stray_answers();
}

} // namespace

class OscxPidTest : public OscxTest {
protected:
    void TearDown() override
    {
        destroy_oscx_pid();
        image_sel = image_live;
        main_hooks.destroy_oscx_pid = {};
        main_hooks.oscx_pid_set_language = {};
        OscxTest::TearDown();
        // The next test's drive has heard of no generator.
        waveg_enable = 0;
        publish_waveg_settings();
        waveg_sent.enable = 0;
    }

    // The scope window and the drive connected, the tuning window opened
    // from the scope's command.
    TForm_Oscx_PID* open_tuning()
    {
        scope = open_window();
        connect_drive();
        return show_tuning();
    }
    TForm_Oscx_PID* show_tuning()
    {
        EXPECT_TRUE(wait_for([&] { return scope->Menu_Regolatori->isEnabled(); }));
        scope->Menu_Regolatori->trigger();
        TForm_Oscx_PID* pid = Form_Oscx_PID;
        EXPECT_NE(pid, nullptr);
        EXPECT_TRUE(wait_for([&] { return pid->CheckBox_waveg_enable->isEnabled(); }));
        return pid;
    }

    void tick_generator(TForm_Oscx_PID* pid)
    {
        pid->CheckBox_waveg_enable->click();
        ASSERT_TRUE(wait_for([&] { return pid->SpeedButton_power_on_off->isEnabled(); }));
    }

    void start_capture()
    {
        ASSERT_TRUE(wait_for([&] { return scope->Menu_cmp_start->isEnabled(); }));
        scope->Menu_cmp_start->trigger();
        ASSERT_TRUE(wait_for([&] { return count_polls() > 0; }));
    }

    // The scope window capturing from the connected drive; the tuning
    // window's hooks installed, the scope window's own stay off, so that
    // its capture goes on whatever the main window asks.
    void capture_with_tuning_hooks()
    {
        install_oscx_pid_hooks();
        scope = open_window();
        connect_drive();
        start_capture();
    }

    // The capture running: the tuning window shown, its generator ticked and
    // every setting ridden out on the polls, then the inputs pressed.
    enum Input_Button { pid_power, pid_reference };
    void generator_on_during_capture(TForm_Oscx_PID*& pid, std::initializer_list<Input_Button> inputs)
    {
        pid = show_tuning();
        ASSERT_NE(pid, nullptr);
        drive.clear_frames();
        tick_generator(pid);
        ASSERT_TRUE(wait_for([&] { return count_frames(poll_with(5, 100)) > 0; }));
        for (const Input_Button input : inputs) {
            (input == pid_power ? pid->SpeedButton_power_on_off : pid->SpeedButton_rif)->click();
            const Bytes& forced = input == pid_power ? power_on : reference_on;
            ASSERT_TRUE(wait_for([&] { return count_frames(forced) > 0; }));
        }
    }

    // What the drive received besides the status polls.
    std::vector<Bytes> requests() const
    {
        std::vector<Bytes> out;
        for (const Bytes& f : frames())
            if (!is_status_poll(f))
                out.push_back(f);
        return out;
    }
    std::vector<Bytes> polls() const
    {
        std::vector<Bytes> out;
        for (const Bytes& f : frames())
            if (is_scope_poll(f))
                out.push_back(f);
        return out;
    }
    std::size_t count_polls() const { return polls().size(); }

    static void type_into(QLineEdit* memo, const QString& text)
    {
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClicks(memo, text);
        QTest::keyClick(memo, Qt::Key_Return);
    }

    TForm_Oscx* scope = nullptr;
};

TEST_F(OscxPidTest, GeneratorAndInputsGoOutAloneThenTheCapturePollsCarryAChangedPeriod)
{
    TForm_Oscx_PID* pid = open_tuning();
    drive.clear_frames();
    tick_generator(pid);
    for (QToolButton* button : {pid->SpeedButton_power_on_off, pid->SpeedButton_rif, pid->SpeedButton_power_on_off,
                                pid->SpeedButton_rif})
        button->click();
    EXPECT_EQ(virtual_inputs, 0);
    pid->CheckBox_waveg_enable->click();
    const std::vector<Bytes> expected = {generator_on, power_on, reference_on, power_off, reference_off,
                                         generator_off};
    ASSERT_TRUE(wait_for([&] { return requests().size() >= expected.size(); }));
    EXPECT_EQ(requests(), expected);

    // The generator on again, a capture running: a new period rides on the
    // next poll alone.
    tick_generator(pid);
    ASSERT_TRUE(wait_for([&] { return requests().size() == expected.size() + 1; }));
    start_capture();
    drive.clear_frames();
    type_into(pid->Memo_periodo, QStringLiteral("0.20"));
    EXPECT_EQ(set_dat.waveg_period, 20);
    const Bytes period_poll = poll_with(3, 20);
    EXPECT_EQ(period_poll, (Bytes{0x01, 0x6E, 0x07, 0x0B, 0x00, 0x00, 0x03, 0x00, 0x14, 0x07, 0x70}));
    ASSERT_TRUE(wait_for([&] {
        const auto p = polls();
        const auto at = std::find(p.begin(), p.end(), period_poll);
        return at != p.end() && p.end() - at > 3;
    }));
    const auto p = polls();
    const auto at = std::find(p.begin(), p.end(), period_poll);
    EXPECT_TRUE(std::all_of(p.begin(), at, [](const Bytes& f) { return f.size() == 8; }));
    EXPECT_TRUE(std::all_of(at + 1, p.end(), [](const Bytes& f) { return f.size() == 8; }));
    const auto sent = requests();
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), is_generator_frame));
}

TEST_F(OscxPidTest, EveryWayTheWindowGoesSwitchesTheGeneratorOffAndReleasesItsInput)
{
    struct Case {
        const char* how;
        std::function<void(TForm_Oscx_PID*)> close;
        bool capture_goes; // the scope's own close ends the capture first
    };
    const Case cases[] = {
        {"close button", [](TForm_Oscx_PID* pid) { pid->BitBtn_Close->click(); }, false},
        {"secondary windows closed", [](TForm_Oscx_PID*) { close_secondary_windows(); }, false},
        {"scope closed", [this](TForm_Oscx_PID*) { scope->close(); }, true},
    };
    ASSERT_NO_FATAL_FAILURE(capture_with_tuning_hooks());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::uint32_t overdue_before = overdue_answers();
        TForm_Oscx_PID* pid = nullptr;
        ASSERT_NO_FATAL_FAILURE(generator_on_during_capture(pid, {pid_power}));
        ASSERT_EQ(stato_drive.load().status & (1u << 10), 0);

        drive.clear_frames();
        c.close(pid);
        // Polls built before the release may still arrive, at most one of
        // them after the close has returned: the link waits for its answer.
        // It sends that one again for each answer that came too late (a
        // drive that a busy machine held up past the answer time-out).
        const auto polls_at_close = static_cast<std::ptrdiff_t>(polls().size());
        ASSERT_TRUE(wait_for([&] { return count_frames(power_off) > 0; }));
        EXPECT_EQ(count_frames(reference_off), 0u); // never forced
        EXPECT_EQ(virtual_inputs, 0);
        EXPECT_EQ(waveg_enable.load(), 0);
        if (c.capture_goes) {
            // A switch-off whose answer the link has not yet seen stays owed
            // and may go once more: at least one reaches the drive.
            EXPECT_TRUE(wait_for([&] { return count_frames(generator_off) >= 1; }));
            continue;
        }
        const Bytes off_poll{0x01, 0x6E, 0x07, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x00, 0xA6, 0xBF};
        ASSERT_TRUE(wait_for([&] {
            const auto p = polls();
            const auto at = std::find(p.begin(), p.end(), off_poll);
            return at != p.end() && p.end() - at > 2;
        }));
        const auto p = polls();
        const auto at = std::find(p.begin(), p.end(), off_poll);
        const auto repeats = static_cast<std::ptrdiff_t>(overdue_answers() - overdue_before);
        EXPECT_LE(at - p.begin(), polls_at_close + 1 + repeats);
        EXPECT_TRUE(std::all_of(at + 1, p.end(), [](const Bytes& f) { return f.size() == 8; }));
        const auto sent = requests();
        EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), is_generator_frame));
    }
}

// The generator ticked while the queue waits (the drive busy, a parameter
// write at its head) and the window closed: its switch-on is the window's
// own and leaves with it; only the switch-off reaches the drive.
TEST_F(OscxPidTest, AGeneratorSwitchOnStillQueuedLeavesWithTheWindow)
{
    TForm_Oscx_PID* pid = open_tuning();
    drive.set_busy(true);
    ASSERT_TRUE(wait_for([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    ASSERT_TRUE(send_param(&drive_image[image_live].rif_main_vel, 2));
    drive.clear_frames();
    tick_generator(pid);
    pid->BitBtn_Close->click();
    drive.set_busy(false);
    ASSERT_TRUE(wait_for([&] { return count_frames(generator_off) > 0; }));
    EXPECT_EQ(count_frames(generator_on), 0u);
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), generator_off);
}

TEST_F(OscxPidTest, WithACaptureRunningTheGeneratorGoesOffBeforeTheInputsOnEveryWayOut)
{
    struct Case {
        const char* how;
        std::function<void(TForm_Oscx_PID*)> leave;
    };
    const Case cases[] = {
        {"close button", [](TForm_Oscx_PID* pid) { pid->BitBtn_Close->click(); }},
        {"window manager", [](TForm_Oscx_PID* pid) { pid->close(); }},
        {"secondary windows closed", [](TForm_Oscx_PID*) { close_secondary_windows(); }},
        {"disconnect", [](TForm_Oscx_PID*) { disconnect_drive(); }}, // last: the link stops
    };
    ASSERT_NO_FATAL_FAILURE(capture_with_tuning_hooks());
    TForm_Oscx_PID* pid = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(generator_on_during_capture(pid, {pid_power, pid_reference}));

        drive.clear_frames();
        c.leave(pid);
        ASSERT_TRUE(wait_for([&] { return count_frames(power_off) > 0 && count_frames(reference_off) > 0; }));
        const auto sent = frames();
        const auto off = std::find_if(sent.begin(), sent.end(), switches_generator_off);
        const auto input = std::find_if(sent.begin(), sent.end(),
                                        [](const Bytes& f) { return f == power_off || f == reference_off; });
        EXPECT_LT(off - sent.begin(), input - sent.begin());
        EXPECT_EQ(*input, power_off);
        EXPECT_EQ(waveg_enable.load(), 0);
        EXPECT_EQ(virtual_inputs, 0);
    }
    EXPECT_TRUE(wait_for([] { return !port_open.load(); }));
    // The window has seen the link go, while the capture is still on: the
    // switch-off the drive answered stays paid.
    ASSERT_TRUE(wait_for([&] { return !pid->CheckBox_waveg_enable->isEnabled(); }));
    EXPECT_FALSE(releases_owed());
}

TEST_F(OscxPidTest, TheServiceCodeGivesTheCurrentTabAndTheCurrentWaves)
{
    struct Case {
        const char* code;
        bool current_tab;
        int types;
        int shown_type;
    };
    const Case cases[] = {{"", false, 3, 0}, {"ABC1234", true, 6, 4}};
    scope = open_window();
    connect_drive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        access_code = QString::fromLatin1(c.code);
        set_dat.waveg_type = 4;
        TForm_Oscx_PID* pid = show_tuning();
        const int tab = pid->PageControl_pid->indexOf(pid->TabSheet_pid_cor);
        EXPECT_EQ(pid->PageControl_pid->isTabVisible(tab), c.current_tab);
        EXPECT_EQ(pid->PageControl_pid->currentWidget() == pid->TabSheet_pid_cor, c.current_tab);
        EXPECT_EQ(pid->ComboBox_waveg_type->count(), c.types);
        EXPECT_EQ(pid->ComboBox_waveg_type->currentIndex(), c.shown_type);
        EXPECT_EQ(pid->Memo_ampz_cor->isVisibleTo(pid), c.shown_type >= 3);
        drive.clear_frames();
        tick_generator(pid);
        Bytes sent = generator_on;
        sent[6] = std::uint8_t(c.shown_type);
        const Bytes expected = with_crc(Bytes(sent.begin(), sent.end() - 2));
        EXPECT_TRUE(wait_for([&] { return count_frames(expected) == 1; }));
        destroy_oscx_pid(); // made anew: the tab chosen at creation follows the code
    }
}

// The technician is told, once: the generator he switched on is off now.
TEST_F(OscxPidTest, ALostLinkUnticksTheGeneratorPutsBothInputsUpAndSaysSo)
{
    TForm_Oscx_PID* pid = open_tuning();
    tick_generator(pid);
    pid->SpeedButton_power_on_off->click();
    pid->SpeedButton_rif->click();
    ASSERT_TRUE(wait_for([&] { return count_frames(reference_on) > 0; }));
    link_flags.A.clear(flag_a::full_access);
    EXPECT_TRUE(wait_for([&] { return !pid->CheckBox_waveg_enable->isChecked(); }));
    EXPECT_FALSE(pid->SpeedButton_power_on_off->isChecked());
    EXPECT_FALSE(pid->SpeedButton_rif->isChecked());
    EXPECT_FALSE(pid->CheckBox_waveg_enable->isEnabled());
    EXPECT_EQ(waveg_enable.load(), 0);
    EXPECT_EQ(texts, QStringList{QStringLiteral(
                         "Waves Generator switched off: the link was lost. Enable it again once the drive answers.")});
    link_flags.A.set(flag_a::full_access);
}

TEST_F(OscxPidTest, DisconnectSwitchesTheGeneratorOffFirstThenTheInputsBeforeThePortCloses)
{
    install_oscx_pid_hooks();
    TForm_Oscx_PID* pid = open_tuning();
    tick_generator(pid);
    pid->SpeedButton_power_on_off->click();
    pid->SpeedButton_rif->click();
    ASSERT_TRUE(wait_for([&] { return count_frames(reference_on) > 0; }));
    drive.clear_frames();
    const auto overdue_before = overdue_answers();
    disconnect_drive();
    ASSERT_TRUE(wait_for([] { return !port_open.load(); }));
    // A request whose answer a busy machine saw too late goes once more.
    auto sent = requests();
    const auto repeats = sent.end() - std::unique(sent.begin(), sent.end());
    sent.resize(sent.size() - static_cast<std::size_t>(repeats));
    EXPECT_EQ(sent, (std::vector<Bytes>{generator_off, power_off, reference_off}));
    EXPECT_LE(static_cast<std::uint32_t>(repeats), overdue_answers() - overdue_before);
    EXPECT_FALSE(releases_owed());
    EXPECT_FALSE(pid->CheckBox_waveg_enable->isChecked());
    EXPECT_FALSE(pid->SpeedButton_power_on_off->isChecked());
    EXPECT_EQ(virtual_inputs, 0);
    EXPECT_TRUE(texts.isEmpty()) << "switched off by Disconnect, not lost: " << texts.join(' ').toStdString();
}

TEST_F(OscxPidTest, AfterAReplugTheGeneratorOffAndTheInputReleasesGoFirst)
{
    TForm_Oscx_PID* pid = open_tuning();
    tick_generator(pid);
    pid->SpeedButton_power_on_off->click();
    pid->SpeedButton_rif->click();
    ASSERT_TRUE(wait_for([&] { return count_frames(reference_on) > 0; }));
    // The adapter's name goes before its pseudo-terminal does.
    std::filesystem::remove(port_dir / "ttyV0");
    drive.unplug();
    ASSERT_TRUE(wait_for([&] { return !pid->CheckBox_waveg_enable->isChecked(); }));
    EXPECT_FALSE(pid->SpeedButton_power_on_off->isChecked());
    EXPECT_FALSE(pid->SpeedButton_rif->isChecked());
    EXPECT_EQ(coils_owed(), (1u << 0) | (1u << 5));
    drive.clear_frames();
    drive.replug();
    std::filesystem::create_symlink(drive.slave_path(), port_dir / "ttyV0");
    ASSERT_TRUE(wait_for([&] { return count_frames(reference_off) > 0; }));
    // After the version probes, before anything else.
    std::vector<Bytes> sent;
    for (const Bytes& f : requests())
        if (!(f.size() > 3 && f[1] == 0x6E && f[3] == 0x0A))
            sent.push_back(f);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<Bytes>(sent.begin(), sent.begin() + 3),
              (std::vector<Bytes>{generator_off, power_off, reference_off}));
    EXPECT_TRUE(wait_for([] { return !releases_owed(); }));
}

TEST_F(OscxPidTest, WhileTheMainWindowEditsAFileTheImageControlsAreDisabled)
{
    TForm_Oscx_PID* pid = open_tuning();
    tick_generator(pid);
    const std::vector<std::pair<std::uint8_t, bool>> cases = {{image_file, false}, {image_live, true}};
    for (const auto& [set, editable_case] : cases) {
        SCOPED_TRACE(int(set));
        const bool editable = editable_case; // a lambda may not capture a structured binding here
        image_sel = set;
        EXPECT_TRUE(wait_for([&] { return pid->ComboBox_input_0->isEnabled() == editable; }));
        EXPECT_EQ(pid->ComboBox_input_5->isEnabled(), editable);
        for (const auto& row : pid->gains)
            EXPECT_EQ(row.memo->isEnabled(), editable);
        // The generator itself can always be switched off.
        EXPECT_TRUE(pid->CheckBox_waveg_enable->isEnabled());
        EXPECT_TRUE(pid->Memo_periodo->isEnabled());
    }
}

TEST_F(OscxPidTest, AnEditedGainRefreshesTheSpeedRegulatorPageShown)
{
    install_pages();
    QWidget main;
    auto* tree = new QTreeWidget(&main);
    auto* area = new QScrollArea(&main);
    TForm_Oscx_PID* pid = open_tuning();
    tree_connect(tree, live_set, area);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (node_record(*it) != nullptr && node_record(*it)->ops == &Frame_pid_vel)
            tree->setCurrentItem(*it);
    auto* page_memo = area->findChild<QLineEdit*>(QStringLiteral("Memo_PID_speed_kp"));
    ASSERT_NE(page_memo, nullptr);
    pid->PageControl_pid->setCurrentWidget(pid->TabSheet_pid_vel);
    drive.clear_frames();
    type_into(pid->gains[3].memo, QStringLiteral("1234"));
    EXPECT_EQ(drive_image[image_live].PID_speed_kp, 1234);
    EXPECT_TRUE(wait_for([&] { return page_memo->text() == QStringLiteral("1234"); }, 1000));
    const Bytes write = with_crc({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x05, 0x00, 0x02, 0x04, 0xD2, 0x00, 0x00});
    EXPECT_TRUE(wait_for([&] { return count_frames(write) == 1; }));
    tree_drop_page(live_set);
}

TEST_F(OscxPidTest, TheMainWindowsLanguageChangeReachesTheWindow)
{
    struct Case {
        std::uint8_t language;
        const char* title;
        const char* enable;
        const char* period;
    };
    const Case cases[] = {
        {0, "Regolatori PID", "Abilita Generatore Segnali", "Periodo [s]"},
        {1, "PID Regulators", "Enable Waves Generator", "Period [s]"},
        {2, "Régulateurs PID", "Activer Générateur Signaux", "Période [s]"},
        {3, "PID Regulatorleri", "Dalga Oluşturucusu Enable", "Periyot [s]"},
    };
    install_oscx_pid_hooks();
    TForm_Oscx_PID* pid = open_tuning();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language));
        set_ui_language(c.language);
        main_set_language(c.language);
        EXPECT_EQ(pid->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(pid->CheckBox_waveg_enable->text(), QString::fromUtf8(c.enable));
        EXPECT_EQ(pid->Panel_periodo->text(), QString::fromUtf8(c.period));
        EXPECT_EQ(pid->ComboBox_input_0->count(), 4);
    }
    set_ui_language(1);
}

// A gain the link cannot take (here a busy drive holds back a full queue of
// writes): the technician is told, rather than the next image read showing
// the old gain as if nothing had been typed.
TEST_F(OscxPidTest, AGainTheLinkRefusesIsReported)
{
    TForm_Oscx_PID* pid = open_tuning();
    pid->PageControl_pid->setCurrentWidget(pid->TabSheet_pid_vel);
    SimDrive::Status busy;
    busy.status_word = status_bit::busy;
    drive.set_status(busy);
    ASSERT_TRUE(wait_for([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
    auto* words = reinterpret_cast<std::uint16_t*>(&drive_image[image_live].type_control);
    for (int w = 100; queue_count() < queue_limit; ++w)
        ASSERT_TRUE(send_param(&words[w], 2));
    QStringList warnings;
    const MessageHook before =
        set_message_hook([&warnings](QWidget*, const QString&, const QString& text) { warnings << text; });
    type_into(pid->gains[3].memo, QStringLiteral("500"));
    set_message_hook(before);
    queue_clear();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
              QStringLiteral("Value not sent to the drive (Speed Kp (w5)): the link did not take it. Enter it again."));
}
