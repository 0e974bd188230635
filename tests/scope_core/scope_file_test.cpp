/*
 * Checks the recording file format from both sides: scope_file_bytes and write_scope_file build
 * files, and read_scope_file_bytes and read_scope_file must give back the same samples or a status
 * for the refusal. The helpers supply default settings, predictable samples and a way to edit
 * finished bytes. An edited file goes through resealed before it is read wherever a test is after
 * something other than the checksum. The tests move from exact header bytes through refusals,
 * older layouts, checksum arithmetic and settings repair to real files on disk.
 */
#include "scope/capture/scope_file.h"

#include "app/files/settings_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// d has no initialiser here, so the fill must come before scope is read. Two calls must give
// identical bytes, because one test compares the whole block with memcmp.
scope_settings default_settings()
{
    _Set_Dat d;
    set_dat_fill_defaults(d, 1);
    return d.scope;
}

std::uint16_t file_sum(const Bytes& file)
{
    std::uint16_t sum = 0;
    // The sum is carried in and out through the second argument, so it has to start at 0.
    checksum16_add(file.data(), sum, file.size());
    return sum;
}

// After an edit: the checksum field made right again.
Bytes resealed(Bytes file)
{
    // The field is part of the summed range, so it is zeroed first. With S the sum of the rest,
    // storing ~S makes the whole file add up to 0xFFFF.
    file[0] = file[1] = 0;
    const auto check = static_cast<std::uint16_t>(~file_sum(file));
    file[0] = static_cast<std::uint8_t>(check & 0xFF);
    file[1] = static_cast<std::uint8_t>(check >> 8);
    return file;
}

// The four bytes from at must lie inside the file. The tests use offset 28, the record count.
Bytes with_u32(Bytes file, std::size_t at, std::uint32_t v)
{
    std::memcpy(&file[at], &v, 4);
    return resealed(file);
}

// Consecutive ramps join without a seam: ramp(7, 100) ends at 106, so ramp(5, 107) continues it.
// The values used are exact in a double, so samples can be compared with ==.
std::vector<scope_point> ramp(int n, double from = 0)
{
    std::vector<scope_point> points;
    for (int i = 0; i < n; ++i)
        points.push_back({from + i, -(from + i), 0.5 * (from + i), 1e9 + from + i});
    return points;
}

} // namespace

TEST(ScopeFile, DefaultSettingsAndOneRecord)
{
    const std::vector<scope_point> one = {{1.0, 2.0, 3.0, 4.0}};
    const Bytes file = scope_file_bytes(default_settings(), one);
    // 128 bytes before the samples plus one record of four 8-byte doubles.
    ASSERT_EQ(file.size(), 160u);
    // The first two bytes are the checksum, low byte first. It covers the settings too, so a
    // changed default alters them as well.
    Bytes head = {0xF5, 0xFC, 0x01, 0x5A, 0x45, 0x4B, 0x00};
    head.insert(head.end(), 11, 0x00);
    head.insert(head.end(), {0x07, 0x04});
    head.insert(head.end(), 8, 0x00);
    head.insert(head.end(), {0x01, 0x00, 0x00, 0x00});
    head.insert(head.end(), {0xA0, 0x0F, 0x00, 0x00, 0x60, 0xF0, 0xFF, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01});
    EXPECT_EQ(Bytes(file.begin(), file.begin() + long(head.size())), head);
    // Low byte first, 0x4E20 is 20000.
    EXPECT_EQ(Bytes(file.begin() + 114, file.begin() + 118), (Bytes{0x20, 0x4E, 0x00, 0x00}));
    EXPECT_EQ(file[118], 0x06);
    double record[4];
    std::memcpy(record, &file[128], sizeof record);
    EXPECT_EQ(record[0], 1.0);
    EXPECT_EQ(record[3], 4.0);
    EXPECT_EQ(file_sum(file), 0xFFFF);

    const auto read = read_scope_file_bytes(file);
    ASSERT_EQ(read.status, ScopeFileStatus::ok);
    EXPECT_EQ(read.samples, one);
    const auto settings = default_settings();
    EXPECT_EQ(std::memcmp(&read.settings, &settings, sizeof settings), 0); // a valid block as it is
}

TEST(ScopeFile, WrappedRingReadsBackOldestFirst)
{
    const auto older = ramp(7, 100); // from the ring's head to its end
    const auto newer = ramp(5, 107); // from slot 0 to its tail
    const auto read = read_scope_file_bytes(scope_file_bytes(default_settings(), older, newer));
    ASSERT_EQ(read.status, ScopeFileStatus::ok);
    EXPECT_EQ(read.samples, ramp(12, 100));
}

TEST(ScopeFile, RefusedFiles)
{
    const Bytes good = scope_file_bytes(default_settings(), ramp(1));
    // The count still says 1 but no record follows. Resealing keeps the checksum from being the
    // cause of the refusal.
    const Bytes header_only = resealed(Bytes(good.begin(), good.begin() + 128));
    Bytes version_8 = good;
    version_8[18] = 8;
    struct Case {
        const char* what;
        Bytes file;
        ScopeFileStatus status;
    };
    const Case cases[] = {
        {"128 bytes", header_only, ScopeFileStatus::wrong},
        {"version 8", resealed(version_8), ScopeFileStatus::incompatible},
        {"count 20002", with_u32(scope_file_bytes(default_settings(), ramp(2)), 28, 20002), ScopeFileStatus::wrong},
        {"count 2 with one record", with_u32(good, 28, 2), ScopeFileStatus::wrong},
        {"count 0 is an empty recording", with_u32(good, 28, 0), ScopeFileStatus::ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_scope_file_bytes(c.file).status, c.status) << c.what;
    // Not resealed, so the checksum must catch a change in each position. Byte 18 shows the order
    // of the checks: a changed version gives wrong here, while the resealed version 8 above gives
    // incompatible.
    for (std::size_t at = 0; at < good.size(); ++at) {
        Bytes changed = good;
        changed[at] ^= 0x5A;
        ASSERT_EQ(read_scope_file_bytes(changed).status, ScopeFileStatus::wrong) << "byte " << at;
    }
}

TEST(ScopeFile, WhereTheSamplesStartByVersionAndRelease)
{
    struct Case {
        std::uint8_t version, release;
        std::size_t samples_at;
    };
    // Both numbers decide: 7.0 and 7.3 start at 126, but 7.4 and also 6.3 start at 128.
    const Case cases[] = {{7, 3, 126}, {7, 0, 126}, {7, 4, 128}, {6, 3, 128}, {0, 9, 128}};
    const auto points = ramp(3, 10);
    for (const auto& c : cases) {
        Bytes file = scope_file_bytes(default_settings(), points);
        file[18] = c.version;
        file[19] = c.release;
        // The writer puts the samples at 128, so removing the two bytes before them gives the
        // other layout: three records take 222 bytes instead of 224.
        if (c.samples_at == 126)
            file.erase(file.begin() + 126, file.begin() + 128);
        const auto read = read_scope_file_bytes(resealed(file));
        ASSERT_EQ(read.status, ScopeFileStatus::ok) << int(c.version) << "." << int(c.release);
        EXPECT_EQ(read.samples, points) << int(c.version) << "." << int(c.release);
    }
}

TEST(ScopeFile, ChecksumOfPiecesAndOddLengths)
{
    const Bytes bytes = {0x01, 0x02, 0xFF, 0xFF, 0x03};
    struct Case {
        std::size_t first_piece; // even, or the whole
        std::uint16_t sum;
    };
    // 0x0201 + 0xFFFF folds to 0x0201; the odd 0x03 is a low byte.
    for (const auto& c : {Case{0, 0x0204}, Case{2, 0x0204}, Case{4, 0x0204}, Case{5, 0x0204}}) {
        std::uint16_t sum = 0;
        // Each call pairs bytes from its own start, so an odd first piece would shift the pairs:
        // cut after one byte, these would give 0x0303, not 0x0204. An empty piece adds nothing.
        checksum16_add(bytes.data(), sum, c.first_piece);
        checksum16_add(bytes.data() + c.first_piece, sum, bytes.size() - c.first_piece);
        EXPECT_EQ(sum, c.sum) << c.first_piece;
    }
    // A file of odd length (trailing byte after the records) is accepted with its last byte summed low.
    Bytes odd = scope_file_bytes(default_settings(), ramp(1));
    odd.push_back(0x77);
    // resealed works on a copy, so odd itself keeps the checksum from before the extra byte.
    EXPECT_EQ(read_scope_file_bytes(resealed(odd)).status, ScopeFileStatus::ok);
    odd.back() = 0x78;
    EXPECT_EQ(read_scope_file_bytes(odd).status, ScopeFileStatus::wrong);
}

// The damaged block sits under a correct checksum, so the file is still accepted and just the bad
// fields are replaced. Channels run from 0 to 3, which puts trigger_channel 4 one past the end.
TEST(ScopeFile, DamagedSettingsBlockIsRepaired)
{
    auto s = default_settings();
    s.ch[2].variable = 26;
    s.trigger_channel = 4;
    s.window_length = 0;
    s.trigger_time_fraction = std::numeric_limits<float>::quiet_NaN();
    const auto read = read_scope_file_bytes(scope_file_bytes(s, ramp(1)));
    ASSERT_EQ(read.status, ScopeFileStatus::ok);
    const auto d = default_settings();
    EXPECT_EQ(read.settings.ch[2].variable, d.ch[2].variable);
    EXPECT_EQ(read.settings.trigger_channel, 0);
    EXPECT_EQ(std::uint32_t{read.settings.window_length}, 20000u);
    EXPECT_EQ(read.settings.trigger_time_fraction, 0.5f);
}

TEST(ScopeFile, OnDisk)
{
    // The process id keeps parallel runs apart. The test never creates the directory, so the write
    // has to.
    const auto dir = std::filesystem::temp_directory_path() / ("scope_file_test_" + std::to_string(getpid()));
    const auto path = dir / "run.qvz";
    const auto points = ramp(20001);
    // A true result is an error, hence ASSERT_FALSE for success.
    ASSERT_FALSE(write_scope_file(path, default_settings(), points));
    auto read = read_scope_file(path);
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.content.status, ScopeFileStatus::ok);
    EXPECT_EQ(read.content.samples, points);

    // Longer than any recording: refused without reading it all.
    {
        // Zero bytes leave the sum unchanged and the count still fits, so only the length can
        // cause the refusal. The inner block closes the stream, which puts the bytes in the file
        // before it is read.
        std::ofstream longer(path, std::ios::app | std::ios::binary);
        longer << std::string(64, '\0');
    }
    EXPECT_EQ(read_scope_file(path).content.status, ScopeFileStatus::wrong);
    // A file that can't be opened is reported through error, not through the content's status.
    EXPECT_TRUE(read_scope_file(dir / "missing.qvz").error);
    std::filesystem::remove_all(dir);
}
