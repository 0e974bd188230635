#pragma once
// The cam graph: the oscilloscope chart showing a cam table. Every point is
// 20 samples, its own and 19 in between: channel 0 joins the points with
// straight lines, channel 1 with a periodic cubic spline, and the time axis
// counts points. The points get circles and can be picked and dragged.
#include "cam/table/cam_curves.h"
#include "scope/diagramx.h"

#include <functional>
#include <span>
#include <vector>

class QWidget;

// What a slot holds besides the two channel values (kept in the chart's store).
struct cam_slot {
    std::int32_t value = 0;    // the point's table value (point samples only)
    std::uint8_t is_point = 0; // 1 for a point's own sample
    std::uint32_t index = 0;   // the point's table index (point samples only)
    std::uint32_t position = 0;
};

// Where a point was drawn.
struct cam_point_mark {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t value = 0;
    std::uint32_t index = 0;
    std::uint32_t position = 0;
};

inline constexpr std::uint32_t cam_graph_capacity = 20002;
inline constexpr std::uint32_t cam_max_marks = 999;
inline constexpr int cam_target_size = 10;

class CMxGraph : public Diagramx {
    Q_OBJECT

public:
    // None after the message for more than 10 channels.
    static CMxGraph* cmxgraph_new(QWidget* host, std::uint8_t channels, std::uint32_t capacity);
    CMxGraph(QWidget* host, std::uint8_t channels, std::uint32_t capacity);

    void cmxgraph_set_channel_visible(std::uint8_t shown, std::uint8_t channel);
    std::uint32_t cmxgraph_num_samples() const { return diagram_sample_count(); }
    // Empties the store and returns to the automatic view.
    void cmxgraph_clear();
    // Appends a point (and, unless it is the last, room for its 19 samples in
    // between); false, after a message, when the store is full.
    bool cmxgraph_add_punto(std::int32_t value, std::uint32_t index, std::uint8_t last);
    // Sets a point's value without recomputing the curves; nothing for a
    // point not held.
    void cmxgraph_set_punto(std::int32_t value, std::uint32_t i);
    // A point's value; 0 for a point not held.
    std::int32_t cmxgraph_get_punto(std::uint32_t i) const;
    // Channel 0 or channel 1 recomputed over the whole store.
    void cmxgraph_fill_linear();
    void cmxgraph_fill_cubic();
    // The whole table: cleared, every point added, both curves computed,
    // automatic view.
    void cmxgraph_load(std::span<const std::uint16_t> values);
    void cmxgraph_select_punto(std::uint32_t i);
    // One point edited: the curves around it recomputed, the view kept where
    // it is, redrawn.
    void cmxgraph_change_punto(std::uint16_t value, std::uint32_t i);
    void cmxgraph_paint(diagram_target& target, diagram_view& v) { diagram_draw(target, v); }
    void cmxgraph_redraw() { diagram_redraw(); }
    // Back to the automatic view.
    void cmxgraph_rescale() { diagram_set_auto(); }

    std::uint32_t point_count() const;
    const cam_slot& slot_info(std::uint32_t slot) const { return cam_slots[slot]; }
    // The marks and point targets of the last drawing on the plot image.
    const std::vector<cam_point_mark>& point_marks() const { return marks; }
    std::uint32_t point_target_count() const { return target_count; }
    const diagram_target& point_target(std::uint32_t k) const { return targets[k]; }

    // Fields the editor writes directly.
    std::uint32_t selected_point = 0;
    std::uint8_t selected_shown = 0;
    std::uint32_t selected_colour = 0x0000FF;
    std::uint32_t range_colour = 0x00FFFF;
    std::uint32_t range_start = 0;
    std::uint32_t range_end = 0;
    std::uint8_t range_shown = 0;
    std::uint8_t show_points = 1;
    QString y_caption;
    std::function<void(std::uint32_t index)> on_select;
    std::function<void(std::uint16_t value, std::uint32_t index)> on_value;

protected:
    void diagram_autoscale(diagram_view& v) override;
    void diagram_time_range(diagram_view& v) override;
    bool diagram_has_right_axis() const override { return false; }
    void diagram_draw_left_header(Canvas& canvas, const diagram_target& target, diagram_view& v) override;
    void diagram_draw_after_curves(Canvas& canvas, const diagram_target& target, diagram_view& v) override;
    diagram_target* diagram_extra_targets() override;
    double diagram_total() const override;
    double diagram_full_span() const override { return diagram_total(); }
    void diagram_drag_step(std::uint8_t mode) override;
    bool diagram_layout(Canvas& canvas, const diagram_target& target, diagram_view& v) override;

private:
    static constexpr std::uint8_t drag_point = 2;

    void fill_linear_segment(std::uint32_t j);
    void fill_cubic_segment(std::uint32_t j);
    std::vector<cam_point_mark> collect_marks(const diagram_target& target, const diagram_view& v) const;
    void place_targets();
    void empty_targets();
    void draw_circles(Canvas& canvas, std::span<const cam_point_mark> drawn);
    void point_down(diagram_target& target, const diagram_mouse& m);
    void point_up(diagram_target& target, const diagram_mouse& m);
    void point_step();
    void edit_point(std::int32_t value, std::uint32_t i);

    std::vector<cam_slot> cam_slots;
    std::vector<cam_point_mark> marks;
    std::vector<diagram_target> targets;
    std::uint32_t target_count = 0;
    // The point drag.
    std::uint32_t drag_index = 0;
    std::int32_t y_at_press = 0;
    std::int32_t value_at_press = 0;
    std::int32_t last_y = 0;
};
