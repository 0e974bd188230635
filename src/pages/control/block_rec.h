#pragma once
// The blocks of the control diagram: what each block is, how big, what it
// shows, which drive word a selector chooses and which page a double-click
// opens. One record per block for the whole run; the layouts write their
// positions, one position per image set, so the live diagram and the file
// image's diagram never move each other's blocks.
#include "link/records/drive_image.h"
#include "widgets/text4.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

enum class BlockKind : uint16_t { regulator, selector, picture, node };

// Block identifiers; the Aux Speed selector re-lays the diagram out when changed.
constexpr uint16_t block_id_aux_speed = 1;

// The three arrays of a regulator box's little response plot.
struct BlockCurves {
    std::array<double, 24> x;
    std::array<double, 24> red;  // response
    std::array<double, 24> blue; // reference
};

// What a double-click opens: a page record, the selection or cyclic targets
// page by the position type, or nothing.
enum class BlockOpens : uint8_t { page, position_targets, nothing };

struct block_rec {
    BlockKind block_kind;
    uint16_t block_id;
    // Kinds regulator, selector, picture: caption lines 1 and 2 (null when missing).
    std::array<const Text4*, 2> caption_lines{};
    // Summing node: the sign at each corner (top left, top right, bottom right, bottom left).
    std::array<const char*, 4> signs{};
    // Selector: the option names; the word's value is the option index.
    std::span<const Text4> option_names{};
    ImageBits bound{}; // selector: the bits it chooses
    // Picture: the index of its bitmap (block_bitmap); regulator: its curves.
    int picture = -1;
    const BlockCurves* curves = nullptr;
    uint32_t block_data_size = 0; // picture: the byte size of its bitmap
    uint32_t frame_colour = 0x02C0F0;
    uint32_t area_colour = 0xE2FEEF;
    BlockOpens opens = BlockOpens::nothing;
    int page = -1; // the page record a double-click opens
    bool clickable = false;
    int16_t block_w = 0;
    int16_t block_h = 0;
    // Run-time state, per image set.
    std::array<int16_t, 2> block_x{};
    std::array<int16_t, 2> block_y{};
    std::array<int16_t, 2> hover_option{-1, -1};

    uint16_t zone_count() const { return static_cast<uint16_t>(option_names.size()); }
};

// The 21 blocks in table order.
inline constexpr int block_count = 21;
extern std::array<block_rec, block_count> blocks;

// Blocks by their role.
enum BlockIndex : int {
    blk_aux_speed = 0,
    blk_main_speed = 1,
    blk_ramps = 2,
    blk_node_a = 3,
    blk_node_b = 4,
    blk_speed_limit = 5,
    blk_speed_regulator = 6,
    blk_current_limit = 7,
    blk_notch = 8,
    blk_iq_filter = 9,
    blk_node_c = 10,
    blk_current_regulator = 11,
    blk_power = 12,
    blk_motor = 13,
    blk_sensor = 14,
    blk_position = 15,
    blk_node_p = 16,
    blk_position_regulator = 17,
    blk_axis = 18,
    blk_cam = 19,
    blk_torque = 20,
};

// The blocks a layout placed, in placing order.
using BlockList = std::vector<block_rec*>;

// The control types of w0 and how many blocks each diagram can hold.
inline constexpr int control_type_count = 5;
inline constexpr std::array<uint16_t, control_type_count> block_counts = {15, 6, 13, 13, 13};

// The option shown as chosen for the image of `set`.
int block_get_option(const block_rec& block, uint8_t set);
// Stores the hovered option into the image of `set` (the other bits of the
// word kept) and sends the word from the live image; keeps the Position and
// Eletric Axis pages' lists in step.
void block_set_option(block_rec& block, uint8_t set);

// Stores each picture's byte size into its blocks; before any diagram is drawn.
void blocks_dat_init();
