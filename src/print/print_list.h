#pragma once
// The print list: every title, table header, parameter row and array cell of
// a printout, in print order, and the page index that records which item
// starts each page. One list and one index for the whole process, shared by
// the parameter list and the cam printout; main thread only.
#include <QString>
#include <cstdint>

struct cam_table;

// Kinds of print items.
inline constexpr std::uint8_t print_kind_row = 0;          // code, label, value, unit
inline constexpr std::uint8_t print_kind_cell = 1;         // array cell: index and value
inline constexpr std::uint8_t print_kind_header = 2;       // "Codice", "Nome Parametro", ...
inline constexpr std::uint8_t print_kind_array_header = 3; // "Indice" / "Valore" per column pair
inline constexpr std::uint8_t print_kind_section = 4;      // a block's title
inline constexpr std::uint8_t print_kind_group = 5;        // a printed section's title

struct print_item {
    print_item* next = nullptr; // null at the tail
    QString code;  // at most 9 characters
    QString text;  // at most 69
    QString value; // at most 69
    QString unit;  // at most 19
    std::uint32_t colour = 0; // of the value text, 0x00BBGGRR
    std::uint8_t align = 0;   // read only for section titles
    std::uint32_t index = 0;  // array cells: the element's index
    std::uint32_t count = 0;  // array cells: elements of the whole array
    std::uint16_t columns = 0; // array cells and header: (index, value) pairs per line
    std::uint8_t kind = 0;
};

struct print_page {
    const print_item* first = nullptr;
    std::uint32_t page = 0; // from 1
};

// Appends an item. A text longer than its field (counted in characters) is
// dropped, not cut: its field stays empty.
void add_print_item(const QString& code, const QString& text, const QString& value,
                    const QString& unit, std::uint8_t align, std::uint32_t colour,
                    std::uint32_t index, std::uint32_t count, std::uint16_t columns,
                    std::uint8_t kind);
void clear_print_list();
const print_item* print_list_head();
std::uint32_t print_list_count();

void add_print_page(const print_item* first, std::uint32_t page);
void clear_print_pages();
std::uint32_t print_pages_count();
// The item that starts the page; null for a page not in the index.
const print_item* find_print_page(std::uint32_t page);
// The list and its page index both emptied: what a preview's close leaves.
void free_print_list();

// Follows `next` n times, stopping at the last item of the list.
const print_item* skip_print_items(const print_item* item, std::uint32_t n);

// Row builders (kind 0, right-aligned).
// "On" in red or "Off" in grey, in the language of the program.
void add_row_on_off(const QString& code, const QString& text, bool on);
// A ready value text (a choice, a size, a version) in the colour.
void add_row_text(const QString& code, const QString& text, std::uint32_t colour,
                  const QString& value_text);
// value / 10^decimals (0 to 5), black.
void add_row_value(const QString& code, const QString& text, const QString& unit,
                   std::int32_t value, std::uint8_t decimals);
// An array cell, its value formatted as by add_row_value, black.
void add_array_cell(std::int32_t value, std::uint8_t decimals, std::uint32_t index,
                    std::uint32_t count, std::uint16_t columns);
// The cam table as a centred section title, a 4-column array header and one
// cell per point (at most the 256 the table holds).
void print_cam_table(const cam_table& table);

QString int_to_str(std::int64_t value);
