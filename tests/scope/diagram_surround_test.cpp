// A live chart whose scales move draws again the plot and beside it only the
// axes that moved: the picture and the screen stay those of a whole drawing.
#include "chart_fixture.h"

#include "widgets/canvas.h"
#include "support/test_time.h"

#include <QScreen>

namespace {

// Which channel rises without end (a new scale at every frame), which
// channels the axes show, and what is drawn over the plot.
struct SurroundCase {
    const char* name;
    std::uint8_t rising;
    std::uint8_t left, right;
    bool cursors;
    bool left_drawn, right_drawn, whole;
};

class DiagramSurround : public ChartFixture {
protected:
    DiagramSurround() { chart->whole_window_span = 1; }

    // Sample n: the rising channel from 1000 up (its labels keep their
    // width), the others a sine of 100 samples a period: its first period
    // holds its extremes.
    void add_sample(std::uint32_t n, std::uint8_t rising)
    {
        double values[4];
        for (int k = 0; k < 4; ++k)
            values[k] = k == rising ? 1000 + 0.5 * n : std::sin(2 * M_PI * (n % 100) / 100 + k);
        chart->diagram_add_sample(values);
    }
    void frame()
    {
        chart->diagram_redraw_samples();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !chart->diagram_stale(); }, patient_ms()));
    }
    // The plot as the window shows it.
    QImage shown_plot()
    {
        const QPoint at = plot()->mapTo(&host, QPoint(0, 0));
        const QSize size = chart->plot_picture().size();
        return host.screen()->grabWindow(host.winId(), at.x(), at.y(), size.width(), size.height()).toImage();
    }
    // A whole drawing of the same samples on a picture of its own, as
    // printing draws it: the screen's drawings go on as they were.
    QImage printed_picture()
    {
        const QImage& plot = chart->plot_picture();
        QImage image(plot.size(), plot.format());
        image.setDotsPerMeterX(plot.dotsPerMeterX());
        image.setDotsPerMeterY(plot.dotsPerMeterY());
        Canvas canvas(image);
        chart->print_view = view();
        chart->print_target = {};
        chart->print_target.canvas = &canvas;
        chart->print_target.width = image.width();
        chart->print_target.height = image.height();
        chart->print_target.data = &chart->print_view;
        chart->diagram_draw(chart->print_target, chart->print_view);
        return image;
    }
    // A whole drawing of the same samples on the screen, by a redraw the
    // owner asks for.
    QImage whole_picture()
    {
        chart->diagram_redraw();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !chart->diagram_stale(); }, patient_ms()));
        return chart->plot_picture().copy();
    }
};

} // namespace

TEST_F(DiagramSurround, ANewScaleDrawsThePlotAndTheAxesItMoves)
{
    const SurroundCase cases[] = {
        {"the left axis's channel rises", 0, 0, 1, false, true, false, false},
        {"the right axis's channel rises", 1, 0, 1, false, false, true, false},
        {"both axes show the rising channel", 2, 2, 2, false, true, true, false},
        {"a channel on no axis rises", 3, 0, 1, false, false, false, false},
        {"cursors over the plot", 0, 0, 1, true, true, false, true},
    };
    for (const SurroundCase& c : cases) {
        chart->diagram_reset();
        view().kept = 2000;
        view().left_channel = c.left;
        view().right_channel = c.right;
        chart->show_time_cursors = chart->show_level_cursors = c.cursors ? 1 : 0;
        std::uint32_t n = 0;
        for (; n < 400; ++n)
            add_sample(n, c.rising);
        draw();
        int checked = 0;
        for (int f = 0; f < 6; ++f) {
            const diagram_view laid = view();
            const std::uint64_t pixels = chart->whole_drawing_pixels;
            const std::uint32_t wholes = chart->whole_drawings;
            for (int i = 0; i < 37; ++i)
                add_sample(n++, c.rising);
            frame();
            ASSERT_EQ(chart->whole_drawings, wholes + 1) << c.name << ": a new scale draws the chart";
            // A frame that moved the layout draws everything.
            if (view().plot_left != laid.plot_left || view().plot_width != laid.plot_width)
                continue;
            ++checked;
            // The plot and its frame; beside them, the axes that moved, with
            // their labels' ends above and below the plot.
            const int W = chart->plot_picture().width(), H = chart->plot_picture().height();
            const int right = view().plot_left + view().plot_width + 1;
            const std::uint64_t drawn = chart->whole_drawing_pixels - pixels;
            int width = right - view().plot_left;
            if (c.left_drawn)
                width += view().plot_left;
            if (c.right_drawn)
                width += W - right;
            if (c.whole) {
                EXPECT_EQ(drawn, std::uint64_t(W) * H) << c.name << ", frame " << f;
            } else if (c.left_drawn || c.right_drawn) {
                EXPECT_EQ(drawn % width, 0u) << c.name << ", frame " << f;
                EXPECT_GT(drawn / width, std::uint64_t(view().plot_height + 1)) << c.name << ", frame " << f;
                EXPECT_LT(drawn / width, std::uint64_t(H)) << c.name << ", frame " << f;
            } else {
                EXPECT_EQ(drawn, std::uint64_t(width) * (view().plot_height + 1)) << c.name << ", frame " << f;
            }

            const QImage live = chart->plot_picture().copy();
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown_plot() == live; }, patient_ms()))
                << c.name << ", frame " << f << ": the screen shows the picture";
            // Printing draws no cursors.
            if (!c.cursors) {
                EXPECT_TRUE(live == printed_picture()) << c.name << ", frame " << f;
            }
        }
        EXPECT_GE(checked, 3) << c.name;
        const QImage live = chart->plot_picture().copy();
        EXPECT_TRUE(live == whole_picture()) << c.name;
    }
}
