#pragma once
// The small two-arrow control beside a numeric field. It has no value of its
// own: a click (repeating while held) only reports the direction. It is as
// high as the field it steps.
#include <QPointer>
#include <QWidget>

class QToolButton;

class SpinArrows : public QWidget
{
    Q_OBJECT
public:
    enum Direction { up = 1, down = 2 };

    explicit SpinArrows(QWidget* parent = nullptr);

    QToolButton* up_button() const { return up_; }
    QToolButton* down_button() const { return down_; }

    // The field the arrows step: their height follows its.
    void set_field(QWidget* field);
    QWidget* field() const { return field_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Emitted for user clicks only.
    void stepped(int direction);

private:
    QToolButton* up_;
    QToolButton* down_;
    QPointer<QWidget> field_;
};
