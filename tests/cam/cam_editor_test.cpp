// The cam editor without a drive: the grid's commit rules, the point count
// and the curve range, the text file commands, the graph settings it saves
// when it closes, and what it leaves in the file image.
#include "cam_editor_support.h"

#include "app/files/settings_file.h"
#include "app/form_load_data_drive.h"
#include "cam/cmxgraph.h"
#include "link/records/link_records.h"
#include "print/printers.h"

#include <QAction>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <numeric>

using namespace cam_test;

namespace {

// In the language the fixture selects in SetUp. A change to the text or its spacing breaks the
// grid test, which compares the warnings exactly.
const QString range_warning = QStringLiteral("Value must be between : [0  and  65535] !");

} // namespace

// ---- the grid -----------------------------------------------------------------------

TEST_F(CamEditorTest, GridCellTakesDigitsUpTo65535AndKeepsTheOldValueOtherwise)
{
    // A case sets either `typed` or `pasted` and leaves the other null; the trace and the input
    // step below choose by that.
    struct Case {
        const char* typed;    // typed key by key
        const char* pasted;   // put in whole, as a paste does, past the key filter
        const char* shown;    // the cell afterwards
        std::uint16_t stored; // values[3] afterwards
        bool warned;
    };
    // Point 3 starts at 3000, so 3000 afterwards means the entry was refused. 70000 is over the
    // limit and 65535 is just on it. Of 1234567890 nine digits are taken, and 123456789 is still
    // too large.
    const Case cases[] = {
        {"70000", nullptr, "3000", 3000, true},
        {"4321", nullptr, "4321", 4321, false},
        {"65535", nullptr, "65535", 65535, false},
        {"12x3", nullptr, "123", 123, false},       // the letter never reaches the cell
        {"", nullptr, "0", 0, false},               // an empty cell is 0
        {nullptr, "12a", "3000", 3000, true},       // pasted text that is no number
        {nullptr, "-5", "3000", 3000, true},
        {"1234567890", nullptr, "3000", 3000, true}, // nine digits at most: 123456789
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : c.pasted);
        // The earlier round may have changed the point, so the table starts afresh.
        drive_image[image_live].cam_table = ramp(16, 1000);
        warnings.clear();
        TForm_Camx& editor = open();
        QLineEdit* cell = open_cell(editor.StringGrid_cam, 3);
        ASSERT_NE(cell, nullptr);
        cell->selectAll();
        // Emptying the cell before the input lets the case with empty text commit an empty cell.
        QTest::keyClick(cell, Qt::Key_Backspace);
        if (c.typed)
            QTest::keyClicks(cell, QString::fromLatin1(c.typed));
        else
            cell->insert(QString::fromLatin1(c.pasted));
        enter_cell(cell);
        // The cell, the editor's copy and the graph must agree, whether the value was taken or
        // refused. A refused entry has to put the old text back into the cell.
        EXPECT_EQ(cell_text(editor.StringGrid_cam, 3), QString::fromLatin1(c.shown));
        EXPECT_EQ(cam_edit.valori[3], c.stored);
        EXPECT_EQ(editor.graph->cmxgraph_get_punto(3), c.stored);
        EXPECT_EQ(warnings, c.warned ? QStringList{range_warning} : QStringList{});
    }
}

TEST_F(CamEditorTest, GridCellIsCommittedWhenAnotherCellBecomesCurrentOrTheFocusLeaves)
{
    drive_image[image_live].cam_table = ramp(16, 1000);
    TForm_Camx& editor = open();
    QLineEdit* cell = open_cell(editor.StringGrid_cam, 2);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("777"));
    // No Enter is pressed: moving to another cell must commit the open one. Row 9 is point 8,
    // since row 0 is the heading.
    editor.StringGrid_cam->setCurrentCell(9, 1);
    EXPECT_EQ(cam_edit.valori[2], 777);
    EXPECT_EQ(editor.selected_point(), 8u);

    cell = open_cell(editor.StringGrid_cam, 5);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("888"));
    // The other way out of a cell: the focus goes to a field outside the grid, and the value must
    // be stored without a further turn of the event loop.
    editor.Memo_cam_num_punti->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(cam_edit.valori[5], 888);
    EXPECT_EQ(cell_text(editor.StringGrid_cam, 5), QStringLiteral("888"));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(CamEditorTest, GraphPickAndDragReachGridAndRangeFields)
{
    drive_image[image_live].cam_table = ramp(16, 1000);
    TForm_Camx& editor = open();
    // The graph's callbacks are called directly, as a pick or a drag would call them. Point 6 is
    // row 7 of the grid.
    editor.graph->on_select(6);
    EXPECT_EQ(editor.StringGrid_cam->currentRow(), 7);
    EXPECT_EQ(editor.selected_point(), 6u);
    // The value comes first and the point second. Dragging a point also selects it, and because
    // this one is the end of the range, the range's value and its field must follow.
    editor.graph->on_value(4242, 15); // point 15 is the range's end
    EXPECT_EQ(cam_edit.valori[15], 4242);
    EXPECT_EQ(cell_text(editor.StringGrid_cam, 15), QStringLiteral("4242"));
    EXPECT_EQ(editor.range().end_value, 4242);
    EXPECT_EQ(editor.Memo_cam_fz_dato_end->text(), QStringLiteral("4242"));
    editor.graph->on_value(1, 300); // beyond the table: nothing
    // Still 15 from the drag before, so the call with point 300 did not move the selection.
    EXPECT_EQ(editor.selected_point(), 15u);
}

// ---- count and curve range ----------------------------------------------------------

TEST_F(CamEditorTest, LoweredCountMovesTheRangeInsideTheTableWithLimitsThatTakeIt)
{
    // The largest count the editor holds; the last point is 25500.
    drive_image[image_live].cam_table = ramp(256, 100);
    TForm_Camx& editor = open();
    editor.PageControl_cam->setCurrentWidget(editor.TabSheet_curve);
    QTest::mouseClick(editor.CheckBox_cam_index_fz_enable, Qt::LeftButton);
    editor.ComboBox_type_curve->setCurrentIndex(2); // the parabola, whose intermediate point is editable
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // the test emits it to run the editor's handler.
    emit editor.ComboBox_type_curve->activated(2);
    ASSERT_TRUE(editor.Memo_cam_index_fz_inter->isEnabled());
    // The range opens over the whole table, 0 to 255, with the intermediate point halfway: 255 / 2
    // gives 127.
    EXPECT_EQ(editor.range().end, 255);
    EXPECT_EQ(editor.range().inter, 127);

    // The order of these entries keeps start < inter < end after each one: 100, 127, 255, then
    // 100, 150, 255, then 100, 150, 200.
    type_enter(editor.Memo_cam_index_fz_start, QStringLiteral("100"));
    type_enter(editor.Memo_cam_index_fz_inter, QStringLiteral("150"));
    type_enter(editor.Memo_cam_index_fz_end, QStringLiteral("200"));
    EXPECT_EQ(editor.range().start, 100);
    EXPECT_EQ(editor.range().inter, 150);
    EXPECT_EQ(editor.range().end, 200);
    EXPECT_EQ(editor.Memo_cam_fz_dato_end->text(), QStringLiteral("20000"));

    // With 16 points the last index is 15. The old range lies wholly beyond it, so it is squeezed
    // against the end as 13, 14 and 15, which keeps three distinct points in order.
    type_enter(editor.Memo_cam_num_punti, QStringLiteral("16"));
    EXPECT_EQ(cam_edit.num_punti, 16);
    EXPECT_EQ(editor.StringGrid_cam->rowCount(), 17);
    // 15 intervals of 20 steps and one closing sample: 15 x 20 + 1 = 301.
    EXPECT_EQ(editor.graph->cmxgraph_num_samples(), 301u);
    EXPECT_EQ(editor.range().start, 13);
    EXPECT_EQ(editor.range().inter, 14);
    EXPECT_EQ(editor.range().end, 15);
    EXPECT_EQ(editor.Memo_cam_index_fz_start->text(), QStringLiteral("13"));
    EXPECT_EQ(editor.Memo_cam_index_fz_inter->text(), QStringLiteral("14"));
    EXPECT_EQ(editor.Memo_cam_index_fz_end->text(), QStringLiteral("15"));
    // The value fields must follow the moved indices: point 13 holds 13 x 100.
    EXPECT_EQ(editor.Memo_cam_fz_dato_start->text(), QStringLiteral("1300"));
    EXPECT_EQ(editor.Memo_cam_fz_dato_end->text(), QStringLiteral("1500"));

    // Entering and leaving a field makes it check its text. Limits left over from the old count or
    // the old range would refuse 13, 14 or 15 and raise a warning.
    for (QLineEdit* field : {editor.Memo_cam_index_fz_start, editor.Memo_cam_index_fz_inter,
                             editor.Memo_cam_index_fz_end}) {
        field->setFocus(Qt::MouseFocusReason);
        editor.StringGrid_cam->setFocus(Qt::MouseFocusReason);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(editor.range().start, 13);
    EXPECT_EQ(editor.range().end, 15);

    // Raising the count keeps the range.
    type_enter(editor.Memo_cam_num_punti, QStringLiteral("40"));
    EXPECT_EQ(editor.range().start, 13);
    EXPECT_EQ(editor.range().end, 15);
    // Lowering the count hid the points from 16 on but did not clear them, so point 39 comes back
    // as 39 x 100.
    EXPECT_EQ(cell_text(editor.StringGrid_cam, 39), QStringLiteral("3900")); // the copy kept them
}

TEST_F(CamEditorTest, RangeValueFieldWritesItsPointAndTheCurveFillsTheStretch)
{
    drive_image[image_live].cam_table = ramp(16, 0);
    TForm_Camx& editor = open();
    editor.PageControl_cam->setCurrentWidget(editor.TabSheet_curve);
    QTest::mouseClick(editor.CheckBox_cam_index_fz_enable, Qt::LeftButton);
    EXPECT_FALSE(editor.Memo_cam_index_fz_inter->isEnabled()); // only the parabola has one
    // The indices are set before the value, because the value field writes to the point that is
    // the range's end at that moment, here point 9.
    type_enter(editor.Memo_cam_index_fz_start, QStringLiteral("0"));
    type_enter(editor.Memo_cam_index_fz_end, QStringLiteral("9"));
    type_enter(editor.Memo_cam_fz_dato_end, QStringLiteral("12"));
    EXPECT_EQ(cam_edit.valori[9], 12);
    EXPECT_EQ(cell_text(editor.StringGrid_cam, 9), QStringLiteral("12"));

    QTest::mouseClick(editor.BitBtn_set_curva, Qt::LeftButton);
    // From 0 to 12 in steps of 12/9, cut to integers. Point 6 is 7 and not 8, as the accumulated
    // sum stays just below 8.
    const std::uint16_t line[] = {0, 1, 2, 4, 5, 6, 7, 9, 10, 12};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(cam_edit.valori[k], line[k]) << k;
        EXPECT_EQ(cell_text(editor.StringGrid_cam, k), QString::number(line[k])) << k;
        EXPECT_EQ(editor.graph->cmxgraph_get_punto(k), line[k]) << k;
    }
    // The intermediate point lies inside the stretch that was filled, so its value field has to be
    // refreshed even though the straight line does not use it.
    EXPECT_EQ(editor.Memo_cam_fz_dato_inter->text(), QString::number(cam_edit.valori[editor.range().inter]));
}

// ---- files -------------------------------------------------------------------------------

TEST_F(CamEditorTest, SavedFileLoadsBackThroughTheWindow)
{
    // 15 x 4000 is 60000, so the table's highest value still fits 16 bits.
    drive_image[image_live].cam_table = ramp(16, 4000);
    TForm_Camx& editor = open();
    const QString path = dir.filePath(QStringLiteral("points.txt"));
    // Queues the answer to one file dialog; it is queued again before the file is opened.
    paths.push_back(path);
    QTest::mouseClick(editor.BitBtn_save, Qt::LeftButton);
    ASSERT_EQ(message_texts(), QStringList{QStringLiteral("Data Saved !")});
    EXPECT_EQ(file_bytes(path.toStdString()).size(), 192u);

    // Moves the count away from 16, so finding 16 after the load shows that it came from the file.
    type_enter(editor.Memo_cam_num_punti, QStringLiteral("20"));
    paths.push_back(path);
    QTest::mouseClick(editor.BitBtn_open, Qt::LeftButton);
    EXPECT_EQ(cam_edit.num_punti, 16);
    EXPECT_EQ(editor.Memo_cam_num_punti->text(), QStringLiteral("16"));
    EXPECT_EQ(editor.StringGrid_cam->rowCount(), 17);
    EXPECT_EQ(cell_text(editor.StringGrid_cam, 15), QStringLiteral("60000"));
    EXPECT_EQ(editor.graph->cmxgraph_num_samples(), 301u);
    EXPECT_EQ(editor.range().end, 15);
}

TEST_F(CamEditorTest, RefusedFileChangesNothing)
{
    drive_image[image_live].cam_table = ramp(20, 10);
    TForm_Camx& editor = open();
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "short.txt";
    // A single value, fewer than the 16 points the editor needs at least.
    write_bytes(path, std::vector<std::uint8_t>{'5', '\r', '\n'});
    paths.push_back(QString::fromStdString(path.string()));
    QTest::mouseClick(editor.BitBtn_open, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(cam_edit.num_punti, 20);
    EXPECT_EQ(editor.StringGrid_cam->rowCount(), 21);
    // Point 0 would read 5 if the file had been taken in part before it was refused.
    EXPECT_EQ(cell_text(editor.StringGrid_cam, 0), QStringLiteral("0"));
}

// ---- settings and closing ------------------------------------------------------------------

TEST_F(CamEditorTest, FixedScaleIsSavedForBothChannelsWhenTheWindowCloses)
{
    TForm_Camx& editor = open();
    EXPECT_TRUE(editor.RadioButton_scala_aut->isChecked());
    EXPECT_FALSE(editor.Memo_scala_cam_max->isEnabled());
    QTest::mouseClick(editor.RadioButton_scala_fix, Qt::LeftButton);
    EXPECT_TRUE(editor.Memo_scala_cam_max->isEnabled());
    // The scale choice reaches the settings file through closing, so the file is read after this.
    editor.close();
    EXPECT_FALSE(editor.isVisible());

    const std::vector<std::uint8_t> bytes = file_bytes(set_dat_path);
    ASSERT_EQ(bytes.size(), 931u);
    // One byte for each of the two channels; both must change, although the window has a single
    // pair of scale buttons.
    EXPECT_EQ(bytes[145], 0x03);
    EXPECT_EQ(bytes[159], 0x03);
    // The XOR over all 931 bytes must be 0, so a changed setting has to be balanced by another
    // byte of the same file.
    EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), std::uint8_t(0), std::bit_xor<>()), 0);
}

TEST_F(CamEditorTest, ScaleMaximumMirrorsIntoChannelOne)
{
    TForm_Camx& editor = open();
    QTest::mouseClick(editor.RadioButton_scala_fix, Qt::LeftButton);
    editor.PageControl_cam->setCurrentWidget(editor.TabSheet_scala);
    type_enter(editor.Memo_scala_cam_max, QStringLiteral("40000"));
    EXPECT_EQ(std::int32_t(set_dat.cam_channel[0].scale_max), 40000);
    EXPECT_EQ(std::int32_t(set_dat.cam_channel[1].scale_max), 40000);
    // Equal to the maximum is already refused: the minimum stays 0 and one warning appears.
    type_enter(editor.Memo_scala_cam_min, QStringLiteral("40000")); // not below the maximum
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(std::int32_t(set_dat.cam_channel[0].scale_min), 0);
}

TEST_F(CamEditorTest, FileSetTakesTheCopyWhenTheWindowClosesWithoutAQuestion)
{
    drive_image[image_file].cam_table = ramp(16, 10);
    // The live table is kept to show at the end that editing the file image does not reach it.
    const cam_table live_before = drive_image[image_live].cam_table;
    TForm_Camx& editor = open(image_file);
    EXPECT_FALSE(editor.BitBtn_cam_send->isVisible());
    EXPECT_FALSE(editor.BitBtn_cam_load->isVisible());
    QLineEdit* cell = open_cell(editor.StringGrid_cam, 4);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("999"));
    enter_cell(cell);
    // Until the window closes the edit lives in the editor's copy, so the image still holds 4 x
    // 10.
    EXPECT_EQ(drive_image[image_file].cam_table.valori[4], 40); // not before the window closes
    editor.close();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(drive_image[image_file].cam_table.valori[4], 999);
    EXPECT_EQ(std::memcmp(&drive_image[image_live].cam_table, &live_before, sizeof(cam_table)), 0);
}

TEST_F(CamEditorTest, FileSetEditMarksTheDriveDataWindowModified)
{
    drive_image[image_file].cam_table = ramp(16, 10);
    TForm_load_data_drive data;
    data.show();
    // The window must start unmodified, or the checks after the edit would prove nothing.
    ASSERT_EQ(file_modified, 0);
    ASSERT_FALSE(data.Menu_Save->isEnabled());
    TForm_Camx& editor = open(image_file);
    QLineEdit* cell = open_cell(editor.StringGrid_cam, 2);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("55"));
    enter_cell(cell);
    // The mark and the other window's button follow the edit with a delay, so both are awaited
    // together while the editor is still open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return file_modified == 1 && data.Menu_Save->isEnabled(); }, wait_ms));
    EXPECT_TRUE(data.BitBtn_salva_dati_drive->isEnabled());
    EXPECT_EQ(data.stbar->panel_text(2), QStringLiteral("Modified"));
    editor.close();
    EXPECT_EQ(drive_image[image_file].cam_table.valori[2], 55);
    // The flag is global; it is put back to 0 by hand because the edit was not saved and a later
    // test may rely on a clean start.
    file_modified = 0;
}

TEST_F(CamEditorTest, CountOutsideTheTableIsShownAsTheNearestOneItHolds)
{
    // 0xFFFF is far above the table's 256 points and 3 is below the minimum of 16, so both sides
    // of the range are covered.
    for (const auto& [count, shown] : {std::pair{0xFFFF, 256}, std::pair{3, 16}}) {
        drive_image[image_live].cam_table.num_punti = static_cast<std::uint16_t>(count);
        TForm_Camx& editor = open();
        EXPECT_EQ(cam_edit.num_punti, shown);
        EXPECT_EQ(editor.StringGrid_cam->rowCount(), shown + 1);
        // The range's end must follow the corrected count, not the stored one, or it would point
        // past the table.
        EXPECT_EQ(editor.range().end, shown - 1);
    }
}

// A drive data file's table with a count the editor cannot hold: the status
// says, in the window's language and whole in its panel, clear of its edges,
// that it was repaired.
TEST_F(CamEditorTest, ARepairedCountIsToldInTheStatusInEveryLanguage)
{
    // Indexed by the language number, so the order must match the numbers passed to
    // set_ui_language; English is 1.
    const char* const told[] = {"Tab. riparata", "Table repaired", "Table réparée", "Tablo onarıldı"};
    for (std::uint8_t language = 0; language < 4; ++language) {
        SCOPED_TRACE(int{language});
        // Set before the editor opens, so the window is built in that language.
        set_ui_language(language);
        drive_image[image_file].cam_table = ramp(16, 1000);
        // The values stay a valid ramp; only the count is out of range, and the editor brings it
        // to 16.
        drive_image[image_file].cam_table.num_punti = 0;
        TForm_Camx& editor = open(image_file);
        const QString text = editor.stbar->panel_text(2);
        EXPECT_EQ(text.toStdString(), told[language]);
        // Measured in bold, which is wider than the plain font in general, so a longer translation
        // is caught here.
        QFont bold = editor.stbar->host()->font();
        bold.setBold(true);
        // Centred between the box's edges with at least 4 pixels clear on each side.
        constexpr int clear = 4;
        // With 4 pixels on each side and 2 taken off the panel's width, a panel 100 wide leaves at
        // most 90 for the text.
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(text) + 2 * clear, editor.stbar->panel(2).width - 2);
        editor.close();
    }
}

TEST_F(CamEditorTest, LiveSetOfflineAsksNothingAndOffersNeitherSendNorReload)
{
    drive_image[image_live].cam_table = ramp(16, 1000);
    TForm_Camx& editor = open();
    // The button's state is updated while the event loop runs, so the test waits for it to go off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.BitBtn_cam_send->isEnabled(); }, wait_ms));
    EXPECT_TRUE(editor.BitBtn_cam_send->isVisible());
    EXPECT_FALSE(editor.BitBtn_cam_load->isEnabled());
    EXPECT_TRUE(editor.BitBtn_print->isEnabled()); // printing needs no drive
    QLineEdit* cell = open_cell(editor.StringGrid_cam, 1);
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("5"));
    enter_cell(cell);
    editor.close();
    EXPECT_TRUE(messages.empty());
    // With no drive connected the edit is dropped without a question: the live table keeps 1000,
    // whereas the file set takes its copy on closing.
    EXPECT_EQ(drive_image[image_live].cam_table.valori[1], 1000);
}

// ---- the printout -------------------------------------------------------------------

TEST_F(CamEditorTest, PrintCommandsReachThePrintoutChecks)
{
    drive_image[image_live].cam_table = ramp(16, 4000);
    // An empty list stands for a system with no printers.
    use_test_printers({});
    TForm_Camx& editor = open();
    // The print button, the preview button and the menu entry must each reach the printer check,
    // which gives one message apiece.
    QTest::mouseClick(editor.BitBtn_print, Qt::LeftButton);
    QTest::mouseClick(editor.BitBtn_preview, Qt::LeftButton);
    editor.Menu_Stampa->trigger();
    // The substitute printers are removed before the check, so they are gone even if it fails.
    use_system_printers();
    EXPECT_EQ(message_texts(), QStringList(3, QStringLiteral("No Printer Present !")));
}
