/*
 * Draws and edits the cells of the cam editor's grid. The paint method hands each cell to
 * draw_cam_cell, which chooses the look by row and column. An edit runs from createEditor and
 * setEditorData, through eventFilter for each key, to setModelData, which passes row and text to
 * the commit function and leaves the model alone. That function must therefore write the cell
 * itself, or the old text shows again.
 */
#include "cam/cam_grid_delegate.h"

#include "cam/camx_texts.h"
#include "widgets/canvas.h"
#include "widgets/number_keys.h"
#include "widgets/ui_language.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>

namespace {

// Even nine nines stay below 2147483647, so a typed text of this length fits a signed 32-bit
// integer.
constexpr int max_digits = 9;

QFont arial(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

bool is_digit_key(const QKeyEvent& key)
{
    const QString text = key.text();
    return text.size() == 1 && text.at(0).isDigit();
}

} // namespace

void draw_cam_cell(Canvas& canvas, const CanvasRect& rect, int col, int row, const QString& text,
                   std::uint8_t language)
{
    if (row == 0 || col == 0) {
        canvas.set_font(arial(9, true));
        canvas.set_brush(color_button_face);
        canvas.fill_rect(rect);
        if (row == 0) {
            if (col == 1) {
                canvas.set_font_color(color_blue);
                draw_text_rect(canvas, rect, align_centre, text_in(camx_text::points, language));
            }
        } else {
            canvas.set_font_color(color_navy);
            // Row 0 is the header, so grid row 1 is labelled point 0 and row 5 point 4.
            draw_text_rect(canvas, rect, align_centre, QString::number(row - 1));
        }
    } else {
        canvas.set_font(arial(10, false));
        canvas.set_brush(color_window);
        canvas.fill_rect(rect);
        canvas.set_font_color(color_black);
        // The right edge is drawn in by 4 so that right-aligned digits do not touch the cell's
        // border.
        const CanvasRect inside{rect.left, rect.top, rect.right - 4, rect.bottom};
        draw_text_rect(canvas, inside, align_right, text);
    }
    // The header branches leave blue or navy behind; black is put back for whatever is drawn next.
    canvas.set_font_color(color_black);
}

CamGridDelegate::CamGridDelegate(QTableWidget* grid, Commit commit)
    : QStyledItemDelegate(grid), commit_(std::move(commit))
{
}

void CamGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    Canvas canvas(*painter);
    const QRect r = option.rect;
    // QRect gives the last pixel inside, so 1 is added to reach the edge: a cell 50 wide at left
    // 10 has right() 59 and gets the edge 60.
    const CanvasRect cell{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    canvas.set_clip(cell);
    draw_cam_cell(canvas, cell, index.column(), index.row(), index.data().toString(), ui_language());
    painter->restore();
}

QWidget* CamGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("cam_cell_editor"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFont(arial(10, false));
    edit->setFrame(false);
    return edit;
}

void CamGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(index.data().toString());
}

// The owner takes the text and writes the cell itself.
void CamGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // The row is the grid's, header included, so the point it belongs to is row - 1.
    if (commit_)
        commit_(index.row(), static_cast<QLineEdit*>(editor)->text());
}

bool CamGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Returning true swallows the key, so the line edit does not receive it.
        if (!key_filter_digits(key))
            return true;
        const auto* edit = qobject_cast<const QLineEdit*>(object);
        // A tenth digit is refused only when nothing is selected: typing over a selection replaces
        // it and cannot lengthen the text.
        if (edit != nullptr && is_digit_key(key) && !edit->hasSelectedText() && edit->text().size() >= max_digits)
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
