// The cam graph's block of the settings record: applied to the graph, changed
// by the editor's controls with channel 1 following channel 0's scale, and
// saved when the editor closes.
#include "app/files/settings_file.h"
#include "cam/cam_graph_settings.h"
#include "cam_graph_fixture.h"

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <tuple>

namespace {

// Gives each test its own record of defaults in s, and puts the global set_dat back afterwards
// because the save test loads and changes it.
class CamGraphSettings : public CamGraphFixture {
protected:
    CamGraphSettings()
    {
        saved = set_dat;
        set_dat_fill_defaults(s, 1);
    }
    ~CamGraphSettings() override { set_dat = saved; }

    _Set_Dat s{};
    _Set_Dat saved{};
};

// Fields of the packed record are compared as copies: a reference to one
// may be misaligned.
template <typename T>
T copy(T value)
{
    return value;
}

std::uint16_t flags(const _Set_Dat& s, int channel)
{
    return s.cam_channel[channel].flags;
}

} // namespace

TEST_F(CamGraphSettings, DefaultsShowBothChannelsAutomaticWithCircles)
{
    // These differ from the defaults, so the checks below can pass only if the record was applied.
    graph->colour[0] = 0x123456;
    graph->show_points = 0;
    camx_apply_graph_settings(s, *graph);
    EXPECT_EQ(graph->colour[0], 0x008000u);
    EXPECT_EQ(graph->colour[1], 0xFF0000u);
    EXPECT_EQ(graph->visible[0], 1);
    EXPECT_EQ(graph->visible[1], 1);
    EXPECT_EQ(graph->view.channel[0].fixed, 0);
    EXPECT_EQ(graph->view.channel[1].fixed, 0);
    EXPECT_EQ(graph->selected_colour, 0x0000FFu);
    EXPECT_EQ(graph->range_colour, 0x00FFFFu);
    EXPECT_EQ(graph->show_points, 1);
    EXPECT_FALSE(cam_graph_fixed(s));
    EXPECT_TRUE(cam_graph_points_shown(s));
}

TEST_F(CamGraphSettings, FixedScaleGoesToBothChannelsKeepingOtherBits)
{
    // Bit 0 shows the channel and bit 1 fixes its scale; bits 8 and 15 are extra bits that must
    // survive. Fixing turns 0x0101 into 0x0103 and 0x8001 into 0x8003.
    s.cam_channel[0].flags = 0x0101;
    s.cam_channel[1].flags = 0x8001;
    load(std::vector<std::uint16_t>(16, 300));
    cam_graph_set_fixed(s, *graph, true);
    EXPECT_EQ(flags(s, 0), 0x0103);
    EXPECT_EQ(flags(s, 1), 0x8003);
    EXPECT_EQ(graph->view.automatic, 1);
    // The limits go straight into the view here, without cam_graph_apply_scale, so only the fixed
    // flag is under test.
    graph->view.channel[0].fixed_max = graph->view.channel[1].fixed_max = 65535;
    draw();
    for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(view().channel[c].max, 65535);
        EXPECT_DOUBLE_EQ(view().channel[c].min, 0);
    }
    cam_graph_set_fixed(s, *graph, false);
    EXPECT_EQ(flags(s, 0), 0x0101);
    EXPECT_EQ(flags(s, 1), 0x8001);
    draw();
    // With the fixed bit gone the scale follows the data again: slots of 300 give a top of 310,
    // not 65535.
    EXPECT_DOUBLE_EQ(view().channel[1].max, 310);

    // Hiding clears bit 0 alone, so 0x0101 becomes 0x0100.
    cam_graph_set_shown(s, *graph, 0, false);
    EXPECT_EQ(flags(s, 0), 0x0100);
    EXPECT_EQ(graph->visible[0], 0);
    draw();
    EXPECT_EQ(graph->point_marks().size(), 16u); // the points stay pickable
}

TEST_F(CamGraphSettings, ChannelOneFollowsChannelZerosLimits)
{
    // Channel 1 starts with limits of its own, 7 and 3, which have to give way to channel 0's 2000
    // and -500.
    s.cam_channel[1].scale_max = 7;
    s.cam_channel[1].scale_min = 3;
    s.cam_channel[0].scale_max = 2000;
    s.cam_channel[0].scale_min = -500;
    cam_graph_set_fixed(s, *graph, true);
    cam_graph_apply_scale(s, *graph);
    EXPECT_EQ(copy(s.cam_channel[1].scale_max), 2000);
    EXPECT_EQ(copy(s.cam_channel[1].scale_min), -500);
    for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(graph->view.channel[c].fixed_max, 2000);
        EXPECT_DOUBLE_EQ(graph->view.channel[c].fixed_min, -500);
    }
    load(std::vector<std::uint16_t>(16, 300));
    EXPECT_DOUBLE_EQ(view().channel[1].max, 2000);
    EXPECT_DOUBLE_EQ(view().channel[1].min, -500);

    // Each field stops one short of the other limit, which keeps min below max: with -500 and
    // 2000, max goes down to -499 and min up to 1999.
    const cam_scale_limits max_field = cam_scale_max_limits(s);
    const cam_scale_limits min_field = cam_scale_min_limits(s);
    EXPECT_EQ(max_field.low, -499);
    EXPECT_EQ(max_field.high, 2147483647);
    EXPECT_EQ(min_field.low, -2147483647);
    EXPECT_EQ(min_field.high, 1999);
}

TEST_F(CamGraphSettings, ColoursAndCirclesAreKeptInTheRecord)
{
    cam_graph_set_colour(s, *graph, 1, 0x00AA00);
    cam_graph_set_selected_colour(s, *graph, 0x112233);
    cam_graph_set_range_colour(s, *graph, 0x445566);
    cam_graph_set_points_shown(s, *graph, false);
    EXPECT_EQ(copy(s.cam_channel[1].colour), 0x00AA00u);
    EXPECT_EQ(graph->colour[1], 0x00AA00u);
    EXPECT_EQ(copy(s.cam_selected_colour), 0x112233u);
    EXPECT_EQ(graph->selected_colour, 0x112233u);
    EXPECT_EQ(copy(s.cam_range_colour), 0x445566u);
    EXPECT_EQ(graph->range_colour, 0x445566u);
    // Bit 0 of cam_options holds the choice of circles.
    EXPECT_EQ(s.cam_options & 1, 0);
    EXPECT_EQ(graph->show_points, 0);

    // A second graph has seen none of the setters, so what it shows after the apply comes from the
    // record.
    CMxGraph& other = *CMxGraph::cmxgraph_new(&host, 2, cam_graph_capacity);
    camx_apply_graph_settings(s, other);
    EXPECT_EQ(other.colour[1], 0x00AA00u);
    EXPECT_EQ(other.show_points, 0);
}

TEST_F(CamGraphSettings, CloseSavesTheFixedScaleOfBothChannels)
{
    // The load and the save work through these global paths, so they are kept here and put back at
    // the end for the tests that follow.
    const auto paths = std::make_tuple(base_dir, set_dat_path, drive_dir, motor_dir);
    QTemporaryDir dir;
    // The folder is new and empty, yet the load must come back without an error; a true result
    // would mean one.
    ASSERT_FALSE(load_set_dat(dir.path().toStdString()));
    // A limit the close has to replace: the record ends with 65535 here.
    set_dat.cam_channel[1].scale_max = 1;
    cam_graph_set_fixed(set_dat, *graph, true);
    ASSERT_FALSE(cam_graph_settings_close(set_dat));

    std::ifstream in(set_dat_path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), 931u);
    // The low bytes of the two channels' flags lie 14 bytes apart, and 0x03 is shown plus fixed.
    EXPECT_EQ(file[145], 0x03);
    EXPECT_EQ(file[159], 0x03);
    // The file carries a check byte that brings the XOR of its 931 bytes to 0.
    std::uint8_t check = 0;
    for (const std::uint8_t byte : file)
        check ^= byte;
    EXPECT_EQ(check, 0);
    EXPECT_EQ(copy(set_dat.cam_channel[1].scale_max), 65535);
    std::tie(base_dir, set_dat_path, drive_dir, motor_dir) = paths;
}
