/*
 * Merges up to curve_layers_most curve pictures into one byte map that names, for each pixel, the
 * topmost curve, and paints target images from it. follow either lays the whole map anew or turns
 * its ring by the columns scrolled and lays only the changed stretches through lay. lay_on and
 * lay_over go through rows, which clips to the columns last passed to follow and hands each row to
 * lay_row. Plot columns become ring columns through ring_stretches, for the layers and for the map
 * alike, so both must use the same area.
 */
#include "scope/diagram_composite.h"

#include "scope/image_rows.h"

#include <algorithm>
#include <cstring>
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
        // Right ends are exclusive, so 0 to 4 and 4 to 6 touch and become 0 to 6; joining spares
        // laying shared columns twice.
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
    // With an area from 10 to 110 and phase 30, wrap is 80: column 79 goes to ring column 109 and
    // column 80, with offset -70, to 10. A side that holds no columns comes out with left not
    // below right, which callers have to test.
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
    CurveInks inks{};
    for (std::size_t k = 0; k < std::min(layers.size(), curve_layers_most); ++k)
        inks[k + 1] = layers[k].ink;
    const std::int64_t shift = origin - origin_;
    // A shift of the area's width or more leaves no column to keep, and a step backwards needs
    // columns the ring has given up, so both lay everything again.
    if (rebuilt || held != held_ || size_ != size || inks != inks_ || area != area_ || shift < 0
        || shift >= area.width()) {
        // The bytes need no clearing when the size stays, since lay empties each row stretch
        // before it writes.
        if (size_ != size)
            tops_.assign(std::size_t(size.width()) * std::size_t(std::max(size.height(), 0)), 0);
        size_ = size;
        inks_ = inks;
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
    // Only the phase moves, no byte does: in a width of 100, phase 90 and a shift of 15 give phase
    // 5.
    phase_ = int((phase_ + shift) % area.width());
    join_stretches(changed);
    for (CanvasRect r : changed) {
        r.right = std::min(r.right, shown.right);
        lay(layers, r);
    }
}

PIXELS_OF_QT_PAINTER
void CurveComposite::lay(std::span<const RingLayer> layers, CanvasRect r)
{
    if (r.left >= r.right)
        return;
    const std::size_t count = std::min(layers.size(), curve_layers_most);
    for (const RingStretch& mine : ring_stretches(area_, phase_, r)) {
        const CanvasRect& p = mine.plot;
        if (p.left >= p.right)
            continue;
        // Where each layer's ring holds these columns, and its rows.
        std::array<std::array<RingStretch, 2>, curve_layers_most> theirs;
        std::array<const uchar*, curve_layers_most> bits{};
        std::array<qsizetype, curve_layers_most> line{};
        for (std::size_t k = 0; k < count; ++k) {
            theirs[k] = ring_stretches(area_, layers[k].phase, p);
            bits[k] = layers[k].image->constBits();
            line[k] = layers[k].image->bytesPerLine();
        }
        for (int y = p.top; y < p.bottom; ++y) {
            // The offset is added to the row's start so that plot columns index the ring directly.
            std::uint8_t* const tops = tops_.data() + std::size_t(y) * std::size_t(size_.width()) + mine.offset;
            // Without this a pixel its curve has left would keep the old layer number.
            std::fill(tops + p.left, tops + p.right, std::uint8_t(0));
            // Later layers lie over earlier ones.
            for (std::size_t k = 0; k < count; ++k) {
                const auto* pixels = reinterpret_cast<const QRgb*>(bits[k] + y * line[k]);
                for (const RingStretch& stretch : theirs[k]) {
                    const CanvasRect& q = stretch.plot;
                    // A nonzero alpha is enough to claim the pixel; its colour is later taken from
                    // the inks and not from the layer.
                    for (int x = q.left; x < q.right; ++x)
                        if ((pixels[x + stretch.offset] >> 24) != 0)
                            tops[x] = std::uint8_t(k + 1);
                }
            }
        }
    }
}

template <typename Row>
void CurveComposite::rows(QImage& target, CanvasRect r, Row row) const
{
    // Columns outside shown_ may still hold bytes of an earlier turn, so they are cut off here for
    // both callers.
    r.left = std::max(r.left, shown_.left);
    r.top = std::max(r.top, shown_.top);
    r.right = std::min(r.right, shown_.right);
    r.bottom = std::min(r.bottom, shown_.bottom);
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    const ImageRows out(target);
    for (const RingStretch& stretch : ring_stretches(area_, phase_, r)) {
        const CanvasRect& p = stretch.plot;
        for (int y = p.top; p.left < p.right && y < p.bottom; ++y)
            row(y, p.left, tops_.data() + std::size_t(y) * std::size_t(size_.width()) + p.left + stretch.offset,
                out[y] + p.left, p.width());
    }
}

namespace {

#if defined(__SSE2__) || defined(_M_X64)
// Four pixels laid at `at`, written only where they differ from what is there.
PIXELS_OF_QT_PAINTER void put(QRgb* out, int at, __m128i laid, int& first, int& last)
{
    const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + at));
    // The mask has one bit a byte, so 0xFFFF means all four pixels already match and the store can
    // be skipped.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(laid, was)) == 0xFFFF)
        return;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), laid);
    // Blocks come from left to right, so last simply moves on. The pair is counted in whole
    // blocks: a change in pixel 5 alone gives 4 to 8.
    first = std::min(first, at);
    last = at + 4;
}

PIXELS_OF_QT_PAINTER __m128i mixed(const std::uint8_t* tops, const CurveInks& inks, const QRgb* under,
                                   int at)
{
    return _mm_setr_epi32(int(tops[at] != 0 ? inks[tops[at]] : under[at]),
                          int(tops[at + 1] != 0 ? inks[tops[at + 1]] : under[at + 1]),
                          int(tops[at + 2] != 0 ? inks[tops[at + 2]] : under[at + 2]),
                          int(tops[at + 3] != 0 ? inks[tops[at + 3]] : under[at + 3]));
}
#endif

// Where `tops` names a curve its colour goes to `out`, elsewhere `under`'s
// pixel. A pixel that comes out as it was is not written again; the columns
// from the first to the last one that changed are returned (an empty pair
// when none did).
PIXELS_OF_QT_PAINTER
std::pair<int, int> lay_row(const std::uint8_t* tops, const CurveInks& inks, const QRgb* under,
                            QRgb* out, int width)
{
    // These starting values make an empty pair, first not below last, when no pixel differs.
    int first = width, last = 0;
    int x = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Most stretches of sixteen are all empty or all of one curve.
    for (; x + 16 <= width; x += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tops + x));
        const __m128i same = _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(char(tops[x])));
        if (_mm_movemask_epi8(same) != 0xFFFF) {
            for (int at = x; at < x + 16; at += 4)
                put(out, at, mixed(tops, inks, under, at), first, last);
        } else if (tops[x] == 0) {
            for (int at = x; at < x + 16; at += 4)
                put(out, at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + at)), first, last);
        } else {
            const __m128i ink = _mm_set1_epi32(int(inks[tops[x]]));
            for (int at = x; at < x + 16; at += 4)
                put(out, at, ink, first, last);
        }
    }
    for (; x + 4 <= width; x += 4)
        put(out, x, mixed(tops, inks, under, x), first, last);
#endif
    for (; x < width; ++x) {
        const QRgb laid = tops[x] != 0 ? inks[tops[x]] : under[x];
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
    rows(target, r, [this, &under, &changed](int y, int x, const std::uint8_t* tops, QRgb* out, int width) {
        const auto [first, last] = lay_row(tops, inks_, under.row(y) + x, out, width);
        changed.mark(y, x + first, x + last);
    });
}

void CurveComposite::lay_over(QImage& target, CanvasRect r) const
{
    rows(target, r, [this](int, int, const std::uint8_t* tops, QRgb* out, int width) {
        // The target serves as its own background: empty pixels compare equal and stay, so only
        // curve pixels are written.
        lay_row(tops, inks_, out, out, width);
    });
}
