#pragma once
// The cam graph's look, kept in the settings record: per channel shown,
// colour and scale (automatic, or fixed with limits); the colours of the
// selected and the range points; whether the point circles are shown. Only
// channel 0's limits are edited: channel 1 always takes them, and the fixed
// bit is set and cleared for both. Flag bits other than shown and fixed are
// kept as they are.
#include "app/files/atomic_file.h"
#include "link/records/settings_record.h"

#include <cstdint>

class CMxGraph;

inline constexpr std::uint16_t cam_flag_shown = 0x0001;
inline constexpr std::uint16_t cam_flag_fixed = 0x0002;

// The block applied to the graph when the editor opens: colours, fixed
// scales and limits, shown channels, point circles.
void camx_apply_graph_settings(const _Set_Dat& s, CMxGraph& graph);

bool cam_graph_shown(const _Set_Dat& s, std::uint8_t channel);
bool cam_graph_fixed(const _Set_Dat& s);
bool cam_graph_points_shown(const _Set_Dat& s);

void cam_graph_set_shown(_Set_Dat& s, CMxGraph& graph, std::uint8_t channel, bool shown);
void cam_graph_set_colour(_Set_Dat& s, CMxGraph& graph, std::uint8_t channel, std::uint32_t colour);
void cam_graph_set_selected_colour(_Set_Dat& s, CMxGraph& graph, std::uint32_t colour);
void cam_graph_set_range_colour(_Set_Dat& s, CMxGraph& graph, std::uint32_t colour);
void cam_graph_set_points_shown(_Set_Dat& s, CMxGraph& graph, bool shown);
// Automatic or fixed scale for both channels; the graph returns to its
// automatic view.
void cam_graph_set_fixed(_Set_Dat& s, CMxGraph& graph, bool fixed);

// Channel 1's limits := channel 0's.
void cam_graph_mirror_scale(_Set_Dat& s);
// After channel 0's limits changed: mirrored, the graph's fixed limits of
// both channels := the stored ones, automatic view.
void cam_graph_apply_scale(_Set_Dat& s, CMxGraph& graph);

// The limits of the two scale fields, each from the other's value, so that
// the maximum stays above the minimum.
struct cam_scale_limits {
    std::int32_t low;
    std::int32_t high;
};
cam_scale_limits cam_scale_max_limits(const _Set_Dat& s);
cam_scale_limits cam_scale_min_limits(const _Set_Dat& s);

// The editor closes: limits mirrored, the settings file saved.
file_error cam_graph_settings_close(_Set_Dat& s);
