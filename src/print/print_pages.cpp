/*
 * Draws the print list page by page, and counts its pages with the same loop. paginate_print comes
 * first: it walks the list without painting, breaks pages by the room left and records the first
 * item of each page in the page index. Drawing runs then follow that index and do not decide the
 * breaks again. Each run computes the geometry, then the layout, then places items through
 * PageLoop, where y moves alike with and without painting. After a change to the list it has to be
 * paginated again, since the index points at its items.
 */
#include "print/print_pages.h"

#include "widgets/canvas.h"
#include "widgets/text4.h"

#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const Text4 code_title = {"Codice", "Codex", "Code", "Kod"};
const Text4 label_title = {"Nome Parametro", "Parameter Name", "Nom Paramètre", "Parametre İsmi"};
const Text4 value_title = {"Valore", "Value", "Valeur", "Değer"};
const Text4 unit_title = {"Unità M.", "Unit", "Unité", "Birim"};
const Text4 index_title = {"Indice", "Index", "Index", "İndeks"};
const Text4 time_title = {"Ore", "Time", "Heure", "Zaman"};
const Text4 date_title = {"Data", "Date", "Date", "Tarih"};
const Text4 doc_title = {"DRIVE ZEK", "DRIVE ZEK", "DRIVE ZEK", "SÜRÜCÜ ZEK"};

// Zero until calc_print_layout has run, and for style 5 still zero after it.
float h(int style)
{
    return print_styles[style].h_target;
}

void use_style(Canvas& canvas, int style)
{
    canvas.set_font(print_style_font(print_styles[style]));
    canvas.set_font_color(print_styles[style].colour);
}

// A cell from left to right, top to top + height, in whole pixels.
CanvasRect cell(float left, float right, float top, float height)
{
    // The edges are truncated, not the widths, so rounding does not add up along a row: left 10.6
    // and right 31.2 give 10 and 31.
    return {int(left), int(top), int(right), int(top + height)};
}

// The text in the cell, kept text_inset from the border it is aligned to,
// and the cell's one-pixel black frame.
void framed_text(Canvas& canvas, const _Prw_Dat& job, CanvasRect rect, std::uint8_t align,
                 const QString& text)
{
    canvas.set_brush(color_white);
    canvas.fill_rect(rect);
    CanvasRect inner = rect;
    if (align == align_left)
        inner.left = int(float(rect.left) + job.text_inset);
    else if (align == align_right)
        inner.right = int(float(rect.right) - job.text_inset);
    draw_text_rect(canvas, inner, align, text);
    // The frame is drawn last and without a brush, so that it outlines the cell and leaves the
    // text visible. The white brush is put back for the next drawing.
    canvas.clear_brush();
    canvas.set_pen(color_black);
    canvas.rectangle(rect);
    canvas.set_brush(color_white);
}

// The four cells of a row or table header, h high.
void draw_row_cells(Canvas& canvas, const _Prw_Dat& job, float x, float y, float height,
                    const QString (&texts)[4], std::uint32_t value_colour, std::uint32_t text_colour)
{
    const float widths[4] = {job.col_code_w, job.col_text_w, job.col_value_w, job.col_unit_w};
    const std::uint8_t aligns[4] = {align_centre, align_left, align_right, align_centre};
    float left = x;
    for (int i = 0; i < 4; ++i) {
        // Index 2 is the value column, the one that can have a colour of its own; the other three
        // take the style's.
        canvas.set_font_color(i == 2 ? value_colour : text_colour);
        framed_text(canvas, job, cell(left, left + widths[i], y, height), aligns[i], texts[i]);
        left += widths[i] + job.col_gap;
    }
}

// Width of one (index, value) pair of an array line.
float pair_width(const _Prw_Dat& job, std::uint16_t columns)
{
    // There is one gap fewer than there are pairs: 1000 pixels, 4 columns and gaps of 8 give (1000
    // - 24) / 4 = 244. The callers make sure that columns is at least 1.
    return (job.print_w - float(columns - 1) * job.col_gap) / float(columns);
}

// "Valore", or "Valore [unit]" with " [" in the item's colour, the unit navy
// and "]" black, ending text_inset inside the value cell.
void draw_value_title(Canvas& canvas, const _Prw_Dat& job, CanvasRect rect, const print_item& item)
{
    canvas.set_brush(color_white);
    canvas.fill_rect(rect);
    const QString open = QStringLiteral(" ["), close = QStringLiteral("]");
    const int end = int(float(rect.right) - job.text_inset);
    // The unit is measured before anything is drawn because the text is laid out from the right.
    // With end at 200 and a unit part 40 wide, the title ends at 160 and the three pieces fill 160
    // to 200.
    const int unit_w = item.unit.isEmpty()
        ? 0
        : canvas.text_width(open) + canvas.text_width(item.unit) + canvas.text_width(close);
    canvas.set_font_color(item.colour);
    draw_text_rect(canvas, {rect.left, rect.top, end - unit_w, rect.bottom}, align_right,
                   text_now(value_title));
    if (!item.unit.isEmpty()) {
        const std::pair<QString, std::uint32_t> pieces[] = {
            {open, item.colour}, {item.unit, color_navy}, {close, color_black}};
        int left = end - unit_w;
        for (const auto& [text, colour] : pieces) {
            // Each piece starts where the last one ended, and none reaches past the cell's right
            // border.
            const int right = std::min(left + canvas.text_width(text), rect.right);
            canvas.set_font_color(colour);
            draw_text_rect(canvas, {left, rect.top, right, rect.bottom}, align_right, text);
            left = right;
        }
    }
    canvas.clear_brush();
    canvas.set_pen(color_black);
    canvas.rectangle(rect);
    canvas.set_brush(color_white);
}

void draw_array_header(Canvas& canvas, const _Prw_Dat& job, const print_item& item, float x, float y)
{
    const std::uint16_t columns = std::max<std::uint16_t>(item.columns, 1);
    const float value_w = pair_width(job, columns) - job.col_code_w;
    use_style(canvas, 4);
    float xp = x;
    for (int c = 0; c < columns; ++c) {
        // Set again for each pair, since draw_value_title leaves the colour of its last piece
        // behind.
        canvas.set_font_color(print_styles[4].colour);
        framed_text(canvas, job, cell(xp, xp + job.col_code_w, y, h(4)), align_centre,
                    text_now(index_title));
        xp += job.col_code_w;
        // Starts one pixel inside the index cell, so that the two frames overlap and do not stand
        // side by side as a double line.
        draw_value_title(canvas, job, cell(xp - 1, xp + value_w, y, h(4)), item);
        xp += value_w + job.col_gap;
    }
}

// y is a copy here and moves from line to line only for the drawing; put_item moves the page's own
// y by the height of the whole grid. Columns must be the number the grid was built with.
void draw_array_grid(Canvas& canvas, const _Prw_Dat& job, const ArrayGrid& grid, std::uint16_t columns,
                     float x, float y)
{
    const float value_w = pair_width(job, columns) - job.col_code_w;
    for (const auto& line : grid.cells) {
        float xp = x;
        for (const print_item* item : line) {
            if (item) {
                use_style(canvas, 5);
                framed_text(canvas, job, cell(xp, xp + job.col_code_w, y, h(3)), align_centre,
                            int_to_str(item->index));
                use_style(canvas, 3);
                canvas.set_font_color(item->colour);
                const float left = xp + job.col_code_w;
                framed_text(canvas, job, cell(left - 1, left + value_w, y, h(3)), align_right, item->value);
            }
            // Moves on for an empty place too, so the pairs after it stay under their headings.
            xp += job.col_code_w + value_w + job.col_gap;
        }
        y += job.row_pitch;
    }
}

void draw_item(Canvas& canvas, const _Prw_Dat& job, const print_item& item, float x, float y)
{
    switch (item.kind) {
    case print_kind_row: {
        use_style(canvas, 3);
        const QString texts[4] = {item.code, item.text, item.value, item.unit};
        draw_row_cells(canvas, job, x, y, h(3), texts, item.colour, print_styles[3].colour);
        break;
    }
    case print_kind_header: {
        use_style(canvas, 4);
        const QString texts[4] = {text_now(code_title), text_now(label_title), text_now(value_title),
                                  text_now(unit_title)};
        draw_row_cells(canvas, job, x, y, h(4), texts, print_styles[4].colour, print_styles[4].colour);
        break;
    }
    case print_kind_array_header:
        draw_array_header(canvas, job, item, x, y);
        break;
    case print_kind_section: {
        use_style(canvas, 2);
        const CanvasRect frame = cell(x, x + job.print_w, y, h(2));
        canvas.set_brush(color_white);
        draw_text_rect(canvas, {int(x + job.text_inset), frame.top, frame.right, frame.bottom}, item.align,
                       item.text);
        canvas.clear_brush();
        canvas.set_pen(color_black);
        canvas.rectangle(frame);
        canvas.set_brush(color_white);
        break;
    }
    case print_kind_group:
        use_style(canvas, 1);
        canvas.set_brush(color_white);
        draw_text_rect(canvas, cell(x, x + job.print_w, y, h(1)), align_centre, item.text);
        break;
    // Array cells end up here and draw nothing: they are drawn together by draw_array_grid.
    default:
        break;
    }
}

// How far y moves for a placed item (array cells are measured by their grid).
float item_advance(const print_item& item, const _Prw_Dat& job)
{
    switch (item.kind) {
    case print_kind_header:
    case print_kind_array_header: return h(4) + job.row_gap;
    case print_kind_section: return h(2) + job.row_gap;
    case print_kind_group: return h(1) + job.row_gap;
    default: return h(3) + job.row_gap;
    }
}

// Room before the title that follows an item.
float gap_after(const print_item& placed, const _Prw_Dat& job)
{
    const print_item* next = placed.next;
    if (!next)
        return 0;
    if (next->kind == print_kind_group)
        return job.title_gap;
    // A group title gets its gap after any item, a section title only after a row or a cell. A
    // section title directly below its group title therefore stays close to it.
    const bool rows = placed.kind == print_kind_row || placed.kind == print_kind_cell;
    return rows && next->kind == print_kind_section ? job.title_gap : 0;
}

} // namespace

bool PrintTarget::new_sheet()
{
    // A refusal is kept: after one failed newPage no other is tried, and run_job finds the flag
    // when the renderer has returned.
    if (printer_ && !refused_ && !printer_->newPage())
        refused_ = true;
    return !refused_;
}

// Fills in the page fields of the job and returns the point where drawing starts. It has to run
// before calc_print_layout, which reads the print width set here.
PageFrame begin_print_page(PrintTarget& target, _Prw_Dat& job)
{
    PageFrame frame;
    PrinterCaps caps;
    int ox = 0, oy = 0;
    if (target.on_printer()) {
        caps = printer_caps(*target.printer());
        frame.dpi = caps.dpi;
        fill_canvas(target.canvas(), color_white);
    } else {
        // Without a printer the resolution is the job's, but the paper and its unprintable strips
        // are still those of the chosen printer, so the preview and the page count use the page
        // that will be printed.
        caps = printer_caps(job.printer_name);
        frame.dpi = job.dpi;
        ox = int(job.origin_x);
        oy = int(job.origin_y);
    }
    frame.printer_dpi = caps.dpi;
    target.canvas().set_font_dpi(frame.dpi);
    calc_page_geometry(float(frame.dpi), job, caps);
    int mx = int(job.margin_x), my = int(job.margin_y);
    // Margins are measured from the corner of the paper. A margin of 118 with an unprintable strip
    // of 50 starts at 68 on the printer's canvas. calc_page_geometry makes the left and top
    // margins at least as wide as their strips, so the start does not become negative.
    if (target.on_printer()) {
        // The printer's canvas starts at its printable area.
        mx = int(float(mx) - job.unprint_left);
        my = int(float(my) - job.unprint_top);
    }
    frame.x = mx + ox;
    frame.y = my + oy;
    return frame;
}

// The room an item asks for before it is placed, which for titles and headers is more than they
// take up: they move to the next page together with what follows them. An array asks for a single
// line, as the rest of it can go on over the page.
float required_room(const print_item& item, const _Prw_Dat& job)
{
    switch (item.kind) {
    case print_kind_header:
    case print_kind_array_header: return job.keep_header;
    case print_kind_section: return job.keep_section;
    case print_kind_group: return job.keep_group;
    default: return job.row_pitch;
    }
}

namespace {

// The grid of at most `fitting` lines holding at most `elements` elements.
ArrayGrid array_grid(const print_item& first, std::int64_t fitting, std::int64_t elements)
{
    ArrayGrid grid;
    const std::uint16_t columns = std::max<std::uint16_t>(first.columns, 1);
    // Counted from the first cell given, not from the start of the array: 256 elements from index
    // 100 leave 156.
    const std::int64_t remaining = std::min(std::int64_t(first.count) - std::int64_t(first.index), elements);
    // Rounded up, so that a part line counts: 10 elements in 4 columns need (10 + 3) / 4 = 3
    // lines.
    const std::int64_t needed = remaining > 0 ? (remaining + columns - 1) / columns : 0;
    const std::int64_t lines = std::max<std::int64_t>(0, std::min(fitting, needed));
    // With no lines the grid is empty and this stays the first cell, so a caller that steps to its
    // next still moves on.
    grid.last = &first;
    grid.cells.assign(std::size_t(lines), std::vector<const print_item*>(columns, nullptr));
    for (std::int64_t l = 0; l < lines; ++l)
        for (std::int64_t c = 0; c < columns; ++c) {
            // Elements run down the columns. With 10 elements in 3 lines the first line holds 0,
            // 3, 6 and 9, the second 1, 4 and 7, the third 2, 5 and 8.
            const std::int64_t offset = l + c * lines;
            // Past the array's end skip_print_items stays on the list's last
            // item: the count decides, so no element is printed twice.
            if (offset >= remaining)
                continue;
            const print_item* item = skip_print_items(&first, std::uint32_t(offset));
            // When the count promises more cells than the list has, the walk can reach a title or
            // a row; that place stays empty.
            if (!item || item->kind != print_kind_cell)
                continue;
            grid.cells[std::size_t(l)][std::size_t(c)] = item;
            // The last cell visited need not be the last element: in the example above, 9 stands
            // in the first line and 8 is visited after it. The highest index tells where the list
            // goes on.
            if (item->index > grid.last->index)
                grid.last = item;
        }
    return grid;
}

// Draws a placed item and moves y past it and its gap; returns the last item placed.
const print_item* put_item(Canvas& canvas, const print_item& item, const ArrayGrid* grid,
                           const _Prw_Dat& job, float x, float& y, bool draw)
{
    const print_item* placed = &item;
    if (grid) {
        if (draw)
            draw_array_grid(canvas, job, *grid, std::max<std::uint16_t>(item.columns, 1), x, y);
        y += float(grid->cells.size()) * job.row_pitch;
        // The gap depends on what follows the last cell of the grid, and the caller continues from
        // that cell's next.
        placed = grid->last;
    } else {
        if (draw)
            draw_item(canvas, job, item, x, y);
        y += item_advance(item, job);
    }
    y += gap_after(*placed, job);
    return placed;
}

} // namespace

ArrayGrid layout_array_grid(const print_item& first, const _Prw_Dat& job, float y, float bottom)
{
    // Whole lines only: from y 100 to bottom 505 with a pitch of 40 there are 10. A bottom above y
    // gives none, and so does a pitch of zero, which must not be divided by.
    const std::int64_t fitting =
        job.row_pitch > 0 ? std::int64_t(std::trunc(std::max(0.0f, bottom - y) / job.row_pitch)) : 0;
    return array_grid(first, fitting, first.count);
}

// On false, current and y are unchanged, so the same item can be tried on the next page. On true,
// current is the last item placed and the caller steps to its next. Callers may pass *item and
// item together, as the reference stays bound to the element while the pointer is overwritten.
bool place_print_item(Canvas& canvas, const print_item& item, const print_item*& current,
                      const _Prw_Dat& job, float x, float& y, float bottom, bool draw)
{
    // An item that needs exactly the room left does not fit; place_clipped adds a pixel for this
    // reason.
    if (!(y + required_room(item, job) < bottom))
        return false;
    if (item.kind == print_kind_cell) {
        const ArrayGrid grid = layout_array_grid(item, job, y, bottom);
        current = put_item(canvas, item, &grid, job, x, y, draw);
    } else {
        current = put_item(canvas, item, nullptr, job, x, y, draw);
    }
    return true;
}

float draw_page_header(Canvas& canvas, const _Prw_Dat& job, float x, float y, bool draw)
{
    if (draw) {
        use_style(canvas, 6);
        canvas.set_brush(color_white);
        const QString time = text_now(time_title) + QStringLiteral(": ") + job.time_text;
        const QString date = text_now(date_title) + QStringLiteral(": ") + job.date_text;
        const int time_w = canvas.text_width(time), date_w = canvas.text_width(date);
        const float right = x + job.print_w;
        draw_text_rect(canvas, {int(x), int(y), int(x) + time_w, int(y + h(6))}, align_centre, time);
        draw_text_rect(canvas, {int(right) - date_w, int(y), int(right), int(y + h(6))}, align_centre, date);
        canvas.set_pen(color_grey);
        canvas.line({int(x), int(y + h(6))}, {int(right), int(y + h(6))});
    }
    // Returned without drawing too, so that a counted page loses the same height as a drawn one.
    // It equals job.header_h.
    return h(6) + job.rule_gap;
}

float draw_page_footer(Canvas& canvas, const _Prw_Dat& job, float x, float y, std::uint32_t page,
                       bool draw)
{
    if (draw) {
        use_style(canvas, 7);
        canvas.set_brush(color_white);
        const float right = x + job.print_w;
        // The gap and the line come first and the texts below them; place_indexed lets its clip
        // reach down to this line.
        const float top = y + job.rule_gap;
        canvas.set_pen(color_grey);
        canvas.line({int(x), int(top)}, {int(right), int(top)});
        // Without a file name the line and the page number are still drawn.
        if (!job.file_text.isEmpty()) {
            const QString file = QStringLiteral("File: ") + job.file_text;
            draw_text_rect(canvas, {int(x), int(top) + 1, int(x) + canvas.text_width(file) + 1,
                                    int(top + h(7))},
                           align_left, file);
        }
        const QString number = QStringLiteral("Pag.: ") + int_to_str(page);
        draw_text_rect(canvas, {int(right) - canvas.text_width(number), int(top) + 1, int(right),
                                int(top + h(7))},
                       align_right, number);
    }
    // Equals job.footer_h, which start_page has already taken off the page, so open_page does not
    // add it to y.
    return h(7) + job.rule_gap;
}

float draw_doc_title(Canvas& canvas, const _Prw_Dat& job, float x, float y, bool draw)
{
    if (draw) {
        use_style(canvas, 0);
        canvas.set_brush(color_white);
        const CanvasRect box = cell(x, x + job.print_w, y, h(0));
        draw_text_rect(canvas, box, align_centre, text_now(doc_title));
        canvas.clear_brush();
        canvas.set_pen(color_black);
        canvas.rectangle(box);
        canvas.set_brush(color_white);
    }
    // The height alone; open_page adds the gap below the title.
    return h(0);
}

namespace {

// The running state of the page loop.
struct PageLoop {
    PrintTarget& target;
    _Prw_Dat& job;
    // Taken once for the whole run: all pages of a run start at the same corner.
    const PageFrame frame;
    // False while counting: y moves just the same, but no page content is painted.
    const bool draw;
    // Page 1 then belongs to the caller's drawer and uses up no item of the list.
    const bool own_first_page;
    float x = 0, y = 0, bottom = 0;
    bool fresh = true;     // nothing of this page drawn yet
    int placed = 0;        // items placed on this page

    void start_page()
    {
        x = float(frame.x);
        y = float(frame.y);
        // The top of the footer, where items must end. It needs footer_h, so the layout has to be
        // computed before the first page starts.
        bottom = float(frame.y) + std::trunc(job.print_h) - job.footer_h;
        fresh = true;
        placed = 0;
    }

    // Called when an item is waiting for the page, not at the page break itself. The header and,
    // on page 1, the document title push y down before that item is measured.
    void open_page(std::uint32_t page)
    {
        Canvas& canvas = target.canvas();
        y += draw_page_header(canvas, job, x, y, draw);
        draw_page_footer(canvas, job, x, float(frame.y) + job.print_h - job.footer_h, page, draw);
        if (page == 1 && !own_first_page) {
            y += draw_doc_title(canvas, job, x, y, draw);
            y += job.title_gap;
        }
        fresh = false;
    }

    // Printing and the preview end a page where the page index starts the
    // next one, so the printer and every zoom show the pages that were
    // counted: placed whatever rounding says about the room, kept off the footer.
    void place_indexed(const print_item*& item, const print_item* page_end)
    {
        Canvas& canvas = target.canvas();
        ArrayGrid grid;
        if (item->kind == print_kind_cell) {
            std::int64_t elements = std::int64_t(item->count) - std::int64_t(item->index);
            std::int64_t k = 1;
            // Finds how many cells belong to this page. If the array starts at index 0 and the
            // next page starts with cell 80, k is 80 there and the grid takes cells 0 to 79. If
            // page_end is not met, the rest of the array belongs here.
            for (const print_item* p = item->next; p && k < elements; p = p->next, ++k)
                if (p == page_end)
                    elements = k;
            // The number of lines follows from the elements alone: 80 cells in 4 columns make 20
            // lines, whatever the room at this resolution comes to.
            grid = array_grid(*item, std::numeric_limits<std::int64_t>::max(), elements);
        }
        // Two pixels wider than the print area, for the frames at the right edge, and down to the
        // footer's line.
        canvas.set_clip({frame.x, frame.y, frame.x + int(job.print_w) + 2, int(bottom + job.rule_gap)});
        item = put_item(canvas, *item, item->kind == print_kind_cell ? &grid : nullptr, job, x, y, draw);
        canvas.clear_clip();
    }

    // An item too tall for an empty page is placed anyway, clipped to the
    // page, so that the loop moves on instead of breaking pages for ever.
    bool place_clipped(const print_item*& item)
    {
        Canvas& canvas = target.canvas();
        // Just enough for the strict comparison in place_print_item to succeed. For an array with
        // a pitch of 40 it leaves 41 pixels, which is one line, and the next lines are tried on a
        // new page.
        const float forced_bottom = y + required_room(*item, job) + 1;
        canvas.set_clip({frame.x, int(y), frame.x + int(job.print_w), int(std::max(y, bottom))});
        const bool done = place_print_item(canvas, *item, item, job, x, y, forced_bottom, draw);
        canvas.clear_clip();
        return done;
    }
};

} // namespace

std::uint32_t render_print_pages(PrintTarget& target, _Prw_Dat& job, std::uint32_t page, int mode,
                                 const FirstPageDrawer& first_page)
{
    const PageFrame frame = begin_print_page(target, job);
    const bool own_first_page = bool(first_page);
    const print_item* item = nullptr;
    // The page argument counts only when a single page is drawn; counting starts at 1 and a print
    // range at page_first.
    if (mode == render_paginate) {
        page = 1;
        item = print_list_head();
        // Emptied before the first entry, or the old breaks would be found before the new ones.
        // For an empty list page 1 is recorded without an item, the loop does not run and the
        // count is 1.
        clear_print_pages();
        // With a page 1 of its own, the list's first page is recorded as page 2 below.
        if (!own_first_page)
            add_print_page(item, 1);
    } else {
        if (mode == render_print_range)
            page = job.page_first;
        // A first page of its own is not in the index, so the head of the list stands in for it to
        // start the loop. For any other page that is not in the index the item is null and nothing
        // is drawn.
        item = own_first_page && page == 1 ? print_list_head() : find_print_page(page);
    }
    // After begin_print_page, whose print_w it reads, and before start_page, which reads footer_h.
    calc_print_layout(job, float(frame.dpi), frame.printer_dpi);

    PageLoop loop{target, job, frame, mode != render_paginate, own_first_page};
    loop.start_page();
    const bool indexed = mode != render_paginate;
    // Null on the last page, which then runs to the end of the list.
    const print_item* page_end = indexed ? find_print_page(page + 1) : nullptr;
    // The next page, or false when the loop ends here.
    const auto next_page = [&]() {
        // Counted up before the range is checked, and the sheet is turned last, so no blank sheet
        // follows the final page: for pages 2 to 3, page becomes 4 and the loop ends before
        // new_sheet.
        ++page;
        if (mode == render_one_page || (mode == render_print_range && page > job.page_last))
            return false;
        if (mode == render_paginate)
            add_print_page(item, page);
        else
            page_end = find_print_page(page + 1);
        loop.start_page();
        // Only a print range turns sheets. A printer that refuses one ends the loop here.
        return mode != render_print_range || target.new_sheet();
    };

    while (item) {
        if (page == 1 && own_first_page) {
            if (loop.draw)
                first_page(target, job, frame);
            if (!next_page())
                break;
            // The item has not been used; the same one now starts page 2.
            continue;
        }
        if (loop.fresh)
            loop.open_page(page);
        if (indexed) {
            // Asked only when something stands on the page, so each page takes at least one item
            // and the loop cannot turn pages without moving along the list.
            if (item == page_end && loop.placed > 0) {
                if (!next_page())
                    break;
                continue;
            }
            // Leaves item on the last one placed, which for an array is its last cell on this
            // page, so the step to next skips the whole grid.
            loop.place_indexed(item, page_end);
            item = item->next;
            ++loop.placed;
            continue;
        }
        // When there is no room, item stays as it is, and next_page records it as the first item
        // of the new page.
        bool placed = place_print_item(target.canvas(), *item, item, job, loop.x, loop.y, loop.bottom,
                                       loop.draw);
        // With nothing placed on this page yet, the item is forced in here and not carried over.
        if (!placed && loop.placed == 0)
            placed = loop.place_clipped(item);
        if (placed) {
            item = item->next;
            ++loop.placed;
        } else if (!next_page()) {
            break;
        }
    }
    // After a counting run this is the number of pages. After a drawing run it can be one past the
    // last page drawn, because next_page counts up before it stops.
    return page;
}

// Must run after the list is filled and before any page is drawn from it. The target has no
// printer, so job.dpi has to be set beforehand.
void paginate_print(_Prw_Dat& job, const FirstPageDrawer& first_page)
{
    // Only gives the canvas a device; the page size comes from the printer's caps and job.dpi, not
    // from this image.
    QImage image(600, 600, QImage::Format_RGB32);
    Canvas canvas(image);
    PrintTarget target(canvas);
    job.page_count = render_print_pages(target, job, 0, render_paginate, first_page);
    // Resets the range to the whole document and the preview to page 1, so a narrower range has to
    // be set after this call.
    job.page_first = 1;
    job.page_last = job.page_count;
    job.page_current = 1;
}
