// The alarm modes page and the alarm history page: the exact frames they
// send, the fields' limits, the history's rows, texts and colours, its
// polling and its redraws.
#include "io_page_test.h"

#include "app/app_fixture.h"
#include "pages/drive/frm_mem_alarm.h"
#include "widgets/canvas.h"
#include "widgets/drawn_grid.h"
#include "widgets/page_access.h"

#include <QCheckBox>
#include <QEvent>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace io_pages;

// The parentheses of the call keep the list's commas together inside EXPECT_EQ; the preprocessor
// would split a list in bare braces into several macro arguments.
Frame bytes(std::initializer_list<uint8_t> list)
{
    return Frame(list);
}

// ---- alarm modes ----

using AlarmModesPage = IoPageTest;

// The choice fills bits 4-5 of the alarm mode word and must leave the rest alone: 0x0A0F with 3 in
// those bits (0x30) becomes 0x0A3F. The frame carries the complete word, so a wrong neighbouring
// bit would reach the drive too. Both lists start at item 0 because bits 4-7 of 0x0A0F are clear.
TEST_F(AlarmModesPage, BrakingCurrentOnPhaseLossWritesItsTwoBitsInTheWholeWord)
{
    open_gates();
    drive_image[image_live].alarm_mode_bits = 0x0A0F;
    show(record_alarm_modes, image_live);
    EXPECT_EQ(control<QComboBox>("ComboBox_modo_mancanza_tensione")->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>("ComboBox_modo_mancanza_fase")->currentIndex(), 0);

    choose("ComboBox_modo_mancanza_fase", 3);
    EXPECT_EQ(drive_image[image_live].alarm_mode_bits, 0x0A3F);
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x16, 0x00, 0x02, 0x0A, 0x3F, 0x00,
                                                  0x00, 0x7C, 0x1D})});
    EXPECT_EQ(control<QComboBox>("ComboBox_modo_mancanza_tensione")->currentIndex(), 0) << "bits 6-7 untouched";
}

// A refused entry must leave the stored value as it was and raise a warning; an accepted one is
// stored without any. The braking current refuses 251 and takes 0, and the speed threshold refuses
// 1001 and takes 1000.
TEST_F(AlarmModesPage, FieldLimits)
{
    struct Case {
        const char* memo;
        const char* typed;
        bool taken;
        uint16_t _Dati_Drive::*word;
        uint16_t stored;
    };
    const Case cases[] = {
        {"Memo_phase_fualt_corr_brake", "251", false, &_Dati_Drive::phase_fualt_corr_brake, 40},
        {"Memo_phase_fualt_corr_brake", "0", true, &_Dati_Drive::phase_fualt_corr_brake, 0},
        {"Memo_phase_fualt_soglia_speed", "1001", false, &_Dati_Drive::phase_fualt_soglia_speed, 50},
        {"Memo_phase_fualt_soglia_speed", "1000", true, &_Dati_Drive::phase_fualt_soglia_speed, 1000},
    };
    open_gates();
    for (const Case& c : cases) {
        // These starting values are neither typed nor expected from an accepted entry, so a stored
        // 40 or 50 proves that the refused text changed nothing.
        drive_image[image_live].phase_fualt_corr_brake = 40;
        drive_image[image_live].phase_fualt_soglia_speed = 50;
        show(record_alarm_modes, image_live);
        warnings.clear();
        enter(c.memo, QString::fromLatin1(c.typed));
        EXPECT_EQ(drive_image[image_live].*c.word, c.stored) << c.memo << " " << c.typed;
        EXPECT_EQ(warnings.isEmpty(), c.taken) << c.memo << " " << c.typed;
        // The page is destroyed so that the next case builds it again from the reset values, and
        // the queue is emptied of whatever this case sent.
        page_records[record_alarm_modes].ops->destroy(image_live);
        queued();
    }
}

// ---- alarm history ----

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    // Paint events of the grid's cells go to its viewport, so the tests pass the viewport here and
    // not the grid itself.
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event travel on to the widget, which still paints itself; true would
        // swallow the painting that is being counted.
        return false;
    }
};

class AlarmHistoryPage : public IoPageTest
{
protected:
    DrawnGrid* grid() const { return control<DrawnGrid>("StringGrid_alarm"); }

    // The colour at the middle of the state square of row `row`.
    QRgb square_colour(const QImage& picture, int row) const
    {
        // The sample lies 8 pixels in from the right edge of column 3, at half height, clear of
        // the type text that shares the cell. The picture must be a grab of the grid's viewport,
        // since the cell's rectangle is used directly as pixel coordinates.
        const QRect cell = grid()->cell_rect(3, row);
        return picture.pixel(cell.left() + cell.width() - 8, cell.center().y());
    }
    static int count_colour(const QImage& picture, const QRect& cell, uint32_t colour)
    {
        // Counts exact matches. Smoothed letter edges blend with the background and are missed, so
        // callers ask whether there are none or more than none and do not expect a fixed number.
        // QRect's right and bottom are the last pixels inside it, hence the inclusive loops.
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += picture.pixel(x, y) == bgr_color(colour).rgb() ? 1 : 0;
        return n;
    }
    // A history answer handed over by the receive thread.
    static void answer(const std::array<uint8_t, 16>& history, uint16_t index)
    {
        publish_alarm_history(history.data(), index);
    }
    // The page's tick lowers this flag when it takes an answer. Waiting for it after answer() is
    // how the tests know that a tick has run, without relying on a fixed delay.
    static bool history_taken() { return !link_flags.B.test(flag_b::alarm_hist_in); }
};

// Row 1 shows the entry at the ring index and each further row the one before it, wrapping from 0
// to 15. With index 3, row 4 shows entry 0, row 5 entry 15 and row 16 entry 4.
TEST_F(AlarmHistoryPage, RowsShowTheRingNewestFirst)
{
    _Dati_Drive& live = drive_image[image_live];
    // Each entry holds its position plus one, so a returned value identifies its slot and differs
    // from the slot number itself.
    for (int k = 0; k < 16; ++k)
        live.alarm_hist[k] = static_cast<uint8_t>(k + 1);
    live.alarm_hist_index = 3;
    const int ring[] = {3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4};
    for (int row = 1; row <= 16; ++row)
        EXPECT_EQ(alarm_history_entry(live, row), ring[row - 1] + 1) << "row " << row;
}

// The top bit of an entry separates an alarm from a warning and the lower bits are the code: 0x83
// is alarm 3, 0x0C is warning 12. Zero is an empty entry, with dashes for its texts and a white
// square.
TEST_F(AlarmHistoryPage, EntryTextsAndSquares)
{
    struct Case {
        uint8_t entry;
        const char* name;
        const char* code;
        const char* type;
        uint32_t square;
    };
    const Case cases[] = {
        {0x83, "Overcurrent", "FA - [03]", "Alarm", color_red},
        {0x0C, "Undervoltage", "F  - [12]", "Warning", color_yellow},
        {0x00, "-----", "-----", "-----", color_white},
    };
    open_gates();
    _Dati_Drive& live = drive_image[image_live];
    live.alarm_hist_index = 2; // rows 1, 2, 3 show entries 2, 1, 0
    // Filled backwards so that case k lands in row k + 1: case 0 goes to entry 2, which is row 1
    // when the ring index is 2.
    for (int k = 0; k < 3; ++k)
        live.alarm_hist[2 - k] = cases[k].entry;
    show(record_alarm_history, image_live);
    const QImage picture = grid()->viewport()->grab().toImage();
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        const int row = k + 1;
        // The arguments after the entry are the column, the row, the language and whether the
        // drive is connected. Column 0 is the row number and does not depend on the entry.
        EXPECT_EQ(alarm_history_text(c.entry, 0, row, 1, true), QString::number(row));
        EXPECT_EQ(alarm_history_text(c.entry, 1, row, 1, true), QString::fromUtf8(c.name));
        EXPECT_EQ(alarm_history_text(c.entry, 2, row, 1, true), QString::fromUtf8(c.code));
        EXPECT_EQ(alarm_history_text(c.entry, 3, row, 1, true), QString::fromUtf8(c.type));
        EXPECT_EQ(square_colour(picture, row), bgr_color(c.square).rgb()) << "row " << row;
    }
    EXPECT_GT(count_colour(picture, grid()->cell_rect(1, 1), color_navy), 0) << "names in navy";
    EXPECT_GT(count_colour(picture, grid()->cell_rect(2, 1), color_red), 0) << "codes in red";
    EXPECT_EQ(alarm_history_text(0x3B, 1, 1, 1, true), QString()) << "a code past the name table has no name";
    // The code reads the same in language 3 as in language 1, while the type is translated:
    // language 0 gives the Italian word.
    EXPECT_EQ(alarm_history_text(0x83, 2, 1, 3, true), QStringLiteral("FA - [03]"));
    EXPECT_EQ(alarm_history_text(0x83, 3, 1, 0, true), QStringLiteral("Allarme"));
}

// With sixteen equal bytes, a move of the index changes no visible text, so comparing the bytes
// alone would miss it. The page must compare the index as well.
TEST_F(AlarmHistoryPage, RedrawsWhenTheRingIndexMovesOverEqualBytes)
{
    open_gates();
    std::array<uint8_t, 16> history{};
    history.fill(0x83);
    // The image starts with the same bytes and index that the first answers bring, so the
    // paintings before the count settles do not come from new data.
    std::copy(history.begin(), history.end(), drive_image[image_live].alarm_hist);
    drive_image[image_live].alarm_hist_index = 4;
    show(record_alarm_history, image_live);
    PaintCounter counter(grid()->viewport());
    // The first tick on a connected drive redraws; the next tick finds it painted.
    for (int tick = 0; tick < 2; ++tick) {
        answer(history, 4);
        ASSERT_TRUE(QTest::qWaitFor(history_taken, patient_ms()));
    }
    const int settled = counter.paints;
    // The same history again: a redraw would be painted by the tick after.
    for (int tick = 0; tick < 2; ++tick) {
        answer(history, 4);
        ASSERT_TRUE(QTest::qWaitFor(history_taken, patient_ms()));
    }
    EXPECT_EQ(counter.paints, settled) << "an identical history draws nothing";

    answer(history, 9);
    ASSERT_TRUE(QTest::qWaitFor(history_taken, patient_ms()));
    // The flag drops while the tick runs, but Qt delivers the painting later through the event
    // loop, so the count needs its own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > settled; }, patient_ms()));
    EXPECT_EQ(drive_image[image_live].alarm_hist_index, 9);
}

// A poll goes out when the page is shown and again from its tick, unless ten frames are already
// waiting. That keeps a slow link from filling up with repeated questions.
TEST_F(AlarmHistoryPage, PollsEvery200msOnlyWhileFewerThanTenFramesWait)
{
    const Frame poll = bytes({0x01, 0x6E, 0x02, 0x05, 0xA1, 0x66});
    open_gates();
    show(record_alarm_history, image_live);
    EXPECT_EQ(queued(), std::vector<Frame>{poll}) << "the page asks at once";
    ASSERT_TRUE(QTest::qWaitFor([] { return queue_count() == 1; }, patient_ms()));
    EXPECT_EQ(queued(), std::vector<Frame>{poll}) << "and at the next tick";

    // Ten writes of different words wait.
    const uint16_t* words = &drive_image[image_live].type_control;
    // No events are processed between emptying the queue and the check for 10, so no tick can slip
    // a poll in among these writes.
    for (int word = 0; word < 10; ++word)
        send_param(words + word, 2);
    ASSERT_EQ(queue_count(), 10);
    // Two ticks pass: each takes a handed-over history.
    for (int tick = 0; tick < 2; ++tick) {
        // A poll that is not sent leaves nothing to wait for. The taken answer proves that the
        // tick ran and had its chance to poll.
        answer({}, 0);
        ASSERT_TRUE(QTest::qWaitFor(history_taken, patient_ms()));
    }
    EXPECT_EQ(queue_count(), 10) << "no poll while 10 frames wait";
}

// The button that clears the history stays hidden until the access code equals the service code of
// the loaded edition, and a refresh of the open page is what brings it out.
TEST_F(AlarmHistoryPage, ClearAtTheServiceLevelOnly)
{
    QTemporaryDir dir;
    write_edition(dir.filePath(QStringLiteral("edition.ini")), test_service_code);
    load_edition(dir.filePath(QStringLiteral("edition.ini")));
    open_gates();
    show(record_alarm_history, image_live);
    EXPECT_FALSE(control<QWidget>("BitBtn_canc_mem_alarm")->isVisible());

    access_code = test_service_code;
    page_records[record_alarm_history].ops->refresh(image_live);
    auto* clear = control<QPushButton>("BitBtn_canc_mem_alarm");
    ASSERT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->text(), QStringLiteral("Canc. Allarmi"));
    // Showing the page has queued a poll; it is dropped here so that the click's frame is the sole
    // one compared below.
    queued();
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x03, 0x08, 0x02, 0x73, 0x29})});
}

// The resulting word 0x0A0E has bit 11 (0x0800) set beside the other mode bits (0x020E), and the
// whole word is sent, to the same word number 0x0016 as the braking choice on the alarm modes
// page.
TEST_F(AlarmHistoryPage, AlarmsSaveWritesBit11OfTheAlarmModes)
{
    open_gates();
    show(record_alarm_history, image_live);
    queued();
    auto* save = control<QCheckBox>("CheckBox_enable_alarm_save");
    EXPECT_EQ(save->text(), QStringLiteral("Alarms save"));
    save->click();
    EXPECT_EQ(drive_image[image_live].alarm_mode_bits, 0x0A0E);
    EXPECT_EQ(queued(), std::vector<Frame>{bytes({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x16, 0x00, 0x02, 0x0A, 0x0E, 0x00,
                                                  0x00, 0x2D, 0xD2})});
}

TEST_F(AlarmHistoryPage, WithThePowerStageOnTheSaveSwitchIsDisabledButItsCaptionStaysConnected)
{
    open_gates();
    set_power_stage(true);
    show(record_alarm_history, image_live);
    auto* save = control<QCheckBox>("CheckBox_enable_alarm_save");
    EXPECT_FALSE(save->isEnabled());
    // A disabled widget's palette answers from its disabled colours, so this checks the colour in
    // which the greyed switch really draws its caption.
    EXPECT_EQ(save->palette().color(QPalette::WindowText), access_colour(true));
}

// No answer arrives after the link is lost, so the page's tick has to notice the lost access by
// itself and redraw the rows as offline.
TEST_F(AlarmHistoryPage, LosingTheLinkGreysTheRowsAtTheNextTick)
{
    open_gates();
    std::array<uint8_t, 16> history{};
    history[0] = 0x83;
    show(record_alarm_history, image_live);
    PaintCounter counter(grid()->viewport());
    // A tick on the connected drive, and its redraw painted by the next one.
    for (int tick = 0; tick < 2; ++tick) {
        answer(history, 0);
        ASSERT_TRUE(QTest::qWaitFor(history_taken, patient_ms()));
    }
    // Taken once the connected redraw has been painted, so a higher count later comes from the
    // loss of access.
    const int before = counter.paints;

    link_flags.A.clear(flag_a::full_access);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, patient_ms()));
    const QImage picture = grid()->viewport()->grab().toImage();
    EXPECT_GT(count_colour(picture, grid()->cell_rect(1, 1), color_grey), 0);
    EXPECT_EQ(count_colour(picture, grid()->cell_rect(1, 1), color_navy), 0);
    EXPECT_EQ(square_colour(picture, 1), bgr_color(color_white).rgb()) << "no square offline";
    EXPECT_EQ(alarm_history_text(0x83, 1, 1, 1, false), QStringLiteral("-----"));
    // Offline the name turns to dashes, but the row number stays, so the table keeps its shape.
    EXPECT_EQ(alarm_history_text(0x83, 0, 5, 1, false), QStringLiteral("5"));
}

} // namespace
