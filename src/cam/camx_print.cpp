/*
 * Prints or previews the cam graph together with its table. Each run prepares prw_cam afresh,
 * filling the print list and counting the pages, and then goes to the preview or straight to the
 * page range and the printer. Both ways take page 1 from the drawer that graph_page returns, which
 * calls camprn_draw_graph; the table comes from the print list. The preview hands free_print_list
 * to its window as the close action.
 */
#include "cam/camx_print.h"

#include "app/modal.h"
#include "cam/cmxgraph.h"
#include "link/records/drive_image.h"
#include "print/print_document.h"
#include "print/print_list.h"
#include "print/print_pages.h"
#include "print/print_preview.h"
#include "print/print_range_dialog.h"
#include "scope/form_oscx_set_print.h"
#include "scope/oscx_print.h"
#include "widgets/canvas.h"
#include "widgets/date_text.h"
#include "widgets/text4.h"

#include <QDate>
#include <QTime>

TForm_print_preview* Form_Camx_print_preview = nullptr;

namespace {

constexpr std::uint16_t page_margin_mm = 15;
const Text4 title_text = {"DRIVE ZEK", "DRIVE ZEK", "DRIVE ZEK", "SÜRÜCÜ ZEK"};

FirstPageDrawer graph_page(CMxGraph& graph)
{
    // The graph is held by reference, so it must outlive every use of the returned drawer.
    return [&graph](PrintTarget& target, _Prw_Dat& job, const PageFrame& frame) {
        camprn_draw_graph(target, job, frame, graph);
    };
}

void show_preview(_Prw_Dat& job, CMxGraph& graph, QWidget* parent)
{
    PreviewSetup setup;
    setup.job = &job;
    // These handlers refer to job and graph, and the window that keeps them is a local of this
    // function, so they end with the call.
    setup.render = [&](PrintTarget& target, std::uint32_t page) {
        camprn_render_pages(target, job, page, render_one_page, graph);
    };
    setup.print = [&](QWidget* window) { print_chosen_range(job, window, graph_page(graph)); };
    setup.close = free_print_list;
    setup.printer_text = preview_printer_text(job);
    TForm_print_preview window(std::move(setup), parent);
    Form_Camx_print_preview = &window;
    run_dialog(window);
    // Cleared before the local window is destroyed, so the global pointer is not left pointing at
    // a dead object.
    Form_Camx_print_preview = nullptr;
}

} // namespace

void camx_print_command(QWidget* parent, const cam_table& cam_edit, CMxGraph& graph, std::uint8_t preview)
{
    // Nothing is prepared unless ask_chart_print agrees; it is also told whether the graph has any
    // samples.
    if (ask_chart_print(prw_cam, preview, graph.cmxgraph_num_samples() != 0, parent))
        camx_print(preview, cam_edit, graph, parent);
}

void camx_print(std::uint8_t preview, const cam_table& cam_edit, CMxGraph& graph, QWidget* parent)
{
    _Prw_Dat& job = prw_cam;
    camprn_prepare_job(job, cam_edit, graph);
    if (preview == 1)
        show_preview(job, graph, parent);
    else
        print_chosen_range(job, parent, graph_page(graph));
}

void camprn_prepare_job(_Prw_Dat& job, const cam_table& cam_edit, CMxGraph& graph)
{
    // Emptied first, so that the table does not follow lines left by an earlier printout.
    clear_print_list();
    print_cam_table(cam_edit);
    job.dpi = 96;
    job.time_text = time_to_str(QTime::currentTime());
    job.date_text = date_to_string(QDate::currentDate());
    job.file_text.clear();
    job.margin_x_mm = job.margin_y_mm = page_margin_mm;
    // Pages are counted last, because the count depends on the list, the resolution and the
    // margins set above.
    paginate_print(job, graph_page(graph));
}

std::uint32_t camprn_render_pages(PrintTarget& target, _Prw_Dat& job, std::uint32_t page, int mode, CMxGraph& graph)
{
    return render_print_pages(target, job, page, mode, graph_page(graph));
}

void camprn_draw_graph(PrintTarget& target, _Prw_Dat& job, const PageFrame& frame, CMxGraph& graph)
{
    Canvas& canvas = target.canvas();
    const int r = frame.dpi;
    const int x0 = frame.x;
    const int width = int(job.print_w);
    const int height = int(job.print_h);
    calc_print_layout(job, float(r), frame.printer_dpi);
    int y = frame.y + int(draw_page_header(canvas, job, float(x0), float(frame.y), true));
    draw_page_footer(canvas, job, float(x0), float(frame.y) + job.print_h - job.footer_h, 1, true);
    // From here y moves down the page: past the title box, then 1 mm more, to where the chart's
    // frame begins.
    y += camprn_draw_header(canvas, job, x0, y, r);
    y += mm_to_px(1, r);

    // The frame takes 70 percent of the printable height, 700 of 1000 pixels. The multiplication
    // must come first, since 70 / 100 alone is 0 in integers.
    const CanvasRect box{x0, y, x0 + width, y + height * 70 / 100};
    draw_framed_chart(canvas, graph, box, r);
    canvas.set_brush(color_white);
}

int camprn_draw_header(Canvas& canvas, const _Prw_Dat& job, int x, int y, int dpi)
{
    const print_style& style = print_styles[0];
    canvas.set_font(print_style_font(style));
    canvas.set_font_color(style.colour);
    const QString text = text_now(title_text);
    // The padding is 5 mm above and below the text, cut to whole pixels: at 96 dpi 18.9 becomes
    // 18, and the box is 36 higher than the text.
    const int p = int(mm_to_px_f(5, float(dpi)));
    const CanvasRect box{x, y, x + int(job.print_w), y + canvas.text_height(text) + 2 * p};
    // With a brush still set, the rectangle drawn after the text would be filled and cover it.
    canvas.clear_brush();
    draw_text_rect(canvas, box, align_centre, text);
    canvas.set_pen(color_black);
    canvas.rectangle(box);
    canvas.set_brush(color_white);
    return box.height();
}

bool camprn_print_job(_Prw_Dat& job, CMxGraph& graph, QWidget* parent)
{
    return print_document(job, graph_page(graph), parent);
}
