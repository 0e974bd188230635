// The cam editor's editing: the grid, the point count, the graph's picks and
// drags, the curve range and its curves, the text files and the reload.
#include "cam/form_camx.h"

#include "app/modal.h"
#include "cam/cam_file_commands.h"
#include "cam/camx_texts.h"
#include "cam/cmxgraph.h"
#include "cam/table/cam_curves.h"
#include "widgets/canvas.h"
#include "widgets/field_messages.h"
#include "widgets/message_box.h"
#include "widgets/onoff_label.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <span>

namespace {

// Keeps several views of one cam table in step: the grid, the graph and the three range rows show
// cam_edit, whose valori and num_punti are the shared state. A new value goes into the table first
// and is then shown in the other views; a value dragged in the graph is not sent back to the
// graph. The ready flag is lowered while the code fills the fields itself, and the commit handlers
// return early during that time. When the table is replaced, the grid and graph are filled before
// the range is clamped, because clamping may redraw the graph.
constexpr std::uint16_t value_max = 65535;
constexpr std::uint16_t panel_modified = 2;

// A live view, not a copy: the curve generators write through it into cam_edit. Its length is
// fixed when it is taken, so it has to be taken again after num_punti changes.
std::span<std::uint16_t> table_values()
{
    return {cam_edit.valori, cam_edit.num_punti};
}

// The cell's text as a table value: digits only (an empty cell is 0), at
// most 65535. Pasted text may hold anything.
bool cell_value(const QString& text, std::uint16_t& value)
{
    const QString digits = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
    // Nine digits at most keep toInt from overflowing. Leading zeros count too, so ten characters
    // such as 0000000012 are refused.
    if (digits.size() > 9)
        return false;
    // The comparison with '0' and '9' refuses signs and also the digits of other scripts, which
    // QChar::isDigit would accept.
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int number = digits.toInt();
    if (number > value_max)
        return false;
    // Written only on success; a refused text leaves the caller's value as it was.
    value = static_cast<std::uint16_t>(number);
    return true;
}

QString range_warning()
{
    return range_exit_message(ui_language(), QStringLiteral("0"), QString::number(value_max));
}

} // namespace

// ---- grid and graph --------------------------------------------------------------

void TForm_Camx::fill_grid_and_graph()
{
    const int count = cam_edit.num_punti;
    // Row 0 is the header, so point p stands in row p + 1: 16 points need 17 rows.
    StringGrid_cam->setRowCount(count + 1);
    for (int r = 0; r <= count; ++r)
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* cell = StringGrid_cam->item(r, c);
            if (cell == nullptr) {
                cell = new QTableWidgetItem;
                // The table widget takes ownership of the item, and later fills reuse it.
                StringGrid_cam->setItem(r, c, cell);
            }
            // Headers are never current: clicks and arrow keys pass them by.
            cell->setFlags(r == 0 || c == 0 ? Qt::NoItemFlags
                                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
    for (int i = 0; i < count; ++i)
        show_cell(static_cast<std::uint32_t>(i));
    graph->cmxgraph_load(table_values());
    // A shorter table can leave the selection past its end: with 200 selected and 100 points
    // loaded it becomes 99.
    if (selected >= static_cast<std::uint32_t>(count))
        selected = static_cast<std::uint32_t>(count - 1);
}

void TForm_Camx::show_count()
{
    // Saved and put back instead of simply raised, because the reload paths call this with ready
    // already down and need it to stay down.
    const bool was_ready = ready;
    ready = false;
    count_binding.show_value(Memo_cam_num_punti);
    // Kept equal to the count just shown, so that count_committed does not refill the grid for it.
    shown_count = cam_edit.num_punti;
    ready = was_ready;
}

void TForm_Camx::show_cell(std::uint32_t point)
{
    if (QTableWidgetItem* cell = StringGrid_cam->item(static_cast<int>(point) + 1, 1))
        cell->setText(QString::number(cam_edit.valori[point]));
}

void TForm_Camx::commit_cell(int row, const QString& text)
{
    if (row < 1 || row > cam_edit.num_punti)
        return;
    const auto point = static_cast<std::uint32_t>(row - 1);
    std::uint16_t value = 0;
    if (!cell_value(text, value)) {
        // The table's value goes back into the cell before the warning opens, so the refused text
        // does not stay there.
        show_cell(point);
        show_warning(this, range_warning());
        return;
    }
    // Rewrites the cell even when the number is the same: 007 typed over a 7 reads 7 again, and an
    // emptied cell that held 0 shows 0.
    show_cell(point);
    if (value != cam_edit.valori[point])
        point_changed(point, value);
}

// A point took a new value from the grid or a value field.
void TForm_Camx::point_changed(std::uint32_t point, std::uint16_t value)
{
    // Must come before show_cell, which reads the value from the table.
    cam_edit.valori[point] = value;
    show_cell(point);
    graph->cmxgraph_change_punto(value, point);
    // The search does not stop at the first match, so if several range rows stand on this point
    // they all follow.
    for (RangeRow& row : rows)
        if (*row.index == static_cast<std::int32_t>(point)) {
            *row.value = value;
            row.value_binding->show_value(row.value_memo);
        }
}

void TForm_Camx::grid_to_point(std::uint32_t point)
{
    StringGrid_cam->setCurrentCell(static_cast<int>(point) + 1, 1);
}

void TForm_Camx::select_point(std::uint32_t point)
{
    selected = point;
    // The grid is moved only when it stands on another row; the graph is told in either case.
    if (StringGrid_cam->currentRow() != static_cast<int>(point) + 1)
        grid_to_point(point);
    graph->cmxgraph_select_punto(point);
}

void TForm_Camx::camx_on_graph_select(std::uint32_t index)
{
    if (index >= cam_edit.num_punti)
        return;
    // Unlike select_point this leaves the graph alone, since the pick came from there.
    grid_to_point(index);
    selected = index;
}

void TForm_Camx::camx_on_graph_value(std::uint16_t value, std::uint32_t index)
{
    if (index >= cam_edit.num_punti)
        return;
    selected = index;
    // The same steps as point_changed except for the graph, which already has the dragged value.
    cam_edit.valori[index] = value;
    show_cell(index);
    for (RangeRow& row : rows)
        if (*row.index == static_cast<std::int32_t>(index)) {
            *row.value = value;
            row.value_binding->show_value(row.value_memo);
        }
}

void TForm_Camx::count_committed()
{
    if (!ready)
        return;
    // num_punti is the committed count and shown_count the one the grid was last filled for, so
    // committing the same number again skips the refill.
    if (cam_edit.num_punti != shown_count) {
        fill_grid_and_graph();
        shown_count = cam_edit.num_punti;
    }
    camx_clamp_range();
}

bool TForm_Camx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && ready) {
        // currentRow is -1 without a current cell and 0 on the header; neither stands for a point.
        if (watched == StringGrid_cam && StringGrid_cam->currentRow() >= 1)
            select_point(static_cast<std::uint32_t>(StringGrid_cam->currentRow() - 1));
        for (RangeRow& row : rows) {
            if (watched == row.index_memo) {
                // Clamping comes first because select_range_point uses the index to read the
                // table.
                camx_clamp_range();
                select_range_point(row);
            } else if (watched == row.value_memo) {
                select_point(static_cast<std::uint32_t>(*row.index));
            }
        }
    }
    // The event is passed on, not consumed, so the widget still handles its own focus.
    return QDialog::eventFilter(watched, event);
}

// ---- curve range -------------------------------------------------------------------

void TForm_Camx::camx_clamp_range()
{
    const bool was_ready = ready;
    ready = false;
    const cam_range_moved moved = cam_range_correct(range_, cam_edit);
    // Taken after the correction, so that the limits belong to the range as it now stands.
    const cam_range_limits limits = cam_range_limits_of(range_, cam_edit.num_punti);
    // set_range takes the upper limit first, then the lower.
    start_binding.set_range(limits.start_max, limits.start_min);
    inter_binding.set_range(limits.inter_max, limits.inter_min);
    end_binding.set_range(limits.end_max, limits.end_min);
    // Has to keep the order of rows, which the loop below pairs by position: start, inter, end.
    const bool row_moved[3] = {moved.start, moved.inter, moved.end};
    for (int k = 0; k < 3; ++k)
        // A field being typed into keeps its text unless the rules moved it.
        if (row_moved[k] || !rows[k].index_memo->hasFocus())
            show_range_row(rows[k]);
    if (curves_on)
        give_graph_range();
    ready = was_ready;
}

void TForm_Camx::show_range_row(RangeRow& row)
{
    row.index_binding->setup_edit(row.index_memo, row.index_updown, row.caption);
    row.value_binding->setup_edit(row.value_memo, row.value_updown, row.caption);
}

void TForm_Camx::give_graph_range()
{
    const auto start = static_cast<std::uint32_t>(range_.start);
    const auto end = static_cast<std::uint32_t>(range_.end);
    const std::uint8_t shown = curves_on ? 1 : 0;
    // Clamping runs on focus changes as well as commits, so an unchanged range must not cost a
    // redraw.
    if (graph->range_start == start && graph->range_end == end && graph->range_shown == shown)
        return;
    graph->range_start = start;
    graph->range_end = end;
    graph->range_shown = shown;
    graph->cmxgraph_redraw();
}

void TForm_Camx::range_index_committed(RangeRow& row)
{
    if (!ready)
        return;
    camx_clamp_range();
    select_range_point(row);
}

// The range point becomes the selected point, and its value field shows
// what the table holds there.
void TForm_Camx::select_range_point(RangeRow& row)
{
    // Relies on an index inside the table; both callers clamp the range just before.
    const auto point = static_cast<std::uint32_t>(*row.index);
    select_point(point);
    *row.value = cam_edit.valori[point];
    row.value_binding->show_value(row.value_memo);
}

void TForm_Camx::range_value_committed(RangeRow& row)
{
    if (!ready)
        return;
    const auto point = static_cast<std::uint32_t>(*row.index);
    // Leaving the field without a change stops here; otherwise point_changed updates the table and
    // the views.
    if (*row.value != cam_edit.valori[point])
        point_changed(point, *row.value);
}

void TForm_Camx::curve_tab_shown()
{
    if (!ready)
        return;
    ready = false;
    camx_clamp_range();
    // Read after the clamp, which may have moved the indices these values belong to.
    range_.start_value = cam_edit.valori[range_.start];
    range_.inter_value = cam_edit.valori[range_.inter];
    range_.end_value = cam_edit.valori[range_.end];
    // Shows all three rows, even one whose field has the focus, which camx_clamp_range would
    // spare.
    for (RangeRow& row : rows)
        show_range_row(row);
    ready = true;
}

void TForm_Camx::CheckBox_cam_index_fz_enableClick()
{
    curves_on = get_onoff_label(CheckBox_cam_index_fz_enable, Panel_dato_cam_index_fz_enable_on_off);
    curve_control_states();
}

void TForm_Camx::ComboBox_type_curveChange()
{
    curve_control_states();
}

void TForm_Camx::curve_control_states()
{
    const bool parabola = ComboBox_type_curve->currentIndex() == 2;
    for (const RangeRow& row : rows) {
        // rows[1] is the middle point, which only the parabola uses: with curves on and a line
        // chosen, rows 0 and 2 are enabled and row 1 is grey.
        const bool enabled = curves_on && (&row != &rows[1] || parabola);
        apply_access(row.caption, {row.index_memo, row.index_updown, row.value_memo, row.value_updown}, enabled,
                     bgr_color(enabled ? color_black : color_grey));
    }
    ComboBox_type_curve->setEnabled(curves_on);
    BitBtn_set_curva->setEnabled(curves_on);
    give_graph_range();
}

void TForm_Camx::BitBtn_set_curvaClick()
{
    const auto s = static_cast<std::uint32_t>(range_.start);
    const auto i = static_cast<std::uint32_t>(range_.inter);
    const auto e = static_cast<std::uint32_t>(range_.end);
    switch (ComboBox_type_curve->currentIndex()) {
    case 0: cam_curva_linea(table_values(), s, e); break;
    case 1: cam_curva_coseno(table_values(), s, e); break;
    case 2: cam_curva_parabola(table_values(), s, i, e); break;
    default: return;
    }
    // The generators leave the end points alone, so only the points between need showing: for 10
    // to 14 these are 11, 12 and 13.
    for (std::uint32_t k = s + 1; k < e; ++k) {
        show_cell(k);
        graph->cmxgraph_set_punto(cam_edit.valori[k], k);
    }
    // Done once after the whole stretch is set, not for each point, as both drawn curves and the
    // scale depend on the new values.
    graph->cmxgraph_fill_linear();
    graph->cmxgraph_fill_cubic();
    graph->cmxgraph_rescale();
    // A line or cosine may overwrite the middle point, so its field has to catch up; the start and
    // end fields cannot have changed.
    if (cam_edit.valori[i] != range_.inter_value) {
        ready = false;
        range_.inter_value = cam_edit.valori[i];
        inter_value_binding.show_value(Memo_cam_fz_dato_inter);
        ready = true;
    }
}

// ---- files and reload ------------------------------------------------------------------

void TForm_Camx::BitBtn_saveClick()
{
    // Taking the focus away lets a field still being typed into finish its edit, so the file gets
    // that value too.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    cam_file_save(this, cam_edit);
}

void TForm_Camx::BitBtn_openClick()
{
    // An edit still open ends here against the old table, instead of landing in the one about to
    // be loaded.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (!cam_file_open(this, cam_edit))
        return;
    ready = false;
    fill_grid_and_graph();
    show_count();
    camx_clamp_range();
    ready = true;
}

void TForm_Camx::BitBtn_cam_loadClick()
{
    if (show_message({this, QMessageBox::Question, message_title(ui_language()), text_now(camx_text::reload_question),
                      QMessageBox::Yes | QMessageBox::No})
        != QMessageBox::Yes)
        return;
    reload_from_image();
}

void TForm_Camx::reload_from_image()
{
    // Stays down until the range is clamped: in between, the fields may still show indices of the
    // old table.
    ready = false;
    take_image_table();
    set_reload_enabled(false);
    stbar->paint_panel(panel_modified);
    fill_grid_and_graph();
    show_count();
    camx_clamp_range();
    ready = true;
}

void TForm_Camx::set_reload_enabled(bool enabled)
{
    if (BitBtn_cam_load->isEnabled() != enabled)
        BitBtn_cam_load->setEnabled(enabled);
}
