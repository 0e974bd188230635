// The torque, main speed, auxiliary speed and electric-axis pages: the exact
// writes of their choices and fields, the sheets following the source, the
// diagram redraws, the phase shift sent by its button, the ratio bars, and
// the access classes with the power stage on and in the file set.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "pages/control/control_pages.h"
#include "pages/control/frm_aux_speed.h"
#include "pages/control/frm_axis_el_type_ratio.h"
#include "pages/control/frm_axis_eletric_set.h"
#include "pages/control/frm_main_speed.h"
#include "pages/control/frm_torque.h"
#include "widgets/page_access.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// These numbers index page_records, whose ops create, refresh and destroy a page. TearDown walks
// the records array below, so a page that a test opens through show() has to be listed there to be
// taken down with the others.
constexpr int main_speed_record = 4;
constexpr int aux_speed_record = 5;
constexpr int torque_record = 8;
constexpr int axis_set_record = 16;
constexpr int ratio_record = 17;
constexpr int records[] = {main_speed_record, aux_speed_record, torque_record, axis_set_record, ratio_record};

// count_redraw is a free function with no fixture to write to, so its results go into these
// globals. They live on from one test to the next, which is why SetUp resets them; 0xFF stands for
// no set redrawn yet.
int redraws = 0;
uint8_t redrawn_set = 0xFF;
uint8_t count_redraw(uint8_t set)
{
    ++redraws;
    redrawn_set = set;
    return 1;
}

// The order counts: saved_redraws is filled in step with this array, and
// TheSpeedDiagramPageFollowsTheAuxEnable takes entry 2 as the real hook of Frame_aux_speed. Add
// new pages at the end.
RedrawingPage* const redrawing_pages[] = {&Frame_torque, &Frame_main_speed, &Frame_aux_speed,
                                          &Frame_axis_el_type_ratio};

// Swaps the diagram redraw of the pages above for a counter and gives both images the same known
// words. The tests then work the widgets as a user would and compare three things: the word in the
// image, the frames queued for the drive and the number of redraws.
class SpeedTorquePages : public PageTest
{
protected:
    // The real hooks, in the order of redrawing_pages. GoogleTest builds a new fixture object for
    // each test, so the list starts empty and its indexes match that array.
    std::vector<RedrawingPage::Redraw> saved_redraws;

    void SetUp() override
    {
        PageTest::SetUp();
        for (RedrawingPage* page : redrawing_pages) {
            saved_redraws.push_back(page->redraw);
            page->redraw = count_redraw;
        }
        redraws = 0;
        redrawn_set = 0xFF;
        // Both sets start equal, so a test that edits one can tell from the other that the edit
        // went to the right image.
        for (uint8_t set : {image_live, image_file}) {
            _Dati_Drive& image = drive_image[set];
            // The option words expected further down are these two with single bits changed:
            // 0x2010 becomes 0x2410 when the reverse switch sets bit 10. Changing a start value
            // here changes those frames as well.
            image.drive_option_bits = 0x2010;
            image.pos_option_bits = 0x0080;
            image.rif_main_vel = 0;
            image.rif_aux_vel = 0;
            image.coppia_analog_FS = 1000;
            image.coppia_analog_Offset = 0;
            image.coppia_interno = 100;
            image.vel_main_analog_Offset = 0;
            image.filtro_PB = 25;
            image.freq_main_imp_giro = 1024;
            image.coppia_lim_Offset = 0;
            image.grbx_imp_sfasa = 0;
            image.time_max_sfasa = 100;
            image.axis_ratio_1 = -1500;
        }
    }
    void TearDown() override
    {
        // Destroys each page in both sets, whether the test opened it or not, so destroy has to
        // accept a page that was not created. This runs before the base class takes down its own
        // part, since the pages were created in its area.
        for (int record : records)
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        for (std::size_t k = 0; k < std::size(redrawing_pages); ++k)
            redrawing_pages[k]->redraw = saved_redraws[k];
        PageTest::TearDown();
    }

    // image_sel is set before create so that the selected set and the set the page is built for
    // agree.
    void show(int record, uint8_t set = image_live)
    {
        image_sel = set;
        page_records[record].ops->create(set, area);
    }
    // Emits activated, which Qt sends for a user's choice and not for setCurrentIndex. The combo's
    // own index does not move here; the page's handler gets the new index from the signal's
    // argument.
    void choose(const char* combo, int index) { emit control<QComboBox>(combo)->activated(index); }
    // Compares by object name, so the answer does not depend on the language of the tab titles.
    QString sheet(const char* tabs) const { return control<QTabWidget>(tabs)->currentWidget()->objectName(); }
    void click_radio(const char* group, int index)
    {
        // The index counts the radio buttons in the order findChildren returns them, not by their
        // caption, and must lie within the group.
        auto* box = control<QWidget>(group);
        QList<QRadioButton*> buttons = box->findChildren<QRadioButton*>();
        QTest::mouseClick(buttons.at(index), Qt::LeftButton);
    }
    // The user toggles a switch from the keyboard.
    void toggle(const char* box)
    {
        control<QWidget>(box)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control<QWidget>(box), Qt::Key_Space);
    }
    void step_right(const char* bar)
    {
        // The Right key moves a horizontal bar by its single step, so one call is the smallest
        // change a user can make: -1500 becomes -1499.
        auto* scroll = control<QScrollBar>(bar);
        scroll->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scroll, Qt::Key_Right);
    }
    // Types into a field and leaves it.
    void enter_leaving(const char* memo, const char* text)
    {
        type_into(control<QLineEdit>(memo), QString::fromUtf8(text));
        leave_field();
    }
};

TEST_F(SpeedTorquePages, TorqueReferenceChoosesItsSheetAndTheOffsetKeepsItsRange)
{
    open_gates();
    // Bit 4 is set, which opens on TabSheet6; choosing index 0 clears it and leaves 0x2000 in word
    // 19 (0x13), the two data bytes 0x20 0x00 of the frame below.
    drive_image[image_live].drive_option_bits = 0x2010;
    show(torque_record);
    EXPECT_EQ(sheet("PageControl_rif_coppia"), QStringLiteral("TabSheet6"));
    choose("ComboBox_rif_coppia", 0);
    // queued() hands over the frames gathered since the last call, so each comparison covers one
    // action alone. The full byte lists pin the layout of the frame; later checks use word_write
    // for the same kind of frame.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x20, 0x00, 0x00,
                                                  0x00, 0x11, 0x09})});
    EXPECT_EQ(sheet("PageControl_rif_coppia"), QStringLiteral("TabSheet8"));
    EXPECT_TRUE(control<QWidget>("Memo_coppia_analog_FS")->isVisible());
    EXPECT_TRUE(control<QWidget>("Memo_coppia_analog_Offset")->isVisible());
    EXPECT_FALSE(control<QWidget>("Memo_coppia_interno")->isVisible());
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(redrawn_set, image_live);

    // The field counts in tenths, so -100.1 is one step below the lowest value. It is refused with
    // a warning, the image keeps 0, and that 0 is sent again to word 44 (0x2C).
    enter_leaving("Memo_coppia_analog_Offset", "-100.1");
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Value must be between : [-100.0  and  100.0] !")});
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x2C, 0x00, 0x02, 0x00, 0x00, 0x00,
                                                  0x00, 0xD5, 0xCA})});
    EXPECT_EQ(drive_image[image_live].coppia_analog_Offset, 0);
    EXPECT_EQ(redraws, 1) << "a value is not in the diagram";
}

TEST_F(SpeedTorquePages, MainSpeedFieldsTakeTheirRangesAndDecimals)
{
    open_gates();
    show(main_speed_record);
    // The stored 25 is shown with three decimals, in thousandths of a second.
    EXPECT_EQ(control<QLineEdit>("Memo_filtro_PB")->text(), QStringLiteral("0.025"));
    EXPECT_EQ(control<QLabel>("Panel_filtro_PB")->text(), QStringLiteral("LP Filter [s]"));

    // -3200.0 is stored as -32000 tenths, which is 0x8300 as a 16-bit word. The next entry,
    // 3200.1, would be 32001 and is refused, so the same 0x8300 goes out once more.
    enter_leaving("Memo_vel_main_analog_Offset", "-3200.0");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x18, 0x00, 0x02, 0x83, 0x00, 0x00,
                                                  0x00, 0x89, 0x8D})});
    EXPECT_EQ(drive_image[image_live].vel_main_analog_Offset, -32000);
    enter_leaving("Memo_vel_main_analog_Offset", "3200.1");
    EXPECT_EQ(drive_image[image_live].vel_main_analog_Offset, -32000);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(24, 0x8300)}) << "the old value sent again";

    // Source 4 brings up the sheet with the pulse field. The word is changed behind the page's
    // back, so the page has to be refreshed before the field can be typed into.
    drive_image[image_live].rif_main_vel = 4;
    page_records[main_speed_record].ops->refresh(image_live);
    const struct {
        const char* typed;
        uint16_t stored;
    } pulses[] = {{"199", 1024}, {"200", 200}, {"16384", 16384}, {"16385", 16384}};
    for (const auto& p : pulses) {
        enter_leaving("Memo_freq_main_imp_giro", p.typed);
        EXPECT_EQ(drive_image[image_live].freq_main_imp_giro, p.stored) << p.typed;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(32, p.stored)}) << p.typed;
    }
    EXPECT_EQ(redraws, 0);
}

TEST_F(SpeedTorquePages, MainSpeedSourceShowsItsSheetAndRedrawsOnlyForTheSource)
{
    open_gates();
    show(main_speed_record);
    EXPECT_EQ(sheet("PageControl_rif_main_vel"), QStringLiteral("TabSheet_vel_analog"));
    choose("ComboBox_rif_main_vel", 4);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00,
                                                  0x00, 0x69, 0x09})});
    // The source decides which sheet shows, while the combo and the reverse switch stay visible
    // because they do not belong to a sheet.
    EXPECT_EQ(sheet("PageControl_rif_main_vel"), QStringLiteral("TabSheet_frequenza"));
    EXPECT_TRUE(control<QWidget>("Memo_freq_main_imp_giro")->isVisible());
    EXPECT_FALSE(control<QWidget>("Memo_vel_main_analog_FS")->isVisible());
    EXPECT_TRUE(control<QWidget>("ComboBox_rif_main_vel")->isVisible());
    EXPECT_TRUE(control<QWidget>("CheckBox_set_reverse_speed")->isVisible());
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(drive_image[image_live].filtro_PB, 25) << "other sheets untouched";

    // Both switches live in word 19 and build on each other: 0x2010 gains bit 10 and becomes
    // 0x2410, then the second radio button adds bit 8 for 0x2510. A handler that wrote the word
    // afresh would lose the earlier bit.
    toggle("CheckBox_set_reverse_speed");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x24, 0x10, 0x00,
                                                  0x00, 0x11, 0xFC})});
    click_radio("RadioGroup_freq_modo", 1);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(19, 0x2510)});
    EXPECT_EQ(redraws, 1) << "the option bits are not in the diagram";
}

TEST_F(SpeedTorquePages, AuxSpeedChoiceEnableAndTorqueLimitOffset)
{
    open_gates();
    show(aux_speed_record);
    choose("ComboBox_rif_aux_vel", 2);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00,
                                                  0x00, 0xBA, 0x08})});
    EXPECT_EQ(sheet("PageControl_rif_aux_vel"), QStringLiteral("TabSheet4"));
    EXPECT_EQ(redraws, 1);

    auto* onoff = control<QLabel>("Panel_dato_enable_aux_on_off");
    EXPECT_EQ(onoff->text(), QStringLiteral("Off"));
    // The enable is bit 0 of the option word, 0x2010 to 0x2011. Unlike the reverse switch on the
    // main speed page it asks for a redraw, so the count goes from 1 to 2.
    toggle("CheckBox_enable_aux_speed");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x20, 0x11, 0x00,
                                                  0x00, 0x41, 0x0C})});
    EXPECT_EQ(onoff->text(), QStringLiteral("On"));
    EXPECT_EQ(onoff->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(redraws, 2);

    const struct {
        const char* typed;
        // Stored in signed tenths and sent as the same 16 bits, so -1000 travels as 0xFC18. The
        // refused 100.1 comes last and finds -1000 from the row before.
        int16_t stored;
    } offsets[] = {{"100.0", 1000}, {"-100.0", -1000}, {"100.1", -1000}};
    for (const auto& o : offsets) {
        enter_leaving("Memo_coppia_lim_Offset", o.typed);
        EXPECT_EQ(drive_image[image_live].coppia_lim_Offset, o.stored) << o.typed;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(37, static_cast<uint16_t>(o.stored))}) << o.typed;
    }
}

TEST_F(SpeedTorquePages, TheSpeedDiagramPageFollowsTheAuxEnable)
{
    open_gates();
    // Set before the diagram page is created, because create builds the page from the image as it
    // stands.
    drive_image[image_live].type_control = 0;
    QWidget elsewhere_page;
    Frame_control_speed.create(image_live, &elsewhere_page);
    // Puts the real hook back in place of the counter, since the link from this page to the
    // diagram is what is under test. TearDown restores the same value again, which does no harm.
    Frame_aux_speed.redraw = saved_redraws[2];
    show(aux_speed_record);
    toggle("CheckBox_enable_aux_speed");
    auto* diagram_box = Frame_control_speed.frame(image_live)->findChild<QCheckBox*>("CheckBox_enable_aux_speed");
    ASSERT_NE(diagram_box, nullptr);
    EXPECT_TRUE(diagram_box->isChecked());
    // Ticking the second box from the hook must not count as a user's action: a handler that
    // answered it would queue the word a second time.
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(19, 0x2011)}) << "the diagram page sends nothing";
    // Frame_control_speed is not in records, so TearDown does not reach it. It is destroyed here,
    // while elsewhere_page, a local of this test, still exists.
    Frame_control_speed.destroy(image_live);
}

TEST_F(SpeedTorquePages, PhaseShiftIsSentOnlyByItsButton)
{
    open_gates();
    show(axis_set_record);
    control<QTabWidget>("PageControl_sfasamento")->setCurrentIndex(1);
    auto* memo = control<QLineEdit>("Memo_grbx_imp_sfasa");
    auto* send = control<QPushButton>("BitBtn_invia_sfasamento");
    EXPECT_EQ(send->toolTip(), QStringLiteral("Send phase shift"));
    // Leaving the field stores the value but queues nothing, unlike the fields that send as soon
    // as they are left.
    type_into(memo, QStringLiteral("-1048575"));
    leave_field();
    EXPECT_EQ(drive_image[image_live].grbx_imp_sfasa, -1048575);
    EXPECT_EQ(queue_count(), 0);
    QTest::mouseClick(send, Qt::LeftButton);
    // The shift takes two words, high word first: -1048575 is 0xFFF00001 and goes out as FF F0 00
    // 01. The length byte is 4 here, where a single word has 2.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x01, 0xFB, 0x00, 0x04, 0xFF, 0xF0, 0x00,
                                                  0x01, 0xCA, 0xEC})});

    // Typed and clicked without leaving the memo: stored first, then sent.
    type_into(memo, QStringLiteral("1048575"));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x01, 0xFB, 0x00, 0x04, 0x00, 0x0F, 0xFF,
                                                  0xFF, 0x0A, 0xB8})});

    // One below the lowest value, -1048575. The refused entry leaves the last stored shift alone
    // and, unlike in the other fields, does not send it again.
    type_into(memo, QStringLiteral("-1048576"));
    leave_field();
    EXPECT_EQ(drive_image[image_live].grbx_imp_sfasa, 1048575);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(SpeedTorquePages, MasterFrequencyModeIsSplitOverTwoBits)
{
    open_gates();
    show(axis_set_record);
    auto* mode = control<QComboBox>("ComboBox_freq_modo_master");
    EXPECT_EQ(mode->currentIndex(), 0);
    // Index 2 is bit 14 and index 1 is bit 6 of word 21. Going from 2 to 1 has to clear one and
    // set the other, 0x4080 to 0x00C0, while bit 7, which belongs to the ratio type, stays set.
    choose("ComboBox_freq_modo_master", 2);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x15, 0x00, 0x02, 0x40, 0x80, 0x00,
                                                  0x00, 0x68, 0xE1})});
    choose("ComboBox_freq_modo_master", 1);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(21, 0x00C0)});

    // Both mode bits together match none of the choices. The combo then shows no item, and the
    // refresh must not repair the word in the image.
    drive_image[image_live].pos_option_bits = 0x40C0;
    page_records[axis_set_record].ops->refresh(image_live);
    EXPECT_EQ(mode->currentIndex(), -1);
    EXPECT_EQ(drive_image[image_live].pos_option_bits, 0x40C0);

    const struct {
        const char* typed;
        // Hundredths of a second, so 0.01 is stored as 1. Zero is refused and the 100 from SetUp
        // is sent again.
        uint16_t stored;
    } times[] = {{"0.00", 100}, {"10.00", 1000}, {"0.01", 1}};
    for (const auto& t : times) {
        enter_leaving("Memo_time_max_sfasa", t.typed);
        EXPECT_EQ(drive_image[image_live].time_max_sfasa, t.stored) << t.typed;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(163, t.stored)}) << t.typed;
    }
}

TEST_F(SpeedTorquePages, RatioBarsStepShowAndKeepWordsOutsideTheirRange)
{
    open_gates();
    // SetUp leaves bit 7 set, which is the second ratio type. It is cleared here so that the page
    // opens on TabSheet1; bits 12 and 13 must come through the choice unchanged, giving 0x3080.
    drive_image[image_live].pos_option_bits = 0x3000;
    show(ratio_record);
    EXPECT_EQ(sheet("PageControl_type_change_ratio"), QStringLiteral("TabSheet1"));
    choose("ComboBox_type_change_ratio", 1);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x15, 0x00, 0x02, 0x30, 0x80, 0x00,
                                                  0x00, 0x72, 0x21})});
    EXPECT_EQ(sheet("PageControl_type_change_ratio"), QStringLiteral("TabSheet_vel_interno"));
    EXPECT_TRUE(control<QWidget>("ScrollBar_axis_ratio_4")->isVisible());
    EXPECT_EQ(redraws, 1);

    auto* panel = control<QLabel>("Panel_axis_ratio_1");
    EXPECT_EQ(panel->text(), QStringLiteral("-1.500"));
    step_right("ScrollBar_axis_ratio_1");
    EXPECT_EQ(drive_image[image_live].axis_ratio_1, -1499);
    EXPECT_EQ(panel->text(), QStringLiteral("-1.499"));
    // -1499 is 0xFA25, sent to word 168 (0xA8) as soon as the bar moves.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0xA8, 0x00, 0x02, 0xFA, 0x25, 0x00,
                                                  0x00, 0x30, 0xD1})});

    // The bar stops at 8000, so its panel reads 8.000 although the word is 9000. Clamping a bar
    // changes its value, and a handler that took this for a user's move would overwrite the word
    // and send it.
    drive_image[image_live].axis_ratio_2 = 9000;
    page_records[ratio_record].ops->refresh(image_live);
    EXPECT_EQ(control<QLabel>("Panel_axis_ratio_2")->text(), QStringLiteral("8.000"));
    EXPECT_EQ(drive_image[image_live].axis_ratio_2, 9000);
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(redraws, 1);
}

// Per page: what the power stage on disables, and what stays editable and sends.
struct AccessCase {
    int record;
    std::vector<const char*> stopped_only;
    std::vector<const char*> editable;
};

TEST_F(SpeedTorquePages, PowerStageOnDisablesChoicesAndSwitchesOnly)
{
    const AccessCase cases[] = {
        {torque_record, {"ComboBox_rif_coppia"}, {"Memo_coppia_interno"}},
        {main_speed_record,
         {"ComboBox_rif_main_vel", "CheckBox_set_reverse_speed", "RadioGroup_modo_jog", "RadioGroup_freq_modo"},
         {"Memo_vel_main_analog_FS", "Memo_vel_main_analog_Offset", "Memo_filtro_PB", "Memo_vel_main_interno_1",
          "Memo_vel_main_jog", "Memo_vel_max_mot", "Memo_freq_main_imp_giro"}},
        {aux_speed_record,
         {"ComboBox_rif_aux_vel", "CheckBox_enable_aux_speed"},
         {"Memo_vel_aux_analog_FS", "Memo_vel_aux_interno", "Memo_coppia_lim_FS"}},
        {axis_set_record,
         {"Memo_imp_giro_master", "ComboBox_freq_modo_master", "ComboBox_type_axis_el_input_2",
          "Memo_time_max_sfasa", "Memo_rampa_vel_sfasa", "Memo_vel_sfasa"},
         {"Memo_grbx_imp_sfasa", "BitBtn_invia_sfasamento", "Memo_grbx_pos_reach"}},
        {ratio_record,
         {"ComboBox_type_change_ratio"},
         {"Memo_time_inc_ratio", "Memo_delta_ratio", "ScrollBar_axis_ratio_1"}},
    };
    open_gates();
    // The power stage is on before the pages are created, so this covers the state a page opens
    // in, not a change while it is open.
    set_power_stage(true);
    for (const AccessCase& c : cases) {
        show(c.record);
        for (const char* name : c.stopped_only) {
            ASSERT_NE(control<QWidget>(name), nullptr) << name;
            EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
        }
        // isEnabled also answers for fields on a sheet that is not in front, such as
        // Memo_freq_main_imp_giro, which belongs to source 4 while SetUp chose source 0.
        for (const char* name : c.editable)
            EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
        page_records[c.record].ops->destroy(image_live);
    }

    // An editable value still sends at once.
    show(torque_record);
    EXPECT_EQ(control<QLabel>("Panel_rif_coppia")->palette().color(QPalette::WindowText), access_colour(false));
    enter_leaving("Memo_coppia_interno", "12.5");
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(45, 125)});
}

TEST_F(SpeedTorquePages, FileSetEditsImageOneAndNothingIsEverQueued)
{
    open_gates();
    show(torque_record, image_file);
    choose("ComboBox_rif_coppia", 0);
    EXPECT_EQ(drive_image[image_file].drive_option_bits, 0x2000);
    EXPECT_EQ(drive_image[image_live].drive_option_bits, 0x2010);

    // The fixture's bit 7 matters here: it selects the sheet that carries the ratio bars, so the
    // bar can take the key.
    show(ratio_record, image_file);
    step_right("ScrollBar_axis_ratio_1");
    EXPECT_EQ(drive_image[image_file].axis_ratio_1, -1499);
    EXPECT_EQ(drive_image[image_live].axis_ratio_1, -1500);

    // The power stage locks choices on the live set, yet the same combo stays enabled for the file
    // set. The send button is disabled there because its whole purpose is to queue a frame.
    set_power_stage(true);
    show(axis_set_record, image_file);
    EXPECT_TRUE(control<QWidget>("ComboBox_freq_modo_master")->isEnabled());
    EXPECT_FALSE(control<QWidget>("BitBtn_invia_sfasamento")->isEnabled());
    enter_leaving("Memo_grbx_pos_reach", "77");
    EXPECT_EQ(drive_image[image_file].grbx_pos_reach, 77);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(SpeedTorquePages, OpeningAndLanguagesQueueNothing)
{
    open_gates();
    const struct {
        uint8_t language;
        const char* aux_item;
        const char* time_label;
    } cases[] = {{0, "Velocità  Interna", "Tempo Incremento  [s]"},
                 {1, "Inside Speed", "Time Increase  [s]"},
                 {2, "Vitesse Intérieure", "Temps Accroissement  [s]"},
                 {3, "Dahili Hız", "Zaman Arttırma  [s]"}};
    for (const auto& c : cases) {
        set_ui_language(c.language);
        for (int record : records) {
            // A page is both opened in the language and told to change to it, since either path
            // fills combos and fields and could be mistaken for a user's edit.
            show(record);
            page_records[record].ops->set_language(image_live);
        }
        // These two pages are already open from the loop above, so create has to cope with a
        // second call.
        show(aux_speed_record);
        EXPECT_EQ(control<QComboBox>("ComboBox_rif_aux_vel")->itemText(1), QString::fromUtf8(c.aux_item));
        show(ratio_record);
        EXPECT_EQ(control<QLabel>("Panel_time_inc_ratio")->text(), QString::fromUtf8(c.time_label));
        for (int record : records)
            page_records[record].ops->destroy(image_live);
    }
    EXPECT_EQ(queue_count(), 0);
    EXPECT_EQ(redraws, 0);
}

} // namespace
