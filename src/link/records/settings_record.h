#pragma once
// The settings record kept in "set_dat.dat": serial line, language, window
// sizes, oscilloscope, signal generator, cam graph and position test. It is
// written to the file as it lies in memory (little-endian, packed).
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the settings file is little-endian");

#pragma pack(push, 1)

// One recorded scope channel; also stored in scope data files.
struct scope_channel_rec {
    std::int32_t scale_max; // in units of 10^-decimals of the signal
    std::int32_t scale_min;
    std::uint32_t colour;   // 0x00BBGGRR
    std::uint8_t flags;     // bit 0 shown, bit 1 fixed scale
    std::uint8_t reserved;
    std::uint8_t decimals;  // the signal's decimals, copied when it is chosen
    std::uint8_t variable;  // row of cmp_variable
};

struct scope_settings {
    scope_channel_rec ch[4];
    float trigger_time_fraction;  // 0 left .. 1 right
    float trigger_level_fraction; // 0 min .. 1 max of the trigger range
    std::int32_t trigger_y_max;
    std::int32_t trigger_y_min;
    std::uint8_t trigger_decimals;
    std::uint8_t reserved_81;
    std::uint32_t window_length;  // samples, 10..20000
    std::uint8_t trigger_flags;   // bit 0 level line shown, bit 1 dynamic, bit 2 rising slope
    std::uint8_t reserved_87;
    std::uint8_t trigger_channel; // 0..3
    std::uint8_t trigger_mode;    // 0 rolling, 1 automatic, 2 one shot
    std::uint8_t left_axis_channel;
    std::uint8_t right_axis_channel;
    std::uint8_t period_index;    // sample period = index + 1 ms, 0..3
    std::uint8_t reserved_93[3];
};

struct cam_graph_channel {
    std::int32_t scale_max;
    std::int32_t scale_min;
    std::uint32_t colour;
    std::uint16_t flags; // bit 0 shown, bit 1 fixed scale; other bits kept by every writer
};

struct pos_test_entry {
    std::int32_t turns;
    std::uint32_t offset; // within the turn
    std::uint32_t speed;  // rpm
    std::uint32_t acceleration;
    std::uint32_t deceleration;
    std::uint32_t jerk;
};

// What each field of a list entry may hold: the list's editor offers no more,
// the settings file is repaired to it, and every value then reaches the
// drive's 16-bit words whole. In field order.
struct pos_test_entry_range {
    long long min, max;
};
inline constexpr pos_test_entry_range pos_test_entry_ranges[6] = {
    {-32768, 32767}, {0, 32767}, {1, 60000}, {1, 60000}, {1, 60000}, {2, 60000}};

struct _Set_Dat {
    char port_name[10]; // NUL-terminated, e.g. "ttyUSB0"
    std::uint8_t unused_10;
    std::uint8_t slave_address; // 1..247
    std::uint8_t parity;        // 0 none, 1 odd, 2 even
    std::uint8_t unused_13;
    std::uint32_t baud_rate;
    std::uint8_t language;      // 0 Italian, 1 English, 2 French, 3 Turkish
    std::uint8_t unused_19;
    std::uint16_t main_height;
    std::uint16_t main_width;
    std::uint16_t drive_window_height;
    std::uint16_t drive_window_width;
    scope_settings scope;
    // signal generator of the tuning window
    std::uint16_t waveg_speed_amplitude;   // rpm, 0..10000
    std::uint16_t waveg_current_amplitude; // %, 0..100
    std::uint16_t waveg_period;            // 0.01 s, 1..1000
    std::uint8_t waveg_type;               // 0..2 speed, 3..5 current: square, triangle, sine
    std::uint8_t unused_131;
    cam_graph_channel cam_channel[2];      // straight lines, spline
    std::uint8_t unused_160[28];
    std::uint32_t cam_selected_colour;
    std::uint32_t cam_range_colour;
    std::uint8_t cam_options;              // bit 0 point circles shown
    std::uint8_t unused_197;
    // position test
    std::uint16_t test_k_pos;              // 1..100, into k_pos
    std::uint16_t test_profile;            // 0 "S", 1 trapezoid, into type_profilo
    std::uint8_t test_count;               // rows in use, 2..30
    std::uint8_t unused_203;
    std::uint16_t test_jog_speed;          // rpm, 0..9999
    std::uint16_t test_jog_accel;          // rpm/s, 1..60000
    std::uint16_t test_jog_decel;          // rpm/s, 1..60000
    pos_test_entry test_list[30];
};

#pragma pack(pop)

static_assert(sizeof(scope_channel_rec) == 16);
static_assert(sizeof(scope_settings) == 96);
static_assert(offsetof(scope_settings, trigger_time_fraction) == 64);
static_assert(offsetof(scope_settings, trigger_y_max) == 72);
static_assert(offsetof(scope_settings, trigger_decimals) == 80);
static_assert(offsetof(scope_settings, window_length) == 82);
static_assert(offsetof(scope_settings, trigger_flags) == 86);
static_assert(offsetof(scope_settings, trigger_channel) == 88);
static_assert(offsetof(scope_settings, period_index) == 92);
static_assert(sizeof(cam_graph_channel) == 14);
static_assert(sizeof(pos_test_entry) == 24);
static_assert(sizeof(_Set_Dat) == 930);
static_assert(offsetof(_Set_Dat, slave_address) == 11);
static_assert(offsetof(_Set_Dat, parity) == 12);
static_assert(offsetof(_Set_Dat, baud_rate) == 14);
static_assert(offsetof(_Set_Dat, language) == 18);
static_assert(offsetof(_Set_Dat, main_height) == 20);
static_assert(offsetof(_Set_Dat, drive_window_width) == 26);
static_assert(offsetof(_Set_Dat, scope) == 28);
static_assert(offsetof(_Set_Dat, waveg_speed_amplitude) == 124);
static_assert(offsetof(_Set_Dat, waveg_type) == 130);
static_assert(offsetof(_Set_Dat, cam_channel) == 132);
static_assert(offsetof(_Set_Dat, unused_160) == 160);
static_assert(offsetof(_Set_Dat, cam_selected_colour) == 188);
static_assert(offsetof(_Set_Dat, cam_options) == 196);
static_assert(offsetof(_Set_Dat, test_k_pos) == 198);
static_assert(offsetof(_Set_Dat, test_count) == 202);
static_assert(offsetof(_Set_Dat, test_jog_speed) == 204);
static_assert(offsetof(_Set_Dat, test_jog_decel) == 208);
static_assert(offsetof(_Set_Dat, test_list) == 210);

// The settings in force, written by the main thread only: a link thread must
// not read a field that a window may change at the same time, it needs a copy
// handed over to it.
extern _Set_Dat set_dat;
