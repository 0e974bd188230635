/*
 * Prints a chart with its legend, or shows it in a preview. oscx_print_command asks for the
 * printer and the extent, then takes one of the two paths; both stamp the job through
 * oscx_print_setup and draw through oscx_render_page, so preview and paper share one layout. The
 * page is filled from the top with header, title, framed chart and legend, above a footer rule.
 * The extent is not passed along: draw_framed_chart reads it from the global print_whole_chart.
 */
#include "scope/oscx_print.h"

#include "app/modal.h"
#include "print/print_document.h"
#include "print/print_pages.h"
#include "print/print_preview.h"
#include "scope/diagramx.h"
#include "scope/form_oscx_set_print.h"
#include "widgets/canvas.h"
#include "widgets/date_text.h"
#include "widgets/text4.h"

#include <QDate>
#include <QTime>

// Points to a local of oscx_show_print_preview, so it is set only while that dialog runs and is
// null otherwise.
TForm_print_preview* Form_Oscx_print_preview = nullptr;

namespace {

constexpr std::uint16_t page_margin_mm = 13;

// The legend under the chart: channels 1 to 4 in two rows of two boxes, each
// with the channel's colour, "CH n" and its name and unit.
void draw_legend(Canvas& canvas, const Diagramx& chart, int dpi, int x0, int y, int width)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    canvas.set_font(font);
    canvas.set_font_color(color_black);
    const int t = canvas.text_height(QStringLiteral("A"));
    // The padding follows the font: text 30 high gives a padding of 10 and a box 50 high.
    const int d = t / 3;
    const int gap = mm_to_px(2, dpi);
    const int box_w = (width - gap) / 2;
    const int box_h = t + 2 * d;
    for (int k = 0; k < 4; ++k) {
        // Column is k % 2 and row is k / 2, so CH 3 (k = 2) opens the second row.
        const int left = x0 + (k % 2) * (box_w + gap);
        const int top = y + (k / 2) * (box_h + gap);
        canvas.clear_brush();
        canvas.set_pen(color_black);
        canvas.rectangle({left, top, left + box_w, top + box_h});
        const int swatch_left = left + d;
        draw_bevel_box(canvas, {swatch_left, top + d, swatch_left + t, top + d + t}, chart.colour[k],
                       std::uint8_t(dmm_to_px(7, dpi)), 1, 0, align_centre, QString());
        canvas.set_brush(color_white);
        canvas.clear_brush();
        const QString number = QStringLiteral("CH %1").arg(k + 1);
        canvas.set_bold(true);
        const int cell_left = swatch_left + t + d;
        // Measured while the font is bold, as the number is drawn; the regular font could give a
        // cell too narrow for it.
        const int cell_right = cell_left + canvas.text_width(number) + d;
        draw_text_rect(canvas, {cell_left, top + d, cell_right, top + d + t}, align_centre, number);
        canvas.set_bold(false);
        const diagram_channel& channel = chart.view.channel[k];
        const QString name = channel.name + QStringLiteral(" [") + channel.unit + QStringLiteral("]");
        const int name_left = cell_right + mm_to_px(1, dpi);
        draw_text_rect(canvas, {name_left, top + d, left + box_w - d, top + d + t}, align_left, name);
    }
}

} // namespace

void oscx_print_setup(_Prw_Dat& job)
{
    job.time_text = time_to_str(QTime::currentTime());
    job.date_text = date_to_string(QDate::currentDate());
    job.margin_x_mm = page_margin_mm;
    job.margin_y_mm = page_margin_mm;
}

void oscx_render_page(PrintTarget& target, _Prw_Dat& job, Diagramx& chart)
{
    const PageFrame frame = begin_print_page(target, job);
    // Needs the dpi values of the frame begun just above, and comes before the job's print_w and
    // print_h are read.
    calc_print_layout(job, float(frame.dpi), frame.printer_dpi);
    Canvas& canvas = target.canvas();
    const int r = frame.dpi;
    const int x0 = frame.x;
    const int width = int(job.print_w);
    const int height = int(job.print_h);

    float y = float(frame.y);
    // Each drawing call returns the height it used; y stays a float so that fractions are not lost
    // between the steps.
    y += draw_page_header(canvas, job, float(x0), y, true);
    // The footer is a rule alone: the page has no number.
    const int footer = frame.y + height - int(print_styles[7].h_target);
    canvas.set_pen(color_grey);
    canvas.line({x0, footer}, {x0 + width, footer});
    y += draw_doc_title(canvas, job, float(x0), y, true);
    y += float(mm_to_px(1, r));

    // The chart takes 60 % of the printable height, counted from below the title: 600 of 1000.
    // Multiplying before dividing keeps the integer result exact to the pixel.
    const CanvasRect box{x0, int(y), x0 + width, int(y) + height * 60 / 100};
    draw_framed_chart(canvas, chart, box, r);
    draw_legend(canvas, chart, r, x0, box.bottom + mm_to_px(3, r), width);
}

void draw_framed_chart(Canvas& canvas, Diagramx& chart, const CanvasRect& box, int dpi)
{
    const int inset = mm_to_px(3, dpi);
    chart.diagram_print(canvas, {box.left + inset, box.top + inset, box.right - inset, box.bottom - inset},
                        print_whole_chart == 1);
    // The frame is drawn after the chart, so the brush must be empty or the rectangle would paint
    // over it.
    canvas.clear_brush();
    canvas.set_pen(color_black);
    canvas.rectangle(box);
}

bool oscx_print_chart(_Prw_Dat& job, Diagramx& chart, QWidget* parent)
{
    return print_document(job, [&](PrintTarget& target) { oscx_render_page(target, job, chart); }, parent);
}

void oscx_show_print_preview(_Prw_Dat& job, Diagramx& chart, QWidget* parent)
{
    job.dpi = 96;
    oscx_print_setup(job);
    PreviewSetup setup;
    setup.job = &job;
    // The callbacks hold the job and the chart by reference; they are moved into a window that is
    // local to this function and does not outlive them.
    setup.render = [&](PrintTarget& target, std::uint32_t) { oscx_render_page(target, job, chart); };
    // Printing from the preview does not run oscx_print_setup again, so the job keeps the time and
    // date taken when the preview was opened.
    setup.print = [&](QWidget* window) { oscx_print_chart(job, chart, window); };
    setup.navigation = false;
    setup.printer_text = job.printer_count == 0 ? QStringLiteral(" No Printer")
                                                : QStringLiteral(" Printer:") + job.printer_name;
    setup.size = {777, 718};
    TForm_print_preview window(std::move(setup), parent);
    Form_Oscx_print_preview = &window;
    run_dialog(window);
    Form_Oscx_print_preview = nullptr;
}

void oscx_print_command(QWidget* parent, Diagramx& chart, std::uint8_t preview)
{
    _Prw_Dat& job = prw_scope;
    // False stands for a cancelled dialog as well as for no printer or no data, so nothing more is
    // reported here.
    if (!ask_chart_print(job, preview, chart.diagram_sample_count() != 0, parent))
        return;
    if (preview == 1) {
        oscx_show_print_preview(job, chart, parent);
        return;
    }
    // oscx_print_chart does not stamp the job itself, so the direct path does it here; the preview
    // path has its own call.
    oscx_print_setup(job);
    oscx_print_chart(job, chart, parent);
}
