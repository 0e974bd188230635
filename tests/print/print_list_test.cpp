/*
 * Builds print lists through the add calls and print_cam_table, then checks the items they leave:
 * text form, colour, kind, grid fields and position. The list and the page index are shared state
 * outside the tests, so the fixture empties both before and after each test. Items are read back
 * by position with item_at, which stops at the last item, so a missing item looks like the last
 * one unless the count is checked too.
 */
#include "print_test_support.h"

#include "link/records/drive_image.h"

namespace {

struct PrintList : ::testing::Test {
    void SetUp() override { clear_print_list(); clear_print_pages(); }
    void TearDown() override { clear_print_list(); clear_print_pages(); }
};

TEST_F(PrintList, ValuesWithTheLocalesSeparator)
{
    // The value is a whole number and decimals places the separator: 12345 with 3 gives 12.345,
    // and 1 with 5 is padded to 0.00001. The lowest 32-bit value is a case of its own because its
    // magnitude does not fit the same signed type.
    struct Case { std::int32_t value; std::uint8_t decimals; const char* c; const char* italian; } cases[] = {
        {-5, 1, "-0.5", "-0,5"},        {12345, 3, "12.345", "12,345"}, {7, 0, "7", "7"},
        {1, 5, "0.00001", "0,00001"},  {-1048575, 0, "-1048575", "-1048575"},
        {-2147483647 - 1, 2, "-21474836.48", "-21474836,48"},
    };
    for (const Case& c : cases) {
        clear_print_list();
        add_row_value(QStringLiteral("V.1"), QStringLiteral("x"), {}, c.value, c.decimals);
        {
            // The pin covers just the cell, so items 0 and 1 hold the same number written under
            // two locales, and the next case's row gets the point again.
            PinnedLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
            add_array_cell(c.value, c.decimals, 0, 1, 4);
        }
        EXPECT_EQ(item_at(0)->value, QString::fromUtf8(c.c));
        EXPECT_EQ(item_at(1)->value, QString::fromUtf8(c.italian));
        EXPECT_EQ(item_at(0)->colour, color_black);
        EXPECT_EQ(item_at(1)->kind, print_kind_cell);
    }
}

TEST_F(PrintList, TextsLongerThanTheirFieldsAreDroppedWholeCountingCharacters)
{
    const QString turkish69 = QString(69, QChar(u'ğ'));     // 138 bytes in UTF-8
    // Each limit is tried from both sides: 9 and 10 characters for the code, 69 and 70 for the
    // text, 19 and 20 for the unit. The longer one leaves an empty field, not a shortened one.
    add_row_text(QStringLiteral("E.200F/10"), turkish69, color_green, QStringLiteral("Sì"));
    add_row_text(QStringLiteral("E.200F/100"), turkish69 + u'ş', color_green, QString(70, u'x'));
    add_row_value({}, {}, QString(19, u'ü'), 1, 0);
    add_row_value({}, {}, QString(20, u'ü'), 1, 0);
    ASSERT_EQ(print_list_count(), 4u);
    EXPECT_EQ(item_at(0)->code, QStringLiteral("E.200F/10"));
    EXPECT_EQ(item_at(0)->text, turkish69);
    EXPECT_EQ(item_at(0)->colour, color_green);
    EXPECT_TRUE(item_at(1)->code.isEmpty()); // the row stays, its code cell empty
    EXPECT_TRUE(item_at(1)->text.isEmpty());
    EXPECT_TRUE(item_at(1)->value.isEmpty());
    EXPECT_EQ(item_at(2)->unit.size(), 19);
    EXPECT_TRUE(item_at(3)->unit.isEmpty());
}

TEST_F(PrintList, OnOffWordsAndColoursByLanguage)
{
    // Languages 0 to 2 share the English words; the colours checked below stay the same in all
    // four.
    struct Case { std::uint8_t language; const char* on; const char* off; } cases[] = {
        {0, "On", "Off"}, {1, "On", "Off"}, {2, "On", "Off"}, {3, "Açık", "Kapalı"}};
    for (const Case& c : cases) {
        PinnedLanguage language(c.language);
        clear_print_list();
        add_row_on_off(QStringLiteral("E.1"), QStringLiteral("x"), true);
        add_row_on_off(QStringLiteral("E.2"), QStringLiteral("x"), false);
        EXPECT_EQ(item_at(0)->value, QString::fromUtf8(c.on));
        EXPECT_EQ(item_at(1)->value, QString::fromUtf8(c.off));
        EXPECT_EQ(item_at(0)->colour, color_red);
        EXPECT_EQ(item_at(1)->colour, color_grey);
    }
}

TEST_F(PrintList, CamTableAsTitleHeaderAndCells)
{
    cam_table table{};
    table.num_punti = 16;
    for (int i = 0; i < 16; ++i)
        table.valori[i] = std::uint16_t(1000 + i);
    // The largest 16-bit value must come out as 65535 and not as a negative number.
    table.valori[15] = 65535;
    PinnedLanguage turkish(3);
    print_cam_table(table);
    // A title, a grid header and 16 cells make 18 items, so element i is item 2 + i and the last
    // one is item 17.
    ASSERT_EQ(print_list_count(), 18u);
    EXPECT_EQ(item_at(0)->kind, print_kind_section);
    EXPECT_EQ(item_at(0)->text, QStringLiteral("Cam Tablo"));
    EXPECT_EQ(item_at(0)->align, align_centre);
    EXPECT_EQ(item_at(1)->kind, print_kind_array_header);
    EXPECT_EQ(item_at(1)->columns, 4);
    for (std::uint32_t i = 0; i < 16; ++i) {
        const print_item* cell = item_at(2 + i);
        EXPECT_EQ(cell->kind, print_kind_cell);
        EXPECT_EQ(cell->index, i);
        EXPECT_EQ(cell->count, 16u);
        EXPECT_EQ(cell->columns, 4);
    }
    EXPECT_EQ(item_at(17)->value, QStringLiteral("65535"));
}

TEST_F(PrintList, CamTableCountBeyondTheTableStopsAtItsEnd)
{
    cam_table table{};
    table.num_punti = 60000;
    print_cam_table(table);
    EXPECT_EQ(print_list_count(), 2u + 256u);
    // The cells carry the limited count too, not the 60000 from the table.
    EXPECT_EQ(item_at(2)->count, 256u);
}

TEST_F(PrintList, ClearingAndThePageIndex)
{
    add_rows(3);
    clear_print_list();
    EXPECT_EQ(print_list_count(), 0u);
    EXPECT_EQ(print_list_head(), nullptr);
    add_rows(1);
    // A link left over from the three cleared rows would show here.
    EXPECT_EQ(print_list_head()->next, nullptr);
    add_rows(2);
    EXPECT_EQ(print_list_count(), 3u);
    EXPECT_EQ(skip_print_items(print_list_head(), 99), item_at(2)); // stops at the last item

    add_print_page(item_at(0), 1);
    add_print_page(item_at(2), 2);
    EXPECT_EQ(find_print_page(2), item_at(2));
    // Page 3 was not added and 0 lies below the first page number; both give null, not the nearest
    // page.
    EXPECT_EQ(find_print_page(3), nullptr);
    EXPECT_EQ(find_print_page(0), nullptr);
    clear_print_pages();
    EXPECT_EQ(find_print_page(1), nullptr);
}

} // namespace
