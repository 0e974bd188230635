// Live drawing: the columns drawn as samples arrive make the very picture
// that a whole drawing of the same samples makes.
#include "chart_fixture.h"
#include "support/test_time.h"

#include <QBackingStore>

namespace {

// A window, how many samples each frame brings, and what is drawn over the curves.
struct LiveCase {
    const char* name;
    std::uint32_t window;
    std::uint32_t per_frame;
    bool cursors;
    bool trigger;
    bool fixed;
};

class DiagramLive : public ChartFixture {
protected:
    DiagramLive() { chart->whole_window_span = 1; }

    // An empty chart set up as the case says.
    void start(const LiveCase& c)
    {
        chart->diagram_reset();
        view().kept = c.window;
        chart->show_time_cursors = chart->show_level_cursors = c.cursors ? 1 : 0;
        chart->show_trigger = c.trigger ? 1 : 0;
        chart->pretrigger = c.window / 3;
        chart->trigger_level = 0.5;
        for (int k = 0; k < 4; ++k) {
            view().channel[k].fixed = c.fixed ? 1 : 0;
            view().channel[k].fixed_max = 3;
            view().channel[k].fixed_min = -3;
        }
    }

    // A signal that repeats every `period` samples, so that its first period
    // holds its extremes: a sine with a ripple, a square, a saw, a flat line.
    void add_periodic(std::uint32_t i, std::uint32_t period)
    {
        const std::uint32_t k = i % period;
        const double phase = 2 * M_PI * k / period;
        add(std::sin(phase) + 0.05 * ((k * 7) % 5), k < period / 2 ? 2.0 : -1.0, 0.01 * k, 4.0);
    }
    // A frame of the screen's timer after new samples.
    void frame()
    {
        chart->diagram_redraw_samples();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !chart->diagram_stale(); }, patient_ms()));
    }
    // `filled` samples drawn whole, then 30 frames of 25 samples each; how
    // many samples there are then. `rolled_alone`: no frame drew whole.
    std::uint32_t roll(std::uint32_t filled)
    {
        std::uint32_t count = 0;
        for (; count < filled; ++count)
            add_periodic(count, 250);
        draw();
        const std::uint32_t wholes = chart->whole_drawings;
        for (int f = 0; f < 30; ++f) {
            for (int i = 0; i < 25; ++i)
                add_periodic(count++, 250);
            frame();
        }
        rolled_alone = chart->whole_drawings == wholes;
        return count;
    }
    bool rolled_alone = false;
    // The screen shows the plot image once the frames' updates are painted:
    // a frame that updates less than it changed leaves old pixels there.
    // (Compared row by row: a conversion of a large image runs on Qt's
    // worker threads, which the thread checker cannot follow.)
    bool screen_shows_plot()
    {
        const auto* store = dynamic_cast<const QImage*>(plot()->backingStore()->paintDevice());
        if (store == nullptr || store->depth() != 32)
            return false;
        const QImage& image = chart->plot_picture();
        const QPoint at = plot()->mapTo(plot()->window(), QPoint());
        auto same = [&] {
            for (int y = 0; y < image.height(); ++y) {
                const auto* shown = reinterpret_cast<const QRgb*>(store->constScanLine(at.y() + y)) + at.x();
                const auto* drawn = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if (((shown[x] ^ drawn[x]) & RGB_MASK) != 0)
                        return false;
            }
            return true;
        };
        return QTest::qWaitFor(same, patient_ms());
    }
    // The picture on the screen equals a whole drawing's.
    void expect_whole_picture(const char* name, std::uint32_t count)
    {
        const QImage live = chart->plot_picture().copy();
        draw();
        EXPECT_TRUE(live == chart->plot_picture()) << name << " at " << count << " samples";
    }
};

} // namespace

TEST_F(DiagramLive, AddedColumnsDrawWhatAWholeDrawingDraws)
{
    const LiveCase cases[] = {
        {"full window, 400 a frame", 20000, 400, true, true, false},
        {"1000 samples", 1000, 17, false, true, false},
        {"fewer samples than columns", 60, 1, true, false, false},
        {"fixed scales", 2000, 25, false, false, true},
    };
    for (const LiveCase& c : cases) {
        start(c);
        const std::uint32_t period = std::max<std::uint32_t>(c.window / 8, 4);
        std::uint32_t count = 0;
        for (; count < period; ++count)
            add_periodic(count, period);
        draw();
        const std::uint32_t wholes = chart->whole_drawings;
        std::uint32_t frames = 0;
        const std::uint32_t checks[] = {c.window / 3, 2 * c.window / 3, c.window + 1};
        for (const std::uint32_t check : checks) {
            while (count < check) {
                for (std::uint32_t i = 0; i < c.per_frame && count < check; ++i)
                    add_periodic(count++, period);
                frame();
                ++frames;
            }
            EXPECT_EQ(chart->head, 0u) << c.name; // the window keeps its first sample
            expect_whole_picture(c.name, count);
        }
        // Only the checks' own drawings were whole.
        EXPECT_EQ(chart->whole_drawings - wholes, std::size(checks)) << c.name << ", " << frames << " frames";
    }
}

TEST_F(DiagramLive, ANewExtremeOrAMovedWindowDrawsTheWholeChart)
{
    view().kept = 1000;
    for (std::uint32_t i = 0; i < 100; ++i)
        add(std::sin(i * 0.1));
    draw();
    struct Case {
        const char* name;
        double value;
        std::uint32_t samples;
        bool whole;
    };
    const Case cases[] = {
        {"inside the range", 0.5, 10, false},
        {"above the range", 5.0, 1, true},
        {"past the window: its first sample goes", 0.0, 1000, true},
    };
    for (const Case& c : cases) {
        const std::uint32_t before = chart->whole_drawings;
        for (std::uint32_t i = 0; i < c.samples; ++i)
            add(c.value);
        frame();
        EXPECT_EQ(chart->whole_drawings != before, c.whole) << c.name;
        expect_whole_picture(c.name, chart->diagram_sample_count());
    }
}

// With the window full each sample drops the oldest: the curves move left by
// whole columns, and only the columns at both ends are drawn again.
TEST_F(DiagramLive, RollingWindowDrawsWhatAWholeDrawingDraws)
{
    const LiveCase cases[] = {
        {"full window, 17 a frame", 20000, 17, true, true, false},
        {"full window, 400 a frame", 20000, 400, false, false, false},
        {"1000 samples, 13 a frame", 1000, 13, false, true, false},
        {"333 samples, 29 a frame", 333, 29, true, false, false},
        {"fewer samples than columns", 60, 1, true, true, false},
        {"fixed scales", 2000, 25, false, false, true},
    };
    for (const LiveCase& c : cases) {
        start(c);
        // Every window holds a whole period, so it keeps its extremes.
        const std::uint32_t period = std::max<std::uint32_t>(c.window / 8, 4);
        std::uint32_t count = 0;
        for (; count <= c.window + 7; ++count)
            add_periodic(count, period);
        draw();
        const std::uint32_t wholes = chart->whole_drawings;
        const std::uint32_t start = count;
        // After 7, 30 and 80 frames.
        const std::uint32_t checks[] = {start + 7 * c.per_frame, start + 30 * c.per_frame, start + 80 * c.per_frame};
        for (const std::uint32_t check : checks) {
            while (count < check) {
                for (std::uint32_t i = 0; i < c.per_frame && count < check; ++i)
                    add_periodic(count++, period);
                frame();
                ASSERT_TRUE(screen_shows_plot()) << c.name << " at " << count;
            }
            EXPECT_EQ(chart->diagram_sample_count(), c.window + 1) << c.name;
            expect_whole_picture(c.name, count);
        }
        EXPECT_EQ(chart->whole_drawings - wholes, std::size(checks)) << c.name;
    }
}

TEST_F(DiagramLive, AnExtremeLeavingTheRollingWindowDrawsTheWholeChart)
{
    // A full window of a periodic signal with one peak at sample 100.
    view().kept = 500;
    std::uint32_t n = 0;
    for (; n <= 500; ++n) {
        if (n == 100)
            add(5.0, 1, 1, 1);
        else
            add_periodic(n, 50);
    }
    draw();
    struct Case {
        const char* name;
        std::uint32_t samples;
        bool whole;
    };
    const Case cases[] = {
        {"dropped extremes that later periods hold", 20, false},
        {"more of them", 60, false},
        {"the peak leaves", 30, true},
        {"the new scales roll on", 25, false},
    };
    for (const Case& c : cases) {
        const std::uint32_t before = chart->whole_drawings;
        for (std::uint32_t i = 0; i < c.samples; ++i)
            add_periodic(n++, 50);
        frame();
        EXPECT_EQ(chart->whole_drawings != before, c.whole) << c.name;
        expect_whole_picture(c.name, n);
    }
}

// Scales that move at every frame draw the chart whole, the moving channels'
// curves straight over the layers' lay: the screen takes all they changed.
TEST_F(DiagramLive, ScalesMovingAtEveryFrameShowAllTheyChangeOnTheScreen)
{
    start({"rising and falling", 500, 25, false, false, false});
    std::uint32_t n = 0;
    auto add_moving = [&] {
        const std::uint32_t k = n++;
        add(0.01 * k, std::sin(k * 0.3), -0.02 * k + 0.1 * (k % 3), k % 50 < 25 ? 1.0 : -1.0);
    };
    while (n <= 500)
        add_moving();
    draw();
    for (int f = 0; f < 40; ++f) {
        const std::uint32_t before = chart->whole_drawings;
        for (int i = 0; i < 25; ++i)
            add_moving();
        frame();
        ASSERT_NE(chart->whole_drawings, before) << "frame " << f << " did not draw the chart whole";
        ASSERT_TRUE(screen_shows_plot()) << "frame " << f;
    }
    expect_whole_picture("rising and falling", n);
}

// A cursor moved is erased to the clean picture behind the overlays: after
// rolling frames, the one of the rolled curves.
TEST_F(DiagramLive, ACursorMovedAfterRollingFramesLeavesTheRolledCurvesBehind)
{
    start({"cursors", 2000, 25, true, false, false});
    const std::uint32_t count = roll(2000 + 8);
    ASSERT_TRUE(rolled_alone) << "the frames rolled";
    const QPoint grip(view().plot_left + chart->cursor[0].pixel, view().plot_bottom - view().plot_height);
    QTest::mousePress(plot(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(plot(), grip + QPoint(40, 0));
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, grip + QPoint(40, 0));
    expect_whole_picture("a time cursor moved", count);
}

// With nothing drawn over the plot the rolling frames keep no copy of it
// aside: a rubber band drawn then must still erase to the rolled curves.
TEST_F(DiagramLive, ARubberBandAfterRollingFramesErasesToTheRolledCurves)
{
    start({"nothing over the plot", 2000, 25, false, false, false});
    // The frames while the window fills draw through the back image; the
    // rolling ones after them must not leave that copy behind the plot.
    roll(1900);
    ASSERT_TRUE(rolled_alone) << "the frames rolled";
    const QImage rolled = chart->plot_picture().copy();
    const QPoint from(view().plot_left + 50, view().plot_bottom - view().plot_height + 50);
    const QRect last(from, from + QPoint(100, 80));
    QTest::mousePress(plot(), Qt::LeftButton, {}, from);
    QTest::mouseMove(plot(), from + QPoint(200, 150));
    QTest::mouseMove(plot(), last.bottomRight());
    // The first band's lines are erased; only the last band's frame differs.
    const QImage& now = chart->plot_picture();
    int differing = 0;
    for (int y = 0; y < rolled.height(); ++y)
        for (int x = 0; x < rolled.width(); ++x) {
            const bool on_frame = last.adjusted(-2, -2, 2, 2).contains(x, y) && !last.adjusted(2, 2, -2, -2).contains(x, y);
            differing += !on_frame && now.pixel(x, y) != rolled.pixel(x, y);
        }
    EXPECT_EQ(differing, 0);
    QTest::mouseRelease(plot(), Qt::LeftButton, {}, last.bottomRight());
}
