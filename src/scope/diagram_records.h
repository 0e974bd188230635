#pragma once
// The chart's records: per-channel scales, the view that one drawing uses
// (scales, layout, axes and tick tables), drawing and mouse targets, cursors.
#include "scope/diagram_ticks.h"

#include <QPoint>
#include <Qt>
#include <array>
#include <cstdint>
#include <functional>

class Canvas;

inline constexpr int diagram_max_channels = 10;
inline constexpr int diagram_left_tick_slots = 100;
inline constexpr int diagram_time_tick_slots = 200;

struct diagram_channel {
    double max = 0;       // range drawn, worked out at every drawing
    double min = 0;
    double fixed_max = 0; // fixed scale, written by the owner
    double fixed_min = 0;
    double zoom_max = 0;  // range kept while zoomed or panned
    double zoom_min = 0;
    std::uint8_t fixed = 0; // 1: fixed scale in the automatic view
    QString name;
    QString unit;
};

struct diagram_tick {
    double value = 0;
    int pos = 0; // pixel row of a value tick, pixel column of a time tick

    bool operator==(const diagram_tick&) const = default;
};

// Everything one drawing works out and the cursors read back. The screen and
// a printout each have their own, so printing never disturbs the screen's
// cursors and read-outs.
struct diagram_view {
    std::array<diagram_channel, diagram_max_channels> channel{};
    std::uint8_t left_channel = 0;
    std::uint8_t right_channel = 0;
    double zoom_t_end = 0;
    double zoom_t_start = 0;
    double t_max = 0;
    double t_min = 0;
    double trim_right = 0;
    double trim_left = 0;
    int plot_width = 0;
    int plot_height = 0;
    int plot_left = 0;
    int plot_bottom = 0;
    std::uint32_t kept = 0;
    std::uint32_t zoom_length = 0;
    std::uint32_t zoom_offset = 0;
    std::uint16_t margin = 5;
    std::uint32_t background = 0xDDDDDD;
    std::uint8_t automatic = 1;

    // Layout of the last drawing with this view.
    std::uint32_t window_start = 0; // ring index of the first sample shown
    std::uint32_t window_end = 0;   // one past the last
    std::uint16_t band_top = 0;
    std::uint16_t band_bottom = 0;
    diagram_axis left_axis;
    diagram_axis right_axis;
    diagram_axis time_axis;
    std::array<diagram_tick, diagram_left_tick_slots> left_ticks{};
    std::uint16_t left_tick_count = 0;
    std::array<diagram_tick, diagram_time_tick_slots> time_ticks{};
    std::uint16_t time_tick_count = 0;
};

struct diagram_mouse {
    Qt::MouseButton button = Qt::NoButton; // the button pressed or released
    Qt::MouseButtons buttons;              // the buttons held
    Qt::KeyboardModifiers modifiers;
    int x = 0;
    int y = 0;
};

struct diagram_target;
using diagram_handler = std::function<void(diagram_target&, const diagram_mouse&)>;

// A drawing target (the chart is drawn inside x, y, width, height of the
// canvas) and a mouse target of the hit tree.
struct diagram_target {
    diagram_target* next = nullptr;
    diagram_target* first_child = nullptr;
    Canvas* canvas = nullptr; // none: the chart's own plot image
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    void* data = nullptr;
    diagram_handler on_down;
    diagram_handler on_up;
    diagram_handler on_move;

    bool contains(int px, int py) const { return x <= px && px <= x + width && y <= py && py <= y + height; }
};

struct diagram_cursor {
    double value = 0; // seconds from t_min, or the amount above the left channel's min
    double span = 0;  // the extent value refers to when last laid out
    int pixel = -1;   // offset of the line in the plot; -1 never laid out
    std::uint8_t number = 1;
};
