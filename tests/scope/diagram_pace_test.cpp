// The live chart's pace: dear whole drawings make the chart show fewer of
// them, never fewer than a quarter of the screen's frames, and rolling
// frames keep the screen's pace. The chart runs on a clock the test moves: a
// whole drawing costs what the test says, whatever the machine.
#include "scope/diagramx.h"
#include "scope/screen_frame.h"
#include "support/test_time.h"

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A chart whose clock moves only when the test moves it, and by the cost the
// test sets at each whole drawing on the screen.
class PacedChart : public Diagramx {
public:
    explicit PacedChart(QWidget* host) : Diagramx(host, 4, 20002)
    {
        // Taken over where the steady clock stood, so the chart's last frame lies behind.
        now_ns = frame_clock();
        frame_clock = [this] { return now_ns; };
    }

    qint64 now_ns = 0;
    qint64 whole_cost_ns = 0;

protected:
    bool diagram_layout(Canvas& canvas, const diagram_target& target, diagram_view& v) override
    {
        if (&target == &screen_target)
            now_ns += whole_cost_ns;
        return Diagramx::diagram_layout(canvas, target, v);
    }
};

// What one second of the chart's clock showed.
struct Second {
    int ticks = 0;  // the screen's frames, each bringing samples
    int frames = 0; // the chart's frames drawn
    int wholes = 0; // of them, whole drawings
};

class DiagramPace : public ::testing::Test {
protected:
    DiagramPace()
    {
        host.resize(800, 530);
        chart = new PacedChart(&host);
        chart->whole_window_span = 1;
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_TRUE(QTest::qWaitFor([this] { return chart->plot_picture().width() > 100; }, patient_ms()));
    }

    void add(double a, double b, double c, double d)
    {
        const double values[] = {a, b, c, d};
        chart->diagram_add_sample(values);
    }
    // Scales that move with every sample: each frame draws the chart whole.
    void add_moving()
    {
        const std::uint32_t k = n++;
        add(0.01 * k, std::sin(k * 0.3), -0.02 * k + 0.1 * (k % 3), k % 50 < 25 ? 1.0 : -1.0);
    }
    // A signal repeating every 125 samples: a full window keeps its extremes
    // and rolls.
    void add_periodic()
    {
        const std::uint32_t k = n++ % 125;
        add(std::sin(2 * M_PI * k / 125), k < 62 ? 2.0 : -1.0, 0.01 * k, 4.0);
    }

    // The frame asked for is drawn at its time on the chart's clock: the
    // clock is set there and the chart's timer let run.
    void draw_due_frame(qint64 due_ns)
    {
        chart->now_ns = std::max(chart->now_ns, due_ns);
        ASSERT_TRUE(QTest::qWaitFor([this] { return chart->frame_wait_ms() < 0; }, patient_ms()));
    }

    // One second of the chart's clock: at every frame of the screen
    // `samples` come and a frame is asked for, as the scope window's display
    // tick does; a frame is drawn when its wait has passed.
    Second run_one_second(const std::function<void()>& samples)
    {
        const qint64 frame_ns = qint64(screen_frame_ms(*chart)) * 1'000'000;
        const qint64 end = chart->now_ns + 1'000'000'000;
        const std::uint32_t wholes = chart->whole_drawings;
        std::optional<qint64> due;
        Second second;
        for (qint64 tick = chart->now_ns; tick < end; tick += frame_ns) {
            if (due && *due <= tick) {
                draw_due_frame(*due);
                ++second.frames;
                due.reset();
            }
            // A tick comes no sooner than the drawing before it has ended.
            chart->now_ns = std::max(chart->now_ns, tick);
            ++second.ticks;
            for (int i = 0; i < 25; ++i)
                samples();
            chart->diagram_redraw_samples();
            if (!due && chart->frame_wait_ms() >= 0)
                due = chart->now_ns + qint64(chart->frame_wait_ms()) * 1'000'000;
        }
        if (due) {
            draw_due_frame(*due);
            ++second.frames;
        }
        second.wholes = int(chart->whole_drawings - wholes);
        return second;
    }

    QWidget host;
    PacedChart* chart = nullptr;
    std::uint32_t n = 0;
};

} // namespace

// Scales that move at every frame draw the chart whole at each: the dearer
// a whole drawing, the fewer the chart shows, down to a quarter of the
// screen's frames however dear.
TEST_F(DiagramPace, DearWholeDrawingsComeFewerDownToAQuarterOfTheScreensFrames)
{
    const qint64 frame_ns = qint64(screen_frame_ms(*chart)) * 1'000'000;
    struct Case {
        const char* name;
        qint64 cost_ns;
        int every; // screen frames from one whole drawing to the next
    } const cases[] = {
        {"free", 0, 1},
        {"a twentieth of a screen frame", frame_ns / 20, 1},
        {"a tenth of a screen frame", frame_ns / 10, 2},
        {"a fifth of a screen frame", frame_ns / 5, 4},
        {"a whole screen frame", frame_ns, 4},
        {"three screen frames", 3 * frame_ns, 4},
    };
    chart->view.kept = 500;
    while (n <= 500)
        add_moving();
    chart->diagram_draw(chart->screen_target, chart->view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->whole_cost_ns = c.cost_ns;
        const Second second = run_one_second([this] { add_moving(); });
        EXPECT_EQ(second.wholes, second.frames) << "every frame drew the chart whole";
        const int expected = (second.ticks + c.every - 1) / c.every;
        EXPECT_NEAR(second.wholes, expected, 1) << second.ticks << " screen frames";
    }
}

// Rolling frames after a dear whole drawing: the window full of a periodic
// signal rolls at every screen frame, drawing only what changes.
TEST_F(DiagramPace, RollingFramesKeepTheScreensPaceAfterADearWholeDrawing)
{
    const qint64 frame_ns = qint64(screen_frame_ms(*chart)) * 1'000'000;
    chart->view.kept = 1000;
    while (n <= 1000 + 7)
        add_periodic();
    chart->whole_cost_ns = 3 * frame_ns;
    const std::uint32_t wholes = chart->whole_drawings;
    chart->diagram_redraw();
    draw_due_frame(chart->now_ns + qint64(chart->frame_wait_ms()) * 1'000'000);
    ASSERT_EQ(chart->whole_drawings, wholes + 1) << "the chart was drawn whole";

    const Second second = run_one_second([this] { add_periodic(); });
    EXPECT_EQ(second.wholes, 0) << "the frames rolled";
    // The first waits out the whole drawing's pause; then one a screen frame.
    EXPECT_GE(second.frames, second.ticks - 4) << second.ticks << " screen frames";
}
