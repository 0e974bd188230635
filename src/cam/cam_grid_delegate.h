#pragma once
// The cells of the cam editor's grid: a header row ("Points" over the
// values), a column of point indices, and one value a row. Every cell is
// drawn through the canvas; a value is edited in a line edit that takes only
// digits (at most 9), Backspace and Enter. Whatever ends an edit (Enter,
// another cell, the focus leaving) hands the typed text to the owner, who
// decides what the cell then shows.
#include <QStyledItemDelegate>
#include <functional>

class Canvas;
class QTableWidget;
struct CanvasRect;

// Draws cell (col, row) of the grid: row 0 and column 0 are the headers.
void draw_cam_cell(Canvas& canvas, const CanvasRect& rect, int col, int row, const QString& text,
                   std::uint8_t language);

class CamGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Commit = std::function<void(int row, const QString& text)>;
    CamGridDelegate(QTableWidget* grid, Commit commit);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    Commit commit_;
};
