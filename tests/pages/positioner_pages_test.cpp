// The positioner pages: both target grids with their floating editors, the
// cyclic grid's shading and scrolling, the profile warning, the offsets the
// encoder's pulse count clamps, homing, and the access classes.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "pages/control/frm_home_position.h"
#include "pages/control/frm_pos_quote_cicliche.h"
#include "pages/control/frm_pos_quote_select.h"
#include "pages/control/frm_pos_sensor.h"
#include "pages/control/frm_pos_var.h"
#include "widgets/canvas.h"
#include "widgets/drawn_grid.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTabWidget>

namespace {

constexpr int selection_record = 10;
constexpr int cyclic_record = 11;
constexpr int homing_record = 12;
constexpr int variables_record = 13;
constexpr int sensor_record = 14;
constexpr int records[] = {selection_record, cyclic_record, homing_record, variables_record, sensor_record};

// Bit 9 of pos_option_bits. Set, it selects the external encoder and turns 0x3000 into 0x3200;
// clear, the resolver is in use.
constexpr uint16_t external_encoder = 1u << 9;

// Each test starts from the same values in the live and the file image, shows pages by record
// number, edits through the real widgets and then checks the image words and the queued frames.
class PositionerPages : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Both images get equal values, so an edit that lands in the wrong one shows up as a
        // difference between them.
        for (uint8_t set : {image_live, image_file}) {
            _Dati_Drive& image = drive_image[set];
            // Leaves bit 9 clear for the resolver and bit 3 clear for homing with the limit
            // switch; tests that need either bit set it themselves.
            image.pos_option_bits = 0x3000;
            image.imp_encod_ext_rif = 4096;
            for (position_target& t : image.quote_select)
                t = {10, 100, 1000, 500, 500};
            for (position_target& t : image.quote_cicliche)
                t = {20, 200, 2000, 600, 600};
            image.index_quote_cl = 2;
            image.cnt_cicli = 10;
            image.type_profilo = 0;
            image.time_antcip_endqt = 6000;
            image.max_pos_error = 100;
            image.offset_fc = 0;
            image.offset_without_fc = 0;
            image.speed_fc = 100;
            image.speed_without_fc = 100;
            image.hp_speed_exit = 50;
        }
    }
    void TearDown() override
    {
        // This runs for both sets of all five records, also for pages a test never created or has
        // already destroyed, so destroy has to accept such calls.
        for (int record : records)
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        PageTest::TearDown();
    }

    // Unlike plain open_gates(), this also marks the drive as answering, which the live grids need
    // before they show an editor.
    static void drive_answers() { open_link_gates(flag_a::full_access | flag_a::drive_answers); }
    void show(int record, uint8_t set = image_live)
    {
        // image_sel is set before create runs and stays on this set afterwards, until another show
        // or the test itself changes it.
        image_sel = set;
        page_records[record].ops->create(set, area);
    }
    // Emitting activated runs the page's handler as a user's choice would, but leaves the combo's
    // own current index alone.
    void choose(const char* combo, int index) { emit control<QComboBox>(combo)->activated(index); }
    DrawnGrid* grid() const { return control<DrawnGrid>("StringGrid_pos_dati"); }
    // The memo of the editor floating over the selected cell; null when none shows.
    QLineEdit* editor() const
    {
        // The turns column has its own host panel and the other columns share the second one.
        // isVisible is also false when a parent is hidden, so an editor on a hidden page is not
        // returned.
        for (const char* host : {"FlowPanel_pos_giri", "FlowPanel_dat_grid"})
            if (control<QWidget>(host)->isVisible())
                return control<QWidget>(host)->findChild<QLineEdit*>();
        return nullptr;
    }
    // Row 0 is the heading, so row n edits target n - 1. Arguments are row then column, the
    // reverse of fill_of and drawn_in.
    QLineEdit* select(int row, int col)
    {
        area->ensureWidgetVisible(grid());
        grid()->setCurrentCell(row, col);
        return editor();
    }
    void type_enter(QLineEdit* memo, const char* text)
    {
        type_into(memo, QString::fromUtf8(text));
        QTest::keyClick(memo, Qt::Key_Return);
    }
    // The cell as drawn: its fill a few pixels in, and whether any pixel has `colour`.
    QColor fill_of(int col, int row) const
    {
        const QRect cell = grid()->visualRect(grid()->model()->index(row, col));
        return grid()->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(3, 3));
    }
    bool drawn_in(int col, int row, const QColor& colour) const
    {
        const QImage image = grid()->viewport()->grab().toImage();
        // A cell scrolled partly out of view is cut to the picture, which keeps pixelColor within
        // bounds. A cell wholly outside gives an empty rectangle, so the loops do not run and the
        // answer is false.
        const QRect cell = grid()->visualRect(grid()->model()->index(row, col)).intersected(image.rect());
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
};

TEST_F(PositionerPages, SelectionGridEditsTheWordOfTheCellAndRefusesOutOfRange)
{
    drive_answers();
    show(selection_record);
    // Row 2, column 3 is the speed of quote_select[1].
    QLineEdit* speed = select(2, 3);
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(speed->hasFocus());
    type_enter(speed, "1500");
    EXPECT_EQ(drive_image[image_live].quote_select[1].speed, 1500);
    // The word number is 0x41 = 65: the selection targets start at 58, each takes five words, and
    // speed is the third, so 58 + 5 + 2. The value 1500 is 0x05DC, sent ahead of a zero upper
    // half.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x41, 0x00, 0x02, 0x05, 0xDC, 0x00,
                                                  0x00, 0xA8, 0x3A})});

    speed = select(1, 3);
    queued(); // the speed just left is sent again
    // The memo takes no more digits than 9999 has: 10000 reads 1000.
    type_into(speed, QStringLiteral("10000"));
    EXPECT_EQ(speed->text(), QStringLiteral("1000"));
    type_into(speed, QStringLiteral("0"));
    leave_field();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Value must be between : [1  and  9999] !")});
    EXPECT_EQ(drive_image[image_live].quote_select[0].speed, 1000);
    // A refused entry still sends a write, but with the stored value: 1000 is 0x03E8, at word 0x3C
    // = 60 = 58 + 2.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x3C, 0x00, 0x02, 0x03, 0xE8, 0x00,
                                                  0x00, 0x44, 0x7B})});

    // Acceleration and deceleration reach 60000.
    QLineEdit* decel = select(3, 5);
    queued();
    type_enter(decel, "60000");
    EXPECT_EQ(drive_image[image_live].quote_select[2].decel, 60000);
    // Row 3 is the third target, so its words start at 58 + 10 and decel is the fifth, word 72.
    // 60000 would not fit a signed 16-bit word.
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(58 + 10 + 4, 60000)});
}

TEST_F(PositionerPages, TheOffsetLiesInsideOneTurnOfTheExternalEncoder)
{
    drive_answers();
    // One turn of 1000 pulses allows 0 to 999. With the resolver, or with a pulse count of 0, the
    // limit is 32767 instead. The refused 1000 in the first case leaves the stored 100, which is
    // sent again.
    const struct {
        uint16_t sensor_bits;
        uint16_t pulses;
        const char* hint;
        const char* typed;
        uint16_t stored;
    } cases[] = {
        {external_encoder, 1000, "Range: [0 ÷ 999]", "1000", 100},
        {external_encoder, 1000, "Range: [0 ÷ 999]", "999", 999},
        {0, 1000, "Range: [0 ÷ 32767]", "32767", 32767},
        {external_encoder, 0, "Range: [0 ÷ 32767]", "32767", 32767},
    };
    show(selection_record);
    for (const auto& c : cases) {
        _Dati_Drive& live = drive_image[image_live];
        // The image is changed behind the open page, so the limits have to be taken from it when
        // the cell is selected, not when the page is created.
        live.pos_option_bits = static_cast<uint16_t>(0x3000 | c.sensor_bits);
        live.imp_encod_ext_rif = c.pulses;
        live.quote_select[3].offset = 100;
        // After the first case the selection already rests on cell (4, 2). Moving away first makes
        // the next select a real change, which brings up the editor with the new limits.
        select(1, 1);
        QLineEdit* offset = select(4, 2);
        queued(); // the cell just left is sent again
        EXPECT_EQ(offset->toolTip(), QString::fromUtf8(c.hint)) << c.pulses;
        type_enter(offset, c.typed);
        EXPECT_EQ(live.quote_select[3].offset, c.stored) << c.typed;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(58 + 15 + 1, c.stored)}) << c.typed;
    }
}

TEST_F(PositionerPages, TabWalksTheCellsAndWraps)
{
    drive_answers();
    // The last rows are the target counts, 4 and 16, because row 0 is the heading.
    const struct {
        int record;
        int last_row;
    } grids[] = {{selection_record, 4}, {cyclic_record, 16}};
    for (const auto& g : grids) {
        show(g.record);
        QLineEdit* decel = select(g.last_row, 5);
        QTest::keyClick(decel, Qt::Key_Tab);
        EXPECT_EQ(grid()->currentRow(), 1) << g.record;
        EXPECT_EQ(grid()->currentColumn(), 1) << g.record;
        QLineEdit* turns = editor();
        // The wrap from the last column to the first also changes the host panel, so the editor
        // has to be fetched again; the old pointer belongs to the other panel.
        ASSERT_NE(turns, nullptr);
        EXPECT_EQ(turns->parentWidget()->objectName(), QStringLiteral("FlowPanel_pos_giri"));
        EXPECT_TRUE(turns->hasFocus());
        QTest::keyClick(turns, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(grid()->currentRow(), g.last_row) << g.record;
        EXPECT_EQ(grid()->currentColumn(), 5) << g.record;
        // Both pages name their grid alike and grid() looks it up by that name, so the first page
        // goes before the next is shown.
        page_records[g.record].ops->destroy(image_live);
    }
    queued();
}

TEST_F(PositionerPages, ASilentDriveShowsGreyValuesAndNoEditor)
{
    open_gates(); // connected, the drive not answering
    show(selection_record);
    select(2, 3);
    EXPECT_EQ(editor(), nullptr);
    // Drawing follows later, so the grey is waited for. The cell is given column first: column 3,
    // row 2, the one selected above.
    QTRY_VERIFY(drawn_in(3, 2, bgr_color(color_inactive_caption)));
    // Checked once the grey has appeared, so the absence of black is not just a cell that has yet
    // to be painted.
    EXPECT_FALSE(drawn_in(3, 2, Qt::black));

    // The file page edits whatever the link does.
    show(selection_record, image_file);
    ASSERT_NE(select(2, 3), nullptr);
    type_enter(editor(), "77");
    EXPECT_EQ(drive_image[image_file].quote_select[1].speed, 77);
    EXPECT_EQ(drive_image[image_live].quote_select[1].speed, 1000);
    // The file page only stores into its image; nothing goes to the drive.
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PositionerPages, TheIndexShadesTheRowsInUse)
{
    drive_answers();
    show(cyclic_record);
    area->ensureWidgetVisible(grid());
    type_enter(control<QLineEdit>("Memo_index_quote_cl"), "5");
    // Word 0x9E = 158 follows directly after the cyclic targets: 78 + 16 * 5.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x9E, 0x00, 0x02, 0x00, 0x05, 0x00,
                                                  0x00, 0x57, 0xC0})});
    const QColor pale_yellow(0xFD, 0xFE, 0xCB);
    // The index was 2, so row 5 starts out white. Waiting for it to turn yellow ensures the
    // repaint has happened before the rows are checked one by one.
    QTRY_COMPARE_WITH_TIMEOUT(fill_of(2, 5), pale_yellow, 1000);
    for (int row = 1; row <= 9; ++row) {
        const bool used = row <= 5;
        EXPECT_EQ(fill_of(3, row), used ? pale_yellow : QColor(Qt::white)) << row;
        // Black text appears only in rows 1 to 5; rows past the index are white and show no black
        // value, although their targets still hold data.
        EXPECT_EQ(drawn_in(3, row, Qt::black), used) << row;
    }
}

TEST_F(PositionerPages, CyclicCountsTakeTheirRanges)
{
    drive_answers();
    show(cyclic_record);
    // The index refuses 0 and 17, just outside its 16 rows, and the cycle count refuses 65531 but
    // takes 65530. After a refusal the stored word is what gets sent.
    const struct {
        const char* memo;
        const char* typed;
        uint16_t _Dati_Drive::*word;
        uint16_t stored;
        uint16_t word_number;
    } cases[] = {
        {"Memo_index_quote_cl", "0", &_Dati_Drive::index_quote_cl, 2, 158},
        {"Memo_index_quote_cl", "17", &_Dati_Drive::index_quote_cl, 2, 158},
        {"Memo_cnt_cicli", "65531", &_Dati_Drive::cnt_cicli, 10, 192},
        {"Memo_cnt_cicli", "65530", &_Dati_Drive::cnt_cicli, 65530, 192},
    };
    for (const auto& c : cases) {
        type_enter(control<QLineEdit>(c.memo), c.typed);
        EXPECT_EQ(drive_image[image_live].*c.word, c.stored) << c.memo << " " << c.typed;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(c.word_number, c.stored)}) << c.typed;
        // Leaving the field may send the word once more, so the queue is emptied before the next
        // case compares it.
        leave_field();
        queued();
    }
    // Checks the word_write helper itself against a literal frame, with a value whose top bit is
    // set: 65530 is 0xFFFA and the upper half stays zero.
    EXPECT_EQ(word_write(192, 65530), Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0xC0, 0x00, 0x02, 0xFF, 0xFA, 0x00, 0x00,
                                             0xE8, 0x21}));
}

TEST_F(PositionerPages, ScrollingDragsTheSelectionAndItsEditor)
{
    drive_answers();
    show(cyclic_record);
    QLineEdit* speed = select(1, 3);
    ASSERT_NE(speed, nullptr);
    // Typed but not confirmed, so 4321 exists only in the memo when the scrolling starts.
    type_into(speed, QStringLiteral("4321"));
    grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
    const int top = grid()->rowAt(0);
    // Row 1 must have left the view, otherwise the selection would have no reason to move and the
    // test would prove nothing.
    ASSERT_GT(top, 1);
    QTRY_COMPARE(grid()->currentRow(), top);
    QLineEdit* moved = editor();
    ASSERT_NE(moved, nullptr);
    // cell_rect is relative to the grid, while the editor's panel is placed in the grid's parent,
    // hence the shift by the grid's position. The panel sits two pixels inside the cell.
    const QRect cell = grid()->cell_rect(3, top).translated(grid()->pos());
    EXPECT_EQ(moved->parentWidget()->geometry().topLeft(), cell.topLeft() + QPoint(2, 2));
    EXPECT_EQ(moved->text(), QString::number(drive_image[image_live].quote_cicliche[top - 1].speed))
        << "a move by the timer drops the unstored text";
    EXPECT_EQ(drive_image[image_live].quote_cicliche[0].speed, 2000);
    // The move neither stores nor sends: the old row keeps 2000 and no frame is queued, unlike
    // leaving a cell by selecting another one.
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PositionerPages, TheLivePageKeepsToItsOwnImage)
{
    drive_answers();
    show(cyclic_record);
    QLineEdit* speed = select(2, 3);
    // The drive data window shows the file image over the live page, which repaints.
    image_sel = image_file;
    grid()->viewport()->repaint();
    // Gives the page's timers time to run while image_sel points at the other image.
    QTest::qWait(40);
    image_sel = image_live;
    // The editor was opened before the switch. Its entry must still reach the live image, at word
    // 78 + 5 + 2 = 85, and leave the file image at 2000.
    type_enter(speed, "1234");
    EXPECT_EQ(drive_image[image_live].quote_cicliche[1].speed, 1234);
    EXPECT_EQ(drive_image[image_file].quote_cicliche[1].speed, 2000);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(78 + 5 + 2, 1234)});

    // Typing in the cycles field while the access state changes.
    auto* cycles = control<QLineEdit>("Memo_cnt_cicli");
    cycles->setFocus(Qt::MouseFocusReason);
    queued(); // the grid cell just left is sent again
    type_into(cycles, QStringLiteral("77"));
    // Power on and off in quick succession must not disturb the field being edited. Qt takes the
    // focus from a widget that is disabled, so even a brief disabling would show in the focus
    // check below.
    page_records[cyclic_record].ops->set_access(access_connected | access_power_on);
    page_records[cyclic_record].ops->set_access(access_connected);
    QTest::qWait(40);
    EXPECT_TRUE(cycles->hasFocus());
    EXPECT_EQ(cycles->text(), QStringLiteral("77"));
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PositionerPages, TheContinuousProfileWarnsOnceBeforeItIsStored)
{
    drive_answers();
    show(variables_record);
    choose("ComboBox_type_profilo", 2);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Attention: Profile Trap.-Continuos\n works only with absolute "
                                                   "position!")});
    // The warning does not block the choice: profile 2 is written to word 0x30 = 48.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x30, 0x00, 0x02, 0x00, 0x02, 0x00,
                                                  0x00, 0xA9, 0xCB})});
    choose("ComboBox_type_profilo", 2);
    // The profile is already 2, so choosing it again adds no second warning; a frame it may have
    // queued is dropped next.
    EXPECT_EQ(warnings.size(), 1);
    queued();

    auto* tabs = control<QTabWidget>("PageControl_modo_position");
    tabs->setCurrentIndex(1);
    // The stored 6000 is shown with two decimals.
    EXPECT_EQ(control<QLineEdit>("Memo_time_antcip_endqt")->text(), QStringLiteral("60.00"));
    page_records[variables_record].ops->refresh(image_live);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // The refresh went back to the first tab, so the second is opened again before its fields are
    // used.
    tabs->setCurrentIndex(1);
    // Stored in tenths, from 0.1 to 179.0, so 179.0 becomes 1790. The refused entries come first,
    // while the image still holds the fixture's 100 they are expected to leave.
    const struct {
        const char* typed;
        uint16_t stored;
    } errors[] = {{"0.0", 100}, {"179.1", 100}, {"0.1", 1}, {"179.0", 1790}};
    for (const auto& e : errors) {
        type_enter(control<QLineEdit>("Memo_max_pos_error"), e.typed);
        EXPECT_EQ(drive_image[image_live].max_pos_error, e.stored) << e.typed;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(17, e.stored)}) << e.typed;
    }
}

TEST_F(PositionerPages, FewerEncoderPulsesClampTheLiveOffsets)
{
    drive_answers();
    _Dati_Drive& live = drive_image[image_live];
    live.pos_option_bits |= external_encoder;
    // The offsets lie on both sides of the coming limit: 1000 and 4000 drop to 999, 999 stays, and
    // the untouched fourth target keeps 100. The last cyclic target shows that the whole table is
    // covered.
    live.quote_select[0].offset = 1000;
    live.quote_select[1].offset = 999;
    live.quote_select[2].offset = 4000;
    live.quote_cicliche[15].offset = 2000;
    live.offset_fc = 1500;
    live.offset_without_fc = 1200;
    show(sensor_record);
    type_into(control<QLineEdit>("Memo_imp_encod_ext_rif"), QStringLiteral("1000"));
    leave_field();
    // Only the pulse count is queued, 1000 at word 0x31 = 49. The offsets are lowered in the image
    // without frames of their own.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x31, 0x00, 0x02, 0x03, 0xE8, 0x00,
                                                  0x00, 0x98, 0xBB})});
    for (const position_target& t : live.quote_select)
        EXPECT_LE(t.offset, 999);
    EXPECT_EQ(live.quote_select[1].offset, 999);
    EXPECT_EQ(live.quote_select[3].offset, 100) << "below the count: kept";
    for (const position_target& t : live.quote_cicliche)
        EXPECT_LE(t.offset, 999);
    EXPECT_EQ(live.offset_fc, 999);
    EXPECT_EQ(live.offset_without_fc, 999);

    // Only the upper end is limited: with 500 pulses a negative offset of -2000 stays, while
    // offset_fc falls from 999 to 499.
    live.offset_without_fc = -2000;
    type_into(control<QLineEdit>("Memo_imp_encod_ext_rif"), QStringLiteral("500"));
    leave_field();
    EXPECT_EQ(live.offset_without_fc, -2000);
    EXPECT_EQ(live.quote_select[3].offset, 100);
    EXPECT_EQ(live.offset_fc, 499);
    queued();
}

TEST_F(PositionerPages, NothingIsClampedWithTheResolverInTheFileSetOrWithoutPulses)
{
    drive_answers();
    // Each case removes one condition for clamping: the external encoder bit, the live image, or a
    // pulse count above zero. Offset 3000 would otherwise be cut to 999 in the first two.
    const struct {
        uint8_t set;
        uint16_t sensor_bits;
        uint16_t pulses;
        const char* typed; // null: the field is only left
    } cases[] = {
        {image_live, 0, 4096, "1000"},
        {image_file, external_encoder, 4096, "1000"},
        {image_live, external_encoder, 0, nullptr},
    };
    for (const auto& c : cases) {
        _Dati_Drive& image = drive_image[c.set];
        image.pos_option_bits = static_cast<uint16_t>(0x3000 | c.sensor_bits);
        image.imp_encod_ext_rif = c.pulses;
        image.quote_select[0].offset = 3000;
        image.offset_fc = 3000;
        // With the power stage on this pulse field is disabled on the live page and could not be
        // edited.
        set_power_stage(false);
        show(sensor_record, c.set);
        auto* memo = control<QLineEdit>("Memo_imp_encod_ext_rif");
        memo->setFocus(Qt::TabFocusReason);
        if (c.typed != nullptr)
            type_into(memo, QString::fromUtf8(c.typed));
        leave_field();
        EXPECT_EQ(image.quote_select[0].offset, 3000) << int(c.set) << " " << c.pulses;
        EXPECT_EQ(image.offset_fc, 3000) << int(c.set) << " " << c.pulses;
        // The next case changes the image directly, so it needs a page created from those new
        // values.
        page_records[sensor_record].ops->destroy(c.set);
    }
    queued();
}

TEST_F(PositionerPages, TheResolverGreysThePulseFieldsOfAFile)
{
    drive_image[image_file].pos_option_bits = 0x3000;
    show(sensor_record, image_file);
    EXPECT_FALSE(control<QWidget>("Memo_imp_encod_ext_rif")->isEnabled());
    EXPECT_EQ(control<QWidget>("Panel_imp_encod_ext_mis")->palette().color(QPalette::WindowText),
              QColor(0x80, 0x80, 0x80));
    // Choosing entry 1 sets bit 9 and must enable the field at once, without the page being shown
    // again.
    choose("ComboBox_type_pos_sensor", 1);
    EXPECT_TRUE(control<QWidget>("Memo_imp_encod_ext_rif")->isEnabled());
    EXPECT_EQ(drive_image[image_file].pos_option_bits, 0x3000 | external_encoder);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(PositionerPages, HomingWithoutLimitSwitchAndItsRanges)
{
    drive_answers();
    show(homing_record);
    // Bit 3 of pos_option_bits is clear in the fixture, which opens the limit switch tab.
    EXPECT_EQ(control<QTabWidget>("PageControl_home_postion")->currentWidget()->objectName(),
              QStringLiteral("TabSheet_with_fc"));
    choose("ComboBox_tipo_home_position", 1);
    // The choice sets bit 3, so the whole option word goes out as 0x3008 at word 0x15 = 21, its
    // other bits kept.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x15, 0x00, 0x02, 0x30, 0x08, 0x00,
                                                  0x00, 0xF2, 0x0B})});
    for (const char* name : {"ComboBox_set_home_pos_without_fc", "Memo_offset_without_fc", "Memo_speed_without_fc"})
        EXPECT_TRUE(control<QWidget>(name)->isVisible()) << name;
    EXPECT_FALSE(control<QWidget>("Memo_speed_fc")->isVisible());

    // The order matters: -32768 is refused and must leave the -32767 stored by the case before it.
    // Negative values travel as 16-bit two's complement, -32767 as 0x8001.
    const struct {
        const char* memo;
        const char* typed;
        int stored;
        uint16_t word;
    } cases[] = {
        {"Memo_offset_without_fc", "-32767", -32767, 55},
        {"Memo_offset_without_fc", "-32768", -32767, 55},
        {"Memo_speed_without_fc", "9", 100, 56},
    };
    for (const auto& c : cases) {
        type_enter(control<QLineEdit>(c.memo), c.typed);
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(c.word, static_cast<uint16_t>(c.stored))}) << c.typed;
        leave_field();
        queued();
    }
    EXPECT_EQ(drive_image[image_live].offset_without_fc, -32767);

    // Goes back to the limit switch tab, since Memo_speed_fc is hidden while homing without the
    // switch is chosen.
    choose("ComboBox_tipo_home_position", 0);
    queued();
    type_enter(control<QLineEdit>("Memo_speed_fc"), "9");
    EXPECT_EQ(drive_image[image_live].speed_fc, 100);
    leave_field();
    queued();
    type_enter(control<QLineEdit>("Memo_hp_speed_exit"), "1");
    // The exit speed takes 1, although 9 is too low for speed_fc. Its word number, 0x01FD = 509,
    // needs both address bytes.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x01, 0xFD, 0x00, 0x02, 0x00, 0x01, 0x00,
                                                  0x00, 0x84, 0xCB})});
}

// Per page: what the power stage on disables, and what stays editable.
struct AccessCase {
    int record;
    std::vector<const char*> stopped_only;
    std::vector<const char*> editable;
};

TEST_F(PositionerPages, PowerStageOnDisablesEachControlByItsClass)
{
    const AccessCase cases[] = {
        {selection_record, {"ComboBox_assolut_relativ"}, {}},
        {cyclic_record,
         {"ComboBox_modo_quote_cicliche", "ComboBox_pos_cl_type", "ComboBox_assolut_relativ", "Memo_index_quote_cl"},
         {"Memo_cnt_cicli"}},
        {homing_record,
         {"CheckBox_home_position_enable", "ComboBox_tipo_home_position", "ComboBox_type_limit_switch",
          "CheckBox_hp_tacca_zero_enable", "ComboBox_set_home_pos_without_fc"},
         {"Memo_num_giri_fc", "Memo_offset_fc", "Memo_speed_fc", "Memo_hp_speed_exit", "Memo_offset_without_fc",
          "Memo_speed_without_fc"}},
        {variables_record,
         {"ComboBox_type_profilo", "ComboBox_type_pos_switch_speed", "ComboBox_mode_end_quota",
          "ComboBox_mode_restart_quota", "ComboBox_speed_mode", "ComboBox_modo_quota_reached",
          "CheckBox_pos_modo_end_qt"},
         {"CheckBox_pos_stop_rampa", "Memo_jerk_pos", "Memo_k_pos", "Memo_time_antcip_endqt", "Memo_qtinitchk_giri",
          "Memo_pos_FS_speed", "Memo_max_pos_error", "Memo_delta_quota_reached"}},
        {sensor_record, {"ComboBox_type_pos_sensor", "Memo_imp_encod_ext_rif", "Memo_imp_encod_ext_mis"}, {}},
    };
    drive_answers();
    // Switched on before any page exists, so each page has to apply the state while it is being
    // created.
    set_power_stage(true);
    for (const AccessCase& c : cases) {
        show(c.record);
        for (const char* name : c.stopped_only) {
            // control returns null for an unknown name; stopping here reports the name instead of
            // crashing on the next line.
            ASSERT_NE(control<QWidget>(name), nullptr) << name;
            EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
        }
        // isEnabled does not depend on visibility, so fields on tabs that are not showing can be
        // checked too.
        for (const char* name : c.editable)
            EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
        if (c.record == selection_record || c.record == cyclic_record) {
            ASSERT_NE(select(1, 3), nullptr) << "the grid stays editable";
            type_enter(editor(), "3000");
            // One entry gives exactly one frame, so the grid still writes to the drive with the
            // power stage on.
            EXPECT_EQ(queue_count(), 1);
            queued();
        }
        page_records[c.record].ops->destroy(image_live);
    }
}

TEST_F(PositionerPages, FileSetEditsImageOneAndOpeningQueuesNothing)
{
    drive_answers();
    // Creating a page or changing its language must not pass for an edit: no frame and no warning
    // may result, in either language.
    for (uint8_t language : {0, 3}) {
        set_ui_language(language);
        for (int record : records) {
            show(record);
            page_records[record].ops->set_language(image_live);
        }
    }
    EXPECT_EQ(queue_count(), 0);
    EXPECT_TRUE(warnings.isEmpty());

    // The power stage restricts the live pages only. Memo_index_quote_cl, disabled there in this
    // state, is edited on the file page below.
    set_power_stage(true);
    show(homing_record, image_file);
    choose("ComboBox_tipo_home_position", 1);
    show(variables_record, image_file);
    choose("ComboBox_type_profilo", 1);
    show(cyclic_record, image_file);
    type_enter(control<QLineEdit>("Memo_index_quote_cl"), "7");
    // 0x3008 is the fixture's 0x3000 with the homing bit 3 added; the live word keeps 0x3000.
    EXPECT_EQ(drive_image[image_file].pos_option_bits, 0x3008);
    EXPECT_EQ(drive_image[image_file].type_profilo, 1);
    EXPECT_EQ(drive_image[image_file].index_quote_cl, 7);
    EXPECT_EQ(drive_image[image_live].pos_option_bits, 0x3000);
    EXPECT_EQ(drive_image[image_live].type_profilo, 0);
    EXPECT_EQ(drive_image[image_live].index_quote_cl, 2);
    EXPECT_EQ(queue_count(), 0);
}

} // namespace
