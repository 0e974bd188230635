// The columns of a page's groups. A line of a group is one row, or the rows
// it holds side by side; the rows of a line fill the group's slots from the
// left: the first row takes the first slot, each further row the next slot of
// its kind, so that a line without a switch still puts its list under the
// other lines' lists. In each slot the captions, the values, the states and
// the lists take the width of the widest of them in any language, and every
// row but a line's last takes the width of its slot, so that the next slot
// starts at one left edge in every line.
//
// Groups whose lines are single rows of fields and lists form one table with
// the other such groups and rows of their page or tab, however deep they
// nest: their fields and lists share one edge down the page.
#include "pages/page_pattern.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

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

} // namespace

void ParamPage::align_columns(uint8_t set)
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

    // Groups whose lines are single rows of fields and lists.
    std::map<const QLayout*, bool> editing; // by the group's inner layout
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!has_cells(items_[i].kind) || rows[i].caption == nullptr)
            continue;
        const Row& row = rows[i];
        const QLayout* column = column_of(row);
        const bool alike = side_of(row) == nullptr && edits(items_[i].kind);
        const auto [at, fresh] = editing.try_emplace(column, alike);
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

    // The lines of each table, their rows in order, and each row's slot. A
    // button that opens a line stands in the line's caption column.
    struct Line {
        std::vector<std::size_t> rows;
        int lead = 0; // the width of the button before the first row, or the line's indent
    };
    std::map<Table, std::vector<Line>> tables;
    std::map<const QLayout*, std::size_t> line_of; // side layout: its line in its table
    std::map<const QLayout*, int> leads; // side layout: the width of its opening button
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        if (items_[i].kind == ItemKind::button && side_of(row) != nullptr && !leads.contains(row.column)) {
            leads[row.column] = row.button->sizeHint().width() + row.column->spacing();
            continue;
        }
        if (!has_cells(items_[i].kind) || row.caption == nullptr)
            continue;
        row.caption->setMinimumWidth(0);
        row.room = std::max(row.room, row.caption->minimumSizeHint().width());
        const Place place = place_of(row);
        std::vector<Line>& lines = tables[place.table];
        if (side_of(row) == nullptr) {
            lines.push_back({{i}, place.indent});
            continue;
        }
        const auto [at, fresh] = line_of.try_emplace(row.column, lines.size());
        if (fresh)
            lines.push_back({{}, leads.try_emplace(row.column, 0).first->second});
        lines[at->second].rows.push_back(i);
    }

    for (const auto& [table, lines] : tables) {
        std::vector<ItemKind> slot_kinds{ItemKind::group}; // slot 0 takes any kind
        std::map<std::size_t, std::size_t> slot;            // by row
        std::map<std::size_t, int> lead;                    // by a line's first row
        for (const Line& each : lines) {
            const std::vector<std::size_t>& line = each.rows;
            std::size_t at = 0;
            slot[line.front()] = 0;
            lead[line.front()] = each.lead;
            for (std::size_t k = 1; k < line.size(); ++k) {
                const ItemKind kind = items_[line[k]].kind;
                std::size_t next = at + 1;
                while (next < slot_kinds.size() && slot_kinds[next] != kind)
                    ++next;
                if (next == slot_kinds.size())
                    slot_kinds.push_back(kind);
                slot[line[k]] = at = next;
            }
        }
        // Captions, and values, states and lists of one kind, by slot.
        std::vector<int> caption_width(slot_kinds.size(), 0);
        std::map<std::pair<std::size_t, ItemKind>, int> control_width;
        for (const auto& [item, s] : slot) {
            caption_width[s] = std::max(caption_width[s], lead[item] + rows[item].room);
            int& width = control_width[{s, items_[item].kind}];
            width = std::max(width, rows[item].control_room);
        }
        for (const auto& [item, s] : slot) {
            Row& row = rows[item];
            row.caption->setMinimumWidth(caption_width[s] - lead[item]);
            const int width = control_width[{s, items_[item].kind}];
            if (row.combo != nullptr)
                row.combo->setFixedWidth(width);
            else if (row.onoff != nullptr && items_[item].kind != ItemKind::slider)
                row.onoff->setMinimumWidth(width);
        }
        // Every row of a slot as wide as its widest, where a row follows it.
        std::vector<int> slot_width(slot_kinds.size(), 0);
        for (const auto& [item, s] : slot) {
            rows[item].line->setMinimumWidth(0);
            slot_width[s] = std::max(slot_width[s], lead[item] + rows[item].line->sizeHint().width());
        }
        for (const Line& each : lines)
            for (std::size_t k = 0; k + 1 < each.rows.size(); ++k) {
                const std::vector<std::size_t>& line = each.rows;
                const std::size_t from = slot[line[k]];
                const std::size_t to = slot[line[k + 1]];
                int width = -lead[line[k]];
                for (std::size_t s = from; s < to; ++s)
                    width += slot_width[s];
                width += static_cast<int>(to - from - 1) * rows[line[k]].column->spacing();
                rows[line[k]].line->setMinimumWidth(width);
            }
    }
}
