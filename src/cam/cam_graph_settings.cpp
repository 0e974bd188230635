/*
 * Keeps the cam graph and the settings record in step. The setters that take a graph write the
 * record first and then the graph, so the screen shows what the next save will hold; opening the
 * editor copies the whole block the other way, from record to graph. Scale limits are edited on
 * channel 0 and copied to channel 1 before they reach the graph or the file.
 */
#include "cam/cam_graph_settings.h"

#include "app/files/settings_file.h"
#include "cam/cmxgraph.h"

#include <limits>

namespace {

// The flags word lies unaligned in the packed record: read and written whole.
std::uint16_t flags_of(const cam_graph_channel& ch)
{
    return ch.flags;
}

// Changes one bit and keeps the rest: flags 0x0005 with bit 0x0002 switched on become 0x0007, and
// switched off again 0x0005.
void set_flag(cam_graph_channel& ch, std::uint16_t bit, bool on)
{
    const std::uint16_t flags = flags_of(ch);
    ch.flags = on ? std::uint16_t(flags | bit) : std::uint16_t(flags & ~bit);
}

void graph_limits(const _Set_Dat& s, CMxGraph& graph)
{
    // The record is read for two channels but the graph may have fewer, so the loop stops at the
    // smaller count.
    for (int c = 0; c < 2 && c < graph.channel_count; ++c) {
        graph.view.channel[c].fixed_max = s.cam_channel[c].scale_max;
        graph.view.channel[c].fixed_min = s.cam_channel[c].scale_min;
    }
}

} // namespace

void camx_apply_graph_settings(const _Set_Dat& s, CMxGraph& graph)
{
    graph.selected_colour = s.cam_selected_colour;
    graph.range_colour = s.cam_range_colour;
    for (std::uint8_t c = 0; c < 2 && c < graph.channel_count; ++c) {
        const cam_graph_channel& ch = s.cam_channel[c];
        graph.view.channel[c].fixed = (flags_of(ch) & cam_flag_fixed) != 0;
        graph.colour[c] = ch.colour;
        graph.cmxgraph_set_channel_visible(cam_graph_shown(s, c), c);
    }
    graph_limits(s, graph);
    graph.show_points = cam_graph_points_shown(s);
    // Drawn last, once colours, limits, visibility and point circles are all in place.
    graph.cmxgraph_redraw();
}

bool cam_graph_shown(const _Set_Dat& s, std::uint8_t channel)
{
    // The range test comes first, so a channel of 2 or more counts as not shown and the array is
    // not read past its second entry.
    return channel < 2 && (flags_of(s.cam_channel[channel]) & cam_flag_shown) != 0;
}

bool cam_graph_fixed(const _Set_Dat& s)
{
    // Channel 0 answers for both, because cam_graph_set_fixed writes the bit to both.
    return (flags_of(s.cam_channel[0]) & cam_flag_fixed) != 0;
}

bool cam_graph_points_shown(const _Set_Dat& s)
{
    return (s.cam_options & 1) != 0;
}

void cam_graph_set_shown(_Set_Dat& s, CMxGraph& graph, std::uint8_t channel, bool shown)
{
    if (channel >= 2)
        return;
    set_flag(s.cam_channel[channel], cam_flag_shown, shown);
    graph.cmxgraph_set_channel_visible(shown, channel);
}

void cam_graph_set_colour(_Set_Dat& s, CMxGraph& graph, std::uint8_t channel, std::uint32_t colour)
{
    if (channel >= 2)
        return;
    s.cam_channel[channel].colour = colour;
    graph.colour[channel] = colour;
    graph.cmxgraph_redraw();
}

void cam_graph_set_selected_colour(_Set_Dat& s, CMxGraph& graph, std::uint32_t colour)
{
    s.cam_selected_colour = colour;
    graph.selected_colour = colour;
    graph.cmxgraph_redraw();
}

void cam_graph_set_range_colour(_Set_Dat& s, CMxGraph& graph, std::uint32_t colour)
{
    s.cam_range_colour = colour;
    graph.range_colour = colour;
    graph.cmxgraph_redraw();
}

void cam_graph_set_points_shown(_Set_Dat& s, CMxGraph& graph, bool shown)
{
    // Only bit 0 belongs to the point circles: options 5 become 4 when they are hidden, and the
    // other bits stay.
    s.cam_options = std::uint8_t(shown ? s.cam_options | 1 : s.cam_options & ~1);
    graph.show_points = shown;
    graph.cmxgraph_redraw();
}

void cam_graph_set_fixed(_Set_Dat& s, CMxGraph& graph, bool fixed)
{
    for (int c = 0; c < 2; ++c) {
        // Stored for both channels even when the graph has only one, so the two flags do not drift
        // apart.
        set_flag(s.cam_channel[c], cam_flag_fixed, fixed);
        if (c < graph.channel_count)
            graph.view.channel[c].fixed = fixed;
    }
    graph.cmxgraph_rescale();
}

void cam_graph_mirror_scale(_Set_Dat& s)
{
    s.cam_channel[1].scale_max = s.cam_channel[0].scale_max;
    s.cam_channel[1].scale_min = s.cam_channel[0].scale_min;
}

void cam_graph_apply_scale(_Set_Dat& s, CMxGraph& graph)
{
    cam_graph_mirror_scale(s);
    graph_limits(s, graph);
    graph.cmxgraph_rescale();
}

cam_scale_limits cam_scale_max_limits(const _Set_Dat& s)
{
    const std::int32_t min = s.cam_channel[0].scale_min;
    // With a minimum of 100 the maximum may start at 101. At the largest 32-bit value adding 1
    // would overflow, so the minimum itself is given.
    return {min < std::numeric_limits<std::int32_t>::max() ? min + 1 : min, std::numeric_limits<std::int32_t>::max()};
}

cam_scale_limits cam_scale_min_limits(const _Set_Dat& s)
{
    const std::int32_t max = s.cam_channel[0].scale_max;
    // With a maximum of 100 the minimum may reach 99. At the smallest 32-bit value nothing is
    // subtracted, as that would overflow.
    return {-std::numeric_limits<std::int32_t>::max(), max > std::numeric_limits<std::int32_t>::min() ? max - 1 : max};
}

file_error cam_graph_settings_close(_Set_Dat& s)
{
    // save_set_dat takes no record, so s has to be the one it saves for the mirrored limits to
    // reach the file.
    cam_graph_mirror_scale(s);
    return save_set_dat();
}
