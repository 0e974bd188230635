#pragma once
// The progress gauge of the send windows: a horizontal bar filled to the
// progress, with its percentage over it.
#include <QWidget>

#include <cstdint>

class CGauge : public QWidget {
    Q_OBJECT
public:
    explicit CGauge(QWidget* parent = nullptr);

    void set_range(std::int64_t min, std::int64_t max);
    void set_progress(std::int64_t progress);
    std::int64_t min() const { return min_; }
    std::int64_t max() const { return max_; }
    std::int64_t progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t min_ = 0;
    std::int64_t max_ = 100;
    std::int64_t progress_ = 0;
};
