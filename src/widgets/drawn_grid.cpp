/*
 * Turns a table widget into a grid of fixed size whose cells are painted by a callback. Qt asks
 * the delegate to paint a cell, the delegate passes the painter to the grid, and the grid wraps it
 * in a clipped canvas for the callback. Selection and arrow keys stay with the table, steered by
 * the flags of the cell items.
 */
#include "widgets/drawn_grid.h"

#include "widgets/canvas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Hands every cell's painting to the grid's owner.
class DrawnGridDelegate : public QStyledItemDelegate
{
public:
    explicit DrawnGridDelegate(DrawnGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paint is not called, so Qt draws no text or selection mark here; the callback
        // has to show the selection itself.
        grid_->draw(*painter, index.column(), index.row(), option.rect);
    }

private:
    DrawnGrid* grid_;
};

DrawnGrid::DrawnGrid(std::span<const int> widths, int rows, int row_height, QWidget* parent)
    : QTableWidget(rows, static_cast<int>(widths.size()), parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowered before the row height is set, or the style's minimum could make low rows taller.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(row_height);
    // The frame counts on both sides: columns of 40 and 60 with a frame of 1 give 102, so the
    // cells fit without scroll bars.
    int width = 2 * frameWidth();
    for (int c = 0; c < columnCount(); ++c) {
        setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        width += widths[static_cast<std::size_t>(c)];
    }
    setFixedSize(width, rows * row_height + 2 * frameWidth());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
    setItemDelegate(new DrawnGridDelegate(this));
    // The table reports row first, the grid's own signal column first.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { emit cell_chosen(col, row); });
}

void DrawnGrid::set_fixed(int cols, int rows)
{
    fixed_cols_ = cols;
    fixed_rows_ = rows;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            // Flags belong to items, so each cell needs one. The table owns it and deletes the
            // item it replaces, which lets this be called again.
            auto* cell = new QTableWidgetItem;
            // A header cell is never current: clicks and arrow keys pass it by.
            if (r < rows || c < cols)
                cell->setFlags(Qt::NoItemFlags);
            else
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r, c, cell);
        }
    // Starts on the first cell that is no header; a grid of headers alone gets no current cell.
    if (rows < rowCount() && cols < columnCount())
        setCurrentCell(rows, cols);
}

void DrawnGrid::set_row_select(bool whole_rows)
{
    setSelectionBehavior(whole_rows ? SelectRows : SelectItems);
}

QRect DrawnGrid::cell_rect(int col, int row) const
{
    // This rectangle is relative to the viewport, which lies inside the frame, hence the shift.
    const QRect in_view = visualRect(model()->index(row, col));
    return in_view.translated(viewport()->pos());
}

void DrawnGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit cell_chosen(currentColumn(), currentRow());
        // The key is used up here; with no current cell it goes on to the table.
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void DrawnGrid::draw(QPainter& painter, int col, int row, const QRect& rect) const
{
    if (!draw_)
        return;
    // The painter is shared between cells, so pen, font and clip set by the callback must not
    // reach the next one.
    painter.save();
    Canvas canvas(painter);
    // QRect's right and bottom are the last pixels inside: left 10 and width 40 give 49, so the
    // outer edge is 50.
    const CanvasRect cell{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    canvas.set_clip(cell);
    draw_(canvas, col, row, cell);
    painter.restore();
}
