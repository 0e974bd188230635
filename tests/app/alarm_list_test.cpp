/*
 * Runs the alarm window on status records written by hand. report() stores the alarm and kind
 * masks in stato_drive, a refresh or showing the window lists them, and expect_rows() reads the
 * grid back as text. The list, stato_shown and the full-access flag are shared by the whole
 * program, so they are reset before and after each test. The window has to be visible and full
 * access set before anything is listed.
 */
#include "app/form_allarmi.h"

#include "link/records/link_records.h"
#include "support/test_time.h"
#include "widgets/canvas.h"
#include "widgets/link_view_state.h"
#include "widgets/ui_language.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Row = std::array<const char*, 4>; // number, name, code, kind

// A drive with full access reporting the two masks; nothing listed yet.
class AlarmList : public ::testing::Test {
protected:
    // The form is a member, so it is already constructed, and still hidden, when this runs.
    void SetUp() override
    {
        set_ui_language(1);
        link_flags.A.set(flag_a::full_access);
        stato_shown = {};
        alarm_list_clear();
        report(0, 0);
    }
    void TearDown() override
    {
        link_flags.A.clear(flag_a::full_access);
        stato_drive.store({});
        stato_shown = {};
        alarm_list_clear();
    }

    // The same bit position in both masks belongs to one alarm: a set bit in kinds makes it an
    // "Alarm" with code "FA", a clear one a "Warning" with code "F".
    static void report(std::uint32_t alarms, std::uint32_t kinds)
    {
        _Stato_Drive status{};
        status.alarms = alarms;
        status.alarm_kinds = kinds;
        stato_drive.store(status);
    }

    // The rows that hold an entry, as the grid's cells show them.
    static std::vector<std::array<QString, 4>> shown_rows(const TForm_allarmi& form)
    {
        std::vector<std::array<QString, 4>> rows;
        // cell_text() counts the first row under the header as 1, so the loop includes rowCount()
        // itself.
        for (int r = 1; r <= form.StringGrid_alarm->rowCount(); ++r) {
            std::array<QString, 4> row;
            for (int c = 0; c < 4; ++c)
                row[std::size_t(c)] = form.cell_text(c, r);
            // With nothing listed the grid still has one row; its empty number cell keeps it out
            // of the result.
            if (!row[0].isEmpty())
                rows.push_back(row);
        }
        return rows;
    }

    static void expect_rows(const TForm_allarmi& form, const std::vector<Row>& expected)
    {
        const auto rows = shown_rows(form);
        // A wrong count leaves this helper at once, so the loop below can't index past the end of
        // rows.
        ASSERT_EQ(rows.size(), expected.size());
        // Header and at least one (empty) row.
        EXPECT_EQ(form.StringGrid_alarm->rowCount(), std::max<int>(int(expected.size()), 1));
        for (std::size_t i = 0; i < expected.size(); ++i)
            for (std::size_t c = 0; c < 4; ++c)
                EXPECT_EQ(rows[i][c], QString::fromUtf8(expected[i][c])) << "row " << i + 1 << " column " << c;
    }

    TForm_allarmi form;
};

// Bit n is shown with code n + 1, while the first column just counts the listed rows. For 0x5,
// bits 0 and 2 become rows 1 and 2 with codes 01 and 03. Bit 23 has no name and shows dashes with
// code 24.
TEST_F(AlarmList, ListsTheActiveBitsWithNameCodeAndKind)
{
    struct Case {
        std::uint32_t alarms, kinds;
        std::vector<Row> rows;
    };
    // Applied in turn to one window: each differs from the one before.
    const Case cases[] = {
        {0x5, 0x1, {{"1", "E2prom", "FA - [01]", "Alarm"}, {"2", "Overcurrent", "F  - [03]", "Warning"}}},
        // the kinds alone change
        {0x5, 0x4, {{"1", "E2prom", "F  - [01]", "Warning"}, {"2", "Overcurrent", "FA - [03]", "Alarm"}}},
        {1u << 11, 0, {{"1", "Undervoltage", "F  - [12]", "Warning"}}},
        // bits 26..31 are never listed
        {0xFE000000u, 0x02000000u, {{"1", "Error Speed", "FA - [26]", "Alarm"}}},
        {0xFC000000u, 0, {}},
        {0x00800001u, 0, {{"1", "E2prom", "F  - [01]", "Warning"}, {"2", "-------", "F  - [24]", "Warning"}}},
        // the alarms clear: header and one empty row
        {0, 0, {}},
    };
    form.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "alarms 0x" << c.alarms << " kinds 0x" << c.kinds);
        report(c.alarms, c.kinds);
        // Refreshed directly, so that a case doesn't depend on when the window's timer fires.
        form.alarm_list_refresh();
        expect_rows(form, c.rows);
    }
}

TEST_F(AlarmList, TextsFollowTheLanguage)
{
    report(0x5, 0x1);
    form.show();
    set_ui_language(0);
    // The masks stay the same and no refresh is asked for: the language call itself must rewrite
    // the rows already listed, along with the title and headers.
    form.alarm_list_set_language();
    expect_rows(form, {{"1", "E2prom", "FA - [01]", "Allarme"}, {"2", "Sovracorrente", "F  - [03]", "Warning"}});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("STATO SISTEMA"));
    EXPECT_EQ(form.StringGrid_alarm->horizontalHeaderItem(2)->text(), QStringLiteral("Codice"));
    set_ui_language(3);
    form.alarm_list_set_language();
    expect_rows(form, {{"1", "E2prom", "FA - [01]", "Alarm"}, {"2", "Aşırı Akım", "F  - [03]", "Uyarı"}});
    EXPECT_EQ(form.BitBtn_chiudi->text(), QStringLiteral("Kapalı"));
}

// The grid as the screen shows it: kind squares and code texts in their colours.
TEST_F(AlarmList, CellsAreDrawnInTheirColours)
{
    report(0x5, 0x1);
    form.show();
    // The picture is of the viewport, without the headers, so the rectangles from visualRect() can
    // be used in it as they are.
    const QImage picture = form.StringGrid_alarm->viewport()->grab().toImage();
    // Model rows start at 0 here, unlike the rows of cell_text(): row 0 is the E2prom alarm and
    // row 1 the Overcurrent warning.
    auto cell = [&](int row, int col) { return form.StringGrid_alarm->visualRect(form.StringGrid_alarm->model()->index(row, col)); };
    auto count = [&](QRect r, std::uint32_t color) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += picture.pixel(x, y) == bgr_color(color).rgb() ? 1 : 0;
        return n;
    };
    // The square lies from right - 12 to right - 1 of the cell: its inside is at right - 7.
    const QRect alarm_kind = cell(0, 3);
    const QRect warning_kind = cell(1, 3);
    // left + width lies one past QRect::right(), so in these sums 7 from the end is inside the
    // square and 12 from the end is its black edge.
    EXPECT_EQ(picture.pixel(alarm_kind.left() + alarm_kind.width() - 7, alarm_kind.center().y()),
              bgr_color(color_red).rgb());
    EXPECT_EQ(picture.pixel(warning_kind.left() + warning_kind.width() - 7, warning_kind.center().y()),
              bgr_color(color_yellow).rgb());
    EXPECT_EQ(picture.pixel(alarm_kind.left() + alarm_kind.width() - 12, alarm_kind.center().y()),
              bgr_color(color_black).rgb());
    // Codes in red, names in navy, on white.
    EXPECT_GT(count(cell(0, 2), color_red), 10);
    // Smoothed letters have edges in mixed shades, so only exact matches are counted, and more
    // than 10 of them show the text's colour.
    EXPECT_GT(count(cell(1, 1), color_navy), 10);
    EXPECT_EQ(count(cell(1, 1), color_red), 0);
    EXPECT_EQ(picture.pixel(cell(0, 1).left() + 1, cell(0, 1).top() + 1), bgr_color(color_white).rgb());
}

// Visibility and full access are each withheld in turn, and the list must stay empty both times.
// Only with both given does the same report appear.
TEST_F(AlarmList, NothingIsListedWhileHiddenOrWithoutFullAccess)
{
    report(0x5, 0x1);
    form.alarm_list_refresh(); // hidden
    EXPECT_EQ(alarm_list_count, 0);
    link_flags.A.clear(flag_a::full_access);
    form.show();
    EXPECT_EQ(alarm_list_count, 0);
    link_flags.A.set(flag_a::full_access);
    form.alarm_list_refresh();
    expect_rows(form, {{"1", "E2prom", "FA - [01]", "Alarm"}, {"2", "Overcurrent", "F  - [03]", "Warning"}});

    // Hidden, the list keeps what it listed; shown again, it is listed afresh.
    form.hide();
    // The new alarm comes while the window is hidden: the refresh must leave the old rows alone,
    // and show() must then list the new one without a refresh call.
    report(0x2, 0x2);
    form.alarm_list_refresh();
    expect_rows(form, {{"1", "E2prom", "FA - [01]", "Alarm"}, {"2", "Overcurrent", "F  - [03]", "Warning"}});
    form.show();
    expect_rows(form, {{"1", "Hall Probes", "FA - [02]", "Alarm"}});
}

TEST_F(AlarmList, TheShownListFollowsTheDriveAndTheHiddenOneWakesNothing)
{
    EXPECT_FALSE(form.Timer_monitor_seriale->isActive()); // created hidden
    form.show();
    report(0x1, 0x1);
    // No refresh is called here, so the entry can only come from the window's own updating while
    // the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([] { return alarm_list_count == 1; }, patient_ms()));
    form.hide();
    EXPECT_FALSE(form.Timer_monitor_seriale->isActive());
    form.show();
    EXPECT_TRUE(form.Timer_monitor_seriale->isActive());
}

TEST_F(AlarmList, ClearedListIsListedAgainWhenTheLinkReturns)
{
    report(0x5, 0x1);
    form.show();
    alarm_list_clear(); // link off, with stato_shown cleared by the main window
    stato_shown = {};
    expect_rows(form, {});
    // stato_drive still holds the same 0x5. The refresh has to list it a second time although the
    // drive reported nothing new.
    form.alarm_list_refresh();
    EXPECT_EQ(alarm_list_count, 2);
}

TEST_F(AlarmList, StateLineTakesTextAndColour)
{
    form.show_state(QStringLiteral("Drive-OK"), color_green);
    EXPECT_EQ(form.Panel_alarm->text(), QStringLiteral("Drive-OK"));
    EXPECT_EQ(form.Panel_alarm->palette().color(QPalette::WindowText), bgr_color(color_green));
}

} // namespace
