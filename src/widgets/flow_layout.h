#pragma once
// Controls side by side from the left, as many on a line as the width holds,
// the rest on the lines below: a tool bar that stays whole however narrow
// its window, growing in height instead of in width. A line is as high as
// its tallest control; the style's spacing keeps the lines apart, and the
// layout's spacing (the style's when none is set) the controls of a line.
#include <QLayout>
#include <QList>

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // The widest item alone: any narrower and a control would be cut.
    QSize minimumSize() const override;
    // Every item on one line.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (only measures when `place` is false);
    // returns the height they take.
    int arrange(const QRect& rect, bool place) const;
    int gap() const;
    int line_gap() const;

    QList<QLayoutItem*> items_;
};
