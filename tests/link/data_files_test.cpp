/*
 * Exercises drive and motor data files from byte buffers up to real files in a temporary folder.
 * Buffers come from the writing functions or from local builders that number their words, so a
 * converted word reveals the place it was read from. The check functions run first and yield a
 * status, version and release; the take functions then use that result with the same bytes to
 * copy, convert or refuse. Byte 0 makes the XOR of the whole file zero, so a builder that edits a
 * buffer has to seal it again afterwards, or the check reports corruption instead of the property
 * under test.
 */
#include "app/files/data_file_convert.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "link/records/image_defaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads low byte first, so 0x02, 0x01 gives 0x0102. There is no bounds check: the caller keeps at
// + 1 inside the span.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::span<const std::uint8_t> bytes_of(const _Dati_Drive& image)
{
    return {reinterpret_cast<const std::uint8_t*>(&image), sizeof image};
}

// Word n starts after the 18 header bytes of the image, so w5 is read at byte 28.
std::uint16_t image_word(const _Dati_Drive& image, int n)
{
    return word_at(bytes_of(image), 18 + 2 * static_cast<std::size_t>(n));
}

// Needs at least one byte, which is why made_file skips the call for an empty file.
void seal(FileBytes& file)
{
    // Cleared first so that the old check byte does not enter the sum. Storing the XOR of the
    // remaining bytes here then brings the XOR of the whole file to zero.
    file[0] = 0;
    std::uint8_t x = 0;
    for (const auto b : file)
        x ^= b;
    file[0] = x;
}

// A file of `size` bytes with a current-style header of `version`, whose
// bytes from 26 on hold 0xC000 + (offset from `payload`) / 2 in every word,
// so that every word shows where it came from.
FileBytes made_file(std::size_t size, std::uint8_t version, std::uint8_t release = 0, std::size_t payload = 26)
{
    // Below 26 bytes there is no room for the header, and the buffer stays all zero. Its XOR is
    // still zero, so such a file is not refused for its check byte.
    FileBytes file(size, 0);
    if (size >= 26) {
        file[1] = 1;
        // Four bytes, so the terminating zero of the tag lands in byte 5.
        std::memcpy(&file[2], "ZEK", 4);
        file[17] = version;
        file[18] = release;
    }
    // With an odd size the last byte has no partner and stays zero.
    for (std::size_t at = 26; at + 1 < size; at += 2) {
        // With payload 26, byte 44 starts the value 0xC009. With payload 28, the word at 26 lies
        // before the payload: the unsigned subtraction wraps and the cast leaves 0xBFFF, a value
        // no payload word has.
        const auto value = static_cast<std::uint16_t>(0xC000 + (at - payload) / 2);
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    if (size > 0)
        seal(file);
    return file;
}

// The version-2 header: the plain tag with 0x20 taken from every character,
// then a zero. Bytes 17 and 18, where the tag leaves them, look like version 9.
FileBytes legacy_file(std::size_t size, const char* tag)
{
    FileBytes file = made_file(size, 9, 9);
    // Wipes the current-style header; the size must therefore be at least 26.
    std::fill(file.begin() + 1, file.begin() + 26, 0);
    // Both nines go in before the tag. The 14 characters of the drive tag end at byte 14 and leave
    // them standing, while the 17 characters of the motor tag cover bytes 1 to 17 and their
    // closing zero falls on byte 18.
    file[17] = 9;
    file[18] = 9;
    const std::size_t n = std::strlen(tag);
    for (std::size_t i = 0; i < n; ++i)
        file[1 + i] = static_cast<std::uint8_t>(tag[i] - 0x20);
    file[1 + n] = 0;
    seal(file);
    return file;
}

// Numbering starts where the payload of the version starts: byte 26 for versions 2 and 3, byte 28
// from version 4 on. Version 7 also gets 28 here, but only its length and version are tested with
// such a file, so the numbering has no effect there.
FileBytes old_drive_file(std::uint8_t version, std::size_t size)
{
    return version == 2 ? legacy_file(size, "DRIVE_ZEK_V2.0") : made_file(size, version, 27, version >= 4 ? 28 : 26);
}

_Dati_Drive defaults_image()
{
    // Zeroed first, so a byte that the defaults do not set still has a known value when whole
    // images are compared.
    _Dati_Drive image{};
    init_all_defaults(image, image);
    return image;
}

// Defaults plus values that expose mistakes: the bytes of 0xBEEF, 0x0102 and 0x12345678 all differ
// from their neighbours, so an exchange shows, -2 fills the high half with ones, and an alarm
// history without zeros proves that saving clears it.
_Dati_Drive sample_image()
{
    _Dati_Drive image = defaults_image();
    image.hdr_reserved = 0xBEEF;
    for (int i = 0; i < 16; ++i)
        image.alarm_hist[i] = static_cast<std::uint8_t>(0x81 + i);
    image.modulo_master = 0x12345678;
    image.cam_imp_sfasa = -2;
    image.PID_speed_kp = 0x0102;
    return image;
}

// ---- writing -------------------------------------------------------------------

TEST(DataFileWrite, DriveFileHoldsHeaderAndImageWithoutAlarmHistory)
{
    const _Dati_Drive image = sample_image();
    const FileBytes file = drive_file_bytes(image);

    // 26 header bytes plus the 1112 bytes of the image. The indexing below relies on this length,
    // so a mismatch ends the test.
    ASSERT_EQ(file.size(), 1138u);
    const std::uint8_t header[26] = {0, 1, 'Z', 'E', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 4, 0, 0, 0, 0, 0, 0, 0};
    // Starts at 1 because byte 0 depends on the contents; the XOR over the whole file covers it.
    for (std::size_t i = 1; i < 26; ++i)
        EXPECT_EQ(file[i], header[i]) << "header byte " << i;

    std::uint8_t x = 0;
    for (const auto b : file)
        x ^= b;
    EXPECT_EQ(x, 0);

    EXPECT_EQ(file[26], 0xEF); // image bytes 0..1 as they are
    EXPECT_EQ(file[27], 0xBE);
    // These are image bytes 2 to 17, the sixteen alarm history entries, which the sample image
    // filled with 0x81 to 0x90.
    for (std::size_t i = 28; i <= 43; ++i)
        EXPECT_EQ(file[i], 0) << "alarm history byte " << i;
    EXPECT_EQ(file[26 + 28], 0x02); // w5 low byte first
    EXPECT_EQ(file[26 + 29], 0x01);
    // In a file a 32-bit field keeps its low half first, as in memory. The transfer to the drive
    // sends the high half first, so the two forms must not be mixed.
    const std::uint8_t modulo[4] = {0x78, 0x56, 0x34, 0x12}; // w193 low half, then w194
    const std::uint8_t sfasa[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file[26 + 404 + i], modulo[i]);
        EXPECT_EQ(file[26 + 1028 + i], sfasa[i]);
    }
    // The end marker sits at image byte 1110, hence file byte 26 + 1110 = 1136.
    EXPECT_EQ(file[1136], 0xA5);
    EXPECT_EQ(file[1137], 0xA5);
    // From w0 on (file byte 26 + 18 = 44) the file is a plain copy of the image; only the header
    // part is altered on saving.
    EXPECT_TRUE(std::equal(file.begin() + 44, file.end(), bytes_of(image).begin() + 18));
}

TEST(DataFileWrite, DefaultMotorFileByteForByte)
{
    _Dati_Motor record;
    init_motor(record);
    // 26 header bytes and 15 record words, low byte first: 0xB8, 0x0B is 3000. The header bytes
    // after byte 0 XOR to 0x56 and the record to 0x87, which gives 0xD1 in byte 0. A changed motor
    // default therefore changes two places here.
    const FileBytes expected = {
        0xD1, 0x01, 0x5A, 0x45, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x07, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // header
        0x01, 0x00, 0xB8, 0x0B, 0x64, 0x00, 0xC8, 0x00, 0xC8, 0x00, 0x54, 0x01, 0x14, 0x00, 0x02,
        0x00, 0x78, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xB0, 0x04, 0xC8, 0x00, 0x14, 0x00,
    };
    EXPECT_EQ(motor_file_bytes(record), expected);
}

TEST(DataFileWrite, WrittenFilesLoadBackAsSaved)
{
    const _Dati_Drive image = sample_image();
    const FileBytes file = drive_file_bytes(image);
    const DataFileCheck check = check_drive_file(file);
    EXPECT_EQ(check.status, DataFileStatus::current);
    EXPECT_EQ(check.data_version, 7);
    EXPECT_EQ(check.release, 4);

    _Dati_Drive loaded;
    // The filler makes a byte that take_drive_data leaves unwritten fail the comparison below.
    std::memset(&loaded, 0xEE, sizeof loaded);
    ASSERT_TRUE(take_drive_data(check, file, loaded));
    _Dati_Drive expected = image;
    // Saving drops the alarm history, so the loaded image equals the saved one only after the same
    // bytes are cleared here.
    std::memset(expected.alarm_hist, 0, sizeof expected.alarm_hist);
    EXPECT_EQ(std::memcmp(&loaded, &expected, sizeof expected), 0);

    _Dati_Motor record = image.motor;
    record.resolver_offset = 35999;
    const FileBytes motor = motor_file_bytes(record);
    _Dati_Motor motor_loaded{};
    ASSERT_TRUE(take_motor_data(check_motor_file(motor), motor, motor_loaded));
    EXPECT_EQ(std::memcmp(&motor_loaded, &record, sizeof record), 0);
}

// ---- checking -------------------------------------------------------------------

TEST(DataFileCheck, AnyFlippedBitIsCorrupt)
{
    // One flipped bit turns the XOR from zero into that bit, wherever it sits. The positions
    // include the check byte, tag, version, release and both ends of the payload.
    const FileBytes drive = drive_file_bytes(sample_image());
    for (const std::size_t at : {0, 1, 2, 5, 16, 17, 18, 25, 26, 43, 405, 1000, 1137})
        for (const int bit : {0, 3, 7}) {
            FileBytes file = drive;
            // The check byte has to win over the version: bit 3 of byte 17 turns version 7 into
            // 15, which must come out as corrupt and not as newer.
            file[at] ^= static_cast<std::uint8_t>(1u << bit);
            EXPECT_EQ(check_drive_file(file).status, DataFileStatus::corrupt) << "byte " << at << " bit " << bit;
        }

    _Dati_Motor record;
    init_motor(record);
    const FileBytes motor = motor_file_bytes(record);
    for (const std::size_t at : {0, 1, 17, 18, 26, 41, 55})
        for (const int bit : {0, 6}) {
            FileBytes file = motor;
            file[at] ^= static_cast<std::uint8_t>(1u << bit);
            EXPECT_EQ(check_motor_file(file).status, DataFileStatus::corrupt) << "byte " << at << " bit " << bit;
        }
}

TEST(DataFileCheck, WrongLengthsAreCorrupt)
{
    // The XOR is zero in all of these, so the refusal has to come from the length. Above 1138
    // bytes a file is refused whatever its version, even one that would otherwise count as newer.
    const struct { std::size_t size; std::uint8_t version; } drive_cases[] = {
        {0, 7}, {1, 7}, {25, 7}, {1100, 7}, {1137, 7}, {1139, 7}, {1139, 6}, {2000, 8}, {25, 8},
    };
    for (const auto& c : drive_cases)
        EXPECT_EQ(check_drive_file(made_file(c.size, c.version)).status, DataFileStatus::corrupt)
            << c.size << " bytes, version " << int(c.version);

    // A motor file must have exactly 56 bytes: one fewer and one more are both refused.
    for (const std::size_t size : {0, 25, 55, 57})
        EXPECT_EQ(check_motor_file(made_file(size, 7)).status, DataFileStatus::corrupt) << size << " bytes";
}

TEST(DataFileCheck, EachVersionNeedsItsLength)
{
    // The minimum reaches just past the last word taken. Version 4 reads w544 at payload offset
    // 1048, so it needs 28 + 1048 + 2 = 1078 bytes; see conversion_cases for the offsets. One byte
    // less is corrupt.
    const struct { std::uint8_t version; std::size_t min; DataFileStatus status; } cases[] = {
        {2, 468, DataFileStatus::older},  {3, 470, DataFileStatus::older},  {4, 1078, DataFileStatus::older},
        {5, 1090, DataFileStatus::older}, {6, 1102, DataFileStatus::older}, {7, 1138, DataFileStatus::current},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(min_drive_file_size(c.version), c.min);
        const DataFileCheck at_min = check_drive_file(old_drive_file(c.version, c.min));
        EXPECT_EQ(at_min.status, c.status) << "version " << int(c.version);
        EXPECT_EQ(at_min.data_version, c.version);
        EXPECT_EQ(check_drive_file(old_drive_file(c.version, c.min - 1)).status, DataFileStatus::corrupt)
            << "version " << int(c.version);
    }

    // The motor record has the same length in each of these versions, so a single size serves them
    // all. Only version 7 is current, hence the test for "not corrupt" instead of one status.
    for (std::uint8_t version = 3; version <= 7; ++version) {
        EXPECT_NE(check_motor_file(made_file(56, version)).status, DataFileStatus::corrupt) << int(version);
        EXPECT_EQ(check_motor_file(made_file(55, version)).status, DataFileStatus::corrupt) << int(version);
    }
    EXPECT_EQ(check_motor_file(legacy_file(56, "FILE_DAT_MOTOR_BR")).status, DataFileStatus::older);
    EXPECT_EQ(check_motor_file(legacy_file(55, "FILE_DAT_MOTOR_BR")).status, DataFileStatus::corrupt);
}

TEST(DataFileCheck, VersionDecidesStatus)
{
    // Both file kinds follow the same table. 1138 and 56 bytes are long enough for every version
    // listed, so only the version can change the outcome.
    const struct { std::uint8_t version; std::uint8_t release; DataFileStatus status; } cases[] = {
        {0, 4, DataFileStatus::corrupt}, // no layout: nothing to take
        {1, 4, DataFileStatus::corrupt},
        {6, 27, DataFileStatus::older},
        {7, 9, DataFileStatus::current}, // the release is never compared
        {8, 0, DataFileStatus::newer},
        {8, 99, DataFileStatus::newer},
        {255, 4, DataFileStatus::newer},
    };
    for (const auto& c : cases) {
        const DataFileCheck drive = check_drive_file(made_file(1138, c.version, c.release));
        EXPECT_EQ(drive.status, c.status) << "drive version " << int(c.version);
        // The release is reported as found, even for a file whose status is corrupt.
        EXPECT_EQ(drive.release, c.release);
        EXPECT_EQ(check_motor_file(made_file(56, c.version, c.release)).status, c.status)
            << "motor version " << int(c.version);
    }
    // A newer file needs only its header.
    EXPECT_EQ(check_drive_file(made_file(26, 8)).status, DataFileStatus::newer);
}

TEST(DataFileCheck, LegacyTagDecidesVersionTwo)
{
    const DataFileCheck drive = check_drive_file(legacy_file(1138, "DRIVE_ZEK_V2.0"));
    EXPECT_EQ(drive.status, DataFileStatus::older);
    EXPECT_EQ(drive.data_version, 2); // bytes 17 and 18 (9, 9) are not used
    EXPECT_EQ(drive.release, 0);

    // The other kind's tag, a longer tag, or the tag stored plain is not the tag.
    EXPECT_EQ(check_motor_file(legacy_file(56, "DRIVE_ZEK_V2.0")).data_version, 9);
    // The comparison includes the closing zero, so one extra character is enough to miss. The
    // version then comes from byte 17, where legacy_file left a 9.
    EXPECT_EQ(check_drive_file(legacy_file(1138, "DRIVE_ZEK_V2.0X")).data_version, 9);
    FileBytes plain = made_file(1138, 9);
    // 15 bytes are the 14 characters and their zero; byte 17 keeps the 9.
    std::memcpy(&plain[1], "DRIVE_ZEK_V2.0", 15);
    seal(plain);
    EXPECT_EQ(check_drive_file(plain).data_version, 9);

    // No zero anywhere in bytes 1..25: the test stops at the header's end.
    FileBytes no_end(26, 0x41);
    // The 25 bytes after the first XOR to 0x41, so sealing leaves byte 0 at 0x41 too and no zero
    // appears.
    seal(no_end);
    EXPECT_EQ(check_drive_file(no_end).status, DataFileStatus::newer);
    // Without a tag match byte 17 is the version: 0x41 is 65, above 7, hence newer.
    EXPECT_EQ(check_drive_file(no_end).data_version, 0x41);
}

// ---- conversion ------------------------------------------------------------------

struct Moved { int first; int last; std::size_t from; }; // image words first..last from payload offset `from`
// A word that gets a fixed value instead of one from the file.
struct Set { int word; std::uint16_t value; };

// Describes what one older version must turn into. Words in neither list are expected to hold
// their default.
struct ConversionCase {
    std::uint8_t version;
    std::size_t payload;       // file offset of the payload
    std::size_t header_from;   // payload offset of image bytes 0..17
    std::vector<Moved> moved;
    std::vector<Set> set;
};

const ConversionCase conversion_cases[] = {
    {2, 26, 0, {{0, 186, 18}, {518, 535, 392}, {536, 538, 428}, {540, 541, 436}, {544, 544, 440}},
     {{539, 3}, {542, 100}, {543, 1}}},
    {3, 26, 0, {{0, 187, 18}, {518, 535, 394}, {536, 538, 430}, {540, 541, 438}, {544, 544, 442}},
     {{539, 3}, {542, 100}, {543, 1}}},
    {4, 28, 0, {{0, 490, 18}, {518, 535, 1000}, {536, 538, 1036}, {539, 539, 1042}, {540, 541, 1044}, {544, 544, 1048}},
     {{542, 100}, {543, 1}}},
    {5, 28, 0, {{0, 494, 18}, {518, 535, 1008}, {536, 538, 1044}, {539, 539, 1050}, {540, 541, 1052}, {544, 544, 1060}},
     {{188, 0}, {189, 0}, {190, 0}, {191, 3000}, {192, 1}, {499, 0}, {500, 200}, {501, 1000}, {502, 500},
      {505, 0}, {506, 0}, {507, 0}, {508, 0}, {509, 5}, {542, 100}, {543, 1}}},
    {6, 28, 0, {{0, 187, 18}, {193, 504, 396}, {518, 535, 1020}, {536, 538, 1056}, {539, 539, 1062},
                {540, 541, 1064}, {544, 544, 1072}},
     {{188, 0}, {189, 0}, {190, 0}, {191, 3000}, {192, 1}, {505, 0}, {506, 0}, {507, 0}, {508, 0}, {509, 5},
      {542, 100}, {543, 1}}},
};

// Builds the expected image from the table alone, without calling the converter, in layers:
// defaults, the 18 header bytes, the moved words, then the fixed values.
_Dati_Drive expected_conversion(const ConversionCase& c, std::span<const std::uint8_t> file)
{
    _Dati_Drive image = defaults_image();
    auto* bytes = reinterpret_cast<std::uint8_t*>(&image);
    std::memcpy(bytes, &file[c.payload + c.header_from], 18);
    for (const auto& m : c.moved)
        for (int w = m.first; w <= m.last; ++w) {
            // For w193 in version 6 this reads file byte 28 + 396 = 424.
            const std::uint16_t value = word_at(file, c.payload + m.from + 2 * static_cast<std::size_t>(w - m.first));
            std::memcpy(bytes + 18 + 2 * w, &value, 2);
        }
    // Fixed values go last because in version 5 they overlap a moved run: w188..w192 lie inside
    // w0..w494 and must end as 0, 0, 0, 3000 and 1.
    for (const auto& s : c.set)
        std::memcpy(bytes + 18 + 2 * s.word, &s.value, 2);
    return image;
}

TEST(DataFileConvert, OlderDriveFilesWordForWord)
{
    for (const auto& c : conversion_cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        // The shortest accepted file, so that each conversion has to manage without spare bytes at
        // the end.
        const FileBytes file = old_drive_file(c.version, min_drive_file_size(c.version));
        const DataFileCheck check = check_drive_file(file);
        ASSERT_EQ(check.status, DataFileStatus::older);

        // Whatever the target held before must not show through.
        _Dati_Drive image;
        std::memset(&image, 0xEE, sizeof image);
        ASSERT_TRUE(take_drive_data(check, file, image));

        const _Dati_Drive expected = expected_conversion(c, file);
        // image_word starts at w0, so the 18 bytes before it need their own comparison.
        EXPECT_EQ(std::memcmp(&image, &expected, 18), 0) << "image header";
        for (int w = 0; w < image_word_count; ++w)
            EXPECT_EQ(image_word(image, w), image_word(expected, w)) << "w" << w;
    }
}

TEST(DataFileConvert, VersionSixMovesTheShiftedBlock)
{
    const FileBytes file = made_file(1102, 6, 27, 28);
    _Dati_Drive image{};
    ASSERT_TRUE(convert_drive_data(6, image, file));
    // made_file puts 0xC000 + 9 + N in the file's word N (payload byte 18 + 2N).
    // Old w189..w500 become w193..w504.
    EXPECT_EQ(image_word(image, 193), 0xC000 + 9 + 189);
    EXPECT_EQ(image_word(image, 504), 0xC000 + 9 + 500);
    // w187 lies just below the moved block and keeps its place; w188 to w192 have no source in the
    // file and get fixed values.
    EXPECT_EQ(image_word(image, 187), 0xC000 + 9 + 187);
    EXPECT_EQ(image_word(image, 188), 0);
    EXPECT_EQ(image_word(image, 191), 3000);
    EXPECT_EQ(image_word(image, 509), 5);
    EXPECT_EQ(image_word(image, 542), 100);
    EXPECT_EQ(image_word(image, 543) & 1, 1);
    // The image began as zeros and the file supplies no marker, so the conversion itself must put
    // it in.
    EXPECT_EQ(image.end_marker, 0xA5A5);
}

TEST(DataFileConvert, RefusesWhatItCannotConvert)
{
    _Dati_Drive image;
    // A recognisable filler; the comparison with the copy shows that a refusal leaves the target
    // untouched.
    std::memset(&image, 0x5A, sizeof image);
    const _Dati_Drive before = image;
    // Versions 0 and 1 have no layout, 7 is copied and not converted, and 8 is newer. All get 1138
    // bytes, so length is not the reason.
    for (const std::uint8_t version : {0, 1, 7, 8})
        EXPECT_FALSE(convert_drive_data(version, image, made_file(1138, version)));
    // One byte below the 1090 that version 5 needs.
    EXPECT_FALSE(convert_drive_data(5, image, made_file(1089, 5)));
    EXPECT_FALSE(take_drive_data(check_drive_file(made_file(1138, 8)), made_file(1138, 8), image));
    // The bytes are a valid version 7 file, but a result that no check produced must not let them
    // through.
    EXPECT_FALSE(take_drive_data(DataFileCheck{}, made_file(1138, 7), image));
    EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0);

    _Dati_Motor record{};
    EXPECT_FALSE(convert_motor_data(1, record, made_file(56, 1)));
    EXPECT_FALSE(convert_motor_data(4, record, made_file(55, 4)));
    // A copy would have left 0xC000 here.
    EXPECT_EQ(record.BR_id_motor, 0);
}

TEST(DataFileConvert, OlderMotorFilesKeepTheRecord)
{
    const FileBytes files[] = {legacy_file(56, "FILE_DAT_MOTOR_BR"), made_file(56, 3), made_file(56, 4),
                               made_file(56, 5), made_file(56, 6)};
    for (const auto& file : files) {
        const DataFileCheck check = check_motor_file(file);
        ASSERT_EQ(check.status, DataFileStatus::older);
        _Dati_Motor record{};
        ASSERT_TRUE(take_motor_data(check, file, record));
        // First and last of the 15 words. Their numbers count from byte 26, so motor files keep
        // their payload there in versions 4 to 6 as well, while drive files of those versions
        // start at 28.
        EXPECT_EQ(record.BR_id_motor, 0xC000);
        EXPECT_EQ(record.PID_corr_kd, 0xC000 + 14);
    }
}

// ---- texts -------------------------------------------------------------------------

TEST(DataFileTexts, ConversionQuestion)
{
    // The first number picks the language, in the same order as the text tables. A release is
    // padded to two digits, 5 to 05, but a longer one such as 123 is not cut.
    const struct { std::uint8_t lang, version, release; const char* text; } cases[] = {
        {1, 6, 27, "Do you want to convert data from Ver. 6.27 to Ver. 7.04 ?"},
        {0, 3, 5, "Convertire i dati da Ver. 3.05 a Ver. 7.04 ?"},
        {2, 4, 0, "Convertir les données de Ver. 4.00 à Ver. 7.04 ?"},
        {3, 2, 0, "Verici cevirmek istiyormusun dolayı Ver. 2.00 göre Ver. 7.04 ?"},
        {1, 5, 123, "Do you want to convert data from Ver. 5.123 to Ver. 7.04 ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conversion_question(c.lang, c.version, c.release), c.text);
    EXPECT_STREQ(text_corrupt_file[1], "Corrupted Data or Invalid File !");
    EXPECT_STREQ(text_newer_file[1], "Incompatible data file, you must update Lunaro!");
}

// ---- on disk -------------------------------------------------------------------------

class DataFileDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so it needs a modifiable string.
        std::string pattern = (fs::temp_directory_path() / "lunaro-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // A test may have removed write permission, without which remove_all could not delete the
        // entries. Errors are ignored so that clean-up cannot throw.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    static FileBytes contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Directory order is unspecified; the callers expect a single name, so no sorting is done.
    static std::vector<std::string> files_in(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir;
};

TEST_F(DataFileDisk, WritesAndReadsBack)
{
    const _Dati_Drive image = sample_image();
    const fs::path path = dir / "Inverter" / "machine 1.ivt"; // the folder is made
    // The writing functions return an error code, and false means success.
    ASSERT_FALSE(write_drive_file(path, image));
    EXPECT_EQ(contents(path), drive_file_bytes(image));
    // Also shows that saving leaves no temporary file beside the result.
    EXPECT_EQ(files_in(path.parent_path()), std::vector<std::string>{"machine 1.ivt"});

    // Saving again replaces the file.
    _Dati_Drive changed = image;
    changed.PID_speed_kp = 777;
    ASSERT_FALSE(write_drive_file(path, changed));
    const DataFile file = read_drive_file(path);
    ASSERT_FALSE(file.error);
    EXPECT_EQ(file.check.status, DataFileStatus::current);
    _Dati_Drive loaded{};
    ASSERT_TRUE(take_drive_data(file.check, file.bytes, loaded));
    EXPECT_EQ(loaded.PID_speed_kp, 777);

    _Dati_Motor record;
    init_motor(record);
    ASSERT_FALSE(write_motor_file(dir / "Motor" / "m.mot", record));
    EXPECT_EQ(read_motor_file(dir / "Motor" / "m.mot").check.status, DataFileStatus::current);
}

TEST_F(DataFileDisk, ReadErrorsAndLongFiles)
{
    EXPECT_EQ(read_drive_file(dir / "missing.ivt").error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(read_motor_file(dir).error); // a folder

    std::ofstream(dir / "long.ivt", std::ios::binary) << std::string(5000, '\0');
    const DataFile file = read_drive_file(dir / "long.ivt");
    EXPECT_FALSE(file.error);
    EXPECT_EQ(file.bytes.size(), 1139u); // never more than one byte too many
    // The one extra byte is what tells an overlong file from one of exactly 1138 bytes.
    EXPECT_EQ(file.check.status, DataFileStatus::corrupt);
}

// Root ignores folder permissions; with the file system user id of nobody
// (this thread only) they bind again.
class AsNobody {
public:
    AsNobody() : was_root(geteuid() == 0)
    {
        // Any other user is already bound by folder permissions. For root, leaving user id 0 also
        // drops the capabilities that override them.
        if (was_root)
            setfsuid(65534);
    }
    // Runs on every way out of the scope, including the skip, so that clean-up has root's rights
    // again.
    ~AsNobody()
    {
        if (was_root)
            setfsuid(0);
    }
    // A copy would switch back to root when the first of the two objects ends.
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool was_root;
};

TEST_F(DataFileDisk, UnwritableFolderKeepsTheOldFile)
{
    const fs::path path = dir / "old.ivt";
    ASSERT_FALSE(write_drive_file(path, sample_image()));
    const FileBytes old = contents(path);

    using fs::perms;
    // Read and execute remain for everyone, so nobody can still enter the folder; only creating
    // and replacing entries is blocked.
    fs::permissions(dir, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec
                             | perms::others_read | perms::others_exec);
    // Declared outside the block because the checks run after the identity has been restored.
    std::error_code replace_error, create_error;
    {
        AsNobody nobody;
        // If a file can be created even now, the refusal cannot be provoked on this system, so the
        // test is skipped instead of failing.
        if (std::FILE* probe = std::fopen((dir / "probe").c_str(), "wb")) {
            std::fclose(probe);
            fs::remove(dir / "probe");
            GTEST_SKIP() << "folder permissions do not bind here";
        }
        replace_error = write_drive_file(path, defaults_image());
        create_error = write_drive_file(dir / "new.ivt", defaults_image());
    }
    EXPECT_EQ(replace_error, std::errc::permission_denied);
    EXPECT_EQ(create_error, std::errc::permission_denied);
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"old.ivt"});
}

TEST_F(DataFileDisk, FailedWriteKeepsTheOldFile)
{
    const fs::path path = dir / "old.ivt";
    ASSERT_FALSE(write_drive_file(path, sample_image()));
    const FileBytes old = contents(path);

    // The disk "fills up" after 100 bytes, whoever runs the test.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    rlimit small = saved;
    small.rlim_cur = 100;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error code, so
    // this has to come before the limit is lowered.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::error_code error = write_drive_file(path, defaults_image());
    // Restored before any check, because the limit holds for the whole process; the signal follows
    // once the limit can no longer trigger it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"old.ivt"}); // no temporary left behind
}

TEST_F(DataFileDisk, FolderThatIsAFile)
{
    std::ofstream(dir / "blocker") << "keep";
    // A regular file stands where the folder would have to be made. Any error will do, but the
    // blocking file must keep its contents.
    EXPECT_TRUE(write_motor_file(dir / "blocker" / "m.mot", _Dati_Motor{}));
    EXPECT_EQ(contents(dir / "blocker"), (FileBytes{'k', 'e', 'e', 'p'}));
}

} // namespace
