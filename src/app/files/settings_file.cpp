/*
 * Keeps the program's settings record, the global `set_dat`, in step with its file on disk. At
 * start-up load_set_dat fixes the paths, makes the data folders and lets take_settings read the
 * file, check it and repair single fields, or fall back to the defaults. The defaults come from
 * set_dat_fill_defaults, which also supplies the replacement values for the repair functions, so a
 * new default must lie inside the range its repair accepts. The paths are set only by
 * load_set_dat, so it has to run before save_set_dat or default_set_dat.
 */
#include "app/files/settings_file.h"

#include "app/files/file_io.h"
#include "link/records/scope_variables.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include <fcntl.h>

std::filesystem::path base_dir;
std::filesystem::path set_dat_path;
std::filesystem::path drive_dir;
std::filesystem::path motor_dir;

namespace {

struct channel_default {
    std::uint8_t variable;
    std::uint32_t colour;
};
constexpr channel_default scope_channel_defaults[4] = {
    {1, 0x008000}, {2, 0xFF0000}, {3, 0x000080}, {4, 0x0000FF}};

// Indexes cmp_variable without a check, so `variable` must be below cmp_variable_count. The
// channel's colour and flags are left as they are.
void take_variable_scale(scope_channel_rec& ch, std::uint8_t variable)
{
    const auto& v = cmp_variable[variable];
    ch.variable = variable;
    ch.scale_max = v.default_max;
    ch.scale_min = v.default_min;
    ch.decimals = v.decimals;
}

// Follows trigger_channel to a channel and that channel's variable to the table, so both must
// already be valid.
void take_trigger_scale(scope_settings& scope)
{
    const auto& v = cmp_variable[scope.ch[scope.trigger_channel].variable];
    scope.trigger_y_max = v.default_max;
    scope.trigger_y_min = v.default_min;
    scope.trigger_decimals = v.decimals;
}

// A scale fits its signal when it has the signal's decimals and either is the
// signal's default scale (0 to 0 for the null signal) or lies inside the
// signal's range with its minimum below its maximum.
bool scale_fits(std::int32_t max, std::int32_t min, std::uint8_t decimals, std::uint8_t variable)
{
    const auto& v = cmp_variable[variable];
    const bool is_default = max == v.default_max && min == v.default_min;
    // The default is accepted separately because a 0 to 0 scale would fail min < max. Any other
    // scale with equal ends, such as 50 to 50, is refused.
    return decimals == v.decimals && (is_default || (v.range_min <= min && min < max && max <= v.range_max));
}

// Needs a zero within the 10 bytes, so a name has one to nine characters. "COM1" passes; an empty
// name, one with a slash or one that fills the array does not.
bool port_name_valid(const char (&name)[10])
{
    const auto end = std::find(std::begin(name), std::end(name), '\0');
    const auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    return end != std::end(name) && end != std::begin(name) && std::all_of(std::begin(name), end, alnum);
}

// Counts the fields it puts back to their defaults.
struct field_repair {
    unsigned count = 0;

    template <class T>
    T range(T value, long long lo, long long hi, T fallback)
    {
        // The bounds are long long so that signed and unsigned 32-bit fields compare by their true
        // value: -1 stays below 0 instead of turning into a large unsigned number.
        if (value >= lo && value <= hi)
            return value;
        ++count;
        return fallback;
    }

    float fraction(float value, float fallback)
    {
        if (value >= 0.0f && value <= 1.0f) // false for NaN too
            return value;
        ++count;
        return fallback;
    }
};

// Every entry of the list, the unused ones too (an insert brings one into use).
void repair_test_list(_Set_Dat& s, const _Set_Dat& d, field_repair& r)
{
    for (int i = 0; i < 30; ++i) {
        // Works on a copy that is written back whole. The rows of pos_test_entry_ranges must stay
        // in the order used here: turns, offset, speed, acceleration, deceleration, jerk.
        pos_test_entry e = s.test_list[i];
        const pos_test_entry& f = d.test_list[i];
        const auto& lim = pos_test_entry_ranges;
        e.turns = r.range(e.turns, lim[0].min, lim[0].max, f.turns);
        e.offset = r.range(e.offset, lim[1].min, lim[1].max, f.offset);
        e.speed = r.range(e.speed, lim[2].min, lim[2].max, f.speed);
        e.acceleration = r.range(e.acceleration, lim[3].min, lim[3].max, f.acceleration);
        e.deceleration = r.range(e.deceleration, lim[4].min, lim[4].max, f.deceleration);
        e.jerk = r.range(e.jerk, lim[5].min, lim[5].max, f.jerk);
        s.test_list[i] = e;
    }
}

// The order matters: the channels are repaired first, then trigger_channel, and only then the
// trigger scale, which is judged by the signal of the channel it points to.
void repair_scope(scope_settings& s, const scope_settings& d, field_repair& r)
{
    for (int c = 0; c < 4; ++c) {
        auto& ch = s.ch[c];
        // An unknown variable is replaced by the default one for this channel, scale included, and
        // counts as one repair. The test also guards the table lookup in scale_fits, which must
        // not see such an index.
        if (ch.variable >= cmp_variable_count) {
            take_variable_scale(ch, d.ch[c].variable);
            ++r.count;
        } else if (!scale_fits(ch.scale_max, ch.scale_min, ch.decimals, ch.variable)) {
            // The variable itself is valid, so the user's choice of signal stays and only its
            // scale returns to the default.
            take_variable_scale(ch, ch.variable);
            ++r.count;
        }
    }
    s.trigger_time_fraction = r.fraction(s.trigger_time_fraction, d.trigger_time_fraction);
    s.trigger_level_fraction = r.fraction(s.trigger_level_fraction, d.trigger_level_fraction);
    s.trigger_channel = r.range(s.trigger_channel, 0, 3, d.trigger_channel);
    // A trigger_channel of 7, for example, has become 0 by now, so the scale is compared with the
    // signal of channel 0 and not read from beyond the four channels.
    if (!scale_fits(s.trigger_y_max, s.trigger_y_min, s.trigger_decimals, s.ch[s.trigger_channel].variable)) {
        take_trigger_scale(s);
        ++r.count;
    }
    s.window_length = r.range(s.window_length, 10, 20000, d.window_length);
    s.trigger_mode = r.range(s.trigger_mode, 0, 2, d.trigger_mode);
    s.left_axis_channel = r.range(s.left_axis_channel, 0, 3, d.left_axis_channel);
    s.right_axis_channel = r.range(s.right_axis_channel, 0, 3, d.right_axis_channel);
    s.period_index = r.range(s.period_index, 0, 3, d.period_index);
}

// Both ends are replaced together, since a default for one could still cross the stored value of
// the other. Equal ends count as wrong too.
void repair_cam_graph(_Set_Dat& s, const _Set_Dat& d, field_repair& r)
{
    for (int c = 0; c < 2; ++c) {
        auto& ch = s.cam_channel[c];
        if (ch.scale_min >= ch.scale_max) {
            ch.scale_max = d.cam_channel[c].scale_max;
            ch.scale_min = d.cam_channel[c].scale_min;
            ++r.count;
        }
    }
}

} // namespace

bool is_known_baud_rate(std::uint32_t baud)
{
    constexpr std::uint32_t rates[] = {9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return std::find(std::begin(rates), std::end(rates), baud) != std::end(rates);
}

std::uint8_t language_from_locale(const char* locale_name)
{
    // language[_territory][.codeset][@modifier]: Italian of Italy, or Italian
    // with no territory, is Italian; everything else is English.
    const std::string_view name = locale_name ? locale_name : "";
    // With no separator the whole name is the language. "it_IT.UTF-8" gives "it" and "IT", so 0;
    // "it_CH.UTF-8" gives territory "CH", so 1; "it@euro" stops at the "@", leaves the territory
    // empty and gives 0.
    const auto language = name.substr(0, name.find_first_of("_.@"));
    std::string_view territory;
    if (language.size() < name.size() && name[language.size()] == '_') {
        territory = name.substr(language.size() + 1);
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    return language == "it" && (territory.empty() || territory == "IT") ? 0 : 1;
}

// The first variable that is set and not empty decides alone: with LC_ALL=C and LANG=it_IT the
// answer is 1. An empty one counts as unset.
std::uint8_t system_language()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return language_from_locale(value);
    }
    return 1;
}

std::uint8_t set_dat_check_byte(const _Set_Dat& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < sizeof record; ++i)
        check ^= bytes[i];
    return check;
}

// Fields not assigned below keep the zero from memset, among them waveg_type, test_profile,
// trigger_mode and period_index, and zero is inside the range set_dat_repair allows for each.
void set_dat_fill_defaults(_Set_Dat& record, std::uint8_t language)
{
    std::memset(&record, 0, sizeof record);
    // Five bytes: the four characters and the closing zero that port_name_valid looks for.
    std::memcpy(record.port_name, "COM1", 5);
    record.slave_address = 1;
    record.parity = 2;
    record.baud_rate = 57600;
    record.language = language;
    record.main_height = default_window_height;
    record.main_width = default_window_width;
    record.drive_window_height = default_window_height;
    record.drive_window_width = default_window_width;

    auto& scope = record.scope;
    for (int c = 0; c < 4; ++c) {
        take_variable_scale(scope.ch[c], scope_channel_defaults[c].variable);
        scope.ch[c].colour = scope_channel_defaults[c].colour;
        scope.ch[c].flags = 1; // shown, automatic scale
    }
    scope.trigger_time_fraction = 0.5f;
    scope.trigger_level_fraction = 0.5f;
    scope.window_length = 20000;
    scope.trigger_flags = 0b110; // dynamic, rising slope, no level line
    scope.trigger_channel = 0;
    scope.right_axis_channel = 1;
    // Has to follow the channel loop and the trigger_channel assignment, because it reads both.
    take_trigger_scale(scope);

    record.waveg_speed_amplitude = 100;
    record.waveg_current_amplitude = 50;
    record.waveg_period = 10;

    record.cam_channel[0] = {65535, 0, 0x008000, 1};
    record.cam_channel[1] = {65535, 0, 0xFF0000, 1};
    record.cam_selected_colour = 0x0000FF;
    record.cam_range_colour = 0x00FFFF;
    record.cam_options = 1;

    record.test_k_pos = 10;
    record.test_count = 10;
    record.test_jog_speed = 200;
    record.test_jog_accel = 500;
    record.test_jog_decel = 500;
    // The first value climbs by two, from 2 in entry 0 to 60 in entry 29. All thirty are filled
    // although test_count starts at 10, so a larger count finds usable entries.
    for (int i = 0; i < 30; ++i)
        record.test_list[i] = {2 * (i + 1), 0, 1000, 1000, 1000, 10000};
}

bool set_dat_from_bytes(const std::uint8_t* bytes, std::size_t n, _Set_Dat& record)
{
    // Checked before `bytes` is touched, so an empty buffer is refused without reading it.
    if (n != set_dat_file_size)
        return false;
    // Decoded into a local record, so that a wrong check byte leaves the caller's settings as they
    // were.
    _Set_Dat read;
    std::memcpy(&read, bytes + 1, sizeof read);
    if ((bytes[0] ^ set_dat_check_byte(read)) != 0)
        return false;
    record = read;
    return true;
}

// Changes fields in place, one by one, so a single bad value does not cost the user the other
// settings. A channel or a scale pair that is replaced counts once in the result. Window sizes,
// colours and flags are not looked at.
unsigned set_dat_repair(_Set_Dat& s, std::uint8_t default_language)
{
    _Set_Dat d;
    set_dat_fill_defaults(d, default_language);
    field_repair r;
    if (!port_name_valid(s.port_name)) {
        std::memcpy(s.port_name, d.port_name, sizeof s.port_name);
        ++r.count;
    }
    s.slave_address = r.range(s.slave_address, 1, 247, d.slave_address);
    s.parity = r.range(s.parity, 0, 2, d.parity);
    if (!is_known_baud_rate(s.baud_rate)) {
        s.baud_rate = d.baud_rate;
        ++r.count;
    }
    s.language = r.range(s.language, 0, 3, d.language);
    repair_scope(s.scope, d.scope, r);
    s.waveg_speed_amplitude = r.range(s.waveg_speed_amplitude, 0, 10000, d.waveg_speed_amplitude);
    s.waveg_current_amplitude = r.range(s.waveg_current_amplitude, 0, 100, d.waveg_current_amplitude);
    s.waveg_period = r.range(s.waveg_period, 1, 1000, d.waveg_period);
    s.waveg_type = r.range(s.waveg_type, 0, 5, d.waveg_type);
    repair_cam_graph(s, d, r);
    s.test_k_pos = r.range(s.test_k_pos, 1, 100, d.test_k_pos);
    s.test_profile = r.range(s.test_profile, 0, 1, d.test_profile);
    s.test_count = r.range(s.test_count, 2, 30, d.test_count);
    s.test_jog_speed = r.range(s.test_jog_speed, 0, 9999, d.test_jog_speed);
    s.test_jog_accel = r.range(s.test_jog_accel, 1, 60000, d.test_jog_accel);
    s.test_jog_decel = r.range(s.test_jog_decel, 1, 60000, d.test_jog_decel);
    repair_test_list(s, d, r);
    return r.count;
}

unsigned scope_settings_repair(scope_settings& settings)
{
    _Set_Dat d;
    // The language given here has no effect, as only the scope part of the defaults is used.
    set_dat_fill_defaults(d, 1);
    field_repair r;
    repair_scope(settings, d.scope, r);
    return r.count;
}

// The check byte is computed from `set_dat` at the moment of saving, so callers change the record
// freely and need not maintain it.
file_error save_set_dat()
{
    std::uint8_t file[set_dat_file_size];
    file[0] = set_dat_check_byte(set_dat);
    std::memcpy(file + 1, &set_dat, sizeof set_dat);
    return write_file_atomic(set_dat_path, file, sizeof file);
}

// The defaults are in force in memory even when the returned error says that the file was not
// written.
file_error default_set_dat()
{
    set_dat_fill_defaults(set_dat, system_language());
    return save_set_dat();
}

settings_load load_set_dat()
{
    std::error_code error;
    auto start = std::filesystem::current_path(error);
    // If the current folder cannot be named, the paths stay relative to it, so a later change of
    // folder would move them as well.
    if (error)
        start = ".";
    return load_set_dat(start);
}

// Number 1 and anything below give the plain name without a number; 2 gives
// "set_dat.damaged-2.dat".
std::filesystem::path damaged_settings_name(int number)
{
    return number <= 1 ? "set_dat.damaged.dat" : "set_dat.damaged-" + std::to_string(number) + ".dat";
}

std::error_code no_free_damaged_settings_name()
{
    class NameCategory : public std::error_category {
    public:
        const char* name() const noexcept override { return "damaged settings copy"; }
        std::string message(int) const override { return "every name for a copy of the damaged file is taken"; }
    };
    // Static because an error_code only refers to its category, which must outlive every code
    // returned from here.
    static const NameCategory category;
    return {1, category};
}

namespace {

// Moves the damaged file to the first damaged-copy name not taken, never
// over an earlier copy; the file keeps its bytes, owner and mode.
std::error_code set_aside(const std::filesystem::path& file, std::filesystem::path& kept)
{
    for (int number = 1; number <= last_damaged_settings_number; ++number) {
        // The copy stays in the settings file's own folder, so a plain rename is enough and no
        // bytes are copied.
        kept = file.parent_path() / damaged_settings_name(number);
        // RENAME_NOREPLACE makes the test for a free name and the move one step, so a copy that
        // appears in between is not overwritten.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        // Only a taken name leads on to the next number. Any other error, such as a folder without
        // write permission, would come back for each name and ends the search.
        if (errno != EEXIST)
            return {errno, std::generic_category()};
    }
    return no_free_damaged_settings_name();
}

// A damaged file goes aside before the defaults take its name; false when
// it cannot, and then it stays as it is.
bool keep_damaged_file(settings_load& load)
{
    load.damaged = true;
    if (const auto error = set_aside(set_dat_path, load.damaged_copy)) {
        // set_aside leaves the last name it tried in `damaged_copy`, so the path is set back to
        // where the file really is.
        load.damaged_copy = set_dat_path;
        load.settings = {set_dat_path, error};
        return false;
    }
    return true;
}

// The file's settings, or the defaults, with what could not be done in `load`.
void take_settings(settings_load& load)
{
    // One byte more than a valid file, so that a longer one shows.
    std::vector<std::uint8_t> bytes;
    const auto read_error = read_file_head(set_dat_path, set_dat_file_size + 1, bytes);
    if (!read_error && set_dat_from_bytes(bytes.data(), bytes.size(), set_dat)) {
        // Repaired values are in force in memory only; the file keeps its old ones until the next
        // save_set_dat.
        set_dat_repair(set_dat, system_language());
        load.from_file = true;
        // Asked now so that a file which cannot be written back is reported at start-up and not
        // first when a save fails. The loaded settings stay in force either way.
        if (const auto refused = save_refusal(set_dat_path))
            load.settings = {set_dat_path, refused.code};
        return;
    }
    // Comes before the early returns below, so `set_dat` holds usable settings on each of them.
    set_dat_fill_defaults(set_dat, system_language());
    // Something there that cannot be read is left as it is.
    if (read_error && read_error != std::errc::no_such_file_or_directory) {
        load.settings = {set_dat_path, read_error};
        return;
    }
    // Reached without a read error only when the size or check byte was wrong. The save below
    // would replace the damaged file, so it is skipped if that file could not be moved; a missing
    // file goes straight to the save.
    if (!read_error && !keep_damaged_file(load))
        return;
    if (const auto error = save_set_dat())
        load.settings = error;
}

} // namespace

settings_load load_set_dat(const std::filesystem::path& start_dir)
{
    // The paths are set first because take_settings and the functions it calls read set_dat_path
    // from the global.
    base_dir = start_dir;
    set_dat_path = base_dir / "set_dat.dat";
    drive_dir = base_dir / "Inverter";
    motor_dir = base_dir / "Motor";

    settings_load load;
    for (const auto& folder : {drive_dir, motor_dir}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // Keeps the first failure only: when neither folder can be made, the one reported is
        // "Inverter". A folder that already exists is no error, and a failure does not stop the
        // settings from loading.
        if (error && !load.folder)
            load.folder = {folder, error};
    }
    take_settings(load);
    return load;
}
