#pragma once
// A printout's job record, the text styles of every printout, millimetres to
// pixels, and the page geometry and row layout computed at a target
// resolution, so that one layout serves the printer and any preview zoom.
#include "print/printers.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>

class QTime;

struct _Prw_Dat {
    QString printer_name;            // the chosen printer, looked up when printing starts
    std::uint16_t printer_count = 0; // installed printers; 0: none
    std::uint16_t section_mask = 0;  // sections of the parameter list
    std::uint8_t preview = 0;        // 1 opened for the preview, 0 for printing
    std::uint32_t page_current = 0;  // page shown in the preview, from 1
    std::uint32_t page_count = 0;
    std::uint32_t page_first = 0;
    std::uint32_t page_last = 0;
    std::uint16_t dpi = 0;           // target resolution
    std::uint16_t margin_x_mm = 0;
    std::uint16_t margin_y_mm = 0;
    // From here on in target pixels.
    float origin_x = 0, origin_y = 0; // paper corner on the preview image
    float print_w = 0, print_h = 0;
    float paper_w = 0, paper_h = 0;
    float margin_x = 0, margin_y = 0;
    float unprint_top = 0, unprint_bottom = 0, unprint_left = 0, unprint_right = 0;
    float row_gap = 0, title_gap = 0, row_pitch = 0;
    float keep_header = 0, keep_group = 0, keep_section = 0;
    float header_h = 0, footer_h = 0;
    float col_code_w = 0, col_text_w = 0, col_value_w = 0, col_unit_w = 0, col_gap = 0;
    float rule_gap = 0, text_inset = 0;
    QString time_text, date_text, file_text;
};

// The parameter list's, the scope printout's and the cam printout's jobs.
extern _Prw_Dat prw_main;
extern _Prw_Dat prw_scope;
extern _Prw_Dat prw_cam;

// printer_count and printer_name from the system: its default printer.
void read_system_printers(_Prw_Dat& job);

struct print_style {
    const char* font;
    std::uint16_t size;   // points
    std::uint16_t pad;    // mm above and below the text
    std::uint32_t colour; // 0x00BBGGRR
    float h_printer;      // line height at the printer's resolution
    float h_target;       // and at the target's
    std::uint8_t style;   // 0 regular, 1 bold, 2 italic
};
// 0 document title, 1 group titles, 2 section titles, 3 rows and array
// values, 4 table headers, 5 array indexes, 6 page header, 7 page footer.
extern std::array<print_style, 8> print_styles;

struct FontStyleSet {
    bool bold = false;
    bool italic = false;
};
// 0 regular, 1 bold, 2 italic, anything else regular.
FontStyleSet font_style_from_code(std::uint8_t code);
// The style's font at its point size; a canvas scales it to its resolution.
QFont print_style_font(const print_style& style);

int mm_to_px(int mm, int dpi);   // truncating
int dmm_to_px(int dmm, int dpi); // tenths of a millimetre, truncating
float mm_to_px_f(float mm, float dpi);
float dmm_to_px_f(float dmm, float dpi);

// hh:mm:ss
QString time_to_str(const QTime& time);

// The page fields of the job at target resolution dpi.
void calc_page_geometry(float dpi, _Prw_Dat& job, const PrinterCaps& caps);
// The same with the caps of the job's printer.
void calc_page_geometry(float dpi, _Prw_Dat& job);
// The styles' line heights and the row layout, for a printer of printer_dpi;
// reads print_w, so the geometry comes first.
void calc_print_layout(_Prw_Dat& job, float dpi, int printer_dpi);
void calc_print_layout(_Prw_Dat& job, float dpi);
