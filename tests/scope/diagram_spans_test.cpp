// A live chart draws its whole window from per-column spans of its samples:
// the very picture that walking every sample draws.
#include "chart_fixture.h"

#include "widgets/canvas.h"
#include "support/test_time.h"

#include <functional>

namespace {

// Channel k of sample n (k shifts and scales the signal, so that the four
// curves differ).
using Signal = std::function<double(std::uint32_t n, int k)>;

double noise(std::uint32_t n, int k)
{
    std::uint32_t x = n * 2654435761u ^ std::uint32_t(k) * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return double(x % 20001) / 10000.0 - 1.0;
}

struct SpanCase {
    const char* name;
    Signal signal;
};

double ramp(std::uint32_t n, int k)
{
    return (k + 1) * 0.37 * n - 50 * k;
}

double square(std::uint32_t n, int k)
{
    return ((n + 7 * k) / (16 << k)) % 2 ? 2.0 + k : -1.0;
}

const SpanCase span_cases[] = {
    {"a ramp rising without end", ramp},
    {"noise", [](std::uint32_t n, int k) { return (k + 1) * noise(n, k); }},
    {"a square wave", square},
    // The ramp's scale moves at every frame, the others' stay.
    {"a ramp beside noise and squares",
     [](std::uint32_t n, int k) { return k == 0 ? ramp(n, 0) : k == 1 ? noise(n, 1) : square(n, k); }},
};

class DiagramSpans : public ChartFixture {
protected:
    DiagramSpans() { chart->whole_window_span = 1; }

    void add_signal(const Signal& signal, std::uint32_t n)
    {
        add(signal(n, 0), signal(n, 1), signal(n, 2), signal(n, 3));
    }
    void frame()
    {
        chart->diagram_redraw_samples();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !chart->diagram_stale(); }, patient_ms()));
    }
    // The chart as printing draws it, walking every sample, on a picture like the plot's.
    QImage walked_picture()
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
    void resize_plot(QSize host_size)
    {
        host.resize(host_size);
        const int width = host_size.width();
        ASSERT_TRUE(QTest::qWaitFor([&] { return chart->plot_picture().width() == width; }, patient_ms()));
    }
};

} // namespace

TEST_F(DiagramSpans, WholeDrawingFromColumnSpansEqualsWalkingEverySample)
{
    constexpr std::uint32_t window = 3000;
    constexpr std::uint32_t per_frame = 97;
    for (const QSize size : {QSize(800, 530), QSize(1280, 900)}) {
        resize_plot(size);
        for (const SpanCase& c : span_cases) {
            chart->diagram_reset();
            view().kept = window;
            draw();
            std::uint32_t n = 0;
            // Filling: a third and most of the window; rolling: the window
            // full, then after a third and a whole window more.
            const std::uint32_t checks[] = {window / 3, window - 100, window + 1 + window / 3, 2 * window + 500};
            for (const std::uint32_t check : checks) {
                while (n < check) {
                    for (std::uint32_t i = 0; i < per_frame && n < check; ++i)
                        add_signal(c.signal, n++);
                    frame();
                }
                const std::string where = std::string(c.name) + " at " + std::to_string(n) + " samples, "
                                          + std::to_string(size.width()) + " wide";
                const QImage walked = walked_picture();
                EXPECT_TRUE(chart->plot_picture() == walked) << "live frames, " << where;
                draw();
                EXPECT_TRUE(chart->plot_picture() == walked) << "whole drawing, " << where;
            }
        }
    }
}

// A channel switched off or on, or given another colour, between frames: the
// curves that the live frames keep of the other channels are laid anew and
// still lie over one another in the channels' order.
TEST_F(DiagramSpans, LiveFramesAfterAChannelChangesEqualWalkingEverySample)
{
    using Change = std::function<void(Diagramx&)>;
    const auto off = [](std::uint8_t k) { return Change([k](Diagramx& d) { d.diagram_show_channel(0, k); }); };
    const auto on = [](std::uint8_t k) { return Change([k](Diagramx& d) { d.diagram_show_channel(1, k); }); };
    const auto recolour = [](std::uint8_t k) {
        return Change([k](Diagramx& d) {
            d.colour[k] = 0x00A0A0;
            d.diagram_redraw();
        });
    };
    const Change none = [](Diagramx&) {};
    const Signal steady = [](std::uint32_t n, int k) { return k == 1 ? noise(n, 1) : square(n, k); };
    const Signal ramp_first = span_cases[3].signal;
    const Signal ramp_third = [](std::uint32_t n, int k) { return k == 2 ? ramp(n, 0) : (k + 1) * noise(n, k); };
    struct ChangeCase {
        const char* name;
        Signal signal;
        std::array<Change, 4> changes; // one before each check
    };
    const ChangeCase cases[] = {
        {"beside a ramp", ramp_first, {off(1), on(1), recolour(3), off(0)}},
        {"steady channels", steady, {off(2), on(2), recolour(1), none}},
        {"a ramp between noises", ramp_third, {none, off(3), on(3), off(2)}},
        {"the ramp recoloured", ramp_first, {recolour(0), off(3), on(3), none}},
    };
    constexpr std::uint32_t window = 3000;
    constexpr std::uint32_t per_frame = 97;
    const std::uint32_t checks[] = {window / 3, window - 100, window + 1 + window / 3, 2 * window + 500};
    for (const ChangeCase& c : cases) {
        chart->diagram_reset();
        const auto colours = chart->colour;
        view().kept = window;
        draw();
        std::uint32_t n = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            while (n < checks[i]) {
                for (std::uint32_t k = 0; k < per_frame && n < checks[i]; ++k)
                    add_signal(c.signal, n++);
                frame();
            }
            c.changes[i](*chart);
            add_signal(c.signal, n++);
            frame();
            EXPECT_TRUE(chart->plot_picture() == walked_picture()) << c.name << ", change " << i << " at " << n;
        }
        chart->colour = colours;
        for (std::uint8_t k = 0; k < 4; ++k)
            chart->visible[k] = 1;
    }
}
