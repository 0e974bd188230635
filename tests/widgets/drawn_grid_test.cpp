// The drawn grid: every cell goes to the owner's drawing, headers take no
// selection, a click and Enter are reported, a repaint reports nothing.
#include "widgets/canvas.h"
#include "widgets/drawn_grid.h"
#include "support/test_time.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

// Three columns with four 20-pixel rows give the 12 cells and the 150 by 80 area that the tests
// below count on. Changing a width also changes the expected grid size.
const int widths[] = {30, 60, 60};

struct GridFixture : ::testing::Test {
    DrawnGrid grid{widths, 4, 20};
    // A set, because a cell may be painted more than once before the test looks; its size counts
    // distinct cells.
    std::set<std::pair<int, int>> drawn;

    void SetUp() override
    {
        grid.set_fixed(1, 1);
        grid.set_draw_cell([this](Canvas& canvas, int col, int row, const CanvasRect& rect) {
            drawn.insert({col, row});
            // The cell inside its grid lines.
            EXPECT_EQ(rect.width(), widths[col] - 1);
            // One pixel of the 20-pixel row goes to the grid line, as with each column's width.
            EXPECT_EQ(rect.height(), 19);
            canvas.set_brush(color_white);
            canvas.fill_rect(rect);
        });
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
};

TEST_F(GridFixture, EveryCellIsDrawnByTheOwnerAndHeadersAreNeverSelected)
{
    // Painting runs from the event loop, so the test waits until all 3 x 4 cells have been seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.size() == std::size_t(12); }, patient_ms()));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 1);
    // 30 + 60 + 60 = 150 wide and 4 x 20 = 80 high, plus the frame on both sides.
    EXPECT_EQ(grid.size(), QSize(150 + 2 * grid.frameWidth(), 80 + 2 * grid.frameWidth()));

    QSignalSpy moved(&grid, &QTableWidget::currentCellChanged);
    // The model index takes row first: (0, 2) lies in the header row, (2, 0) in the header column.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 2)).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 0)).center());
    EXPECT_FALSE(grid.item(0, 2)->isSelected());
    EXPECT_FALSE(grid.item(2, 0)->isSelected());
    for (const QList<QVariant>& move : moved)
        EXPECT_TRUE(move[0].toInt() >= 1 && move[1].toInt() >= 1) << "moved onto a header";
}

TEST_F(GridFixture, AClickAndEnterAreReportedARepaintIsNot)
{
    QSignalSpy chosen(&grid, &DrawnGrid::cell_chosen);
    QSignalSpy moved(&grid, &QTableWidget::currentCellChanged);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, 2)).center());
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries column before row, so model index (3, 2) arrives as {2, 3}.
    EXPECT_EQ(chosen[0], (QList<QVariant>{2, 3}));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1], (QList<QVariant>{2, 3}));

    const int moves = moved.count();
    // Emptied first, so that only cells drawn by the repaint, which paints before it returns, can
    // fill it again.
    drawn.clear();
    grid.viewport()->repaint();
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(moved.count(), moves);
    EXPECT_EQ(chosen.count(), 2);
}

} // namespace
