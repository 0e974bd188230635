// The columns of a page's groups. A line of a group is one row, or the rows
// it holds side by side; the rows of a line fill the group's slots from the
// left: the first row takes the first slot, each further row the next slot of
// its kind, so that a line without a switch still puts its list under the
// other lines' lists. In each slot the captions, the values, the states and
// the lists take the width of the widest of them in any language, and every
// row but a line's last takes the width of its slot (the widest such row), so
// that the next slot starts at one left edge in every line.
//
// Groups whose lines are single rows of fields and lists form one table with
// the other such groups and rows of their page or tab, however deep they
// nest: their fields and lists share one edge down the page. Then the first
// slot's captions of every table that holds a field, list or value widen, so
// that what follows them starts at one edge on the whole page, whichever tab
// or sheet is in front: choosing another sheet or language moves no field.
#include "pages/page_pattern.h"

#include "pages/page_caption.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The rows with a caption and a value, state or list.
bool has_cells(ItemKind kind)
{
    switch (kind) {
    case ItemKind::field:
    case ItemKind::combo:
    case ItemKind::slider:
    case ItemKind::value:
    case ItemKind::check:
    case ItemKind::command_check:
        return true;
    default:
        return false;
    }
}

bool edits(ItemKind kind)
{
    return kind == ItemKind::field || kind == ItemKind::combo;
}

// The rows whose control after the caption stands on the page's field edge.
bool on_field_edge(ItemKind kind)
{
    return edits(kind) || kind == ItemKind::value || kind == ItemKind::slider;
}

// A caption narrower than its text in the language shown wraps it onto a second line, as wide as its
// column.
void set_caption_width(const auto& row, int width)
{
    set_caption_wrap(row.caption, false);
    const bool wraps = width > 0 && width < row.caption->minimumSizeHint().width();
    set_caption_wrap(row.caption, wraps);
    row.caption->setMinimumWidth(width);
    row.caption->setMaximumWidth(wraps ? width : QWIDGETSIZE_MAX);
}

} // namespace

// A line of a table: its rows in order, the slot of each, and how far right
// of the table's own edge the line starts (an opening button, or the indent
// of a nested group).
struct ParamPage::ColumnLine {
    std::vector<std::size_t> rows;
    int lead = 0;
    std::vector<std::size_t> slot_at;
};

// The lines of one table, where its rows start on the page, and the width
// of its captions by slot.
struct ParamPage::ColumnTable {
    std::vector<ColumnLine> lines;
    std::optional<int> left;
    std::vector<int> caption_width;
    int least_caption = 0; // the first slot's width with its captions on two lines
    bool on_edge = false;  // its first slot's captions end on the page's field edge
};

void ParamPage::align_columns(uint8_t set)
{
    std::vector<ColumnTable> tables = column_tables(set);
    int edge = 0;
    int least = 0; // the edge with every caption that can wrap on two lines
    for (ColumnTable& table : tables) {
        measure_table(set, table);
        const auto edged = [this](const ColumnLine& line) { return on_field_edge(items_[line.rows.front()].kind); };
        table.on_edge = table.left.has_value() && std::any_of(table.lines.begin(), table.lines.end(), edged);
        if (table.on_edge) {
            edge = std::max(edge, *table.left + table.caption_width[0]);
            least = std::max(least, *table.left + table.least_caption);
        }
    }
    put_edge(set, tables, edge);
    // Where the captions keep the page wider than it is drawn, they wrap onto a second line.
    const int drawn = panel_.width();
    if (drawn > 0) {
        const int over = edge_lines_width(set, tables) - drawn;
        if (over > 0 && edge > least)
            put_edge(set, tables, std::max(least, edge - over));
        widen_bars(set, tables, drawn);
    }
    // A layout that was never shown learns of the new widths only from each widget that holds one: a
    // page behind others is measured with them too.
    for (QWidget* w : frame(set)->panel()->findChildren<QWidget*>())
        w->updateGeometry();
}

void ParamPage::put_edge(uint8_t set, std::vector<ColumnTable>& tables, int edge)
{
    for (ColumnTable& table : tables) {
        if (table.on_edge)
            table.caption_width[0] = edge - *table.left;
        align_table(set, table);
    }
}

// The margins on the right of a line mirror those on its left.
int ParamPage::edge_lines_width(uint8_t set, const std::vector<ColumnTable>& tables) const
{
    const std::vector<Row>& rows = rows_[set];
    int width = 0;
    for (const ColumnTable& table : tables) {
        if (!table.on_edge)
            continue;
        for (const ColumnLine& line : table.lines) {
            const Row& first = rows[line.rows[0]];
            // Rows side by side stand in one widget, with the button that opens them.
            const bool side = qobject_cast<const QHBoxLayout*>(first.column) != nullptr;
            const QWidget* whole = side ? first.column->parentWidget() : first.line;
            const int lead = side ? 0 : line.lead;
            width = std::max(width, 2 * (*table.left + lead) + whole->sizeHint().width());
        }
    }
    return width;
}

void ParamPage::widen_bars(uint8_t set, const std::vector<ColumnTable>& tables, int drawn)
{
    for (const ColumnTable& table : tables) {
        if (!table.on_edge)
            continue;
        for (const ColumnLine& line : table.lines) {
            const Row& row = rows_[set][line.rows[0]];
            if (line.rows.size() != 1 || row.bar == nullptr)
                continue;
            const int least = least_bar_width(row.bar);
            row.bar->setMinimumWidth(least);
            const int bar = std::max(least, row.bar->sizeHint().width());
            const int used = 2 * (*table.left + line.lead) + row.line->sizeHint().width();
            if (used < drawn)
                row.bar->setMinimumWidth(bar + drawn - used);
        }
    }
}

std::optional<int> ParamPage::column_left(uint8_t set, const QLayout* column) const
{
    const std::vector<Row>& rows = rows_[set];
    const auto owner = std::find_if(rows.begin(), rows.end(), [column](const Row& r) { return r.inner == column; });
    const int own = column->contentsMargins().left();
    if (owner == rows.end())
        return own; // the page's own column
    const ItemKind kind = items_[std::size_t(owner - rows.begin())].kind;
    // What stands side by side starts where the control before it ends.
    if (kind == ItemKind::side_by_side || qobject_cast<const QVBoxLayout*>(owner->column) == nullptr)
        return std::nullopt;
    const std::optional<int> outer = column_left(set, owner->column);
    if (!outer)
        return std::nullopt;
    if (kind == ItemKind::tab)
        return *outer + page_left(rows[owner->owner].tabs) + own;
    return *outer + owner->caption->contentsMargins().left() + own;
}

std::vector<ParamPage::ColumnTable> ParamPage::column_tables(uint8_t set)
{
    std::vector<Row>& rows = rows_[set];
    // The group or side-by-side item of each inner layout.
    std::map<const QLayout*, std::size_t> owner_of;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].inner != nullptr)
            owner_of[rows[i].inner] = i;
    const auto side_of = [&](const Row& row) -> const Row* {
        const auto found = owner_of.find(row.column);
        if (found == owner_of.end() || items_[found->second].kind != ItemKind::side_by_side)
            return nullptr;
        return &rows[found->second];
    };
    // The column a row's line stands in.
    const auto column_of = [&](const Row& row) {
        const Row* side = side_of(row);
        return side != nullptr ? side->column : row.column;
    };
    // A switch inside a panel stands in that panel's cell.
    const auto cells = [&](std::size_t i) {
        return has_cells(items_[i].kind) && rows[i].caption != nullptr && rows[i].line != nullptr;
    };

    // The columns whose lines are single rows of fields and lists.
    std::map<const QLayout*, bool> editing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!cells(i))
            continue;
        const bool alike = side_of(rows[i]) == nullptr && edits(items_[i].kind);
        const auto [at, fresh] = editing.try_emplace(column_of(rows[i]), alike);
        if (!fresh)
            at->second = at->second && alike;
    }
    // A table is a column, or, for the columns of fields and lists, the page
    // or tab that holds them through groups alone; `indent` is then how far
    // right of that page's or tab's own rows the column starts.
    using Table = std::pair<const QLayout*, bool>;
    struct Place {
        Table table;
        int indent = 0;
    };
    const auto place_of = [&](const Row& row) -> Place {
        const QLayout* column = column_of(row);
        if (!editing[column])
            return {{column, false}, 0};
        const QLayout* root = column;
        int indent = 0;
        for (auto group = owner_of.find(root);
             group != owner_of.end() && items_[group->second].kind == ItemKind::group;
             group = owner_of.find(root)) {
            const Row& box = rows[group->second];
            // Groups side by side keep their own columns.
            if (qobject_cast<const QVBoxLayout*>(box.column) == nullptr)
                return {{column, false}, 0};
            indent += box.caption->contentsMargins().left() + root->contentsMargins().left();
            root = box.column;
        }
        return {{root, true}, indent};
    };

    // A button that opens a line stands in the line's caption column.
    std::map<Table, std::vector<ColumnLine>> tables;
    std::map<const QLayout*, std::size_t> line_of; // side layout: its line in its table
    std::map<const QLayout*, int> leads;           // side layout: the width of its opening button
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        if (items_[i].kind == ItemKind::button && side_of(row) != nullptr && !leads.contains(row.column)) {
            leads[row.column] = row.button->sizeHint().expandedTo(row.button->minimumSize()).width() + row.column->spacing();
            continue;
        }
        if (!cells(i))
            continue;
        set_caption_width(row, 0);
        row.room = std::max(row.room, row.caption->minimumSizeHint().width());
        row.least = std::min(row.least, row.room);
        const Place place = place_of(row);
        std::vector<ColumnLine>& lines = tables[place.table];
        if (side_of(row) == nullptr) {
            lines.push_back({{i}, place.indent, {}});
            continue;
        }
        const auto [at, fresh] = line_of.try_emplace(row.column, lines.size());
        if (fresh)
            lines.push_back({{}, leads.try_emplace(row.column, 0).first->second, {}});
        lines[at->second].rows.push_back(i);
    }
    std::vector<ColumnTable> found;
    for (auto& [table, lines] : tables)
        found.push_back({std::move(lines), column_left(set, table.first), {}});
    return found;
}

std::size_t ParamPage::assign_slots(std::vector<ColumnLine>& lines) const
{
    // Slot 0 takes a line's first row of any kind; a further row the next
    // slot of its kind, a new slot where none follows.
    std::vector<ItemKind> slot_kinds{ItemKind::group};
    for (ColumnLine& line : lines) {
        line.slot_at.assign(1, 0);
        for (std::size_t k = 1; k < line.rows.size(); ++k) {
            const ItemKind kind = items_[line.rows[k]].kind;
            std::size_t next = line.slot_at.back() + 1;
            while (next < slot_kinds.size() && slot_kinds[next] != kind)
                ++next;
            if (next == slot_kinds.size())
                slot_kinds.push_back(kind);
            line.slot_at.push_back(next);
        }
    }
    return slot_kinds.size();
}

void ParamPage::measure_table(uint8_t set, ColumnTable& table) const
{
    const std::vector<Row>& rows = rows_[set];
    table.caption_width.assign(assign_slots(table.lines), 0);
    for (const ColumnLine& line : table.lines)
        for (std::size_t k = 0; k < line.rows.size(); ++k) {
            const int lead = k == 0 ? line.lead : 0;
            int& width = table.caption_width[line.slot_at[k]];
            width = std::max(width, lead + rows[line.rows[k]].room);
            if (line.slot_at[k] == 0)
                table.least_caption = std::max(table.least_caption, lead + rows[line.rows[k]].least);
        }
}

void ParamPage::align_table(uint8_t set, ColumnTable& table)
{
    std::vector<Row>& rows = rows_[set];
    std::vector<ColumnLine>& lines = table.lines;
    const std::vector<int>& caption_width = table.caption_width;
    const std::size_t slot_count = caption_width.size();
    // Values, states and lists of one kind, by slot.
    std::map<std::pair<std::size_t, ItemKind>, int> control_width;
    for (const ColumnLine& line : lines)
        for (std::size_t k = 0; k < line.rows.size(); ++k) {
            const std::size_t item = line.rows[k];
            int& width = control_width[{line.slot_at[k], items_[item].kind}];
            width = std::max(width, rows[item].control_room);
        }
    std::vector<int> slot_width(slot_count, 0);
    for (const ColumnLine& line : lines)
        for (std::size_t k = 0; k < line.rows.size(); ++k) {
            Row& row = rows[line.rows[k]];
            const ItemKind kind = items_[line.rows[k]].kind;
            const int lead = k == 0 ? line.lead : 0;
            // A caption without a text takes no room after a line's first row, nor the spacing beside
            // it; the first row's keeps the caption column.
            row.caption->setVisible(k == 0 || row.room > 0);
            set_caption_width(row, caption_width[line.slot_at[k]] - lead);
            const int width = control_width[{line.slot_at[k], kind}];
            if (row.combo != nullptr)
                row.combo->setFixedWidth(width);
            else if (row.onoff != nullptr && kind != ItemKind::slider)
                row.onoff->setMinimumWidth(width);
            row.line->setMinimumWidth(0);
            // A line's last row ends where it needs: only a row that another follows moves the next slot's edge.
            int& slot = slot_width[line.slot_at[k]];
            if (k + 1 < line.rows.size())
                slot = std::max(slot, lead + row.line->sizeHint().width());
        }
    // Every row that another follows spans its slot_at, so that the next starts at its slot's edge.
    for (const ColumnLine& line : lines)
        for (std::size_t k = 0; k + 1 < line.rows.size(); ++k) {
            const std::size_t from = line.slot_at[k];
            const std::size_t to = line.slot_at[k + 1];
            Row& row = rows[line.rows[k]];
            int width = k == 0 ? -line.lead : 0;
            for (std::size_t s = from; s < to; ++s)
                width += slot_width[s];
            width += static_cast<int>(to - from - 1) * row.column->spacing();
            row.line->setMinimumWidth(width);
        }
    // What holds a line measures it anew, though the line was never shown.
    for (const ColumnLine& line : lines)
        for (const std::size_t item : line.rows)
            rows[item].line->updateGeometry();
}
