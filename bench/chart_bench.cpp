// The scope chart with a full buffer: 4 channels x 20001 samples of a noisy
// sine on a 700 x 450 plot. Median and worst time of a full automatic drawing,
// of a zoomed one and of one cursor-drag step, next to the 16.7 ms screen
// frame the drawing must fit in and the 1 ms display tick that feeds it.
//
// Then a live capture in real time: a sample every millisecond into a
// 20000-sample window, the chart asked to redraw after each tick's samples
// as the scope window's feed does, for some seconds; the share of a core the
// drawing takes (thread CPU time over wall time, less that of the same feed
// without drawing), next to the 5 % limit. First while the window fills (the
// trigger modes, and the first window of the rolling mode), then with the
// window full in rolling mode, where the curves move left by whole columns.
// The live signals repeat exactly every 2 s, so the rolling window keeps its
// extremes and its scales.
//
//   chart_bench [repetitions] [live seconds]     (defaults 60 and 5)
#include "scope/diagramx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

constexpr double live_limit_percent = 5.0;

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// One sample of the noisy signals at sample number i. They repeat exactly
// every 2 s (2000 samples), noise included, so that a rolling 20000-sample
// window always holds the same extremes and keeps its scales, as a steady
// machine's signals do; a new extreme would draw the whole chart.
struct Signals {
    static constexpr int repeat = 2000;
    std::vector<std::array<double, 4>> table;
    Signals()
    {
        std::mt19937 noise_source{7};
        std::normal_distribution<double> noise{0.0, 0.02};
        for (int i = 0; i < repeat; ++i) {
            const double t = i * 0.001;
            table.push_back({std::sin(2 * M_PI * t) + noise(noise_source),
                             0.5 * std::sin(2 * M_PI * 3 * t) + noise(noise_source),
                             std::cos(2 * M_PI * 0.5 * t) + noise(noise_source),
                             0.2 * std::sin(2 * M_PI * 7 * t) + noise(noise_source)});
        }
    }
    const std::array<double, 4>& at(int i) const { return table[std::size_t(i % repeat)]; }
};

// `seconds` of a capture at 1 kHz from `first` samples held, the chart asked
// to redraw after each tick's samples or not at all: the share of a core the
// thread spends, and the whole drawings among its frames.
struct LiveFigures {
    double share;
    std::uint32_t whole;
};

LiveFigures live_capture(Diagramx& chart, int first, int seconds, bool drawing)
{
    Signals source;
    chart.diagram_reset();
    chart.view.kept = 20000;
    chart.whole_window_span = 1;
    int n = 0;
    for (; n < first; ++n)
        chart.diagram_add_sample(source.at(n));
    chart.diagram_draw(chart.screen_target, chart.view);
    QElapsedTimer wall;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 due = first + wall.elapsed();
        bool added = false;
        for (; n < due; ++n, added = true)
            chart.diagram_add_sample(source.at(n));
        if (added && drawing)
            chart.diagram_redraw_samples();
    });
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const std::uint32_t whole_before = chart.whole_drawings;
    const double cpu_before = thread_cpu_ms();
    wall.start();
    tick.start();
    loop.exec();
    return {100 * (thread_cpu_ms() - cpu_before) / double(wall.elapsed()), chart.whole_drawings - whole_before};
}

// The drawing's share is the thread's share less that of the same feed
// without drawing: the 1 ms tick's own wake-ups cost the same with any chart.
void report_live(const char* what, Diagramx& chart, int first, int seconds)
{
    const LiveFigures feed = live_capture(chart, first, seconds, false);
    const LiveFigures live = live_capture(chart, first, seconds, true);
    const double drawing = std::max(0.0, live.share - feed.share);
    std::printf("live capture, %-24s drawing %5.1f %% of a core   limit %.0f %%  %-6s  (thread %.1f %%, the 1 ms "
                "feed alone %.1f %%; %u whole drawings in %d s)\n",
                what, drawing, live_limit_percent, drawing <= live_limit_percent ? "within" : "OVER", live.share,
                feed.share, live.whole, seconds);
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
    const int live_seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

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
    chart->show_time_cursors = 0;
    chart->show_level_cursors = 0;

    // The window filling: a trigger mode, or the first window of the rolling
    // mode, once the signals have shown their extremes.
    report_live("window filling:", *chart, 2500, live_seconds);
    // Rolling with the window full: every sample moves every column.
    report_live("rolling, window full:", *chart, 20001, live_seconds);
    return 0;
}
