#include "scope/diagram_composite.h"

#include <QPainter>
#include <algorithm>

namespace {

// The column stretches of `r`, sorted and joined where they overlap or touch.
void join_stretches(std::vector<CanvasRect>& r)
{
    std::sort(r.begin(), r.end(), [](const CanvasRect& a, const CanvasRect& b) { return a.left < b.left; });
    std::size_t n = 0;
    for (const CanvasRect& s : r) {
        if (n > 0 && s.left <= r[n - 1].right)
            r[n - 1].right = std::max(r[n - 1].right, s.right);
        else
            r[n++] = s;
    }
    r.resize(n);
}

} // namespace

std::array<RingStretch, 2> ring_stretches(const CanvasRect& area, int phase, CanvasRect r)
{
    const int wrap = area.right - phase; // the first plot column whose ring column wraps
    CanvasRect before = r, after = r;
    before.right = std::min(r.right, wrap);
    after.left = std::max(r.left, wrap);
    return {{{before, phase}, {after, phase - area.width()}}};
}

void CurveComposite::follow(std::span<const RingLayer> layers, std::uint32_t held, const CanvasRect& area,
                            const CanvasRect& shown, QSize size, std::int64_t origin, bool rebuilt,
                            std::vector<CanvasRect>& changed)
{
    const std::int64_t shift = origin - origin_;
    if (rebuilt || held != held_ || image_.size() != size || area != area_ || shift < 0
        || shift >= area.width()) {
        if (image_.size() != size)
            image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        held_ = held;
        area_ = area;
        origin_ = origin;
        phase_ = 0;
        lay(layers, shown);
        return;
    }
    // Every column kept moves left by `shift`; the layers drew the ones
    // coming in at the right among their changes.
    origin_ = origin;
    phase_ = int((phase_ + shift) % area.width());
    join_stretches(changed);
    for (CanvasRect r : changed) {
        r.right = std::min(r.right, shown.right);
        lay(layers, r);
    }
}

void CurveComposite::lay(std::span<const RingLayer> layers, CanvasRect r)
{
    if (r.left >= r.right)
        return;
    QPainter painter(&image_);
    for (const RingStretch& mine : ring_stretches(area_, phase_, r)) {
        const CanvasRect& p = mine.plot;
        if (p.left >= p.right)
            continue;
        // The first layer's stretches cover the columns whole: copied, they
        // leave what laying it over clear columns would.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const RingLayer& layer : layers) {
            for (const RingStretch& theirs : ring_stretches(area_, layer.phase, p)) {
                const CanvasRect& q = theirs.plot;
                if (q.left < q.right)
                    painter.drawImage(QRect(q.left + mine.offset, q.top, q.width(), q.height()), *layer.image,
                                      QRect(q.left + theirs.offset, q.top, q.width(), q.height()));
            }
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
}

void CurveComposite::blend(QPainter& painter, CanvasRect r) const
{
    for (const RingStretch& stretch : ring_stretches(area_, phase_, r)) {
        const CanvasRect& p = stretch.plot;
        if (p.left < p.right)
            painter.drawImage(QRect(p.left, p.top, p.width(), p.height()), image_,
                              QRect(p.left + stretch.offset, p.top, p.width(), p.height()));
    }
}
