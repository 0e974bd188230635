// The page pattern's rows on a test page: the exact frames each kind sends,
// what it never sends (filling, access changes, repaints, the file set), the
// access classes, the fronts of tabs and sheets, texts, the grid's editors and
// the frame's timer.
#include "page_test_support.h"
#include "pattern_test_page.h"

#include "app/access_code.h"
#include "app/app_fixture.h"
#include "widgets/drawn_grid.h"
#include "widgets/spin_arrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Builds an expected frame from plain numbers. The parentheses of the call also shield the commas
// of the list from the EXPECT_EQ macro, which would otherwise split them into separate arguments.
Frame bytes(std::initializer_list<uint8_t> list)
{
    return Frame(list);
}

// Puts the same known values into both image sets before each test. A test calls show itself,
// after it has opened the gates, set the power stage or selected the file set, so the page is
// created in the state under test.
class PatternPage : public PageTest
{
protected:
    // A new fixture object is built for each test, so the page's counters and its list of changes
    // start from zero and empty.
    test_page::TestPage page;

    void SetUp() override
    {
        PageTest::SetUp();
        // The base fixture copied both images in its member initialisers, before SetUp runs, so
        // overwriting them here is undone by its TearDown.
        for (uint8_t set : {image_live, image_file}) {
            _Dati_Drive& image = drive_image[set];
            image.r_notch = 9500;
            image.axis_ratio_1 = -1500;
            image.vel_emerg_modo = 1;
            image.bus_control_type = 0;
            image.grbx_imp_sfasa = 0;
            image.cam_hp_modo = 0;
            image.drive_setup_bits = 0; // 230 V
            image.tens_max_frenatura = 800;
            image.modbus_baud = 3;
            // Target k gets turns k and speed 100 + k and is shown in grid row k + 1. A cell's
            // text therefore tells which target it came from: 103 is the speed of row 4.
            for (int k = 0; k < 4; ++k)
                image.quote_select[k] = {static_cast<int16_t>(k), 0, static_cast<uint16_t>(100 + k), 1, 1};
        }
        // The state is a global and outlives the page, so a test that switched it on would
        // otherwise pass it to the next one.
        test_page::switch_state = false;
    }
    void TearDown() override
    {
        // The frames go first, while their scroll area and the images they show are still in
        // place. A test may already have destroyed its frame; the second destroy then has nothing
        // to do.
        for (uint8_t set = 0; set < 2; ++set)
            page.destroy(set);
        // The code is global too; if left set, the service button would be visible from the start
        // in a later test.
        access_code.clear();
        PageTest::TearDown();
    }

    void show(uint8_t set) { page.create(set, area); }

    // Moves a slider by one key press through the widget's own key handling, so the page sees the
    // step as the user's and not as a value set by the program.
    void step(const char* bar, Qt::Key key)
    {
        auto* scroll = control<QScrollBar>(bar);
        scroll->setFocus(Qt::TabFocusReason);
        QTest::keyClick(scroll, key);
    }
    // The user picks item `index` from the list (the popup reports it even
    // when it is the item already shown).
    void choose(const char* combo, int index) { emit control<QComboBox>(combo)->activated(index); }
    QWidget* sheet_shown(const char* tabs) const { return control<QTabWidget>(tabs)->currentWidget(); }
};

TEST_F(PatternPage, SlidersStoreAndSendEachStepAndShowTheirValue)
{
    open_gates();
    show(image_live);
    auto* notch = control<QLabel>("Panel_r_notch");
    EXPECT_EQ(notch->text(), QStringLiteral("0.9500"));
    step("ScrollBar_r_notch", Qt::Key_Right);
    EXPECT_EQ(notch->text(), QStringLiteral("0.9501"));
    // Bytes 5 and 6 are the word, 0x000D; bytes 9 and 10 the value, 0x251D = 9501, high byte
    // first; the last two the CRC. Comparing with a list of one frame also proves that one step
    // sends one write.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x0D, 0x00, 0x02, 0x25, 0x1D, 0x00,
                                                  0x00, 0x7F, 0xC2})});
    step("ScrollBar_axis_ratio_1", Qt::Key_Right);
    // Negative values travel in two's complement: -1499 is 65536 - 1499 = 64037 = 0xFA25. The list
    // holds this frame alone because the earlier check emptied the queue.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0xA8, 0x00, 0x02, 0xFA, 0x25, 0x00,
                                                  0x00, 0x30, 0xD1})});
    EXPECT_EQ(drive_image[image_live].axis_ratio_1, -1499);
    EXPECT_EQ(control<QLabel>("Panel_axis_ratio_1")->text(), QStringLiteral("-1499 rpm/s"));
    EXPECT_EQ(page.changes, (QStringList{"r_notch", "axis_ratio_1"}));

    // Out of range: shown at the nearest limit, kept, nothing sent.
    drive_image[image_live].r_notch = 7000;
    // The slider runs from 8000 to 9900, so 7000 puts it at 8000. That move comes from filling,
    // not from the user; taken for a step, it would overwrite the image with 8000 and send it.
    page.refresh(image_live);
    EXPECT_EQ(notch->text(), QStringLiteral("0.8000"));
    EXPECT_EQ(control<QScrollBar>("ScrollBar_r_notch")->value(), 8000);
    EXPECT_EQ(drive_image[image_live].r_notch, 7000);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PatternPage, TheStoredValueChoosesTheSheet)
{
    open_gates();
    show(image_live);
    // SetUp stored 1 in vel_emerg_modo, and the torque sheet is the one listed for that value.
    EXPECT_EQ(sheet_shown("PageControl_vel_emerg")->objectName(), QStringLiteral("TabSheet_torque"));
    choose("ComboBox_vel_emerg_modo", 2);
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x01, 0xF3, 0x00, 0x02, 0x00, 0x02, 0x00,
                                                  0x00, 0x9B, 0x0B})});
    // Choosing the item must also bring the matching sheet forward at once, without a refresh from
    // the test. Visibility is checked on the fields because only those on the front sheet can be
    // reached.
    EXPECT_TRUE(control<QWidget>("Memo_vel_emerg_decel")->isVisible());
    EXPECT_FALSE(control<QWidget>("Memo_vel_emerg_lim_torque")->isVisible());

    // A value on no sheet keeps the one shown; a new frame shows the last.
    drive_image[image_live].vel_emerg_modo = 7;
    page.refresh(image_live);
    EXPECT_EQ(sheet_shown("PageControl_vel_emerg")->objectName(), QStringLiteral("TabSheet_decel"));
    drive_image[image_live].vel_emerg_modo = 0;
    page.refresh(image_live);
    EXPECT_EQ(sheet_shown("PageControl_vel_emerg")->objectName(), QStringLiteral("TabSheet_none"));
    // The sheet for 0 was in front before the frame was destroyed. Seeing the last sheet for the
    // value 9 therefore comes from the new frame and is not left over from the old one.
    page.destroy(image_live);
    drive_image[image_live].vel_emerg_modo = 9;
    show(image_live);
    EXPECT_EQ(sheet_shown("PageControl_vel_emerg")->objectName(), QStringLiteral("TabSheet_decel"));
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PatternPage, ChoicesFollowTabsConvertAndSkipTheSameItem)
{
    open_gates();
    show(image_live);
    EXPECT_EQ(sheet_shown("PageControl_bus")->objectName(), QStringLiteral("TabSheet_modbus"));
    // Item 2 is stored as word value 2, which the following tabs list for CANopen, so a single
    // choice both sends the write and changes the tab.
    choose("ComboBox_bus_control_type", 2);
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x20, 0x00, 0x02, 0x00, 0x02, 0x00,
                                                  0x00, 0x39, 0xD3})});
    EXPECT_EQ(sheet_shown("PageControl_bus")->objectName(), QStringLiteral("TabSheet_canopen"));
    // This combo is marked if_changed: activating the item already stored neither queues a write
    // nor adds a second entry to the changes.
    choose("ComboBox_bus_control_type", 2);
    EXPECT_EQ(queue_count(), 0) << "the same item again";
    EXPECT_EQ(page.changes, QStringList{"bus_control_type"});

    choose("ComboBox_hp_modo", 15);
    // The item index is not what is sent: item 15 converts to homing method 17, which is 0x11 in
    // the frame.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0xE4, 0x00, 0x02, 0x00, 0x11, 0x00,
                                                  0x00, 0xCC, 0x03})});
    // Stored methods against the item shown. 17 gives item 15 because two methods are left out
    // before it; 35 gives 31 because four are; 36 lies past the last method and selects nothing.
    const struct {
        uint16_t stored;
        int item;
    } methods[] = {{14, 14}, {15, 13}, {17, 15}, {32, 28}, {35, 31}, {36, -1}};
    for (const auto& m : methods) {
        drive_image[image_live].cam_hp_modo = m.stored;
        page.refresh(image_live);
        EXPECT_EQ(control<QComboBox>("ComboBox_hp_modo")->currentIndex(), m.item) << m.stored;
        // Showing a method must not convert it back into the image. 15 is shown as item 13, and
        // item 13 converts to 13, so a write-back would change the stored method without any user
        // action.
        EXPECT_EQ(drive_image[image_live].cam_hp_modo, m.stored);
    }
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PatternPage, AFieldSentByItsButtonStoresOnEditAndSendsOnTheClick)
{
    open_gates();
    show(image_live);
    auto* memo = control<QLineEdit>("Memo_grbx_imp_sfasa");
    type_into(memo, QStringLiteral("-1048575"));
    leave_field();
    // Leaving the field stores the number but queues nothing; the write waits for the button.
    EXPECT_EQ(drive_image[image_live].grbx_imp_sfasa, -1048575);
    EXPECT_EQ(queue_count(), 0);
    // Typed and clicked at once: the click takes the focus, the text is stored first.
    type_into(memo, QStringLiteral("-1048576"));
    // The second text replaces the first before the field loses focus, so the frame must carry the
    // last one typed.
    type_into(memo, QStringLiteral("-1048575"));
    QTest::mouseClick(control<QPushButton>("BitBtn_invia_sfasamento"), Qt::LeftButton);
    // The value takes both words of a 32-bit parameter, high word first: -1048575 is 0xFFF00001,
    // sent as FF F0 00 01. The length field is 4 here, against 2 for the one-word writes.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x01, 0xFB, 0x00, 0x04, 0xFF, 0xF0, 0x00,
                                                  0x01, 0xCA, 0xEC})});
}

// The drive lost a moment ago (the link no longer takes writes) while the
// page is still editable: the edit is not taken back in silence by the next image.
TEST_F(PatternPage, AnEditTheLinkRefusesIsReported)
{
    open_gates();
    show(image_live);
    // The flag is cleared after the page is shown and without a set_access call, so the field
    // still accepts typing while the link already refuses the write.
    link_flags.A.clear(flag_a::full_access);
    type_into(control<QLineEdit>("Memo_vel_emerg_lim_torque"), QStringLiteral("123"));
    leave_field();
    EXPECT_EQ(queue_count(), 0);
    // The word number is worked out from the field's place in the image, so the expected message
    // follows the image layout.
    const int word = word_index(&drive_image[image_live].vel_emerg_lim_torque);
    // Stops the test here if no warning was captured, since the next check reads the first
    // element.
    ASSERT_EQ(warnings.size(), 1u);
    // The word is named as the drive's own page (the first to name it) captions it.
    EXPECT_EQ(warnings[0],
              QStringLiteral("Value not sent to the drive (Current Limit (w%1)): the link did not take it. Enter it again.")
                  .arg(word));
}

TEST_F(PatternPage, AFieldShownInOtherUnitsTakesItsRangeFromTheImage)
{
    open_gates();
    show(image_live);
    auto* memo = control<QLineEdit>("Memo_tens_max_frenatura");
    // At 230 V the page shows half the stored word: 800 is shown as 400, and the stored limits 30
    // and 960 become 15 and 480.
    EXPECT_EQ(memo->text(), QStringLiteral("400"));
    EXPECT_EQ(memo->toolTip(), QStringLiteral("Range: [15 ÷ 480]"));
    type_into(memo, QStringLiteral("401"));
    QTest::keyClick(memo, Qt::Key_Tab);
    // 401 V is doubled before it is stored and sent: 802 = 0x0322.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x0E, 0x00, 0x02, 0x03, 0x22, 0x00,
                                                  0x00, 0xF6, 0x5F})});
    EXPECT_EQ(drive_image[image_live].tens_max_frenatura, 802);

    // With the other supply voltage the shift is 0, so the same stored 802 is shown unchanged.
    // Both the text and the range have to be worked out again on refresh, not just when the page
    // is created.
    write_bits(drive_image[image_live], type_tens_rete, 1); // 460 V
    page.refresh(image_live);
    EXPECT_EQ(memo->text(), QStringLiteral("802"));
    EXPECT_EQ(memo->toolTip(), QStringLiteral("Range: [30 ÷ 960]"));
}

TEST_F(PatternPage, AccessClassesByState)
{
    open_gates();
    // Set before the page is shown, so the stopped-only rows must come up disabled from the first
    // fill.
    set_power_stage(true);
    show(image_live);
    const char* stopped_only[] = {"ScrollBar_axis_ratio_1", "ComboBox_vel_emerg_modo", "ComboBox_hp_modo",
                                  "Memo_tens_max_frenatura", "CheckBox_test"};
    const char* always[] = {"ScrollBar_r_notch", "Memo_vel_emerg_decel", "BitBtn_invia_sfasamento"};
    const char* unlocked[] = {"ComboBox_bus_control_type", "Memo_grbx_imp_sfasa"};
    for (const char* name : stopped_only)
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    // A label is not greyed by its field being disabled, so the row has to colour its caption
    // separately.
    EXPECT_EQ(control<QWidget>("Panel_tens_max_frenatura")->palette().color(QPalette::WindowText),
              access_colour(false));
    for (const char* name : always)
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;

    // A mask of 0 has neither the connected nor the power bit. Unlocked rows stay editable in that
    // state, while the always and stopped-only rows both need the connection.
    page.set_access(0); // offline
    for (const char* name : unlocked)
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    for (const char* name : stopped_only)
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    for (const char* name : always)
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(queue_count(), 0) << "access changes send nothing";
}

TEST_F(PatternPage, TheServiceButtonOnlyLiveWithTheServiceCode)
{
    QTemporaryDir dir;
    // The edition is loaded from a temporary file that holds the test's code, so the result does
    // not depend on the edition in use on the machine.
    write_edition(dir.filePath(QStringLiteral("edition.ini")), test_service_code);
    load_edition(dir.filePath(QStringLiteral("edition.ini")));
    open_gates();
    show(image_live);
    EXPECT_FALSE(control<QWidget>("BitBtn_service")->isVisible()) << "no code";

    access_code = test_service_code;
    // The visibility is worked out again on refresh, so entering the code needs no new page.
    page.refresh(image_live);
    auto* service = control<QPushButton>("BitBtn_service");
    ASSERT_TRUE(service->isVisible());
    QTest::mouseClick(service, Qt::LeftButton);
    // The click ends in TestPage::clicked, which sends sub-command 2, the fifth byte of this
    // frame.
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x03, 0x08, 0x02, 0x73, 0x29})});

    page.destroy(image_live);
    // The code is still set at this point, so the hidden button below is due to the file set
    // alone.
    image_sel = image_file;
    show(image_file);
    EXPECT_FALSE(control<QWidget>("BitBtn_service")->isVisible()) << "file set";
}

TEST_F(PatternPage, ACommandSwitchRefusedGoesBack)
{
    open_gates();
    show(image_live);
    auto* box = control<QCheckBox>("CheckBox_test");
    auto* label = control<QLabel>("Panel_test_on_off");
    // The page's clicked handler now answers false and leaves the state as it was, so the box has
    // to return to unchecked by itself.
    page.accept_switch = false;
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(test_page::switch_state);
    // The off text is taken from the label after the refusal and compared later, so the test does
    // not depend on the wording.
    const QString off = label->text();
    page.accept_switch = true;
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(test_page::switch_state);
    EXPECT_NE(label->text(), off);
}

TEST_F(PatternPage, TheFileSetEditsImageOneOnlyAndNeverSends)
{
    open_gates();
    // The file set is selected before its page is created, matching the set that the page is
    // given.
    image_sel = image_file;
    show(image_file);
    EXPECT_FALSE(control<QWidget>("BitBtn_invia_sfasamento")->isEnabled());
    step("ScrollBar_r_notch", Qt::Key_Right);
    choose("ComboBox_vel_emerg_modo", 2);
    // The voltage conversion reads the image being edited: the file set is at 230 V as well, so
    // 401 is stored as 802.
    type_into(control<QLineEdit>("Memo_tens_max_frenatura"), QStringLiteral("401"));
    leave_field();
    const _Dati_Drive& file = drive_image[image_file];
    const _Dati_Drive& live = drive_image[image_live];
    EXPECT_EQ(file.r_notch, 9501);
    EXPECT_EQ(file.vel_emerg_modo, 2);
    EXPECT_EQ(file.tens_max_frenatura, 802);
    // The live image must still hold the values from SetUp. An edit landing in the wrong set would
    // show here even though nothing was queued.
    EXPECT_EQ(live.r_notch, 9500);
    EXPECT_EQ(live.vel_emerg_modo, 1);
    EXPECT_EQ(live.tens_max_frenatura, 800);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PatternPage, FillingAndLanguagesSendNothingAndRelabelEveryRow)
{
    open_gates();
    show(image_live);
    page.refresh(image_live);
    // Language numbers index the four texts in the order Italian, English, French, Turkish. The
    // expected texts are UTF-8 and are decoded with fromUtf8 when compared.
    const struct {
        uint8_t language;
        const char *torque_sheet, *modbus_tab, *baud, *emerg_item, *slider;
    } cases[] = {
        {0, "Coppia", "Modbus", "Velocità 3", "Rampa", "Notch"},
        {1, "Torque", "Modbus", "Speed 3", "Ramp", "Notch"},
        {3, "Tork", "Modbus", "Hız 3", "Rampa", "Çentik"},
    };
    for (const auto& c : cases) {
        set_ui_language(c.language);
        page.set_language(image_live);
        EXPECT_EQ(control<QTabWidget>("PageControl_vel_emerg")->tabText(1), QString::fromUtf8(c.torque_sheet));
        EXPECT_EQ(control<QTabWidget>("PageControl_bus")->tabText(0), QString::fromUtf8(c.modbus_tab));
        EXPECT_EQ(control<QLabel>("Panel_dato_modbus_baud_rate")->text(), QString::fromUtf8(c.baud));
        EXPECT_EQ(control<QComboBox>("ComboBox_vel_emerg_modo")->itemText(2), QString::fromUtf8(c.emerg_item));
        // Relabelling replaces the item texts but must keep the selection; a change of index here
        // could be taken for a choice by the user.
        EXPECT_EQ(control<QComboBox>("ComboBox_vel_emerg_modo")->currentIndex(), 1);
        EXPECT_EQ(control<QLabel>("Label_r_notch")->text(), QString::fromUtf8(c.slider));
    }
    EXPECT_EQ(control<QTabWidget>("PageControl_vel_emerg")->tabText(2), QStringLiteral("Rampa"));
    EXPECT_EQ(queue_count(), 0);
    EXPECT_TRUE(page.changes.isEmpty());
}

TEST_F(PatternPage, GridEditorsFollowTheSelectionAndTabWraps)
{
    open_gates();
    show(image_live);
    auto* grid = control<DrawnGrid>("StringGrid_targets");
    area->ensureWidgetVisible(grid);
    // Waits for the first cells to be drawn, so the grid has been laid out before a cell position
    // is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.draws > 0; }, patient_ms()));
    auto* turns_host = control<QWidget>("FlowPanel_pos_giri");
    auto* speed_host = control<QWidget>("FlowPanel_dat_grid");
    // cell_rect is relative to the grid, whereas the click is sent to its viewport, so the
    // viewport's offset is subtracted.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cell_rect(1, 1).center() - grid->viewport()->pos());
    ASSERT_TRUE(turns_host->isVisible());
    EXPECT_FALSE(speed_host->isVisible());
    auto* memo = turns_host->findChild<QLineEdit*>();
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->text(), QStringLiteral("0"));

    type_into(memo, QStringLiteral("12"));
    // Tab does three things in order: it stores the text, queues the write for word 58, and moves
    // to the speed column, where the other editor takes over.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(drive_image[image_live].quote_select[0].turns, 12);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(58, 12)});
    EXPECT_EQ(grid->currentColumn(), 2);
    ASSERT_TRUE(speed_host->isVisible());
    EXPECT_FALSE(turns_host->isVisible());
    EXPECT_EQ(speed_host->findChild<QLineEdit*>()->text(), QStringLiteral("100"));

    // From the last cell Tab wraps to the first; Shift+Tab back again.
    grid->setCurrentCell(4, 2);
    // Each column has one editor that moves between rows: this same line edit showed 100 in row 1
    // and now shows 103 in row 4. That is also why the memo pointer can be used again below.
    auto* speed = speed_host->findChild<QLineEdit*>();
    EXPECT_EQ(speed->text(), QStringLiteral("103"));
    QTest::keyClick(speed, Qt::Key_Tab);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->currentColumn(), 2);
    queued();
}

// Nothing of the cell's own text shows beside the editor floating over it:
// the memo and its arrows meet and fill their host, which paints its ground.
TEST_F(PatternPage, AGridEditorCoversItsCellWhole)
{
    open_gates();
    show(image_live);
    auto* grid = control<DrawnGrid>("StringGrid_targets");
    area->ensureWidgetVisible(grid);
    // Both columns are covered, and the last row as well, where the editor lies at the lower edge
    // of the grid.
    const struct {
        int col, row;
        const char* host;
    } cases[] = {{1, 1, "FlowPanel_pos_giri"}, {2, 1, "FlowPanel_dat_grid"}, {2, 4, "FlowPanel_dat_grid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // The grid takes the row first, the opposite of cell_rect, which takes the column first.
        grid->setCurrentCell(c.row, c.col);
        auto* host = control<QWidget>(c.host);
        ASSERT_TRUE(host->isVisible());
        // Layout changes are posted as events; without delivering them the geometry read below
        // could be that of the previous cell.
        QCoreApplication::sendPostedEvents();
        // The editor host is placed in the coordinates of the grid's parent, so the cell is moved
        // there by the grid's position before the two are compared.
        const QRect cell = grid->cell_rect(c.col, c.row).translated(grid->pos());
        EXPECT_TRUE(cell.contains(host->geometry()));
        EXPECT_GE(host->width(), cell.width() - 2);
        EXPECT_TRUE(host->autoFillBackground());
        const QWidget* memo = host->findChild<QLineEdit*>();
        const QWidget* arrows = host->findChild<SpinArrows*>();
        const QRect inside = host->contentsRect() - host->layout()->contentsMargins();
        EXPECT_EQ(memo->geometry().left(), inside.left());
        // QRect's right edge is left + width - 1, so two widgets that touch differ by one here.
        EXPECT_EQ(memo->geometry().right() + 1, arrows->geometry().left());
        EXPECT_EQ(arrows->geometry().right(), inside.right());
        EXPECT_EQ(memo->height(), inside.height());
        EXPECT_EQ(arrows->height(), inside.height());
    }
    queued();
}

TEST_F(PatternPage, ARepaintOrAnAccessChangeNeverTakesHalfTypedText)
{
    open_gates();
    show(image_live);
    auto* grid = control<DrawnGrid>("StringGrid_targets");
    area->ensureWidgetVisible(grid);
    // Row 2 shows target 1, whose stored speed is 101; 55 is typed over it but never committed.
    grid->setCurrentCell(2, 2);
    auto* speed = control<QWidget>("FlowPanel_dat_grid")->findChild<QLineEdit*>();
    type_into(speed, QStringLiteral("55"));
    // Compared after the repaint and the ticks, to prove that cells were really redrawn while the
    // text was half typed.
    const int drawn = page.draws;
    grid->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ticks > 2; }, patient_ms()));
    page.set_access(access_connected);
    EXPECT_GT(page.draws, drawn);
    EXPECT_TRUE(speed->hasFocus());
    EXPECT_EQ(speed->text(), QStringLiteral("55"));
    EXPECT_EQ(queue_count(), 0);

    // Losing the right to edit drops the text and sends nothing.
    page.set_access(access_connected | access_power_on);
    EXPECT_FALSE(speed->isVisible());
    EXPECT_EQ(speed->text(), QStringLiteral("101"));
    EXPECT_EQ(drive_image[image_live].quote_select[1].speed, 101);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PatternPage, TicksEndWithTheFrame)
{
    show(image_live);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.ticks > 0; }, patient_ms()));
    // Destroying the page may free the frame at once or later; the guarded pointer becomes null in
    // the first case, and in the second the timers are still there to be checked.
    QPointer<PageFrame> frame = page.frame(image_live);
    page.destroy(image_live);
    if (frame) {
        for (QTimer* timer : frame->findChildren<QTimer*>())
            EXPECT_FALSE(timer->isActive());
    }
    const int ticks = page.ticks;
    // 60 ms is three periods of the page's 20 ms timer, long enough for a timer still running to
    // be noticed.
    QTest::qWait(60);
    EXPECT_EQ(page.ticks, ticks);
}

} // namespace
