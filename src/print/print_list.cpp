/*
 * Keeps the printout as one linked chain of items, with an index of the item that starts each
 * page. The row, cell and table builders all end in add_print_item, which drops texts that are too
 * long, appends the item and links it to the one before. The index holds pointers into the chain,
 * so it is valid only until the list is cleared; free_print_list empties both together.
 */
#include "print/print_list.h"

#include "link/records/drive_image.h"
#include "widgets/canvas.h"
#include "widgets/number_text.h"
#include "widgets/onoff_label.h"
#include "widgets/text4.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// A deque keeps every item where it is while the list grows, so `next` and
// the page index may point at them.
std::deque<print_item> items;
std::vector<print_page> pages;

const Text4 cam_table_title = {"Tabella Camma", "Cam Table", "Cam Table", "Cam Tablo"};

// A text that does not fit its field is dropped whole, never cut.
QString fitting(const QString& text, qsizetype field_chars)
{
    // Counted in code points, so a character made of two QChars counts once. A text of exactly
    // field_chars stays; one more and the field is empty.
    return text.toUcs4().size() <= field_chars ? text : QString();
}

} // namespace

void add_print_item(const QString& code, const QString& text, const QString& value,
                    const QString& unit, std::uint8_t align, std::uint32_t colour,
                    std::uint32_t index, std::uint32_t count, std::uint16_t columns,
                    std::uint8_t kind)
{
    print_item item;
    item.code = fitting(code, 9);
    item.text = fitting(text, 69);
    item.value = fitting(value, 69);
    item.unit = fitting(unit, 19);
    item.align = align;
    item.colour = colour;
    item.index = index;
    item.count = count;
    item.columns = columns;
    item.kind = kind;
    items.push_back(std::move(item));
    // Linked only now, because the item has its lasting address once it is in the deque. The first
    // item has no predecessor to link from.
    if (items.size() > 1)
        items[items.size() - 2].next = &items.back();
}

void clear_print_list()
{
    // Ends the life of the items, so pointers from print_list_head or the page index must not be
    // followed afterwards.
    items.clear();
}

const print_item* print_list_head()
{
    return items.empty() ? nullptr : &items.front();
}

std::uint32_t print_list_count()
{
    return std::uint32_t(items.size());
}

void add_print_page(const print_item* first, std::uint32_t page)
{
    pages.push_back({first, page});
}

void clear_print_pages()
{
    pages.clear();
}

void free_print_list()
{
    clear_print_list();
    clear_print_pages();
}

std::uint32_t print_pages_count()
{
    return std::uint32_t(pages.size());
}

const print_item* find_print_page(std::uint32_t page)
{
    // A printout with a first page of its own has no entry for page 1, so null is the normal
    // answer there.
    for (const print_page& entry : pages)
        if (entry.page == page)
            return entry.first;
    return nullptr;
}

const print_item* skip_print_items(const print_item* item, std::uint32_t n)
{
    // Null in gives null out. Five steps from the second of three items end on the third, so the
    // result alone does not show that the list was too short.
    for (; item && item->next && n > 0; --n)
        item = item->next;
    return item;
}

void add_row_on_off(const QString& code, const QString& text, bool on)
{
    add_print_item(code, text, onoff_text(on), {}, align_right, on ? color_red : color_grey, 0, 0, 0,
                   print_kind_row);
}

void add_row_text(const QString& code, const QString& text, std::uint32_t colour,
                  const QString& value_text)
{
    add_print_item(code, text, value_text, {}, align_right, colour, 0, 0, 0, print_kind_row);
}

void add_row_value(const QString& code, const QString& text, const QString& unit,
                   std::int32_t value, std::uint8_t decimals)
{
    add_print_item(code, text, format_raw(value, decimals), unit, align_right, color_black, 0, 0, 0,
                   print_kind_row);
}

void add_array_cell(std::int32_t value, std::uint8_t decimals, std::uint32_t index,
                    std::uint32_t count, std::uint16_t columns)
{
    // Each cell repeats the count and columns of the whole array, so a grid can be laid out from
    // whichever cell happens to start a page.
    add_print_item({}, {}, format_raw(value, decimals), {}, align_right, color_black, index, count,
                   columns, print_kind_cell);
}

void print_cam_table(const cam_table& table)
{
    // A count above what the table holds would read past it.
    constexpr std::uint16_t capacity = sizeof(cam_table::valori) / sizeof(cam_table::valori[0]);
    const std::uint16_t count = std::min(table.num_punti, capacity);
    add_print_item({}, text_now(cam_table_title), {}, {}, align_centre, color_black, 0, 0, 0,
                   print_kind_section);
    // The 4 columns here must match those of the cells below, or the headings would not stand over
    // their values. With no points the title and this header are still printed.
    add_print_item({}, {}, {}, {}, align_right, color_black, 0, 0, 4, print_kind_array_header);
    for (std::uint16_t i = 0; i < count; ++i)
        add_array_cell(table.valori[i], 0, i, count, 4);
}

QString int_to_str(std::int64_t value)
{
    return QString::number(value);
}
