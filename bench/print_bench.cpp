// The print engine's speed: counting the pages of a long parameter list at
// the 96 dpi the jobs paginate at, and rendering one page at 400 % zoom, which
// the preview does within its 50 ms redraw tick.
//
//   print_bench [rows]     (default: 1000)
#include "print/print_pages.h"
#include "widgets/canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void build_list(int rows)
{
    clear_print_list();
    for (int i = 0; i < rows; ++i) {
        if (i % 40 == 0) {
            add_print_item({}, QStringLiteral("Group %1").arg(i / 40), {}, {}, 2, 0, 0, 0, 0, print_kind_group);
            add_print_item({}, QStringLiteral("Section"), {}, {}, 0, 0, 0, 0, 0, print_kind_section);
            add_print_item({}, {}, {}, {}, 1, 0, 0, 0, 0, print_kind_header);
        }
        add_row_value(QStringLiteral("V.%1").arg(1000 + i), QStringLiteral("Parameter %1").arg(i),
                      QStringLiteral("rpm"), i * 37 - 5000, 2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    build_list(rows);

    _Prw_Dat job{};
    job.dpi = 96;
    job.margin_x_mm = job.margin_y_mm = 15;
    const int rounds = 20;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        paginate_print(job);
    std::printf("paginate %d rows at 96 dpi: %.2f ms (%u pages)\n", rows, ms_since(start) / rounds,
                job.page_count);

    // A 676-pixel-wide preview: base resolution 79 dpi, 400 % = 316 dpi.
    QImage image(660, 560, QImage::Format_RGB32);
    job.dpi = 4 * 79;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        image.fill(Qt::white);
        Canvas canvas(image);
        PrintTarget target(canvas);
        render_print_pages(target, job, 2, render_one_page);
    }
    std::printf("render one page at 400 %%: %.2f ms (limit 50 ms, the preview's redraw tick)\n",
                ms_since(start) / rounds);
    return 0;
}
