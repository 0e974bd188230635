// The cam graph's store: points, their samples in between and the two curves.
#include "cam/cmxgraph.h"

#include "cam/cmxgraph_texts.h"
#include "widgets/message_box.h"

namespace {

constexpr std::uint32_t spp = cam_samples_per_point;

} // namespace

// A refused channel count gives null before an object exists, so a caller that may pass too many
// channels has to test the result.
CMxGraph* CMxGraph::cmxgraph_new(QWidget* host, std::uint8_t channels, std::uint32_t capacity)
{
    if (!diagram_channels_accepted(host, channels))
        return nullptr;
    return new CMxGraph(host, channels, capacity);
}

// targets is sized once here and must not be resized later: place_targets links its elements by
// address, and point_down finds an element's number from its address.
CMxGraph::CMxGraph(QWidget* host, std::uint8_t channels, std::uint32_t capacity)
    : Diagramx(host, channels, capacity), cam_slots(this->capacity), targets(cam_max_marks + 1)
{
    setObjectName(QStringLiteral("cmxgraph"));
    // A period of 1 / 20 puts point i, stored at slot 20 * i, at time i: slot 60 falls at 60 *
    // 0.05 = 3.
    period = 1.0 / spp;
    x_title = QStringLiteral("[x]");
    title = text_now(cmxgraph_text::title);
    y_caption = QStringLiteral("F( x )");
    x_title_bold = false;
    for (int c = 0; c < diagram_max_channels; ++c)
        visible[c] = c < 2 ? 1 : 0;
    for (diagram_target& target : targets) {
        target.width = target.height = cam_target_size;
        target.on_down = [this](diagram_target& t, const diagram_mouse& m) { point_down(t, m); };
        target.on_up = [this](diagram_target& t, const diagram_mouse& m) { point_up(t, m); };
    }
    marks.reserve(cam_max_marks);
}

void CMxGraph::cmxgraph_set_channel_visible(std::uint8_t shown, std::uint8_t channel)
{
    diagram_show_channel(shown, channel);
}

void CMxGraph::cmxgraph_clear()
{
    diagram_reset();
    empty_targets();
    diagram_redraw();
}

// tail is the next free slot. A point takes one slot and, unless it is the last, moves tail on by
// 19 more: three points land in slots 0, 20 and 40 and leave tail at 41.
bool CMxGraph::cmxgraph_add_punto(std::int32_t value, std::uint32_t index, std::uint8_t last)
{
    if (tail + 1 >= capacity) {
        show_warning(this, text_now(cmxgraph_text::overflow));
        return false;
    }
    const std::uint32_t n = tail;
    double* values = slot_values(n);
    for (int c = 0; c < channel_count && c < 2; ++c)
        values[c] = value;
    cam_slots[n] = {value, 1, index, n};
    tail = n + 1;
    // The point is already stored when this test fails, so false here means that no further point
    // would fit, not that this one was dropped.
    if (tail + spp > capacity - 1) {
        show_warning(this, text_now(cmxgraph_text::overflow));
        return false;
    }
    if (!last) {
        for (std::uint32_t k = 1; k < spp; ++k)
            cam_slots[n + k] = {};
        tail += spp - 1;
    }
    return true;
}

// Counts whole segments and adds the starting point: 41 samples give 40 / 20 + 1 = 3. Zero is
// caught first because n - 1 would wrap round.
std::uint32_t CMxGraph::point_count() const
{
    const std::uint32_t n = diagram_sample_count();
    return n == 0 ? 0 : (n - 1) / spp + 1;
}

void CMxGraph::cmxgraph_set_punto(std::int32_t value, std::uint32_t i)
{
    if (i >= point_count())
        return;
    const std::uint32_t p = i * spp;
    double* values = slot_values(p);
    for (int c = 0; c < channel_count && c < 2; ++c)
        values[c] = value;
    cam_slots[p].value = value;
}

std::int32_t CMxGraph::cmxgraph_get_punto(std::uint32_t i) const
{
    return i < point_count() ? cam_slots[i * spp].value : 0;
}

void CMxGraph::fill_linear_segment(std::uint32_t j)
{
    const std::uint32_t s = j * spp;
    const cam_between between = cam_line_segment(cam_slots[s].value, cam_slots[s + spp].value);
    for (std::uint32_t k = 1; k < spp; ++k)
        slot_values(s + k)[0] = between[k - 1];
}

// Needs at least two points and j below the last one. Beyond either end the neighbour is made by
// repeating the step found at the other end: with values 0, 10, 40, 60 the point before the first
// is 0 + 40 - 60 = -20 and the one after the last is 0 + 10 + 60 = 70.
void CMxGraph::fill_cubic_segment(std::uint32_t j)
{
    if (channel_count < 2)
        return;
    const std::uint32_t last = point_count() - 1;
    auto p = [this](std::uint32_t m) { return double(cam_slots[m * spp].value); };
    // The cam repeats: the slopes where it ends and where it begins are one.
    const double a = p(1) - p(0);
    const double b = p(last - 1) - p(0);
    const double c = p(last) - p(0);
    const double before = j == 0 ? p(0) + b - c : p(j - 1);
    const double after = j + 1 == last ? p(0) + a + c : p(j + 2);
    const cam_between between = cam_spline_segment(before, p(j), p(j + 1), after, j);
    const std::uint32_t s = j * spp;
    for (std::uint32_t k = 1; k < spp; ++k)
        slot_values(s + k)[1] = between[k - 1];
}

void CMxGraph::cmxgraph_fill_linear()
{
    const std::uint32_t points = point_count();
    for (std::uint32_t j = 0; j + 1 < points; ++j)
        fill_linear_segment(j);
}

void CMxGraph::cmxgraph_fill_cubic()
{
    const std::uint32_t points = point_count();
    for (std::uint32_t j = 0; j + 1 < points; ++j)
        fill_cubic_segment(j);
}

// The curves wait until the points are stored, since a segment needs both its ends. A refused
// point ends the loop, and the curves are still computed over what is held.
void CMxGraph::cmxgraph_load(std::span<const std::uint16_t> values)
{
    diagram_reset();
    empty_targets();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!cmxgraph_add_punto(values[i], std::uint32_t(i), i + 1 == values.size()))
            break;
    cmxgraph_fill_linear();
    cmxgraph_fill_cubic();
    cmxgraph_rescale();
}

void CMxGraph::cmxgraph_select_punto(std::uint32_t i)
{
    selected_point = i;
    selected_shown = 1;
    diagram_redraw();
}

void CMxGraph::cmxgraph_change_punto(std::uint16_t value, std::uint32_t i)
{
    selected_point = i;
    selected_shown = 1;
    edit_point(value, i);
}

void CMxGraph::edit_point(std::int32_t value, std::uint32_t i)
{
    const std::uint32_t points = point_count();
    if (i >= points)
        return;
    for (int c = 0; c < channel_count; ++c) {
        view.channel[c].zoom_max = view.channel[c].max;
        view.channel[c].zoom_min = view.channel[c].min;
    }
    cmxgraph_set_punto(value, i);
    const std::uint32_t last = points - 1;
    if (last > 0) {
        // The last point stands for point 0: the segments around it wrap.
        const std::uint32_t centre = i == last ? 0 : i;
        // Cubic segment j reads points j - 1 to j + 2, so a changed point reaches from two
        // segments before it to one after; the five refilled here cover that and wrap at the ends.
        // With last = 10 and centre 0 they are 8, 9, 0, 1 and 2. Adding last twice keeps the
        // unsigned subtraction from going below zero.
        for (std::uint32_t d = 0; d < 5; ++d)
            fill_cubic_segment((centre + last + last - 2 + d) % last);
        if (i > 0)
            fill_linear_segment(i - 1);
        if (i < last)
            fill_linear_segment(i);
    }
    // An edit keeps the view where it is; one never laid out stays automatic.
    if (view.t_max > view.t_min) {
        view.zoom_t_start = view.t_min;
        view.zoom_t_end = view.t_max;
        diagram_apply_time_window(view);
    }
    diagram_redraw();
}
