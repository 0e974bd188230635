/*
 * Builds status bars over a host widget and reads back their panel texts and single pixels. The
 * painters take what they show from global link records, so reset_link puts these in a known state
 * before and after each StatusBar test, while connect_drive and status_of set up a link. A bar
 * paints when it is built; later changes of the records show after paint_panel or, for the mode,
 * after update_operating_mode. The second half checks panel positions, partial redraws and, over
 * many states and four languages, that the texts fit.
 */
#include "widgets/stbarx.h"

#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "support/link_gates.h"
#include "support/status_panel_checks.h"
#include "widgets/link_view_state.h"
#include "widgets/status_painters.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

// In the inputs word a set bit means the input is closed, a clear one that it is open.
constexpr std::uint16_t input_3 = 1u << 3;
constexpr std::uint16_t input_5 = 1u << 5;

// Every link record the painters read, as the link left it.
void reset_link()
{
    reset_link_records();
    drive_version = 0;
    drive_release = 0;
    drive_image[image_live] = {};
    // Set directly rather than through update_operating_mode, so the next update sees any other
    // mode as a change.
    operating_mode_shown = mode_none;
    // The rate that most of the expected link texts show in brackets.
    set_status_baud_rate(57600);
    set_ui_language(1);
}

// Sets what a fully working link needs: the thread running, the drive answering with full access,
// and its image taken over. The version shows as 7.04. The status record is not touched, so
// callers store their own.
void connect_drive(std::uint8_t version = 7, std::uint8_t release = 4)
{
    tx_state = thread_run;
    link_flags.A.set(flag_a::drive_answers | flag_a::full_access);
    link_flags.B.set(flag_b::image_taken);
    drive_version = version;
    drive_release = release;
}

// Fills a status with the bus voltage and ratio that the expected texts name, 540 V and 1250 shown
// as 1.250. A bit set in `alarms` and in `kinds` is an alarm; set in `alarms` alone it is a
// warning.
_Stato_Drive status_of(std::uint16_t word, std::uint16_t inputs = 0, std::uint32_t alarms = 0,
                       std::uint32_t kinds = 0)
{
    _Stato_Drive status{};
    status.status = word;
    status.inputs = inputs;
    status.alarms = alarms;
    status.alarm_kinds = kinds;
    status.dc_bus = 540;
    status.axis_ratio = 1250;
    return status;
}

class StatusBar : public ::testing::Test {
protected:
    // The records are reset on both sides of a test, since they are global and outlive the
    // fixture. The width of 800 is what the pixel positions of the grip test rely on.
    StatusBar() { reset_link(); host.resize(800, 20); }
    ~StatusBar() override { reset_link(); }

    // Colour of the indicator square of a panel (its middle pixel).
    QRgb indicator(const Stbarx& bar, std::uint16_t index) const
    {
        const CanvasRect r = stbar_text_rect(bar.panel(index));
        return bar.image().pixel(r.right - 7, (r.top + r.bottom) / 2);
    }

    // Whether a panel ends with its indicator square: the square's black
    // right edge, where no text reaches.
    bool has_indicator(const Stbarx& bar, std::uint16_t index) const
    {
        const CanvasRect r = stbar_text_rect(bar.panel(index));
        return bar.image().pixel(r.right - 2, (r.top + r.bottom) / 2) == rgb_black();
    }
    static QRgb rgb_black() { return bgr_color(color_black).rgb(); }

    QWidget host;
};

// Converts a colour number as the painters use it to the form that QImage::pixel returns, so the
// two can be compared.
QRgb rgb(std::uint32_t color)
{
    return bgr_color(color).rgb();
}

} // namespace

TEST_F(StatusBar, MainBarPanelTextsAndIndicatorsFollowTheLink)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because these lambdas capture nothing and write to
        // globals.
        void (*set_up)();
        std::array<const char*, 6> texts;
        std::array<std::uint32_t, 3> indicators; // link, drive, mode
    };
    const Case cases[] = {
        {"link off, stale status and versions",
         [] {
             // Running, alarm and version data are left over from an earlier connection. With the
             // link off none of it may be shown.
             stato_drive.store(status_of(status_bit::alarm | status_bit::power_on, input_5, 4, 4));
             drive_version = 7;
         },
         {"COM - OFF", "", "------------", "DC-Bus -----", "Axis Ratio -----", "Fir.: --.--"},
         {color_button_face, color_button_face, color_button_face}},
        {"probing, blink on",
         [] { tx_state = thread_run; link_flags.A.set(flag_a::link_blink); },
         {"COM - ER [57600]", "", "------------", "DC-Bus -----", "Axis Ratio -----", "Fir.: --.--"},
         {color_red, color_button_face, color_button_face}},
        {"probing, blink off, another baud rate",
         [] { tx_state = thread_run; set_status_baud_rate(9600); },
         {"[9600]", "", "------------", "DC-Bus -----", "Axis Ratio -----", "Fir.: --.--"},
         {color_button_face, color_button_face, color_button_face}},
        {"connected, running",
         [] { connect_drive(); stato_drive.store(status_of(status_bit::power_on, input_3 | input_5)); },
         {"COM - OK [57600]", "Drive-OK", "Run", "DC-Bus 540 V", "Axis Ratio 1.250", "Fir.: 7.04"},
         {color_lime, color_lime, color_yellow}},
        {"connected, power off, negative ratio",
         [] {
             connect_drive();
             _Stato_Drive status = status_of(0, input_3);
             // A ratio between -1 and 0 must keep its sign: -500 is shown as -0.500.
             status.axis_ratio = -500;
             stato_drive.store(status);
         },
         {"COM - OK [57600]", "Drive-OK", "Stop", "DC-Bus 540 V", "Axis Ratio -0.500", "Fir.: 7.04"},
         {color_lime, color_lime, color_lime}},
        {"alarm, blink on",
         [] {
             connect_drive();
             link_flags.B.set(flag_b::alarm_blink);
             // Bits 2 and 3 are active. The lowest one is shown, numbered from 1, hence [3]; its
             // bit is also set in the kinds, which makes it an alarm with a red lamp.
             stato_drive.store(status_of(status_bit::alarm, input_3, 0x0C, 0x04));
         },
         {"COM - OK [57600]", " AL - Overcurrent [3]", "Stop", "DC-Bus 540 V", "Axis Ratio 1.250", "Fir.: 7.04"},
         {color_lime, color_red, color_lime}},
        {"alarm, blink off",
         [] { connect_drive(); stato_drive.store(status_of(status_bit::alarm, input_3, 0x04, 0x04)); },
         {"COM - OK [57600]", "", "Stop", "DC-Bus 540 V", "Axis Ratio 1.250", "Fir.: 7.04"},
         {color_lime, color_button_face, color_lime}},
        {"warning",
         [] {
             connect_drive();
             link_flags.B.set(flag_b::alarm_blink);
             // Bits 1 and 2 are active and bit 1 is shown as [2]. The kinds mark bit 2 alone, so
             // this counts as a warning with a yellow lamp although an alarm is active as well.
             stato_drive.store(status_of(status_bit::alarm, input_3, 0x06, 0x04));
         },
         {"COM - OK [57600]", " WR - Hall Probes [2]", "Stop", "DC-Bus 540 V", "Axis Ratio 1.250", "Fir.: 7.04"},
         {color_lime, color_yellow, color_lime}},
        {"only alarm bits without a name",
         [] {
             connect_drive();
             link_flags.B.set(flag_b::alarm_blink);
             // Bits 26 and 27 lie beyond the named alarms. The lowest is shown as number 27 with
             // an empty name, and as a warning even though the kinds mark it.
             stato_drive.store(status_of(status_bit::alarm, input_3, 0x0C000000, 0x0C000000));
         },
         {"COM - OK [57600]", " WR -  [27]", "Stop", "DC-Bus 540 V", "Axis Ratio 1.250", "Fir.: 7.04"},
         {color_lime, color_yellow, color_lime}},
        {"the image read keeps starting over",
         [] {
             connect_drive();
             // Taken back after connect_drive: without a taken image the mode stays on dashes,
             // while voltage, ratio and version are shown.
             link_flags.B.clear(flag_b::image_taken);
             link_flags.A.set(flag_a::answers_unreliable);
             stato_drive.store(status_of(0, input_3));
         },
         {"COM - OK [57600]", "Drive answers unreliable", "------------", "DC-Bus 540 V", "Axis Ratio 1.250",
          "Fir.: 7.04"},
         {color_lime, color_red, color_button_face}},
        {"the same with an alarm: the alarm first",
         [] {
             connect_drive();
             // The same flag as in the case before, now with an alarm. The alarm text wins the
             // drive panel, and the mode reads Stop since the image is taken.
             link_flags.A.set(flag_a::answers_unreliable);
             link_flags.B.set(flag_b::alarm_blink);
             stato_drive.store(status_of(status_bit::alarm, input_3, 0x04, 0x04));
         },
         {"COM - OK [57600]", " AL - Overcurrent [3]", "Stop", "DC-Bus 540 V", "Axis Ratio 1.250", "Fir.: 7.04"},
         {color_lime, color_red, color_lime}},
        {"older drive: answers without full access",
         [] {
             tx_state = thread_run;
             // The drive answers but full access is not given: the link counts as OK and the
             // version is shown, yet voltage, ratio and mode stay on dashes.
             link_flags.A.set(flag_a::drive_answers | flag_a::drive_older);
             drive_version = 6;
             drive_release = 3;
             stato_drive.store(status_of(status_bit::power_on, input_5));
         },
         {"COM - OK [57600]", "", "------------", "DC-Bus -----", "Axis Ratio -----", "Fir.: 6.03"},
         {color_lime, color_button_face, color_button_face}},
    };
    for (const Case& c : cases) {
        // Starts each case from the same state, so flags set by one do not reach the next.
        reset_link();
        c.set_up();
        // Has to come before the bar is built, since the constructor paints the panels with the
        // mode that stands at that moment.
        update_operating_mode();
        Stbarx bar(&host, main_status_panels, true);
        for (std::uint16_t i = 0; i < 6; ++i)
            EXPECT_EQ(bar.panel_text(i), QString::fromUtf8(c.texts[i])) << c.what << ", panel " << i;
        for (std::uint16_t i = 0; i < 3; ++i)
            EXPECT_EQ(indicator(bar, i), rgb(c.indicators[i])) << c.what << ", panel " << i;
        // Bus voltage, ratio and version have no state to light: no empty box.
        for (std::uint16_t i = 0; i < 6; ++i)
            EXPECT_EQ(has_indicator(bar, i), i < 3) << c.what << ", panel " << i;
    }
}

TEST_F(StatusBar, ShortPaintersAskForFullAccessAndShowTheAlarmWord)
{
    struct Case {
        const char* what;
        void (*set_up)();
        std::uint8_t language;
        const char* link;
        const char* drive;
        std::uint32_t link_indicator;
        std::uint32_t drive_indicator;
    };
    const Case cases[] = {
        {"off", [] {}, 1, "COM - OFF", "", color_button_face, color_button_face},
        {"older drive, blink on",
         [] {
             tx_state = thread_run;
             // The main bar calls this link OK; the short painter asks for full access and
             // therefore shows an error here.
             link_flags.A.set(flag_a::drive_answers | flag_a::drive_older | flag_a::link_blink);
         },
         1, "COM - ER", "", color_red, color_button_face},
        {"connected", [] { connect_drive(); }, 1, "COM - OK", "Drive-OK", color_lime, color_lime},
        {"alarm",
         [] {
             connect_drive();
             link_flags.B.set(flag_b::alarm_blink);
             // With the short painter the number and name of the alarm are left out. Bit 0 in both
             // words is an alarm with a red lamp; the warning case below differs in the lamp's
             // colour.
             stato_drive.store(status_of(status_bit::alarm, 0, 0x01, 0x01));
         },
         0, "COM - OK", "ALLARME", color_lime, color_red},
        {"warning",
         [] {
             connect_drive();
             link_flags.B.set(flag_b::alarm_blink);
             stato_drive.store(status_of(status_bit::alarm, 0, 0x01, 0x00));
         },
         2, "COM - OK", "ALARME", color_lime, color_yellow},
        {"Turkish, connected", [] { connect_drive(); }, 3, "COM-Hazır", "Sürücü Hazır", color_lime, color_lime},
        {"Turkish, off", [] {}, 3, "COM-Kapalı", "", color_button_face, color_button_face},
    };
    for (const Case& c : cases) {
        reset_link();
        c.set_up();
        // Must follow the reset, which sets the language back to 1.
        set_ui_language(c.language);
        Stbarx bar(&host, send_status_panels, false);
        EXPECT_EQ(bar.panel_text(0), QString::fromUtf8(c.link)) << c.what;
        EXPECT_EQ(bar.panel_text(1), QString::fromUtf8(c.drive)) << c.what;
        EXPECT_EQ(indicator(bar, 0), rgb(c.link_indicator)) << c.what;
        EXPECT_EQ(indicator(bar, 1), rgb(c.drive_indicator)) << c.what;
    }
}

TEST_F(StatusBar, TurkishMainBar)
{
    connect_drive();
    link_flags.B.set(flag_b::alarm_blink);
    // Power and I.5 are on together with an alarm, so the drive panel shows the alarm while the
    // mode panel still shows running.
    stato_drive.store(status_of(status_bit::alarm | status_bit::power_on, input_3 | input_5, 0x04, 0x04));
    set_ui_language(3);
    update_operating_mode();
    Stbarx bar(&host, main_status_panels, true);
    EXPECT_EQ(bar.panel_text(0), QString::fromUtf8("COM-Hazır [57600]"));
    EXPECT_EQ(bar.panel_text(1), QString::fromUtf8(" AL - Aşırı Akım [3]"));
    EXPECT_EQ(bar.panel_text(2), QString::fromUtf8("Çalış"));
    EXPECT_EQ(bar.panel_text(4), QString::fromUtf8("Axis Oran 1.250"));
}

TEST_F(StatusBar, UnreliableAnswersAreToldInEveryLanguageBesideTheIndicator)
{
    const char* const texts[4] = {"Risposte drive inaffidabili", "Drive answers unreliable",
                                  "Réponses drive peu fiables", "Sürücü yanıtları güvenilmez"};
    connect_drive();
    link_flags.A.set(flag_a::answers_unreliable);
    for (std::uint8_t language = 0; language < 4; ++language) {
        SCOPED_TRACE(texts[language]);
        set_ui_language(language);
        Stbarx bar(&host, main_status_panels, true);
        EXPECT_EQ(bar.panel_text(1), QString::fromUtf8(texts[language]));
        // The text ends before the indicator: the columns left of it are bare.
        const CanvasRect r = stbar_text_rect(bar.panel(1));
        // The four columns from right - 16 to right - 13 lie just before the lamp. A text that ran
        // too far would leave ink in them.
        for (int x = r.right - 16; x < r.right - 12; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                ASSERT_EQ(bar.image().pixel(x, y), rgb(color_button_face)) << x << "," << y;
        // The narrow bars of the tool windows keep their short word.
        Stbarx narrow(&host, send_status_panels, false);
        // The short painter takes no notice of answers_unreliable, so the drive still reads as
        // ready.
        EXPECT_EQ(narrow.panel_text(1), QString::fromUtf8(language == 3 ? "Sürücü Hazır" : "Drive-OK"));
    }
}

TEST_F(StatusBar, BlinkPhasesAlternateTheShownText)
{
    tx_state = thread_run; // probing: the drive does not answer
    Stbarx bar(&host, main_status_panels, true);
    // The tick of the last change is set to 0, so the first call at 600 ms already finds a blink
    // period over.
    com_blink_tick = 0;
    const QString on = QStringLiteral("COM - ER [57600]");
    const QString off = QStringLiteral("[57600]");
    EXPECT_EQ(bar.panel_text(0), off);
    for (std::uint32_t now = 600; now <= 3000; now += 600) {
        ASSERT_TRUE(toggle_com_blink(now));
        // A change of the blink flag alters nothing on the bar until the panel is painted again.
        bar.paint_panel(0);
        // The phase is read from the flag, so the loop does not assume which one comes first; text
        // and lamp must both agree with it.
        const bool lit = link_flags.A.test(flag_a::link_blink);
        EXPECT_EQ(bar.panel_text(0), lit ? on : off) << now;
        EXPECT_EQ(indicator(bar, 0), rgb(lit ? color_red : color_button_face)) << now;
    }

    connect_drive();
    // Bit 2 is active and not marked in the kinds, hence a warning with number 3.
    stato_drive.store(status_of(status_bit::alarm, input_3, 0x04, 0x00));
    alarm_blink_tick = 0;
    QStringList shown;
    for (std::uint32_t now = 600; now <= 2400; now += 600) {
        ASSERT_TRUE(toggle_alarm_blink(now));
        bar.paint_panel(1);
        shown << bar.panel_text(1);
    }
    // The flag starts cleared, so of the four toggles the first and third show the text and the
    // others leave the panel empty.
    EXPECT_EQ(shown, QStringList({" WR - Overcurrent [3]", "", " WR - Overcurrent [3]", ""}));
}

TEST(OperatingMode, FromTheInputConfigurationPowerAndInputs)
{
    struct Case {
        const char* what;
        std::uint16_t type_control;
        std::uint16_t pos_option_bits; // bit 10: positioner as speed drive with the speed reference
        bool i3_emergency_on;           // w20 bit 4
        std::uint16_t status;
        std::uint16_t inputs;
        bool full_access;
        bool image_taken;
        std::uint8_t mode;
    };
    constexpr std::uint16_t power = status_bit::power_on;
    constexpr std::uint16_t speed_mode = status_bit::speed_mode;
    const Case cases[] = {
        {"no full access", 0, 0, true, power, input_5, false, true, mode_none},
        {"image not taken over yet", 0, 0, true, power, input_5, true, false, mode_none},
        {"speed, I.3 open, emergency on", 0, 0, true, power, input_5, true, true, mode_emergency},
        {"speed, I.3 open, emergency off", 0, 0, false, 0, 0, true, true, mode_stop},
        {"speed, I.3 closed", 0, 0, true, 0, input_3, true, true, mode_stop},
        {"torque has no emergency input", 1, 0, true, 0, 0, true, true, mode_stop},
        {"positioner has no emergency input", 2, 0, true, power, 0, true, true, mode_enabled},
        {"positioner as speed drive has one", 2, 1u << 10, true, power | speed_mode, 0, true, true,
         mode_emergency},
        {"power on, I.5 open", 0, 0, true, power, input_3, true, true, mode_enabled},
        {"power on, I.5 closed", 0, 0, true, power, input_3 | input_5, true, true, mode_running},
    };
    for (const Case& c : cases) {
        _Dati_Drive live{};
        live.type_control = c.type_control;
        live.pos_option_bits = c.pos_option_bits;
        // Sets the emergency function of I.3 in a local image, leaving the other fields at zero.
        write_bits(live, input_3_enable, c.i3_emergency_on ? 1 : 0);
        _Stato_Drive status{};
        status.status = c.status;
        status.inputs = c.inputs;
        EXPECT_EQ(operating_mode(live, status, c.full_access, c.image_taken), c.mode) << c.what;
    }
}

TEST(OperatingMode, TextsInFourLanguages)
{
    EXPECT_EQ(operating_mode_text(mode_none, 0), "----");
    EXPECT_EQ(operating_mode_text(mode_none, 1), "------------");
    // Without a mode, languages 0 and 1 give dashes of different length and language 2 gives an
    // empty text.
    EXPECT_EQ(operating_mode_text(mode_none, 2), "");
    EXPECT_EQ(operating_mode_text(mode_emergency, 2), "Emerg.");
    EXPECT_EQ(operating_mode_text(mode_emergency, 3), "Acil Durum");
    EXPECT_EQ(operating_mode_text(mode_enabled, 3), QString::fromUtf8("Hazır"));
    EXPECT_EQ(operating_mode_text(mode_running, 0), "Run");
}

TEST_F(StatusBar, ModePanelsAreRedrawnOnlyWhenTheModeChanges)
{
    Stbarx bar(&host, pos_test_status_panels, true);
    // Counts how often the bar says it has repainted its mode panel.
    QSignalSpy repainted(&bar, &Stbarx::operating_mode_repainted);
    connect_drive();
    stato_drive.store(status_of(0, input_3));
    update_operating_mode();
    // The second call finds the same mode, so it must not cause another repaint.
    update_operating_mode();
    EXPECT_EQ(repainted.count(), 1);
    EXPECT_EQ(bar.panel_text(2), "Stop");

    // Power on with I.3 closed and I.5 open turns the mode from stop to enabled, which is a change
    // and repaints once more.
    stato_drive.store(status_of(status_bit::power_on, input_3));
    update_operating_mode();
    EXPECT_EQ(repainted.count(), 2);
    EXPECT_EQ(bar.panel_text(2), "Ena");
    EXPECT_EQ(indicator(bar, 2), rgb(0x4080FF));
}

// ---- the bar itself ------------------------------------------------------------

namespace {

// One counter per panel index. Building a bar paints too, so tests clear the counters just before
// the step they measure. The tables here have six panels, so the last two counters stay 0.
std::array<int, 8> paint_calls{};

// Draws nothing; it counts the call and returns the panel's number as its text.
QString count_paint(Canvas&, const stbar_panel*, std::uint16_t index)
{
    ++paint_calls[index];
    return QString::number(index);
}

// Edges at 600, 692, 794, 876, 898, 950: around the bands of 700 and 900.
const stbar_panel counted_panels[] = {{600, count_paint}, {90, count_paint}, {100, count_paint},
                                      {80, count_paint},  {20, count_paint}, {50, count_paint}};

// The bar's image is sized by the primary screen, so expected widths are worked out from it rather
// than written as numbers.
int screen_width()
{
    return QGuiApplication::primaryScreen()->size().width();
}

} // namespace

TEST_F(StatusBar, PanelsLieSideBySideTwoPixelsApart)
{
    // Painters that know no room keep the table's widths.
    Stbarx bar(&host, counted_panels, true);
    // Each left edge is the previous one plus that panel's width plus 2: 0 + 600 + 2 = 602, then
    // 602 + 90 + 2 = 694, and so on up to 900.
    const int lefts[] = {0, 602, 694, 796, 878, 900};
    ASSERT_EQ(bar.count(), 6);
    for (std::uint16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bar.panel(i).left, lefts[i]);
        EXPECT_EQ(bar.panel(i).top, 1);
        EXPECT_EQ(bar.panel(i).height, 20);
    }
}

// The shared painters' panels are as wide as their window's table draws them
// and as their widest text in the bar's font needs, and the host keeps room
// for all of them and the grip; a last panel that fills the rest counts with
// its room only.
TEST_F(StatusBar, PanelsTakeTheRoomOfTheirPaintersAndTheHostKeepsItForThem)
{
    // A width of 1 is less than any of these texts needs, so the widths found later must come from
    // the painters' room.
    static const stbar_panel narrow[] = {{1, paint_com_state}, {1, paint_drive_state}, {1, paint_operating_mode},
                                         {1, paint_dc_bus},    {1, paint_axis_ratio},  {1, paint_firmware_version},
                                         {stbar_fills_rest, count_paint}};
    Stbarx bar(&host, narrow, true);
    // The image is never looked at. It is there to give a canvas that measures text in the host's
    // font, as the bar does.
    QImage scratch(1, 1, QImage::Format_RGB32);
    Canvas canvas(scratch);
    canvas.set_font(host.font());
    int right = 0;
    for (std::uint16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bar.panel(i).width, stbar_panel_room(bar.panel(i), canvas)) << i;
        EXPECT_GT(bar.panel(i).width, 40) << i;
        EXPECT_EQ(bar.panel(i).left, right == 0 ? 0 : right + 2) << i;
        right = bar.panel(i).left + bar.panel(i).width;
    }
    EXPECT_EQ(bar.panel(6).width, stbar_fills_rest);
    // The filling panel adds 15 pixels past its left edge and not the marker value that stands in
    // its width.
    EXPECT_EQ(bar.least_width(), bar.panel(6).left + 15);
    // The bar sets this minimum on the host itself, so a layout cannot squeeze the panels.
    EXPECT_EQ(host.minimumWidth(), bar.least_width());

    // 300 is more than these short texts need, so the table's width is kept: the room can widen a
    // panel but does not narrow it.
    static const stbar_panel wide[] = {{300, paint_com_state_short}, {300, paint_drive_state_short}};
    QWidget other;
    Stbarx drawn_wide(&other, wide, false);
    EXPECT_EQ(drawn_wide.panel(0).width, 300);
    EXPECT_EQ(drawn_wide.panel(1).width, 300);
}

TEST_F(StatusBar, PaintPanelBeyondTheCountDoesNothing)
{
    Stbarx bar(&host, counted_panels, false);
    // Cleared after the constructor, which has already painted all six panels once.
    paint_calls = {};
    // Six panels have the indexes 0 to 5, so 6 is the first one out of range and must be ignored.
    bar.paint_panel(6);
    bar.paint_panel(2);
    EXPECT_EQ(paint_calls, (std::array<int, 8>{0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(StatusBar, ImageIsScreenWideAndGrowsWithAWiderHost)
{
    host.resize(700, 20);
    Stbarx narrow(&host, main_status_panels, true);
    // A narrow host gets an image ten pixels wider than the screen; below, a host 40 pixels wider
    // than the screen sets the width itself.
    EXPECT_EQ(narrow.image().width(), screen_width() + 10);

    QWidget wide;
    wide.resize(screen_width() + 40, 20);
    Stbarx bar(&wide, main_status_panels, true);
    EXPECT_EQ(bar.image().width(), screen_width() + 40);
}

TEST_F(StatusBar, EmptyTableDrawsOneBoxAndTheGrip)
{
    // With no panels the whole bar is one sunken box, with its border in rows 1 and 19 of the 20
    // pixel high host.
    Stbarx bar(&host, std::span<const stbar_panel>(), true);
    const QImage& image = bar.image();
    EXPECT_EQ(bar.count(), 0);
    EXPECT_EQ(image.pixel(0, 0), rgb(color_button_face));  // above the box
    EXPECT_EQ(image.pixel(0, 1), rgb(color_grey));         // sunken: grey top and left
    EXPECT_EQ(image.pixel(400, 1), rgb(color_grey));
    EXPECT_EQ(image.pixel(400, 10), rgb(color_button_face));
    EXPECT_EQ(image.pixel(5, 19), rgb(color_white));       // white bottom
    // The grip's first white stripe runs from (795, 19) to (799, 15).
    EXPECT_EQ(image.pixel(797, 17), rgb(color_white));
    // Each stripe runs diagonally, so x + y is constant along it: 814 on the white one, and 815
    // here, on the grey one beside it.
    EXPECT_EQ(image.pixel(798, 17), rgb(color_grey));
}

TEST_F(StatusBar, ResizeRedrawsOnlyThePanelsNearTheEdges)
{
    host.resize(700, 20);
    host.show();
    Stbarx bar(&host, counted_panels, true);
    // Building the bar raised the host's minimum width to fit all panels, up to 950 and more;
    // while that holds, the host cannot go down to 700.
    host.setMinimumWidth(0); // a host its window lets be narrower than the panels
    // Brings the host back to 700 in case that minimum widened it, so that the growth measured
    // next starts there.
    host.resize(700, 20);

    paint_calls = {};
    host.resize(900, 20);
    // Panels 1 to 4 lie between 602 and 898, in the stretch between the old edge and the new one.
    // Panel 0 ends at 600 and panel 5 begins at 900, and neither is drawn.
    EXPECT_EQ(paint_calls, (std::array<int, 8>{0, 1, 1, 1, 1, 0, 0, 0})) << "grown";

    paint_calls = {};
    host.resize(700, 20);
    // Going back to 700 redraws just panel 1, which ends at 692, close to the new edge.
    EXPECT_EQ(paint_calls, (std::array<int, 8>{0, 1, 0, 0, 0, 0, 0, 0})) << "shrunk";
    EXPECT_GE(bar.image().width(), 900) << "the image never shrinks";
}

TEST_F(StatusBar, BarGoesWithItsHostWindow)
{
    auto* window = new QWidget;
    window->resize(600, 20);
    // QPointer turns null when the object is destroyed, which shows that deleting the window
    // deleted the bar as its child.
    QPointer<Stbarx> bar = new Stbarx(window, pos_test_status_panels, true);
    delete window;
    EXPECT_TRUE(bar.isNull());
    connect_drive();
    // The mode is still worked out and kept without a bar, so one built later shows the current
    // mode.
    update_operating_mode(); // no bar left to repaint
    EXPECT_EQ(operating_mode_shown, mode_stop);
}

// ---- room: every text whole in its panel -----------------------------------------

namespace {

// Blue has to exceed red and green by more than 50. Black, white and greys have equal channels and
// so never count as a value.
bool coloured(QRgb p) // the blue and navy of values
{
    return qBlue(p) > qRed(p) + 50 && qBlue(p) > qGreen(p) + 50;
}

// The limit of 140 also takes in the dark greys that smoothing puts at the edges of black letters.
bool dark(QRgb p) // the black of captions
{
    return !coloured(p) && qRed(p) < 140 && qGreen(p) < 140 && qBlue(p) < 140;
}

// Where a caption and its coloured value keep apart: at least two bare
// columns between the caption's last ink and the value's first.
QString value_gap_fault(const Stbarx& bar, std::uint16_t index)
{
    const CanvasRect r = stbar_text_rect(bar.panel(index));
    // Starts at the right edge, which stands for no coloured pixel found yet.
    int value_left = r.right;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (coloured(bar.image().pixel(x, y)))
                value_left = std::min(value_left, x);
    int caption_right = r.left;
    // Looks to the left of the value alone, so its own dark pixels cannot pass for the caption.
    // Columns go upwards, so the last hit is the caption's right end.
    for (int x = r.left; x < value_left; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (dark(bar.image().pixel(x, y)))
                caption_right = x;
    // A panel without any value is a fault as well. With the caption ending at 37 and the value
    // starting at 40 there are 40 - 37 - 1 = 2 bare columns, which is just enough.
    if (value_left == r.right || value_left - caption_right - 1 < 2)
        return QStringLiteral("\"%1\": caption and value touch in panel %2").arg(bar.panel_text(index)).arg(index);
    return {};
}

// The shared painters, each in a panel as narrow as the bar lets it be.
const stbar_panel narrow_shared[] = {{1, paint_com_state},         {1, paint_com_state_short},
                                     {1, paint_drive_state},       {1, paint_drive_state_short},
                                     {1, paint_operating_mode},    {1, paint_dc_bus},
                                     {1, paint_axis_ratio},        {1, paint_firmware_version}};
// Holds as long as the link, drive and mode painters stay in the first five places of
// narrow_shared; voltage, ratio and version follow them without a lamp.
constexpr std::uint16_t lamps = 5; // the panels before this one end with a lamp

// Uses std::function where the tables above use function pointers, because these set-ups capture a
// mode or an alarm row.
struct PainterState {
    QString what;
    std::function<void()> set_up;
};

// Every state the shared painters show: link off and lost, connected with
// the widest values, each mode, each alarm and warning.
std::vector<PainterState> painter_states()
{
    // The common base of the connected states, with values chosen to be wide: version 88.88, a
    // six-digit baud rate, 8888 V and a ratio of -8.000.
    const auto connected = [] {
        connect_drive(88, 88);
        set_status_baud_rate(256000);
        _Stato_Drive status = status_of(0, input_3);
        status.dc_bus = 8888;
        status.axis_ratio = -8000;
        stato_drive.store(status);
    };
    std::vector<PainterState> states = {
        {QStringLiteral("link off"), [] {}},
        {QStringLiteral("no answer, blink on"),
         [] { tx_state = thread_run; set_status_baud_rate(256000); link_flags.A.set(flag_a::link_blink); }},
        {QStringLiteral("connected"), connected},
        {QStringLiteral("answers unreliable"), [connected] { connected(); link_flags.A.set(flag_a::answers_unreliable); }},
    };
    // Runs through the modes as numbers, so mode_none has to be the lowest and mode_running the
    // highest. The mode is set directly, without inputs that would lead to it.
    for (std::uint8_t mode = mode_none; mode <= mode_running; ++mode)
        states.push_back({QStringLiteral("mode %1").arg(mode), [connected, mode] { connected(); operating_mode_shown = mode; }});
    // One alarm and one warning for each of the 26 rows. Row + 1 is the number that the bar shows
    // in brackets.
    for (unsigned row = 0; row < 26; ++row)
        for (const bool alarm : {true, false})
            states.push_back({QStringLiteral("%1 %2").arg(alarm ? "alarm" : "warning").arg(row + 1), [connected, row, alarm] {
                                  // Runs first because it stores a whole status; the alarm fields
                                  // are then changed in a loaded copy, which keeps the wide
                                  // values.
                                  connected();
                                  link_flags.B.set(flag_b::alarm_blink);
                                  _Stato_Drive status = stato_drive.load();
                                  status.status = status_bit::alarm;
                                  status.alarms = 1u << row;
                                  // A bit in the kinds makes the row an alarm; zero leaves it a
                                  // warning.
                                  status.alarm_kinds = alarm ? 1u << row : 0;
                                  stato_drive.store(status);
                              }});
    return states;
}

} // namespace

// Each shared painter's widest texts, in every language, stand whole in the
// panel the bar gives it however narrow the window's table makes it, the
// style's margin clear of its lamp or its box's edge; no caption runs into
// its value.
TEST_F(StatusBar, EveryPainterShowsItsWidestTextsWholeInItsRoom)
{
    // Faults are collected instead of stopping at the first, so one run names all the texts that
    // do not fit.
    QStringList faults;
    for (std::uint8_t language = 0; language < 4; ++language)
        for (const PainterState& state : painter_states()) {
            reset_link();
            state.set_up();
            // The language is set last because reset_link puts it back to 1.
            set_ui_language(language);
            Stbarx bar(&host, narrow_shared, false);
            for (std::uint16_t i = 0; i < 8; ++i)
                if (const QString fault = right_margin_fault(bar, i, i < lamps); !fault.isEmpty())
                    faults << QStringLiteral("language %1, %2: %3").arg(language).arg(state.what, fault);
            // Caption and value are compared in this one state, which shows the widest values in
            // the three panels without a lamp.
            if (state.what == QStringLiteral("connected"))
                for (std::uint16_t i = lamps; i < 8; ++i)
                    if (const QString fault = value_gap_fault(bar, i); !fault.isEmpty())
                        faults << QStringLiteral("language %1: %2").arg(language).arg(fault);
        }
    // Many states give the same text in a panel, and the same fault would be listed many times
    // over.
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Every text of the shared painters, in every state and language, keeps on
// its left the margin its room keeps on its right: the columns next to the
// box's left edge are bare, in the main window's table and in the tool
// windows' as in the narrowest.
TEST_F(StatusBar, EveryPainterKeepsTheMarginClearOfTheBoxOnTheLeft)
{
    const std::span<const stbar_panel> tables[] = {narrow_shared, main_status_panels, pos_test_status_panels,
                                                   send_status_panels};
    QStringList faults;
    // Counts the panels with a text. An empty panel has a clear margin too, so a bar that drew
    // nothing would pass without this count.
    int drawn = 0;
    for (std::uint8_t language = 0; language < 4; ++language)
        for (const PainterState& state : painter_states())
            for (const std::span<const stbar_panel> table : tables) {
                reset_link();
                state.set_up();
                set_ui_language(language);
                Stbarx bar(&host, table, false);
                // The tables differ in length, so the count is taken from the bar and not written
                // as a number.
                for (std::uint16_t i = 0; i < bar.count(); ++i) {
                    drawn += bar.panel_text(i).isEmpty() ? 0 : 1;
                    if (const QString fault = left_margin_fault(bar, i); !fault.isEmpty())
                        faults << QStringLiteral("language %1, %2: %3").arg(language).arg(state.what, fault);
                }
            }
    // The bound is 2400: four languages, 60 states and ten texts for each state over the four
    // tables.
    EXPECT_GT(drawn, 4 * 60 * 10) << "most panels show a text";
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
