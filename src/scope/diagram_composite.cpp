#include "scope/diagram_composite.h"

#include "scope/image_rows.h"

#include <QPainter>
#include <algorithm>
#include <utility>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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
    shown_ = shown;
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

template <typename Row>
void CurveComposite::rows(QImage& target, CanvasRect r, Row row) const
{
    r.left = std::max(r.left, shown_.left);
    r.top = std::max(r.top, shown_.top);
    r.right = std::min(r.right, shown_.right);
    r.bottom = std::min(r.bottom, shown_.bottom);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    const ImageRows out(target);
    const uchar* const in = image_.constBits();
    const qsizetype in_line = image_.bytesPerLine();
    for (const RingStretch& stretch : ring_stretches(area_, phase_, r)) {
        const CanvasRect& p = stretch.plot;
        for (int y = p.top; p.left < p.right && y < p.bottom; ++y)
            row(y, p.left, reinterpret_cast<const QRgb*>(in + y * in_line) + p.left + stretch.offset,
                out[y] + p.left, p.width());
    }
}

namespace {

// Each pixel of the picture is a curve's (opaque) or empty: a curve's goes
// to `out`, an empty one leaves `under`'s there. A pixel that comes out as
// it was is not written again; the columns from the first to the last one
// that changed are returned (an empty pair when none did).
std::pair<int, int> lay_row(const QRgb* curves, const QRgb* under, QRgb* out, int width)
{
    int first = width, last = 0;
    int x = 0;
#if defined(__SSE2__) || defined(_M_X64)
    for (; x + 4 <= width; x += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(curves + x));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i curve = _mm_srai_epi32(c, 31); // all ones where the alpha's top bit is set
        const __m128i laid = _mm_or_si128(_mm_and_si128(curve, c), _mm_andnot_si128(curve, u));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(laid, was)) == 0xFFFF)
            continue;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), laid);
        first = std::min(first, x);
        last = x + 4;
    }
#endif
    for (; x < width; ++x) {
        const QRgb laid = (curves[x] >> 24) != 0 ? curves[x] : under[x];
        if (laid == out[x])
            continue;
        out[x] = laid;
        first = std::min(first, x);
        last = x + 1;
    }
    return {first, last};
}

} // namespace

void CurveComposite::lay_on(QImage& target, CanvasRect r, const GridRows& under, ChangedRows& changed) const
{
    rows(target, r, [&under, &changed](int y, int x, const QRgb* curves, QRgb* out, int width) {
        const auto [first, last] = lay_row(curves, under.row(y) + x, out, width);
        changed.mark(y, x + first, x + last);
    });
}

void CurveComposite::lay_over(QImage& target, CanvasRect r) const
{
    rows(target, r, [](int, int, const QRgb* curves, QRgb* out, int width) { lay_row(curves, out, out, width); });
}
