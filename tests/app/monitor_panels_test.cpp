// The monitor column's inputs and outputs for a table of states.
#include "app_fixture.h"
#include "main_window_drive_fixture.h"

#include "app/form_main.h"
#include "app/monitor_panels.h"
#include "link/records/drive_image.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"
#include "widgets/canvas.h"
#include "widgets/input_config.h"
#include "widgets/link_view_state.h"
#include "widgets/ui_language.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace {

// The link as the panels see it when a drive is connected with full access;
// no thread runs, only the state is set.
class Connected {
public:
    Connected()
    {
        // Panel code that looks at the thread state and the flags is satisfied by these two lines.
        tx_state = thread_run;
        link_flags.A.set(flag_a::full_access | flag_a::drive_answers);
    }
    // Undoing the state in the destructor also covers a test that leaves early through a failed
    // ASSERT.
    ~Connected()
    {
        tx_state = thread_stop;
        link_flags.A.clear(flag_a::full_access | flag_a::drive_answers);
    }
};

class MonitorPanelsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The live image is global. It is saved before the defaults overwrite it, and TearDown
        // puts it back for the tests that follow.
        saved_live = drive_image[image_live];
        init_all_defaults(drive_image[image_live], drive_image[image_live]);
    }
    void TearDown() override
    {
        drive_image[image_live] = saved_live;
        // One test switches the selection to the file image, so it is set back here whatever the
        // test did.
        image_sel = image_live;
        AppFixture::TearDown();
    }

    _Dati_Drive saved_live;
};

QColor font_of(const QLabel* panel)
{
    return panel->palette().color(QPalette::WindowText);
}

// The first configuration and input whose function is "Not Used".
std::pair<std::uint16_t, int> not_used_input()
{
    // The search compares the names of language 1, the English ones, but the configuration and
    // input it returns hold for every language.
    for (std::uint16_t c = 0; c < input_config_count; ++c)
        for (int k = 0; k < input_count; ++k)
            if (QString::fromUtf8(input_function_names[c][1][k]) == QStringLiteral("Not Used"))
                return {c, k};
    // An input of -1 says that no entry matched; it must not be used as an index.
    return {0, -1};
}

// Counts the paint events of the widgets it watches.
class PaintCount : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted[watched];
        // Returning false passes the event on, so the widget still paints itself while it is being
        // counted.
        return false;
    }
    std::map<QObject*, int> painted;
};

} // namespace

TEST_F(MonitorPanelsTest, TheReadOutsAreWrittenOnlyWhenTheirValueMoved)
{
    TForm_main form;
    form.Timer_com->stop(); // the steps below are the only ticks
    form.show();
    // A window that is not exposed gets no paint events, and every count would stay 0.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The order of this array is the order of texts and painted in each step.
    QLabel* const readouts[4] = {form.Panel_speed, form.Panel_corr, form.Panel_giri, form.Panel_offset_giro};
    PaintCount count;
    for (QLabel* label : readouts)
        label->installEventFilter(&count);
    struct Step {
        const char* what;
        bool online;
        std::int16_t speed, current, turns;
        std::uint16_t offset;
        const char* texts[4];
        bool painted[4];
    };
    // The steps build on one another, since each expects a repaint for what differs from the step
    // before. The row "back with the same values" repeats the numbers shown before the dashes, so
    // remembering the last values alone is not enough: the return of the link has to force the
    // writing. The current is in hundredths, 250 reading 2.50, and -7 shows that the speed keeps
    // its sign.
    const Step steps[] = {
        {"offline, as the first tick draws it", false, 0, 0, 0, 0, {"-----", "-----", "-----", "-----"},
         {true, true, true, true}},
        {"first values", true, 100, 250, 3, 40, {"100", "2.50", "3", "40"}, {true, true, true, true}},
        {"nothing moved", true, 100, 250, 3, 40, {"100", "2.50", "3", "40"}, {false, false, false, false}},
        {"the speed moved", true, -7, 250, 3, 40, {"-7", "2.50", "3", "40"}, {true, false, false, false}},
        {"offline", false, -7, 250, 3, 40, {"-----", "-----", "-----", "-----"}, {true, true, true, true}},
        {"back with the same values", true, -7, 250, 3, 40, {"-7", "2.50", "3", "40"}, {true, true, true, true}},
    };
    Connected connected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        _Stato_Drive status{};
        status.speed = step.speed;
        status.current = step.current;
        status.pos_turns = step.turns;
        status.pos_in_turn = step.offset;
        stato_drive.store(status);
        // Paints of the previous step must not count for this one.
        count.painted.clear();
        show_monitor_values(step.online);
        // A changed label asks for its repaint through the event queue, so the events are
        // delivered before the counts are read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(readouts[k]->text(), QString::fromUtf8(step.texts[k])) << k;
            // One change may paint a label more than once, so what counts is whether it was
            // painted at all. A label without a paint has no entry, and the map then yields 0.
            EXPECT_EQ(count.painted[readouts[k]] > 0, step.painted[k]) << k;
        }
    }
    stato_drive.store({});
}

TEST_F(MonitorPanelsTest, OutputLabelsAndLamps)
{
    struct Case {
        std::uint16_t bus;
        bool brake;      // w19 bit 14
        bool torque_out; // w20 bit 15
        std::uint16_t control_type;
        int k;
        bool on;
        const char* label;
        std::uint32_t lamp;
    };
    // Bus types 0 to 2 name the outputs by function. Output 1 changes its label with its state,
    // output 2 depends on the torque bit, and output 4 on the control type: 1 gives Rif., 2 Pos.,
    // 4 Cam. With the motor brake enabled output 3 reads the other way round: on means "Mot. brake
    // Off" with a plain lamp, off means "Mot. brake On" in yellow. Bus type 3 makes the outputs
    // generic except that brake output, and bus type 4 leaves the label empty.
    const Case cases[] = {
        {0, false, false, 0, 0, true, "I2t Alarm", color_red},
        {0, false, false, 0, 0, false, "I2t Alarm", color_button_face},
        {1, false, false, 0, 1, true, "Drive OK", color_lime},
        {2, false, false, 0, 1, false, "Drive not OK", color_red},
        {0, false, false, 0, 2, true, "Zero Speed", color_lime},
        {0, false, false, 0, 2, false, "Zero Speed", color_white},
        {0, false, true, 0, 2, true, "Torque limit", color_red},
        {0, false, false, 0, 3, true, "Output On", color_lime},
        {0, false, false, 0, 3, false, "Output Off", color_button_face},
        {0, true, false, 0, 3, true, "Mot. brake Off", color_button_face},
        {0, true, false, 0, 3, false, "Mot. brake On", color_yellow},
        {0, false, false, 2, 4, true, "Pos. Set", color_lime},
        {0, false, false, 4, 4, false, "Cam. Set", color_button_face},
        {0, false, false, 1, 4, true, "Rif. Set", color_lime},
        {0, false, false, 0, 5, true, "Secure Dis.", color_red},
        {3, true, false, 0, 3, false, "Mot. brake On", color_yellow},
        {3, false, false, 0, 3, true, "Generic Output", color_red},
        {3, true, false, 0, 0, true, "Generic Output", color_red},
        {3, true, false, 0, 1, false, "Generic Output", color_button_face},
        {4, false, false, 0, 1, true, "", color_button_face},
    };
    Connected connected;
    _Dati_Drive& live = drive_image[image_live];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bus " << c.bus << " O." << c.k << (c.on ? " on" : " off"));
        // The image carries over from case to case, so all the fields a case depends on are
        // written again each time.
        live.bus_control_type = c.bus;
        write_bits(live, enable_motor_brake, c.brake);
        write_bits(live, set_output_2, c.torque_out);
        live.type_control = c.control_type;
        // The status word has just the bit of output k: for k = 3 it is 0x08 when on and 0 when
        // off.
        const Output_Look out = output_label(std::uint16_t(c.on ? 1u << c.k : 0), c.k);
        EXPECT_EQ(out.label, QString::fromUtf8(c.label));
        EXPECT_EQ(out.lamp, c.lamp);
    }
}

TEST_F(MonitorPanelsTest, WithoutFullAccessEveryOutputIsBlank)
{
    // No Connected object is made here, so full access is missing. All six bits are set in 0x3F,
    // which shows that the dashes come from the access and not from outputs being off.
    for (int k = 0; k < 6; ++k) {
        const Output_Look out = output_label(0x3F, k);
        EXPECT_EQ(out.label, QStringLiteral("-----"));
        EXPECT_EQ(out.lamp, color_button_face);
    }
}

TEST_F(MonitorPanelsTest, OutputTwoFollowsTheLiveImageWhileTheFileImageIsEdited)
{
    Connected connected;
    write_bits(drive_image[image_live], set_output_2, 0);
    // The copy makes the two images differ in one bit. If the label followed the selected file
    // image, output 2 would read "Torque limit".
    drive_image[image_file] = drive_image[image_live];
    write_bits(drive_image[image_file], set_output_2, 1);
    image_sel = image_file;
    EXPECT_EQ(output_label(0x04, 2).label, QStringLiteral("Zero Speed"));
}

TEST_F(MonitorPanelsTest, TheLampsAreDrawnInTheirColours)
{
    TForm_main form;
    Connected connected;
    drive_image[image_live].bus_control_type = 0;
    _Stato_Drive status{};
    status.status = 0x02; // O.1 on: "Drive OK" green; O.0 off
    stato_drive.store(status);
    refresh_outputs_state(false);
    const QImage image = form.Image_output->pixmap().toImage();
    ASSERT_FALSE(image.isNull());
    // These lines repeat the geometry of the drawn lamps. For an image 120 high a row is 20 and a
    // lamp 14, so lamp 1 has its centre 11 pixels from the right edge and at height 20 + 10 = 30.
    // A change to the drawing has to be made here too.
    const int row = image.height() / 6;
    const int size = std::max(row - 6, 4);
    auto lamp_centre = [&](int k) {
        return image.pixelColor(image.width() - size / 2 - 4, image.height() * k / 6 + row / 2);
    };
    EXPECT_EQ(lamp_centre(1), bgr_color(color_lime));
    // An output 2 that is off is white, unlike the others, whose lamps take the button colour or a
    // warning colour.
    EXPECT_EQ(lamp_centre(2), bgr_color(color_white)); // zero speed, output off
    stato_drive.store({});
}

TEST_F(MonitorPanelsTest, InputButtonsAndCaptions)
{
    TForm_main form;
    const auto [unused_config, unused_k] = not_used_input();
    // Without a "Not Used" entry the index is -1 and would reach outside the arrays of buttons and
    // panels.
    ASSERT_GE(unused_k, 0);
    struct Case {
        const char* what;
        std::uint16_t bus;
        std::uint16_t config;
        int k;
        bool enabled; // the function's enable bit
        bool online;
        bool button_enabled;
        bool button_visible;
        std::uint32_t font;
    };
    std::uint16_t optional_config = 0;
    int optional_k = 1;
    // The input stays at 1 while the configuration advances, giving the first configuration in
    // which input 1 may be switched off.
    while (!input_is_optional(optional_config, optional_k))
        ++optional_config;
    // The rows separate the two ways a button is withheld. Without remote inputs it is hidden;
    // offline, with its function off, or for a "Not Used" input it stays visible but disabled. In
    // all of these the caption is grey.
    const Case cases[] = {
        {"offline", 1, 0, 0, true, false, false, true, color_grey},
        {"remote, used", 1, 0, 0, true, true, true, true, color_black},
        {"remote, optional and off", 1, optional_config, optional_k, false, true, false, true, color_grey},
        {"remote, optional and on", 1, optional_config, optional_k, true, true, true, true, color_black},
        {"not remote", 0, 0, 0, true, true, false, false, color_grey},
        {"not used", 1, unused_config, unused_k, true, true, false, true, color_grey},
    };
    Connected connected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive_image[image_live].bus_control_type = c.bus;
        QToolButton* button = form.SpeedButton_input[c.k];
        QLabel* panel = form.Panel_CM_input[c.k];
        // The "not remote" case hides the button, so each case starts again from a visible one.
        button->setVisible(true);
        show_input_button(button, panel, c.config, c.k, c.enabled, c.online);
        EXPECT_EQ(panel->text(), c.online ? QString::fromUtf8(input_function_names[c.config][ui_language()][c.k])
                                          : QStringLiteral(" ----"));
        EXPECT_EQ(button->isEnabled(), c.button_enabled);
        // The form is not shown in this test, so isVisible would be false for every child;
        // isHidden tells whether the button itself was hidden.
        EXPECT_EQ(!button->isHidden(), c.button_visible);
        EXPECT_EQ(font_of(panel), bgr_color(c.font));
    }
}

TEST_F(MonitorPanelsTest, AnActiveInputIsRedAndANotUsedOneStaysGrey)
{
    TForm_main form;
    const auto [config, unused_k] = not_used_input();
    // Any input other than the unused one will do: input 0, or input 1 if input 0 is the unused
    // one.
    const int used_k = unused_k == 0 ? 1 : 0;
    // The words for "Not Used" change with the language, so the grey must not hang on the English
    // text.
    for (int lang = 0; lang < 4; ++lang) {
        SCOPED_TRACE(lang);
        set_ui_language(std::uint8_t(lang));
        show_input_button(form.SpeedButton_input[used_k], form.Panel_CM_input[used_k], config, used_k, true, true);
        show_input_button(form.SpeedButton_input[unused_k], form.Panel_CM_input[unused_k], config, unused_k, true,
                          true);
        _Stato_Drive status{};
        // Both bits are set, so the unused input stays grey although the drive reports it as
        // active.
        status.inputs = std::uint16_t((1u << used_k) | (1u << unused_k));
        stato_drive.store(status);
        // The same inputs are stored in each language, so the record of what is shown is cleared
        // to make every pass start like the first.
        inputs_shown = 0;
        refresh_input_states();
        EXPECT_EQ(font_of(form.Panel_CM_input[used_k]), bgr_color(color_red));
        EXPECT_EQ(font_of(form.Panel_CM_input[unused_k]), bgr_color(color_grey));
        EXPECT_FALSE(form.SpeedButton_input[unused_k]->isEnabled());
    }
    set_ui_language(1);
    stato_drive.store({});
}

namespace {

// The main window against the simulated drive, opened afresh for each case.
class OutputLampsOnScreen : public main_window_drive::MainWindowDriveTest {};

// The colour on screen at the centre of output k's lamp, as the panel is
// drawn at its present size.
QColor lamp_on_screen(QLabel* panel, int k)
{
    // The grab renders the panel at its present size, so scaling between the drawn pixmap and the
    // panel is part of what is judged.
    const QImage shown = panel->grab().toImage();
    // Row edges are computed one by one because the height need not divide by six. At height 100,
    // row 1 runs from 16 to 33, which gives a lamp of 11 with its centre 9 pixels from the right
    // edge at height 24.
    const int top = shown.height() * k / 6;
    const int bottom = shown.height() * (k + 1) / 6;
    const int size = std::max(bottom - top - 6, 4);
    return shown.pixelColor(shown.width() - size / 2 - 4, top + (bottom - top) / 2);
}

} // namespace

// The lamps are judged on what the screen shows at the size the window
// opens at, whatever the bus type makes of the rows: the window opened before
// the drive answers, and the drive read before the window first shows (its
// lamps drawn before its layout has settled).
TEST_F(OutputLampsOnScreen, TheLampsShowAtTheOpeningSizeForEveryBusType)
{
    using main_window_drive::wait_until;
    const std::uint32_t face = color_button_face;
    // The output bits are read from the lowest: 0x03 turns on outputs 0 and 1, 0x21 outputs 0 and
    // 5. In the second case output 3 is off, and its lamp is yellow because the brake reads the
    // other way round.
    const struct {
        const char* what;
        std::uint16_t bus;
        bool brake;
        std::uint16_t outputs;
        std::uint32_t lamps[6];
    } cases[] = {
        {"bus type 0", 0, false, 0x03, {color_red, color_lime, color_white, face, face, face}},
        {"bus type 3 with the brake", 3, true, 0x01, {color_red, face, face, color_yellow, face, face}},
        {"bus type 3, the brake off", 3, false, 0x21, {color_red, face, face, face, face, color_red}},
    };
    for (const bool shown_first : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (shown_first ? ", shown first" : ", read first"));
            // Image and status are given to the drive before the connection, which is when the
            // image is read.
            _Dati_Drive image = main_window_drive::sane_image();
            image.bus_control_type = c.bus;
            write_bits(image, enable_motor_brake, c.brake);
            drive.set_image(main_window_drive::image_bytes(image));
            SimDrive::Status status;
            status.status_word = c.outputs;
            drive.set_status(status);
            // Assigning the new window directly would build it while the old one still exists; the
            // reset destroys the old one first.
            form.reset();
            form = std::make_unique<TForm_main>();
            if (shown_first) {
                form->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            }
            // A failed ASSERT inside the helper only leaves the helper; this wrapper ends the test
            // as well.
            ASSERT_NO_FATAL_FAILURE(connect_and_wait_live());
            // The mask leaves other status bits out of the comparison. Waiting for the shown
            // status means the lamps are not judged on the state before the drive answered.
            ASSERT_TRUE(wait_until([&] { return (stato_shown.status & status_bit::outputs) == c.outputs; }));
            if (!shown_first) {
                form->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            }
            let_the_link_run();
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(lamp_on_screen(form->Image_output, k), bgr_color(c.lamps[k])) << "O." << k;
        }
    }
}
