#pragma once
// A picture a window draws into its image, with its mouse handed back to the
// window: the scope's trigger scales and indicators.
#include <QImage>
#include <QWidget>
#include <functional>

class DrawnImage : public QWidget {
    Q_OBJECT
public:
    explicit DrawnImage(QWidget* parent, QSize size);
    QImage image;
    std::function<void(QPoint)> mouse_down, mouse_move;
    std::function<void()> mouse_up;
    void show_image() { update(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;
};
