// The live window's curves, one layer a channel. A channel whose scale moves
// is drawn again whole, the others keep their pixels: new samples change only
// the columns at the ends, as in the live frames. Each layer is drawn from the
// column spans with the polyline a whole drawing draws, so the picture is the
// same.
#include "scope/diagramx.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

void Diagramx::diagram_layer_part(std::uint8_t c, const PlotScale& scale, const SampleColumns& place,
                                  std::size_t from, CanvasRect clip)
{
    if (clip.left >= clip.right)
        return;
    Canvas canvas(layers_[c].image);
    QPainter& painter = canvas.painter();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(clip.left, clip.top, clip.width(), clip.height()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.set_clip(clip);
    points.clear();
    spans_.curve(c, scale, place, points, from, clip.right);
    if (!points.empty()) {
        canvas.set_pen(colour[c]);
        canvas.polyline(points);
    }
}

void Diagramx::diagram_draw_layers(Canvas& canvas, const diagram_target& target, const diagram_view& v,
                                   const SampleColumns& place, const CanvasRect& area)
{
    const std::uint64_t end = head_number + diagram_sample_count();
    const std::int64_t origin = place.column(head_number);
    for (std::uint8_t c = 0; c < channel_count; ++c) {
        if (!visible[c])
            continue;
        channel_layer& layer = layers_[c];
        const PlotScale scale(target, v, v.channel[c]);
        const std::int64_t shift = origin - layer.origin;
        const bool kept = layer.valid && layer.min == v.channel[c].min && layer.max == v.channel[c].max
                          && layer.colour == colour[c] && layer.image.size() == plot_image.size()
                          && layer.area.left == area.left && layer.area.top == area.top
                          && layer.area.right == area.right && layer.area.bottom == area.bottom
                          && layer.span == place.span && layer.width == place.width && layer.first <= head_number
                          && layer.end <= end && layer.end > head_number && shift >= 0 && shift < area.width();
        if (!kept) {
            if (layer.image.size() != plot_image.size())
                layer.image = QImage(plot_image.size(), QImage::Format_ARGB32_Premultiplied);
            diagram_layer_part(c, scale, place, 0, area);
        } else {
            if (shift > 0) {
                // Every sample kept moves left by `shift` columns.
                const int left = area.width() - int(shift);
                for (int y = area.top; y < area.bottom; ++y) {
                    auto* line = reinterpret_cast<QRgb*>(layer.image.scanLine(y)) + area.left;
                    std::memmove(line, line + shift, std::size_t(left) * sizeof(QRgb));
                    std::memset(line + left, 0, std::size_t(shift) * sizeof(QRgb));
                }
            }
            // The first column loses the dropped samples; from the column
            // before the last sample drawn on, the new samples change them.
            if (head_number > layer.first && spans_.size() > 0) {
                const int x = spans_.x(0, scale, place);
                diagram_layer_part(c, scale, place, 0, {x, area.top, std::min(x + 1, area.right), area.bottom});
            }
            if (end > layer.end) {
                const std::size_t last = spans_.index_of(layer.end - 1);
                const int x = spans_.x(last > 0 ? last - 1 : 0, scale, place);
                diagram_layer_part(c, scale, place, last > 1 ? last - 2 : 0,
                                   {std::max(x, area.left), area.top, area.right, area.bottom});
            }
        }
        layer = {std::move(layer.image), true, v.channel[c].min, v.channel[c].max, colour[c], area, place.span,
                 place.width, origin, head_number, end};
        // Nothing lies right of the newest sample's column.
        const int right = spans_.size() > 0 ? std::min(area.right, spans_.x(spans_.size() - 1, scale, place) + 1)
                                            : area.left;
        const QRect drawn(area.left, area.top, right - area.left, area.height());
        canvas.painter().drawImage(drawn, layer.image, drawn);
    }
}
