#pragma once
// Turning the print list into pages: placing one item, the page header, the
// footer and the document title, and the one page loop that counts pages,
// renders one page for the preview or prints a range on a printer.
#include "print/print_job.h"
#include "print/print_list.h"

#include <functional>
#include <vector>

class Canvas;
class QPrinter;

// Where a page is drawn: a canvas on an image (counting, preview), or a
// printer's canvas whose sheets the page loop turns.
class PrintTarget {
public:
    explicit PrintTarget(Canvas& canvas) : canvas_(canvas) {}
    PrintTarget(Canvas& canvas, QPrinter& printer) : canvas_(canvas), printer_(&printer) {}

    Canvas& canvas() { return canvas_; }
    QPrinter* printer() { return printer_; }
    bool on_printer() const { return printer_ != nullptr; }
    // Starts the next sheet on the printer; false, and refused() from then
    // on, when the printer does not take it.
    bool new_sheet();
    bool refused() const { return refused_; }

private:
    Canvas& canvas_;
    QPrinter* printer_ = nullptr;
    bool refused_ = false;
};

// A page's resolution and the corner of its printable area on the canvas.
struct PageFrame {
    int dpi = 0;         // pixels per inch the page is drawn at
    int printer_dpi = 0; // of the job's printer, at which text is measured
    int x = 0;           // margins, preview origin and printer offsets applied
    int y = 0;
};
// Takes the resolution (the printer's, else the job's dpi), fills a printer
// sheet white, sets the canvas's fonts to that resolution and computes the
// page geometry. The scope page and the cam's first page start here too.
PageFrame begin_print_page(PrintTarget& target, _Prw_Dat& job);

// Draws page 1 of a printout whose first page is its own (the cam graph).
using FirstPageDrawer = std::function<void(PrintTarget&, _Prw_Dat&, const PageFrame&)>;

// The room an item needs below y to be placed.
float required_room(const print_item& item, const _Prw_Dat& job);

// Which array cell goes in line l, column c: cells[l][c], null where nothing
// is drawn.
struct ArrayGrid {
    std::vector<std::vector<const print_item*>> cells;
    const print_item* last = nullptr; // the placed cell with the largest index
};
ArrayGrid layout_array_grid(const print_item& first, const _Prw_Dat& job, float y, float bottom);

// Places the item at (x, y) if it fits above bottom, advancing y and setting
// current to the last item placed (the last array cell for an array); else
// changes nothing and returns false. draw false only measures.
bool place_print_item(Canvas& canvas, const print_item& item, const print_item*& current,
                      const _Prw_Dat& job, float x, float& y, float bottom, bool draw);
// Each returns the height it takes.
float draw_page_header(Canvas& canvas, const _Prw_Dat& job, float x, float y, bool draw);
float draw_page_footer(Canvas& canvas, const _Prw_Dat& job, float x, float y, std::uint32_t page,
                       bool draw);
float draw_doc_title(Canvas& canvas, const _Prw_Dat& job, float x, float y, bool draw);

inline constexpr int render_print_range = 0; // pages page_first to page_last
inline constexpr int render_one_page = 1;    // page `page` only
inline constexpr int render_paginate = 2;    // count pages, rebuild the page index

// The page loop; returns the page number reached. Counting breaks a page
// where the next item does not fit; printing and rendering one page break
// where the page index of the last count does, whatever the resolution. With
// a first-page drawer page 1 is the drawer's, the list starts on page 2 and
// no document title is drawn.
std::uint32_t render_print_pages(PrintTarget& target, _Prw_Dat& job, std::uint32_t page, int mode,
                                 const FirstPageDrawer& first_page = {});
// Counts the pages at the job's dpi: page_count, page_first 1, page_last the
// count, page_current 1.
void paginate_print(_Prw_Dat& job, const FirstPageDrawer& first_page = {});
