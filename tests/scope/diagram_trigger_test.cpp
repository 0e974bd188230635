/*
 * Draws a chart with its trigger shown and counts pure red pixels in the plot picture to tell
 * where the trigger's time and level were painted. The test moves one chart through three states,
 * each built on the fields the one before left, so a new draw() has to come before the next
 * checks.
 */
#include "chart_fixture.h"

namespace {

class DiagramTrigger : public ChartFixture {
protected:
    int red_in_column(int x)
    {
        int n = 0;
        // The scan stops ten rows short of the bottom, so a mark sitting on the time axis is not
        // counted as a line.
        for (int y = view().plot_bottom - view().plot_height + 1; y < view().plot_bottom - 10; ++y)
            n += chart->plot_picture().pixelColor(x, y) == bgr_color(color_red);
        return n;
    }
    int red_in_row(int y)
    {
        int n = 0;
        for (int x = view().plot_left + 12; x < view().plot_left + view().plot_width; ++x)
            n += chart->plot_picture().pixelColor(x, y) == bgr_color(color_red);
        return n;
    }
    bool red_near(int x, int y)
    {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (chart->plot_picture().pixelColor(x + dx, y + dy) == bgr_color(color_red))
                    return true;
        return false;
    }
};

} // namespace

TEST_F(DiagramTrigger, MarksInsideDrawDottedLinesOutsidePointAway)
{
    view().channel[0].fixed = 1;
    view().channel[0].fixed_min = 0;
    view().channel[0].fixed_max = 100;
    fill(20001);
    chart->show_trigger = 1;
    chart->pretrigger = 10000; // 10 s of 0..20 s
    chart->trigger_level = 50;
    draw();
    const int x = view().plot_left + int(view().plot_width * 0.5 + 0.5);
    const int y = view().plot_bottom - int(view().plot_height * 0.5 + 0.5);
    // A dotted line leaves gaps, so red on more than a quarter of the plot's height is enough.
    EXPECT_GT(red_in_column(x), view().plot_height / 4);
    EXPECT_GT(red_in_row(y), view().plot_width / 4);

    // Before the shown window and above the scale: marks at the edges, no lines.
    chart->pretrigger = 0;
    chart->trigger_level = 500;
    view().zoom_t_start = 5;
    view().zoom_t_end = 8;
    view().channel[0].zoom_min = 0;
    view().channel[0].zoom_max = 100;
    chart->diagram_apply_time_window(view());
    draw();
    EXPECT_EQ(red_in_column(view().plot_left + view().plot_width / 3), 0);
    EXPECT_TRUE(red_near(view().plot_left + 2 + 10, view().plot_bottom));
    EXPECT_TRUE(red_near(view().plot_left, view().plot_bottom - view().plot_height + 2 + 10));
    // Row y is still mid-height, where the level line ran in the first picture.
    EXPECT_EQ(red_in_row(y), 0);

    chart->show_trigger = 0;
    draw();
    EXPECT_FALSE(red_near(view().plot_left + 2 + 10, view().plot_bottom));
}
