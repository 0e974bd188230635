/*
 * Checks how a print list is cut into pages and how those pages are drawn. Most tests fill the
 * shared list, take a job from a4_job and call paginate_print, which sets the job's page numbers
 * and records the item a page starts with, to be read back with find_print_page. Pagination has to
 * follow the filling of the list and come before rendering. The tests of single items and grids
 * skip it and pass a bottom of their own to place_print_item or layout_array_grid.
 */
#include "print_test_support.h"

#include "link/records/drive_image.h"

#include <set>

namespace {

struct PrintPages : ::testing::Test {
    void SetUp() override { clear_print_list(); clear_print_pages(); }
    void TearDown() override { clear_print_list(); clear_print_pages(); }
};

// The element indexes of a grid, -1 where nothing is drawn.
std::vector<std::vector<int>> indexes_of(const ArrayGrid& grid)
{
    // Plain nested numbers let gtest compare a whole grid at once and print both sides when they
    // differ.
    std::vector<std::vector<int>> lines;
    for (const auto& line : grid.cells) {
        lines.emplace_back();
        for (const print_item* item : line)
            lines.back().push_back(item ? int(item->index) : -1);
    }
    return lines;
}

TEST_F(PrintPages, ArraysFillTheirGridColumnByColumn)
{
    // The lines used are the remaining elements over 4 columns, rounded up and limited by the
    // room. Ten elements need 3 lines; a room of 2 lines holds 8 of them, up to index 7; from
    // index 8 on, the 2 left need one line.
    struct Case {
        const char* what;
        int room_lines;
        bool ends_list;
        std::uint32_t first;
        std::vector<std::vector<int>> grid;
        std::uint32_t last;
    } cases[] = {
        {"room for 5", 5, false, 0, {{0, 3, 6, 9}, {1, 4, 7, -1}, {2, 5, 8, -1}}, 9},
        // skip_print_items stops at the list's last cell; the count keeps 9 from repeating
        {"room for 5, ending the list", 5, true, 0, {{0, 3, 6, 9}, {1, 4, 7, -1}, {2, 5, 8, -1}}, 9},
        {"room for 2", 2, false, 0, {{0, 2, 4, 6}, {1, 3, 5, 7}}, 7},
        {"continued on the next page", 5, true, 8, {{8, 9, -1, -1}}, 9},
    };
    const _Prw_Dat job = a4_job();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_print_list();
        add_array(10, 4);
        // The extra row gives the walk over the cells an item to run into; without it the array
        // ends the list.
        if (!c.ends_list)
            add_rows(1);
        const print_item* first = item_at(c.first);
        // The half line keeps the bottom away from a line edge, where rounding could decide
        // whether the last line fits.
        const float bottom = (float(c.room_lines) + 0.5f) * job.row_pitch;
        EXPECT_EQ(indexes_of(layout_array_grid(*first, job, 0, bottom)), c.grid);

        QImage image(900, 1200, QImage::Format_RGB32);
        Canvas canvas(image);
        const print_item* current = first;
        float y = 0;
        ASSERT_TRUE(place_print_item(canvas, *first, current, job, 0, y, bottom, true));
        // current stays on the last cell drawn, not on the item after it.
        EXPECT_EQ(current->index, c.last);
        EXPECT_NEAR(y, float(c.grid.size()) * job.row_pitch, 1e-3);
    }
}

TEST_F(PrintPages, ItemsFitOnlyStrictlyAboveTheBottom)
{
    const _Prw_Dat job = a4_job();
    add_rows(1);
    QImage image(10, 10, QImage::Format_RGB32);
    Canvas canvas(image);
    const print_item* current = print_list_head();
    float y = 100;
    // An item that would end exactly on the bottom is refused, and a refusal leaves y where it
    // was.
    EXPECT_FALSE(place_print_item(canvas, *current, current, job, 0, y, 100 + job.row_pitch, false));
    EXPECT_EQ(y, 100);
    EXPECT_TRUE(place_print_item(canvas, *current, current, job, 0, y, 100.01f + job.row_pitch, false));
    EXPECT_NEAR(y, 100 + job.row_pitch, 1e-3);
}

// The block a group opens: its title, a section title, a table header.
void add_group(const QString& title, int rows)
{
    add_print_item({}, title, {}, {}, align_centre, color_black, 0, 0, 0, print_kind_group);
    add_print_item({}, QStringLiteral("Section"), {}, {}, align_left, color_black, 0, 0, 0, print_kind_section);
    add_print_item({}, {}, {}, {}, align_right, color_black, 0, 0, 0, print_kind_header);
    add_rows(rows);
}

const print_item* before(const print_item* item)
{
    // The head has nothing before it and gives null, so a caller that uses the result directly
    // must not pass the head.
    const print_item* previous = nullptr;
    for (const print_item* p = print_list_head(); p && p != item; p = p->next)
        previous = p;
    return previous;
}

TEST_F(PrintPages, TitlesMoveOnWithTheirHeaderAndFirstRow)
{
    bool group_started_a_page = false;
    // Adding one row to group A at a time slides group B down across the page bottom, so the break
    // is tried at many places around B's titles.
    for (int rows = 20; rows < 60; ++rows) {
        clear_print_list();
        add_group(QStringLiteral("A"), rows);
        add_group(QStringLiteral("B"), 3);
        _Prw_Dat job = a4_job();
        paginate_print(job);
        ASSERT_EQ(print_pages_count(), job.page_count);
        EXPECT_EQ(find_print_page(1), print_list_head());
        for (std::uint32_t page = 2; page <= job.page_count; ++page) {
            const print_item* first = find_print_page(page);
            ASSERT_NE(first, nullptr);
            // A title or header left here would be cut off from the rows it announces.
            const std::uint8_t left_behind = before(first)->kind;
            EXPECT_TRUE(left_behind == print_kind_row || left_behind == print_kind_cell)
                << rows << " rows: page " << page << " follows an item of kind " << int(left_behind);
            group_started_a_page |= first->kind == print_kind_group;
        }
    }
    // Without this the loop could pass although no break ever fell at B's title. Group A opens
    // page 1, which the loop skips, so it does not count.
    EXPECT_TRUE(group_started_a_page);
}

TEST_F(PrintPages, EmptyListIsOneBlankPage)
{
    _Prw_Dat job = a4_job();
    paginate_print(job);
    EXPECT_EQ(job.page_count, 1u);
    EXPECT_EQ(job.page_first, 1u);
    EXPECT_EQ(job.page_last, 1u);
    EXPECT_EQ(job.page_current, 1u);

    QImage image(800, 1130, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // Copies of a QImage share pixels until one is written to, so drawing on image cannot change
    // this one.
    const QImage untouched = image;
    {
        // The block ends the canvas before the two images are compared.
        Canvas canvas(image);
        PrintTarget target(canvas);
        render_print_pages(target, job, 1, render_one_page);
    }
    EXPECT_EQ(image, untouched);
}

TEST_F(PrintPages, APageLowerThanAGroupTitleStillEnds)
{
    _Prw_Dat job = a4_job(140);
    ASSERT_LT(job.print_h, job.keep_group);
    add_group(QStringLiteral("A"), 4);
    add_array(10, 4);
    paginate_print(job);
    // Every page takes at least one item, clipped where it does not fit.
    EXPECT_GE(job.page_count, 2u);
    EXPECT_LE(job.page_count, print_list_count() + 1);
    // A page that took no item would make the next one start at the same place, and the set would
    // be smaller than the page count.
    std::set<const print_item*> starts;
    for (std::uint32_t page = 1; page <= job.page_count; ++page)
        starts.insert(find_print_page(page));
    EXPECT_EQ(starts.size(), job.page_count);

    QImage image(800, 1130, QImage::Format_RGB32);
    Canvas canvas(image);
    PrintTarget target(canvas);
    EXPECT_EQ(render_print_pages(target, job, 1, render_one_page), 2u);
}

TEST_F(PrintPages, PageOneOfItsOwnPutsTheListOnPageTwo)
{
    cam_table table{};
    table.num_punti = 16;
    print_cam_table(table);
    int drawn = 0;
    PageFrame seen;
    // The lambda holds references to drawn and seen, so both must outlive it.
    const FirstPageDrawer graph = [&](PrintTarget&, _Prw_Dat&, const PageFrame& frame) {
        ++drawn;
        seen = frame;
    };
    _Prw_Dat job = a4_job();
    paginate_print(job, graph);
    EXPECT_EQ(job.page_count, 2u);
    EXPECT_EQ(drawn, 0); // counting draws nothing
    // The drawer takes page 1, which therefore has no item in the index.
    EXPECT_EQ(find_print_page(2), print_list_head());
    EXPECT_EQ(find_print_page(1), nullptr);

    QImage image(800, 1130, QImage::Format_RGB32);
    Canvas canvas(image);
    PrintTarget target(canvas);
    EXPECT_EQ(render_print_pages(target, job, 1, render_one_page, graph), 2u);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(seen.dpi, 96);
    // 15 mm at 96 dpi is 56.69 pixels, cut to 56.
    EXPECT_EQ(seen.x, 56);
    EXPECT_EQ(seen.y, 56);
    render_print_pages(target, job, 2, render_one_page, graph);
    EXPECT_EQ(drawn, 1);
}

TEST_F(PrintPages, PreviewOriginShiftsThePage)
{
    _Prw_Dat job = a4_job();
    job.origin_x = 20.7f;
    job.origin_y = -300.2f;
    QImage image(10, 10, QImage::Format_RGB32);
    Canvas canvas(image);
    PrintTarget target(canvas);
    const PageFrame frame = begin_print_page(target, job);
    // Margin and origin are cut to whole pixels separately: 56 + 20 is 76, while 56.69 + 20.7
    // would give 77. The negative origin is cut towards zero, to -300.
    EXPECT_EQ(frame.x, 56 + 20);
    EXPECT_EQ(frame.y, 56 - 300);
}

} // namespace
