#pragma once
// Reduces the points of a curve to what one pixel column can show.
#include <QPoint>
#include <vector>

// Reduces the points of one pixel column to its first, lowest, highest and
// last, in the order they came: the polyline covers the same pixels.
class ColumnReducer {
public:
    explicit ColumnReducer(std::vector<QPoint>& out) : out(out) {}

    void add(QPoint p)
    {
        if (!open || p.x() != first.x()) {
            flush();
            open = true;
            first = low = high = last = p;
            low_at = high_at = count = 0;
            return;
        }
        ++count;
        last = p;
        if (p.y() < low.y()) {
            low = p;
            low_at = count;
        }
        if (p.y() > high.y()) {
            high = p;
            high_at = count;
        }
    }

    void flush()
    {
        if (!open)
            return;
        push(first);
        push(low_at <= high_at ? low : high);
        push(low_at <= high_at ? high : low);
        push(last);
        open = false;
    }

private:
    void push(QPoint p)
    {
        if (out.empty() || out.back() != p)
            out.push_back(p);
    }

    std::vector<QPoint>& out;
    bool open = false;
    QPoint first, low, high, last;
    int low_at = 0, high_at = 0, count = 0;
};
