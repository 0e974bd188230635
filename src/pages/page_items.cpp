/*
 * Builds the rows that a page's table is made of. A maker such as field() or grid() fills in the
 * members its kind needs and leaves the rest at their defaults. A modifier is const: it copies the
 * row, changes the copy and returns it, so modifiers chain in one expression and leave the row
 * they are called on untouched. The result therefore has to be used, as a modifier called on its
 * own has no effect. Names and spans are held as pointers, so the texts and arrays behind them
 * must outlive the row.
 */
#include "pages/page_items.h"

#include <algorithm>

QString Caption::in(uint8_t set, uint8_t language) const
{
    // The function wins over the fixed text and is called anew each time, which lets a caption
    // follow the image. A caption with neither, as end_group() makes, gives an empty string.
    if (fn != nullptr)
        return fn(set, language);
    return text[0] != nullptr ? text_in(text, language) : QString();
}

TabValues::TabValues(std::initializer_list<int> list)
{
    // Values beyond the four places of the array are dropped: {1, 2, 3, 4, 5} keeps 1 to 4, and
    // has(5) is then false.
    for (int v : list)
        if (count < values.size())
            values[count++] = v;
}

bool TabValues::has(int value) const
{
    // Only the first count places are searched. The unused ones hold 0, so searching the whole
    // array would make {3} match the value 0 as well.
    return std::find(values.begin(), values.begin() + count, value) != values.begin() + count;
}

// ---- modifiers ----

PageItem PageItem::convert(ToItem item_of, ItemToWord word_of) const
{
    PageItem item = *this;
    // The page reads the word through one function and writes it through the other, and tests each
    // for null separately, so both are given together.
    item.to_item = item_of;
    item.to_word = word_of;
    return item;
}

PageItem PageItem::if_changed() const
{
    PageItem item = *this;
    item.only_if_changed = true;
    return item;
}

PageItem PageItem::columns(int n) const
{
    PageItem item = *this;
    // Never below 1, because fill_choice divides by this number.
    item.radio_columns = std::max(n, 1);
    return item;
}

PageItem PageItem::send_by(const char* button, const Text4& hint) const
{
    PageItem item = *this;
    item.send_button = button;
    item.send_hint = hint;
    return item;
}

PageItem PageItem::range_from(RangeFn fn) const
{
    PageItem item = *this;
    // From now on the limits given to field() are replaced whenever the row is loaded.
    item.range = fn;
    return item;
}

PageItem PageItem::shown_in(ToShown shown_of, ToWord word_of) const
{
    PageItem item = *this;
    // write_back calls the second function without a null test once the first is set, so neither
    // may be null here.
    item.to_shown = shown_of;
    item.shown_to_word = word_of;
    return item;
}

PageItem PageItem::service_live() const
{
    PageItem item = *this;
    item.service_only_live = true;
    return item;
}

PageItem PageItem::in_words() const
{
    PageItem item = *this;
    item.words = true;
    return item;
}

PageItem PageItem::showing(TextsFn all) const
{
    PageItem item = *this;
    item.value_texts = all;
    return item;
}

PageItem PageItem::in_panel_before() const
{
    PageItem item = *this;
    item.in_panel = true;
    return item;
}

PageItem PageItem::follow(ImageBits word) const
{
    PageItem item = *this;
    item.bits = word;
    // Replaces the front rule given to tabs(); without this the followed word would be ignored.
    item.front = Front::word;
    return item;
}

PageItem PageItem::fixed(int cols, int rows_) const
{
    PageItem item = *this;
    item.fixed_cols = cols;
    item.fixed_rows = rows_;
    return item;
}

PageItem PageItem::row_select() const
{
    PageItem item = *this;
    item.whole_rows = true;
    return item;
}

PageItem PageItem::editors(std::span<const EditorHost> hosts_, GridEditFn fn, bool tab_walks) const
{
    PageItem item = *this;
    item.hosts = hosts_;
    item.edit = fn;
    item.walk = tab_walks;
    return item;
}

// ---- rows ----

PageItem group(const char* name, const Caption& title)
{
    return {.kind = ItemKind::group, .name = name, .text = title};
}

PageItem side_by_side()
{
    return {.kind = ItemKind::side_by_side, .name = "", .text = {}};
}

PageItem end_group()
{
    return {.kind = ItemKind::end_group, .name = "", .text = {}};
}

PageItem field(ImageField field, const char* name, uint8_t decimals, int64_t min, int64_t max, Access access,
               const Caption& label, const char* unit)
{
    return {.kind = ItemKind::field, .name = name, .text = label, .access = access, .field = field, .unit = unit,
            .decimals = decimals, .min = min, .max = max};
}

PageItem combo(ImageBits bits, const char* name, Access access, const Caption& label, std::span<const Text4> items,
               int first)
{
    return {.kind = ItemKind::combo, .name = name, .text = label, .access = access, .bits = bits, .items = items,
            .first = first};
}

PageItem radio(ImageBits bits, const char* name, Access access, const Caption& title, std::span<const Text4> items,
               int first)
{
    return {.kind = ItemKind::radio, .name = name, .text = title, .access = access, .bits = bits, .items = items,
            .first = first};
}

PageItem check(ImageBits bit, const char* check_name, const char* onoff_name, Access access, const Caption& caption)
{
    return {.kind = ItemKind::check, .name = check_name, .text = caption, .access = access, .bits = bit,
            .onoff = onoff_name};
}

PageItem slider(ImageField field, const char* name, uint8_t decimals, int64_t min, int64_t max, Access access,
                const Caption& title, const char* unit)
{
    return {.kind = ItemKind::slider, .name = name, .text = title, .access = access, .field = field, .unit = unit,
            .decimals = decimals, .min = min, .max = max};
}

PageItem value(const char* name, const Caption& label, TextFn text)
{
    PageItem item{.kind = ItemKind::value, .name = name, .text = label, .access = Access::unlocked};
    item.value_text = text;
    return item;
}

PageItem button(const char* name, const Caption& caption, Access access)
{
    return {.kind = ItemKind::button, .name = name, .text = caption, .access = access};
}

PageItem command_check(CommandState state, const char* check_name, const char* onoff_name, Access access,
                       const Caption& caption)
{
    PageItem item{.kind = ItemKind::command_check, .name = check_name, .text = caption, .access = access,
                  .onoff = onoff_name};
    item.state = state;
    return item;
}

PageItem tabs(const char* name, Front front)
{
    PageItem item{.kind = ItemKind::tabs, .name = name, .text = {}};
    item.front = front;
    return item;
}

PageItem sheets(const char* name, ImageBits word)
{
    // tabs() starts with Front::user and follow() turns that into Front::word.
    PageItem item = tabs(name).follow(word);
    item.hidden_tabs = true;
    return item;
}

PageItem tab(const char* name, const Caption& text, TabValues values)
{
    PageItem item{.kind = ItemKind::tab, .name = name, .text = text};
    // Compared only when the enclosing tab control follows a word; an empty list matches no value.
    item.values = values;
    return item;
}

PageItem end_tab()
{
    return {.kind = ItemKind::end_tab, .name = "", .text = {}};
}

PageItem end_tabs()
{
    return {.kind = ItemKind::end_tabs, .name = "", .text = {}};
}

PageItem grid(const char* name, std::span<const int> widths, int rows, int row_height, Access access)
{
    PageItem item{.kind = ItemKind::grid, .name = name, .text = {}, .access = access};
    item.widths = widths;
    item.rows = rows;
    item.row_height = row_height;
    return item;
}

PageItem timer(int interval_ms)
{
    // The interval travels in max, from where refresh hands it to the timer.
    return {.kind = ItemKind::timer, .name = "", .text = {}, .max = interval_ms};
}
