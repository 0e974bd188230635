/*
 * Drives the terminal window without a real drive: the tests set the link state, the answer
 * counters, the drive status and the text ring by hand, then call the refresh functions and read
 * back what the window shows. Text flows from the ring through terminal_refresh into the text
 * view, while typed keys flow the other way into the transmit queue. These inputs are globals
 * shared by all tests, so the fixture resets them around each one, starting with the link down and
 * the window shown.
 */
#include "link/dialogs/form_terminal.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/text_ring.h"
#include "link/tx_queue.h"
#include "support/link_gates.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_ui_language(1);
        reset_link_records();
        queue_lock_create();
        // This address comes back as the first byte of the frames that typed keys produce.
        set_dat.slave_address = 1;
        make_poll_frame();
        // Taking the text and ignoring it empties the ring, so nothing left by an earlier test
        // appears as a line here.
        text_ring.take();
        link_up(false, false);
        terminal.show();
    }
    void TearDown() override
    {
        reset_link_records();
        text_ring.take();
        rate_shown = false;
    }

    // The two arguments are independent: the answer flag can be set with the port closed, a
    // combination RatePanelByLinkState relies on.
    static void link_up(bool running, bool answering)
    {
        port_open = running;
        tx_state = running ? thread_run : thread_stop;
        if (answering)
            link_flags.A.set(flag_a::drive_answers);
        else
            link_flags.A.clear(flag_a::drive_answers);
    }

    QStringList lines() const
    {
        QStringList shown;
        // An empty document still holds one block, so without this check a cleared view would
        // count as one empty line.
        if (terminal.RichEdit_ser_rx->document()->isEmpty())
            return shown;
        for (QTextBlock b = terminal.RichEdit_ser_rx->document()->begin(); b.isValid(); b = b.next())
            shown << b.text();
        return shown;
    }

    QString rate_panel() const { return terminal.stbar_terminal->panel_text(2); }
    // Samples one pixel near the right end of the panel's text area, at mid height, where the
    // coloured box is drawn.
    QRgb rate_box() const
    {
        const CanvasRect r = stbar_text_rect(terminal.stbar_terminal->panel(2));
        return terminal.stbar_terminal->image().pixel(r.right - 7, (r.top + r.bottom) / 2);
    }

    // Constructed with the fixture, so before SetUp chooses the language and the link state.
    TForm_terminal terminal;
};

} // namespace

TEST_F(Terminal, AnswerRateOnTheRatePanel)
{
    // update_answer_rate is given no window, so the global must point at the one under test.
    EXPECT_EQ(Form_terminal, &terminal);
    struct Step {
        const char* what;
        bool answering;
        std::uint16_t answered; // counted by the transmit thread meanwhile
        std::uint32_t elapsed;  // ms since the step before
        const char* panel;
        std::uint32_t box;
    };
    // Rates are rounded to the nearest whole number: 33 answers in 160 ms give 206.25, shown as
    // 206. A step that is too short keeps its answers, so the third counts 10 + 20 over 150 + 151
    // ms, 99.7, shown as 100. Silent steps keep theirs too: 5 answers over 200 + 200 ms give 12.5,
    // shown as 13.
    const Step steps[] = {
        {"33 answers in 160 ms", true, 33, 160, "N°: 206", color_lime},
        {"too soon to measure", true, 10, 150, "N°: 206", color_lime},
        {"10 + 20 answers in 301 ms", true, 20, 151, "N°: 100", color_lime},
        {"no answer in 200 ms", true, 0, 200, "N°: 0", color_lime},
        {"drive silent: drawn once more", false, 5, 200, "N°: 0", color_red},
        {"answering again", true, 0, 200, "N°: 13", color_lime},
        {"silent again", false, 0, 200, "N°: 0", color_red},
        {"answering again at the rate it had", true, 5, 200, "N°: 13", color_lime},
    };
    std::uint32_t now = 50'000;
    app.rate_tick = now;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        link_up(true, s.answering);
        app.answered_frames += s.answered;
        update_answer_rate(now += s.elapsed);
        EXPECT_EQ(rate_panel(), QString::fromUtf8(s.panel));
        EXPECT_EQ(rate_box(), bgr_color(s.box).rgb());
        EXPECT_EQ(rate_shown, s.answering);
    }
}

// The rate is still measured while the window is hidden: 40 answers over 200 ms give 200, but the
// panel keeps 100 until show draws it anew.
TEST_F(Terminal, AHiddenTerminalTakesTheRateWhenShown)
{
    link_up(true, true);
    app.rate_tick = 1000;
    app.answered_frames = 20;
    update_answer_rate(1200);
    EXPECT_EQ(rate_panel(), QStringLiteral("N°: 100"));
    terminal.hide();
    app.answered_frames = 40;
    update_answer_rate(1400);
    EXPECT_EQ(rate_panel(), QStringLiteral("N°: 100")); // not drawn while hidden
    terminal.show();
    EXPECT_EQ(rate_panel(), QStringLiteral("N°: 200"));
    EXPECT_EQ(rate_box(), bgr_color(color_lime).rgb());
}

TEST_F(Terminal, RatePanelByLinkState)
{
    struct Case {
        bool running;
        bool answering;
        const char* panel;
        std::uint32_t box;
    };
    const Case cases[] = {
        {false, false, "N°: 0", color_button_face},
        {false, true, "N°: 0", color_button_face},
        {true, false, "N°: 0", color_red},
        {true, true, "N°: 321", color_lime},
    };
    // Set directly, without a measurement, so that a panel showing 0 proves the link state hides
    // the stored rate.
    app.answers_per_second = 321;
    for (const Case& c : cases) {
        link_up(c.running, c.answering);
        terminal.stbar_terminal->paint_all();
        EXPECT_EQ(rate_panel(), QString::fromUtf8(c.panel)) << c.running << c.answering;
        EXPECT_EQ(rate_box(), bgr_color(c.box).rgb()) << c.running << c.answering;
    }
}

TEST_F(Terminal, RateCountsFromTheLastUpdate)
{
    link_up(true, true);
    app.rate_tick = 1000;
    app.answered_frames = 10;
    update_answer_rate(1100); // too soon: nothing taken
    EXPECT_EQ(app.answered_frames, 10);
    app.answered_frames = 20;
    // The early call must not move the tick either: counted from 1100, the same 20 answers would
    // give 200 per second.
    update_answer_rate(1200); // 20 answers over 200 ms
    EXPECT_EQ(app.answers_per_second, 100);
    EXPECT_EQ(app.answered_frames, 0);
    EXPECT_EQ(app.rate_tick, 1200u);
}

TEST_F(Terminal, MonitorValuesAndTheirFormats)
{
    struct Case {
        _Stato_Drive status;
        const char* texts[6]; // speed, current, voltage, axis ratio, turns, offset in the turn
    };
    auto status = [](std::int16_t speed, std::int16_t current, std::int16_t volt, std::int16_t ratio,
                     std::int16_t turns, std::uint16_t offset) {
        _Stato_Drive s{};
        s.speed = speed;
        s.current = current;
        s.dc_bus = volt;
        s.axis_ratio = ratio;
        s.pos_turns = turns;
        s.pos_in_turn = offset;
        return s;
    };
    // Current is held in hundredths and the axis ratio in thousandths. The second case checks that
    // the sign survives a whole part of zero, as -5 gives -0.05, and that the offset is read as
    // unsigned, up to 65535.
    const Case cases[] = {
        {status(1500, 1234, 560, 1000, 12, 300), {"1500", "12.34", "560", "1.000", "12", "300"}},
        {status(-3000, -5, 0, -1, -7, 65535), {"-3000", "-0.05", "0", "-0.001", "-7", "65535"}},
        {status(32767, 32767, -1, 32767, -32768, 0), {"32767", "327.67", "-1", "32.767", "-32768", "0"}},
    };
    link_up(true, true);
    for (const Case& c : cases) {
        stato_drive.store(c.status);
        terminal_refresh();
        const QLabel* panels[6] = {terminal.Panel_vel_disp,  terminal.Panel_corr_disp,
                                   terminal.Panel_volt_disp, terminal.Panel_axis_ratio,
                                   terminal.Panel_giri_disp, terminal.Panel_offset_giro_disp};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(panels[i]->text(), c.texts[i]) << c.texts[0] << ", value " << i;
    }
}

TEST_F(Terminal, DriveTextLineByLineWithZeroBytesAsLineEnds)
{
    link_up(true, true);
    // The s suffix keeps the embedded zero bytes, where a plain C string would end after Ready.
    // Two zero bytes in a row give no empty line.
    text_ring.append("Ready\0speed=1500\0\0end"s);
    terminal_refresh();
    EXPECT_EQ(lines(), (QStringList{"Ready", "speed=1500", "end"}));

    // Text that came in after the last refresh starts a line of its own.
    text_ring.append("more"s);
    terminal_refresh();
    EXPECT_EQ(lines(), (QStringList{"Ready", "speed=1500", "end", "more"}));

    terminal.SpeedButton9Click();
    EXPECT_TRUE(lines().isEmpty());
    // Text without a line end is broken after 490 characters, so 600 come out as 490 and 110.
    const std::string long_text(600, 'x');
    text_ring.append(long_text);
    terminal_refresh();
    EXPECT_EQ(lines(), (QStringList{QString(490, 'x'), QString(110, 'x')}));
    // characterCount includes the final paragraph separator, so the last cursor position is one
    // less: here 490 + 1 + 110 + 1 gives 602, and the cursor stands at 601.
    EXPECT_EQ(terminal.RichEdit_ser_rx->textCursor().position(),
              terminal.RichEdit_ser_rx->document()->characterCount() - 1); // newest text in view
}

TEST_F(Terminal, KeepsTheNewestThousandLines)
{
    link_up(true, true);
    for (int i = 0; i < 1005; ++i) {
        // Appending the zero byte as a character ends the line.
        text_ring.append(std::to_string(i) + '\0');
        // Refreshes after i = 99, 199 and so on to 999, so at most a hundred lines wait in the
        // ring; the last five are left for the refresh after the loop.
        if (i % 100 == 99)
            terminal_refresh();
    }
    terminal_refresh();
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 1000);
    EXPECT_EQ(shown.first(), "5");
    EXPECT_EQ(shown.last(), "1004");
}

// Text that cannot be shown stays in the ring rather than being lost. Showing the window does not
// fetch it either: it appears at the next refresh with the drive answering.
TEST_F(Terminal, NothingIsTakenWhileHiddenOrTheDriveIsSilent)
{
    link_up(true, false);
    text_ring.append("waiting"s);
    terminal_refresh();
    EXPECT_TRUE(lines().isEmpty());
    link_up(true, true);
    terminal.SpeedButton8Click();
    EXPECT_FALSE(terminal.isVisible());
    terminal_refresh();
    terminal.show();
    EXPECT_TRUE(lines().isEmpty());
    terminal_refresh();
    EXPECT_EQ(lines(), QStringList{"waiting"});
}

TEST_F(Terminal, TypedKeysGoToTheDriveAndAreNotShown)
{
    using Bytes = std::vector<std::uint8_t>;
    link_up(true, true);
    QTest::keyClicks(terminal.RichEdit_ser_rx, "Hi");
    QTest::keyClick(terminal.RichEdit_ser_rx, Qt::Key_Return);
    std::vector<Bytes> sent;
    while (queue_count() > 0) {
        const Tx_Frame f = queue_peek_next();
        // The bytes are copied before the frame is dropped, and its last two are left out of the
        // comparison. Peeking does not remove the frame, so without the drop the loop would not
        // end.
        sent.push_back(Bytes(f->frame.begin(), f->frame.end() - 2));
        queue_drop_head(f);
    }
    // One frame per key, in typing order; Return goes out as a carriage return.
    EXPECT_EQ(sent, (std::vector<Bytes>{{1, 0x6E, 3, 1, 'H'}, {1, 0x6E, 3, 1, 'i'}, {1, 0x6E, 3, 1, '\r'}}));
    EXPECT_TRUE(lines().isEmpty());

    // With the link down a key is discarded, not queued for later.
    link_up(false, false);
    QTest::keyClicks(terminal.RichEdit_ser_rx, "x");
    EXPECT_EQ(queue_count(), 0);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(Terminal, FixedTextsInEveryLanguage)
{
    for (int language = 0; language < 4; ++language) {
        set_ui_language(static_cast<std::uint8_t>(language));
        terminal.set_language(language);
        EXPECT_EQ(terminal.windowTitle(), "Terminal");
        // SetUp left the link down, so the rate is 0 in all four languages.
        EXPECT_EQ(rate_panel(), QString::fromUtf8("N°: 0"));
    }
}
