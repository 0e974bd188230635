/*
 * Tests loading, range checks and saving of the settings file, which is one check byte followed by
 * the raw settings record. The fixture hands each test an empty temporary folder, and load_set_dat
 * turns what lies there into a result, the global set_dat record and the file left on disk, which
 * the tests compare. Loading also sets the global path that save_set_dat later writes to, so a
 * test has to load before it saves. Expected files come from file_of for a given record, or from
 * expected_default_file, which builds the bytes from offsets alone and so cannot share a mistake
 * with the record type.
 */
#include "app/files/settings_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Gives the file for a record: the check byte first, the record's memory from byte 1. A field at
// record offset n therefore sits at file offset n + 1, so slave_address at 11 is found in
// file[12].
Bytes file_of(const _Set_Dat& record)
{
    Bytes bytes(set_dat_file_size);
    std::memcpy(bytes.data() + 1, &record, sizeof record);
    bytes[0] = set_dat_check_byte(record);
    return bytes;
}

// The default file as the settings table lays it out, independent of the record type.
Bytes expected_default_file(std::uint8_t language)
{
    // One check byte and 930 record bytes. Whatever is not put below stays zero, so gaps in the
    // record are expected to be zero in the file as well.
    Bytes f(931, 0);
    // Writes the low size bytes of value, lowest first, at a record offset; the 1 skips the check
    // byte. put(14, 57600, 4) stores 0xE100 as 00 E1 00 00 in f[15] to f[18].
    auto put = [&](std::size_t offset, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            f[1 + offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    auto i32 = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    put(0, 0x314D4F43, 4); // "COM1"
    put(11, 1, 1);
    put(12, 2, 1);
    // Offset 14 is not a multiple of 4, so this field matches only if the record is laid out
    // without alignment padding.
    put(14, 57600, 4);
    put(18, language, 1);
    put(20, 560, 2);
    put(22, 800, 2);
    put(24, 560, 2);
    put(26, 800, 2);
    const struct { std::int32_t max, min; std::uint32_t colour; std::uint8_t decimals, variable; } ch[4] = {
        {4000, -4000, 0x008000, 0, 1}, {4000, -4000, 0xFF0000, 0, 2},
        {1000, -1000, 0x000080, 2, 3}, {1000, -1000, 0x0000FF, 2, 4}};
    for (int c = 0; c < 4; ++c) {
        // Channels take 16 bytes each: the last starts at 76 and ends at 91, just before the field
        // at 92.
        const std::size_t at = 28 + 16 * c;
        put(at, i32(ch[c].max), 4);
        put(at + 4, i32(ch[c].min), 4);
        put(at + 8, ch[c].colour, 4);
        put(at + 12, 1, 1);
        put(at + 14, ch[c].decimals, 1);
        put(at + 15, ch[c].variable, 1);
    }
    put(92, 0x3F000000, 4); // 0.5f
    put(96, 0x3F000000, 4);
    put(100, 4000, 4);
    put(104, i32(-4000), 4);
    put(110, 20000, 4);
    put(114, 0b110, 1);
    put(119, 1, 1);
    put(124, 100, 2);
    put(126, 50, 2);
    put(128, 10, 2);
    put(132, 65535, 4);
    put(140, 0x008000, 4);
    put(144, 1, 2);
    put(146, 65535, 4);
    put(154, 0xFF0000, 4);
    put(158, 1, 2);
    put(188, 0x0000FF, 4);
    put(192, 0x00FFFF, 4);
    put(196, 1, 1);
    put(198, 10, 2);
    put(202, 10, 1);
    put(204, 200, 2);
    put(206, 500, 2);
    put(208, 500, 2);
    for (int i = 0; i < 30; ++i) {
        // Thirty entries of 24 bytes: the last starts at 906 and ends at 929, the final byte of
        // the record.
        const std::size_t at = 210 + 24 * i;
        put(at, 2 * (i + 1), 4);
        put(at + 8, 1000, 4);
        put(at + 12, 1000, 4);
        put(at + 16, 1000, 4);
        put(at + 20, 10000, 4);
    }
    for (std::size_t i = 1; i < f.size(); ++i)
        f[0] ^= f[i];
    return f;
}

// Turns a failed memcmp into a readable place, counted from the start of the record, not of the
// file.
std::string first_difference(const _Set_Dat& a, const _Set_Dat& b)
{
    const auto* x = reinterpret_cast<const std::uint8_t*>(&a);
    const auto* y = reinterpret_cast<const std::uint8_t*>(&b);
    for (std::size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i])
            return "first difference at record offset " + std::to_string(i);
    return "equal";
}

// A record with every field away from its default but in range.
_Set_Dat custom_record()
{
    _Set_Dat s;
    // The defaults go in first because they would overwrite the edits below. Tests compare whole
    // records bytewise, so two calls must give identical memory.
    set_dat_fill_defaults(s, 3);
    std::memcpy(s.port_name, "ttyUSB0", 8);
    s.slave_address = 17;
    s.parity = 0;
    s.baud_rate = 115200;
    s.main_height = 700;
    s.scope.ch[1].variable = 7;
    s.scope.ch[1].scale_max = 5000;
    s.scope.ch[1].scale_min = -20;
    s.scope.trigger_channel = 1;
    s.scope.trigger_y_max = 300;
    s.scope.trigger_y_min = 200;
    s.scope.period_index = 3;
    s.waveg_period = 1000;
    s.waveg_type = 5;
    s.cam_channel[0].scale_min = -5;
    s.test_count = 30;
    s.test_list[3].turns = -7;
    return s;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lunaro-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Loads from a file holding `bytes`; returns the file afterwards.
    Bytes load_from(const Bytes& bytes)
    {
        write_file(dir / "set_dat.dat", bytes);
        // False means that the load has nothing to report; the file is read back so that the
        // caller can see whether loading rewrote it.
        EXPECT_FALSE(load_set_dat(dir));
        return read_file(dir / "set_dat.dat");
    }

    fs::path dir;
};

} // namespace

TEST_F(SettingsFile, DefaultFileByteForByte)
{
    // The folder is empty, and a missing settings file is not trouble: it is created from the
    // defaults.
    EXPECT_FALSE(load_set_dat(dir));
    const auto file = read_file(dir / "set_dat.dat");
    ASSERT_EQ(file.size(), 931u);
    EXPECT_EQ(file, expected_default_file(system_language()));
    std::uint8_t check = 0;
    for (auto b : file)
        check ^= b;
    EXPECT_EQ(check, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[1])), "COM1");
    EXPECT_EQ(file[12], 1);  // address
    EXPECT_EQ(file[13], 2);  // even parity
    EXPECT_EQ(Bytes(file.begin() + 15, file.begin() + 19), (Bytes{0x00, 0xE1, 0x00, 0x00})); // 57600
    EXPECT_TRUE(fs::is_directory(dir / "Inverter"));
    EXPECT_TRUE(fs::is_directory(dir / "Motor"));
    EXPECT_EQ(set_dat_path, dir / "set_dat.dat");
    EXPECT_EQ(drive_dir, dir / "Inverter");
}

TEST_F(SettingsFile, MissingDataFoldersAreMadeAgain)
{
    ASSERT_FALSE(load_set_dat(dir));
    // fs::remove takes only an empty folder. The settings file stays, so the folders must be made
    // again even when the settings are read from a file.
    fs::remove(dir / "Motor");
    fs::remove(dir / "Inverter");
    EXPECT_FALSE(load_set_dat(dir));
    EXPECT_TRUE(fs::is_directory(dir / "Inverter"));
    EXPECT_TRUE(fs::is_directory(dir / "Motor"));
}

TEST_F(SettingsFile, DamagedFileIsKeptBesideTheDefaults)
{
    const auto good = file_of(custom_record());
    const auto defaults = expected_default_file(system_language());
    // The check byte alone cannot find every fault: the 930-byte and 932-byte files lose and gain
    // a zero, which leaves the XOR unchanged, so the length must be checked too.
    struct Case { const char* name; std::function<void(Bytes&)> damage; };
    const Case cases[] = {
        {"check byte bit flipped", [](Bytes& f) { f[0] ^= 0x01; }},
        {"record bit flipped", [](Bytes& f) { f[500] ^= 0x08; }},
        {"cut short, 930 bytes", [](Bytes& f) { f.pop_back(); }},
        {"cut short, empty", [](Bytes& f) { f.clear(); }},
        {"too long, 932 bytes", [](Bytes& f) { f.push_back(0); }},
        {"too long, 64 KiB", [](Bytes& f) { f.resize(65536, 0x5A); }},
    };
    // One folder for all: each damaged file takes a name of its own, and the
    // copies kept before stay as they were.
    std::vector<Bytes> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = good;
        c.damage(file);
        write_file(dir / "set_dat.dat", file);
        const settings_load load = load_set_dat(dir);
        // Counted before the checks, so kept.size() is the number of this copy: the first case
        // expects set_dat.damaged.dat, the second set_dat.damaged-2.dat.
        kept.push_back(file);
        EXPECT_TRUE(load.damaged);
        EXPECT_FALSE(load.from_file);
        EXPECT_FALSE(load.settings) << load.settings.code.message();
        EXPECT_FALSE(load.folder);
        EXPECT_EQ(load.damaged_copy, dir / damaged_settings_name(int(kept.size())));
        EXPECT_EQ(read_file(dir / "set_dat.dat"), defaults);
        EXPECT_EQ(file_of(set_dat), defaults);
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(read_file(dir / damaged_settings_name(int(i + 1))), kept[i]) << "copy " << i + 1;
    }
    EXPECT_EQ(damaged_settings_name(1), "set_dat.damaged.dat");
    EXPECT_EQ(damaged_settings_name(2), "set_dat.damaged-2.dat");
    // A good file after them all is taken and nothing more is kept.
    write_file(dir / "set_dat.dat", good);
    EXPECT_FALSE(load_set_dat(dir));
    EXPECT_FALSE(fs::exists(dir / damaged_settings_name(int(kept.size() + 1))));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenBackIsToldAndLeftAlone)
{
    const auto good = file_of(custom_record());
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool from_file;
        std::errc reason;
    };
    // In both cases the settings cannot be written, yet neither counts as damage, so nothing is
    // moved aside. The read-only file still supplies its values; the folder supplies none, and
    // from_file tells the two apart.
    const Case cases[] = {
        {"read-only file",
         [&](const fs::path& f) {
             write_file(f, good);
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         true, std::errc::permission_denied},
        {"a folder by that name", [](const fs::path& f) { fs::create_directory(f); }, false,
         std::errc::is_a_directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path start = dir / c.name;
        fs::create_directory(start);
        c.make(start / "set_dat.dat");
        const settings_load load = load_set_dat(start);
        EXPECT_EQ(load.from_file, c.from_file);
        EXPECT_FALSE(load.damaged);
        EXPECT_EQ(load.settings.path, start / "set_dat.dat");
        EXPECT_EQ(load.settings.code, c.reason) << load.settings.code.message();
        if (c.from_file)
            EXPECT_EQ(read_file(start / "set_dat.dat"), good);
        else
            EXPECT_TRUE(fs::is_directory(start / "set_dat.dat"));
    }
}

TEST_F(SettingsFile, GoodFileIsTakenAsItIs)
{
    const auto good = file_of(custom_record());
    EXPECT_EQ(load_from(good), good);
    EXPECT_EQ(file_of(set_dat), good);
}

TEST_F(SettingsFile, FieldOutOfRangeTakesItsDefault)
{
    const auto language = system_language();
    using Edit = std::function<void(_Set_Dat&)>;
    // damage and expected are applied to two fresh custom records: one becomes the file, the other
    // what set_dat must hold after loading. An empty expected means custom_record left that field
    // at its default, so the repair gives back the value it already had. Cases with the same edit
    // twice, such as address 247, mark values that are accepted.
    struct Case { const char* name; Edit damage; Edit expected; };
    // A refused variable takes its scale with it: ch[1] returns to variable 2 with 4000 and -4000.
    // If only the scale is bad, variable 7 stays and gets 1000000 and -1000000.
    const auto cmp_scale_of_2 = [](_Set_Dat& s) { s.scope.ch[1].scale_max = 4000, s.scope.ch[1].scale_min = -4000; };
    // A port name has a 10-byte field and needs its ending zero, so the 9 characters of ttyACM123
    // fit and the 10 of ttyUSB0123 do not. A scale needs a minimum strictly below its maximum:
    // custom_record has 5000 as the maximum, so a minimum of 5000 is refused. Variable 0 is the
    // exception and keeps 0 and 0. A wrong trigger_decimals also resets the trigger range.
    const Case cases[] = {
        {"language 4", [](auto& s) { s.language = 4; }, [&](auto& s) { s.language = language; }},
        {"address 0", [](auto& s) { s.slave_address = 0; }, [](auto& s) { s.slave_address = 1; }},
        {"address 248", [](auto& s) { s.slave_address = 248; }, [](auto& s) { s.slave_address = 1; }},
        {"address 247", [](auto& s) { s.slave_address = 247; }, [](auto& s) { s.slave_address = 247; }},
        {"parity 3", [](auto& s) { s.parity = 3; }, [](auto& s) { s.parity = 2; }},
        {"baud 4800", [](auto& s) { s.baud_rate = 4800; }, [](auto& s) { s.baud_rate = 57600; }},
        {"baud 256000", [](auto& s) { s.baud_rate = 256000; }, [](auto& s) { s.baud_rate = 256000; }},
        {"port empty", [](auto& s) { std::memset(s.port_name, 0, 10); },
         [](auto& s) { std::memset(s.port_name, 0, 10), std::memcpy(s.port_name, "COM1", 5); }},
        {"port without end", [](auto& s) { std::memcpy(s.port_name, "ttyUSB0123", 10); },
         [](auto& s) { std::memset(s.port_name, 0, 10), std::memcpy(s.port_name, "COM1", 5); }},
        {"port with a path", [](auto& s) { std::memcpy(s.port_name, "../sda", 7); },
         [](auto& s) { std::memset(s.port_name, 0, 10), std::memcpy(s.port_name, "COM1", 5); }},
        {"port of 9", [](auto& s) { std::memcpy(s.port_name, "ttyACM123", 10); },
         [](auto& s) { std::memcpy(s.port_name, "ttyACM123", 10); }},
        {"scope variable 26", [](auto& s) { s.scope.ch[1].variable = 26; },
         [&](auto& s) { s.scope.ch[1].variable = 2, cmp_scale_of_2(s); }},
        {"scope null signal", [](auto& s) { s.scope.ch[0].variable = 0, s.scope.ch[0].scale_max = s.scope.ch[0].scale_min = 0; },
         [](auto& s) { s.scope.ch[0].variable = 0, s.scope.ch[0].scale_max = s.scope.ch[0].scale_min = 0; }},
        {"scope scale reversed", [](auto& s) { s.scope.ch[1].scale_min = 5000; },
         [](auto& s) { s.scope.ch[1].scale_max = 1000000, s.scope.ch[1].scale_min = -1000000; }},
        {"scope decimals", [](auto& s) { s.scope.ch[3].decimals = 0; }, [](auto&) {}},
        {"trigger channel 4", [](auto& s) { s.scope.trigger_channel = 4; },
         [](auto& s) { s.scope.trigger_channel = 0; }},
        {"trigger range reversed", [](auto& s) { s.scope.trigger_y_max = 100; },
         [](auto& s) { s.scope.trigger_y_max = 1000000, s.scope.trigger_y_min = -1000000; }},
        {"trigger decimals", [](auto& s) { s.scope.trigger_decimals = 1; },
         [](auto& s) { s.scope.trigger_y_max = 1000000, s.scope.trigger_y_min = -1000000; }},
        {"trigger level NaN", [](auto& s) { s.scope.trigger_level_fraction = std::numeric_limits<float>::quiet_NaN(); },
         [](auto&) {}},
        {"trigger time 1.5", [](auto& s) { s.scope.trigger_time_fraction = 1.5f; }, [](auto&) {}},
        {"window 9 samples", [](auto& s) { s.scope.window_length = 9; }, [](auto& s) { s.scope.window_length = 20000; }},
        {"trigger mode 3", [](auto& s) { s.scope.trigger_mode = 3; }, [](auto&) {}},
        {"right axis 4", [](auto& s) { s.scope.right_axis_channel = 4; }, [](auto&) {}},
        {"period index 4", [](auto& s) { s.scope.period_index = 4; }, [](auto& s) { s.scope.period_index = 0; }},
        {"speed amplitude 10001", [](auto& s) { s.waveg_speed_amplitude = 10001; }, [](auto&) {}},
        {"current amplitude 101", [](auto& s) { s.waveg_current_amplitude = 101; }, [](auto&) {}},
        {"period 0", [](auto& s) { s.waveg_period = 0; }, [](auto& s) { s.waveg_period = 10; }},
        {"wave type 6", [](auto& s) { s.waveg_type = 6; }, [](auto& s) { s.waveg_type = 0; }},
        {"cam scale flat", [](auto& s) { s.cam_channel[1].scale_min = 65535; }, [](auto&) {}},
        {"test k 0", [](auto& s) { s.test_k_pos = 0; }, [](auto&) {}},
        {"test profile 2", [](auto& s) { s.test_profile = 2; }, [](auto&) {}},
        {"test count 1", [](auto& s) { s.test_count = 1; }, [](auto& s) { s.test_count = 10; }},
        {"test count 31", [](auto& s) { s.test_count = 31; }, [](auto& s) { s.test_count = 10; }},
        {"jog speed 10000", [](auto& s) { s.test_jog_speed = 10000; }, [](auto&) {}},
        {"jog acceleration 0", [](auto& s) { s.test_jog_accel = 0; }, [](auto&) {}},
        {"jog deceleration 60001", [](auto& s) { s.test_jog_decel = 60001; }, [](auto&) {}},
    };
    for (const auto& c : cases) {
        auto damaged = custom_record();
        c.damage(damaged);
        auto expected = custom_record();
        c.expected(expected);
        // file_of works out the check byte after the damage, so the file passes as undamaged and
        // only the range checks can act.
        const auto file = file_of(damaged);
        // Loading repairs the record in memory but leaves the bytes on disk alone.
        EXPECT_EQ(load_from(file), file) << c.name << ": a well-formed file stays as it is";
        EXPECT_EQ(std::memcmp(&set_dat, &expected, sizeof expected), 0) << c.name << ": "
                                                                        << first_difference(set_dat, expected);
    }
}

TEST_F(SettingsFile, UnwritableFolderReportsAndRunsOnDefaults)
{
    // A plain file stands where a parent folder is needed, so each path below it fails with
    // not_a_directory, even for a privileged user.
    write_file(dir / "plain", {1, 2, 3});
    const auto start = dir / "plain" / "lunaro";
    const auto load = load_set_dat(start);
    EXPECT_EQ(load.folder.path, start / "Inverter");
    EXPECT_EQ(load.folder.code, std::errc::not_a_directory);
    EXPECT_EQ(load.settings.path, start / "set_dat.dat");
    EXPECT_EQ(load.settings.code, std::errc::not_a_directory);
    EXPECT_EQ(file_of(set_dat), expected_default_file(system_language()));

    set_dat.slave_address = 9;
    // Copied after the edit: a failed save must keep the new address 9 in memory, neither undoing
    // it nor returning to defaults.
    const auto kept = set_dat;
    EXPECT_TRUE(save_set_dat());
    EXPECT_EQ(std::memcmp(&set_dat, &kept, sizeof kept), 0);
    EXPECT_EQ(read_file(dir / "plain"), (Bytes{1, 2, 3}));
}

TEST_F(SettingsFile, FailedSaveLeavesTheOldFileWhole)
{
    const auto good = file_of(custom_record());
    ASSERT_EQ(load_from(good), good);
    set_dat.slave_address = 99;

    // A write that stops half-way: files may not grow beyond 500 bytes.
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; when it is
    // ignored, the write fails with an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered, because an ordinary process cannot raise a lowered hard
    // limit again.
    small.rlim_cur = 500;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto error = save_set_dat();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // Limit and handler hold for the whole process, so they are put back before any check can fail
    // or print.
    std::signal(SIGXFSZ, old_handler);

    EXPECT_TRUE(error);
    EXPECT_EQ(error.path, dir / "set_dat.dat");
    // The half-written data must not touch the real file, and no set_dat.dat.tmp may be left over.
    EXPECT_EQ(read_file(dir / "set_dat.dat"), good);
    EXPECT_FALSE(fs::exists(dir / "set_dat.dat.tmp"));
    EXPECT_EQ(set_dat.slave_address, 99) << "the setting stays in force";

    EXPECT_FALSE(save_set_dat());
    EXPECT_EQ(read_file(dir / "set_dat.dat")[12], 99);
}

TEST(SettingsLanguage, FromLocaleName)
{
    // Language 0 takes it alone or with the territory IT, with or without a suffix; it_CH and
    // italian show that beginning with it is not enough. A null name gives 1.
    struct Case { const char* name; std::uint8_t language; };
    const Case cases[] = {
        {"it_IT.UTF-8", 0}, {"it_IT", 0}, {"it", 0}, {"it.UTF-8", 0}, {"it_IT@euro", 0},
        {"it_CH.UTF-8", 1}, {"en_US.UTF-8", 1}, {"fr_FR", 1}, {"C.UTF-8", 1}, {"C", 1},
        {"POSIX", 1}, {"", 1}, {nullptr, 1}, {"italian", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(language_from_locale(c.name), c.language) << (c.name ? c.name : "null");
}
