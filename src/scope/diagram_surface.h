#pragma once
// A child of the chart that shows one of its images (the header strip or the
// plot) and, for the plot, hands mouse and size changes to the chart.
#include <QWidget>

class Diagramx;
class QImage;

class DiagramSurface : public QWidget {
public:
    DiagramSurface(Diagramx& chart, const QImage& image, bool plot);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Diagramx& chart;
    const QImage& image;
    const bool is_plot;
};
