/*
 * Computes the pixel fields of a print job from millimetres and the printer's capabilities.
 * calc_page_geometry comes first and sets the paper, the margins and the print area;
 * calc_print_layout then measures the line heights and divides the print width into columns. The
 * heights are stored in print_styles, which all jobs share, so they belong to the layout computed
 * last and a job needs its own layout run before it is drawn.
 */
#include "print/print_job.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTime>
#include <algorithm>

_Prw_Dat prw_main{};
_Prw_Dat prw_scope{};
_Prw_Dat prw_cam{};

void read_system_printers(_Prw_Dat& job)
{
    job.printer_count = std::uint16_t(printer_names().size());
    job.printer_name = default_printer_name();
}

// The two zeros in each row are the heights that calc_print_layout fills in. Style 5 is not
// measured and keeps them, which is why array indexes are drawn in cells as high as style 3.
std::array<print_style, 8> print_styles = {{
    {"Arial", 18, 5, 0xFF0000, 0, 0, 1},
    {"Arial", 14, 1, 0x800000, 0, 0, 1},
    {"Arial", 12, 1, 0x800000, 0, 0, 1},
    {"Arial", 10, 1, 0x000000, 0, 0, 0},
    {"Times New Roman", 10, 1, 0x000000, 0, 0, 1},
    {"Times New Roman", 10, 1, 0x800000, 0, 0, 0},
    {"Arial", 10, 1, 0x000000, 0, 0, 0},
    {"Arial", 10, 1, 0x000000, 0, 0, 0},
}};

FontStyleSet font_style_from_code(std::uint8_t code)
{
    switch (code) {
    case 1: return {true, false};
    case 2: return {false, true};
    default: return {};
    }
}

QFont print_style_font(const print_style& style)
{
    QFont font(QString::fromUtf8(style.font));
    font.setPointSize(style.size);
    const FontStyleSet set = font_style_from_code(style.style);
    font.setBold(set.bold);
    font.setItalic(set.italic);
    return font;
}

int mm_to_px(int mm, int dpi)
{
    // 254 tenths of a millimetre make an inch. Multiplying first keeps the precision: 20 mm at 300
    // dpi is 60000 / 254 = 236.
    return mm * 10 * dpi / 254;
}

int dmm_to_px(int dmm, int dpi)
{
    return dmm * dpi / 254;
}

float mm_to_px_f(float mm, float dpi)
{
    return mm * 10.0f * dpi * (1.0f / 254.0f);
}

float dmm_to_px_f(float dmm, float dpi)
{
    return dmm * dpi * (1.0f / 254.0f);
}

QString time_to_str(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

void calc_page_geometry(float dpi, _Prw_Dat& job, const PrinterCaps& caps)
{
    // The caps count printer pixels; for a 600 dpi printer and a 150 dpi target the scale is 0.25.
    const float scale = dpi / float(caps.dpi);
    job.paper_w = float(caps.paper_w) * scale;
    job.paper_h = float(caps.paper_h) * scale;
    job.unprint_left = float(caps.offset_x) * scale;
    job.unprint_top = float(caps.offset_y) * scale;
    job.unprint_right = float(caps.paper_w - (caps.offset_x + caps.page_w)) * scale;
    job.unprint_bottom = float(caps.paper_h - (caps.offset_y + caps.page_h)) * scale;
    job.margin_x = dpi * float(job.margin_x_mm) * 10.0f / 254.0f;
    job.margin_y = dpi * float(job.margin_y_mm) * 10.0f / 254.0f;
    // The wider of the two unprintable side strips sets the least margin for both sides, so the
    // print area stays centred.
    job.margin_x = std::max({job.margin_x, job.unprint_left, job.unprint_right});
    job.margin_y = std::max(job.margin_y, job.unprint_top);
    job.print_w = job.paper_w - 2 * job.margin_x;
    job.print_h = job.paper_h - 2 * job.margin_y;
    // The top margin does not allow for a deep strip at the bottom. With paper_h 1000, margin_y 50
    // and unprint_bottom 80 the area would end at 950, past the printable 920, so print_h drops
    // from 900 to 870.
    if (job.paper_h - job.unprint_bottom < job.margin_y + job.print_h)
        job.print_h = job.paper_h - (job.margin_y + job.unprint_bottom);
    job.print_h -= 1;
}

void calc_page_geometry(float dpi, _Prw_Dat& job)
{
    calc_page_geometry(dpi, job, printer_caps(job.printer_name));
}

namespace {

// Styles whose heights are measured; array indexes take the rows' height.
constexpr int measured_styles[] = {0, 1, 2, 3, 4, 6, 7};

} // namespace

void calc_print_layout(_Prw_Dat& job, float dpi, int printer_dpi)
{
    const float p = float(printer_dpi);
    const float to_target = dpi / p;
    // Measured once at the printer's resolution and scaled: every zoom of the
    // preview breaks lines and pages as the printer does.
    QImage scratch(1, 1, QImage::Format_RGB32);
    // QImage takes dots per metre and an inch is 0.0254 m, so the metrics come out in printer
    // pixels.
    scratch.setDotsPerMeterX(qRound(p / 0.0254));
    scratch.setDotsPerMeterY(qRound(p / 0.0254));
    for (const int n : measured_styles) {
        print_style& style = print_styles[n];
        const QFontMetricsF metrics(print_style_font(style), &scratch);
        style.h_printer = float(metrics.height()) + 2 * mm_to_px_f(style.pad, p);
        style.h_target = dpi * style.h_printer / p;
    }
    const auto mm = [&](float v) { return mm_to_px_f(v, p) * to_target; };
    const auto dmm = [&](float v) { return dmm_to_px_f(v, p) * to_target; };
    const auto h = [](int n) { return print_styles[n].h_target; };
    job.row_gap = dmm(5);
    job.title_gap = mm(4);
    job.row_pitch = h(3) + job.row_gap;
    // Each keep value is the room a header or title needs so that it is not left alone at the foot
    // of a page: the header with one row, then the section title on top of that, then the group
    // title as well.
    job.keep_header = 2 * job.row_pitch;
    job.keep_section = 2 * job.row_pitch + (h(2) + job.row_gap);
    job.keep_group = 2 * job.row_pitch + (h(1) + job.row_gap) + (h(2) + job.row_gap);
    job.rule_gap = mm(1);
    job.text_inset = dmm(15);
    job.header_h = h(6) + job.rule_gap;
    job.footer_h = h(7) + job.rule_gap;
    job.col_gap = dmm(5);
    job.col_code_w = mm(20);
    job.col_value_w = mm(50);
    job.col_unit_w = mm(20);
    // The label gets what the fixed columns and the three gaps leave: of 190 mm, 190 - (1.5 + 20 +
    // 20 + 50) = 98.5 mm.
    job.col_text_w = job.print_w - (3 * job.col_gap + job.col_code_w + job.col_unit_w + job.col_value_w);
}

void calc_print_layout(_Prw_Dat& job, float dpi)
{
    calc_print_layout(job, dpi, printer_caps(job.printer_name).dpi);
}
