#pragma once
// A grid whose every cell its owner draws through the canvas: fixed column
// widths and row height, header rows and columns that are never selected,
// cell or whole-row selection, no editing inside the grid. A click on a cell
// and Enter on the current cell are reported; repaints report nothing, so an
// editor floating over the grid moves only when the selection changes.
#include <QTableWidget>
#include <functional>
#include <span>

class Canvas;
struct CanvasRect;

class DrawnGrid : public QTableWidget
{
    Q_OBJECT
public:
    using DrawCell = std::function<void(Canvas&, int col, int row, const CanvasRect& rect)>;

    DrawnGrid(std::span<const int> widths, int rows, int row_height, QWidget* parent = nullptr);

    // The first `cols` columns and `rows` rows are headers: drawn, never selected.
    void set_fixed(int cols, int rows);
    void set_row_select(bool whole_rows);
    void set_draw_cell(DrawCell draw) { draw_ = std::move(draw); }

    int fixed_cols() const { return fixed_cols_; }
    int fixed_rows() const { return fixed_rows_; }
    // The rectangle of a cell in the grid's own coordinates.
    QRect cell_rect(int col, int row) const;

signals:
    // The user clicked cell (col, row) or pressed Enter on it.
    void cell_chosen(int col, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class DrawnGridDelegate;
    void draw(QPainter& painter, int col, int row, const QRect& rect) const;

    DrawCell draw_;
    int fixed_cols_ = 0;
    int fixed_rows_ = 0;
};
