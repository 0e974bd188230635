// The scope chart with a full buffer: 4 channels x 20001 samples of a noisy
// sine on a 700 x 450 plot. Median and worst time of a full automatic drawing,
// of a zoomed one and of one cursor-drag step, next to the 16.7 ms screen
// frame the drawing must fit in and the 1 ms display tick that feeds it.
//
//   chart_bench [repetitions]     (default 60)
#include "scope/diagramx.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr double frame_ms = 1000.0 / 60;
constexpr double tick_ms = 1.0;
constexpr double target_ms = 8.0;

struct Figures {
    double median;
    double worst;
};

Figures measure(int repetitions, const std::function<void(int)>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void report(const char* what, Figures f)
{
    std::printf("%-28s median %6.2f ms  worst %6.2f ms   frame %.1f ms  tick %.0f ms  target %.0f ms  "
                "main thread at one drawing a frame: %4.1f %%\n",
                what, f.median, f.worst, frame_ms, tick_ms, target_ms, 100 * f.median / frame_ms);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    QWidget host;
    host.resize(700, 450 + 44 + 36);
    Diagramx* chart = Diagramx::diagram_create(&host, 4, 20002);
    host.show();
    QApplication::processEvents();
    chart->diagram_resize();

    std::mt19937 noise_source(7);
    std::normal_distribution<double> noise(0.0, 0.02);
    for (int i = 0; i < 20001; ++i) {
        const double t = i * 0.001;
        const double values[] = {std::sin(2 * M_PI * t) + noise(noise_source),
                                 0.5 * std::sin(2 * M_PI * 3 * t) + noise(noise_source),
                                 std::cos(2 * M_PI * 0.5 * t) + noise(noise_source),
                                 0.2 * std::sin(2 * M_PI * 7 * t) + noise(noise_source)};
        chart->diagram_add_sample(values);
    }
    diagram_view& view = chart->view;
    std::printf("plot %d x %d px, %u samples a channel\n", chart->plot_picture().width(),
                chart->plot_picture().height(), chart->diagram_sample_count());

    chart->diagram_draw(chart->screen_target, view); // loads the fonts once, outside the figures
    report("full automatic drawing", measure(repetitions, [&](int) {
               view.automatic = 1;
               chart->diagram_draw(chart->screen_target, view);
           }));

    view.zoom_t_start = 5;
    view.zoom_t_end = 15;
    for (int c = 0; c < 4; ++c) {
        view.channel[c].zoom_min = view.channel[c].min * 0.8;
        view.channel[c].zoom_max = view.channel[c].max * 0.8;
    }
    chart->diagram_apply_time_window(view);
    report("zoomed drawing (half)", measure(repetitions, [&](int) { chart->diagram_draw(chart->screen_target, view); }));

    chart->show_time_cursors = 1;
    chart->show_level_cursors = 1;
    view.automatic = 1;
    chart->diagram_draw(chart->screen_target, view);
    const int top = view.plot_bottom - view.plot_height;
    const int x = view.plot_left + chart->cursor[0].pixel;
    chart->diagram_mouse_down({Qt::LeftButton, Qt::LeftButton, {}, x, top});
    report("cursor-drag step", measure(repetitions, [&](int i) {
               chart->diagram_mouse_move({Qt::NoButton, Qt::LeftButton, {}, x + (i % 2 ? 30 : -30), top});
           }));
    chart->diagram_mouse_up({Qt::LeftButton, {}, {}, x, top});
    return 0;
}
