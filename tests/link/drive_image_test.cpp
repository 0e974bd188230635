/*
 * Pins down the byte layout of the 1112-byte drive image and the reordering it goes through on its
 * way to and from the drive. The image is an 18-byte header, the parameter words w0 to w545 and an
 * end marker. For sending, the halves of the 32-bit fields are exchanged in a copy and its words
 * are written high byte first; receiving applies swap_image_words and swap_long_fields to get back
 * the original. Some tests use the global drive_image and image_sel, which outlive a single test.
 */
#include "link/records/drive_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::uint8_t* bytes_of(_Dati_Drive& image) { return reinterpret_cast<std::uint8_t*>(&image); }

// Little-endian word N of an image, read from its bytes.
std::uint16_t word_at(const _Dati_Drive& image, int n)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&image) + image_header_size + 2 * n;
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

// An image whose every byte differs from its neighbours, so that a swap shows.
_Dati_Drive patterned_image()
{
    _Dati_Drive image;
    // Bytes two apart differ as well, by 14, which is what an exchange of 16-bit halves needs. The
    // pattern repeats only after 256 bytes.
    for (std::size_t i = 0; i < image_size; ++i)
        bytes_of(image)[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

} // namespace

TEST(DriveImage, FieldOffsetsAndWordIndexes)
{
    struct Case { const char* name; std::size_t offset; std::size_t byte; int word; };
    // Offset and word index are both written out and tie together as byte = 18 + 2 * word: the
    // motor record at w172 starts at 18 + 344 = 362. Moving a field breaks its row here.
    const Case cases[] = {
        {"type_control", offsetof(_Dati_Drive, type_control), 18, 0},
        {"limite_cor1", offsetof(_Dati_Drive, limite_cor1), 38, 10},
        {"drive_option_bits", offsetof(_Dati_Drive, drive_option_bits), 56, 19},
        {"quote_select", offsetof(_Dati_Drive, quote_select), 134, 58},
        {"quote_cicliche", offsetof(_Dati_Drive, quote_cicliche), 174, 78},
        {"index_quote_cl", offsetof(_Dati_Drive, index_quote_cl), 334, 158},
        {"motor", offsetof(_Dati_Drive, motor), 362, 172},
        {"modulo_master", offsetof(_Dati_Drive, modulo_master), 404, 193},
        {"spazio_agg_slave", offsetof(_Dati_Drive, spazio_agg_slave), 428, 205},
        {"cam_config_word", offsetof(_Dati_Drive, cam_config_word), 432, 207},
        {"cam_table", offsetof(_Dati_Drive, cam_table), 492, 237},
        {"input_time_flt", offsetof(_Dati_Drive, input_time_flt), 1006, 494},
        {"grbx_imp_sfasa", offsetof(_Dati_Drive, grbx_imp_sfasa), 1032, 507},
        {"drive_setup_bits", offsetof(_Dati_Drive, drive_setup_bits), 1088, 535},
        {"end_marker", offsetof(_Dati_Drive, end_marker), 1110, 546},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.offset, c.byte) << c.name;
        EXPECT_EQ(word_index_at(c.byte), c.word) << c.name;
    }
    // Rows of the target tables and the motor record lie where their words say.
    EXPECT_EQ(word_index_at(offsetof(_Dati_Drive, quote_cicliche) + 15 * sizeof(position_target)), 78 + 5 * 15);
    // The record starts at w172 and this is its fifteenth word: 172 + 14 = 186.
    EXPECT_EQ(word_index_at(offsetof(_Dati_Drive, motor) + offsetof(_Dati_Motor, PID_corr_kd)), 186);
}

TEST(DriveImage, WordIndexOfLiveFieldsOnly)
{
    auto& live = drive_image[image_live];
    const auto* base = reinterpret_cast<const std::uint8_t*>(&live);
    struct Case { const char* name; const void* field; std::size_t size; int expected; };
    // An index is given only for an even address among w0 to w545 of the live image, with the
    // whole field inside that range. Four bytes fit at w193, but at w545 they would run into the
    // end marker, so the answer is -1. The same field in another image also gives -1.
    const Case cases[] = {
        {"w0", &live.type_control, 2, 0},
        {"w10", &live.limite_cor1, 2, 10},
        {"motor speed", &live.motor.BR_vel_nom, 2, 173},
        {"32-bit field", &live.modulo_master, 4, 193},
        {"last target word", &live.quote_cicliche[15].decel, 2, 157},
        {"w545", &live.spare_545, 2, 545},
        {"end marker", &live.end_marker, 2, -1},
        {"4 bytes over the end marker", &live.spare_545, 4, -1},
        {"header", &live.alarm_hist[3], 2, -1},
        {"odd byte", base + 39, 2, -1},
        {"file image", &drive_image[image_file].limite_cor1, 2, -1},
        {"staging image", &drive_image[image_staging].type_control, 2, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(word_index(c.field, c.size), c.expected) << c.name;
}

TEST(DriveImage, BitFieldsReadAndWriteTheirOwnBits)
{
    struct Case { const char* name; ImageBits bits; unsigned value; std::uint16_t _Dati_Drive::*word; std::uint16_t expected; };
    // Each row names the word that holds the field and the value that word must take when it
    // starts from zero. 3 in input_3_src gives 0x00C0, bits 6 and 7. The value 5 is too wide for
    // input_8_src: only its lowest bit survives, at bit 12.
    const Case cases[] = {
        {"input_3_src", input_3_src, 3, &_Dati_Drive::input_src_bits, 0x00C0},
        {"input_9_src", input_9_src, 2, &_Dati_Drive::drive_option_bits, 0x2000},
        {"feedback_reverse", feedback_reverse, 1, &_Dati_Drive::drive_option_bits, 0x8000},
        {"out_analog_2", out_analog_2, 3, &_Dati_Drive::io_option_bits, 0x0C00},
        {"input_8_src too wide", input_8_src, 5, &_Dati_Drive::io_option_bits, 0x1000},
        {"modo_quote_cicliche", modo_quote_cicliche, 1, &_Dati_Drive::pos_option_bits, 0x8000},
        {"modo_mancanza_tensione", modo_mancanza_tensione, 2, &_Dati_Drive::alarm_mode_bits, 0x0080},
        {"pos_cl_type", pos_cl_type, 1, &_Dati_Drive::pos_cycle_bits, 0x0002},
        {"cam_freq_modo_master", cam_freq_modo_master, 1, &_Dati_Drive::cam_config_word, 0x8000},
        {"freq_pwm", freq_pwm, 1, &_Dati_Drive::drive_setup_bits, 0x0008},
        {"can_timeout_enable", can_timeout_enable, 1, &_Dati_Drive::canbus_bits, 0x0001},
    };
    for (const auto& c : cases) {
        _Dati_Drive zeros{};
        write_bits(zeros, c.bits, c.value);
        EXPECT_EQ(zeros.*c.word, c.expected) << c.name;
        EXPECT_EQ(read_bits(zeros, c.bits), c.value & ((1u << c.bits.width) - 1)) << c.name;

        // Zeros show which bits get set, but not whether a write clears old ones or harms its
        // neighbours. Writing 0 into a word full of ones shows both.
        _Dati_Drive ones;
        std::memset(&ones, 0xFF, sizeof ones);
        write_bits(ones, c.bits, 0);
        EXPECT_EQ(ones.*c.word, static_cast<std::uint16_t>(~c.bits.mask())) << c.name;
    }
}

TEST(DriveImage, FreqModoMasterIsSplitOverBits6And14)
{
    struct Case { unsigned value; std::uint16_t word; };
    const Case cases[] = {{0, 0x0000}, {1, 0x0040}, {2, 0x4000}, {3, 0x4040}};
    for (const auto& c : cases) {
        _Dati_Drive image{};
        // Other bits are set in advance to prove they survive. Value 2 has only its high bit set,
        // which goes to bit 14: 0x1234 becomes 0x5234.
        image.pos_option_bits = 0x1234 & ~0x4040;
        set_freq_modo_master(image, c.value);
        EXPECT_EQ(image.pos_option_bits, (0x1234 & ~0x4040) | c.word) << c.value;
        EXPECT_EQ(freq_modo_master(image), c.value);
    }
}

TEST(DriveImage, SwapLongFieldsExchangesHalvesOfTheNineFieldsOnly)
{
    const auto before = patterned_image();
    auto image = before;
    swap_long_fields(image);

    const auto* was = reinterpret_cast<const std::uint8_t*>(&before);
    const auto* now = bytes_of(image);
    // Marks the bytes of the 32-bit fields, so that the loop further down can demand that
    // everything else is unchanged.
    std::vector<bool> in_long(image_size, false);
    for (const std::size_t offset : {404u, 408u, 412u, 416u, 420u, 424u, 428u, 1028u, 1032u}) {
        // The halves change places, while the two bytes inside each half keep their order.
        const std::uint8_t expected[4] = {was[offset + 2], was[offset + 3], was[offset], was[offset + 1]};
        EXPECT_EQ(std::memcmp(now + offset, expected, 4), 0) << offset;
        for (int i = 0; i < 4; ++i)
            in_long[offset + i] = true;
    }
    for (std::size_t i = 0; i < image_size; ++i) {
        if (!in_long[i]) {
            ASSERT_EQ(now[i], was[i]) << "byte " << i;
        }
    }

    // The exchange is its own inverse, which is why sending and receiving can use the same
    // function.
    swap_long_fields(image);
    EXPECT_EQ(std::memcmp(&image, &before, image_size), 0);
}

TEST(DriveImage, LongFieldsTravelHighHalfFirstAndComeBack)
{
    _Dati_Drive staging = patterned_image();
    staging.limite_cor1 = 0x1234;
    staging.modulo_master = 0x12345678;
    staging.spazio_agg_slave = 65536;
    staging.cam_imp_sfasa = -2;
    // The pattern would leave other bytes here. The received image gets a real marker, so the
    // final comparison needs one in the source too.
    staging.end_marker = image_end_marker;
    _Dati_Drive send_copy;
    const TransferBlock block = make_transfer_block(staging, send_copy);

    struct Case { const char* name; std::size_t offset; std::vector<std::uint8_t> wire; };
    const Case cases[] = {
        {"w10", 38, {0x12, 0x34}},
        {"modulo_master", 404, {0x12, 0x34, 0x56, 0x78}},
        {"spazio_agg_slave", 428, {0x00, 0x01, 0x00, 0x00}},
        {"cam_imp_sfasa", 1028, {0xFF, 0xFF, 0xFF, 0xFE}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + (c.offset - 18), block.begin() + (c.offset - 18) + c.wire.size()), c.wire)
            << c.name;

    // The drive sends the image back as header, the same words and the marker,
    // all big-endian; the receive path turns it into the image we sent.
    _Dati_Drive received;
    std::memcpy(bytes_of(received), &staging, image_header_size);
    std::memcpy(bytes_of(received) + image_header_size, block.data(), block.size());
    // Both bytes of the marker are equal, so byte order makes no difference to it.
    bytes_of(received)[1110] = 0xA5;
    bytes_of(received)[1111] = 0xA5;
    // For modulo_master the wire bytes 12 34 56 78 become 34 12 78 56 here, and 78 56 34 12 after
    // the halves are exchanged, which is 0x12345678 in memory.
    swap_image_words(received);
    swap_long_fields(received);
    EXPECT_EQ(std::memcmp(&received, &staging, image_size), 0);
    EXPECT_EQ(received.modulo_master, 0x12345678u);
    EXPECT_EQ(received.cam_imp_sfasa, -2);
}

TEST(DriveImage, TransferBlockHoldsWordsZeroTo545Only)
{
    _Dati_Drive staging = patterned_image();
    _Dati_Drive send_copy{};
    const TransferBlock block = make_transfer_block(staging, send_copy);

    // 546 words of two bytes; neither the header nor the end marker is sent.
    ASSERT_EQ(block.size(), 1092u);
    // send copy = staging with swapped halves
    auto expected_copy = staging;
    swap_long_fields(expected_copy);
    // The copy carries the whole image, header and marker included, although the block takes only
    // the words.
    EXPECT_EQ(std::memcmp(&send_copy, &expected_copy, image_size), 0);
    // every word of the block is the send copy's word, high byte first
    for (int n = 0; n < image_param_word_count; ++n) {
        const std::uint16_t w = word_at(send_copy, n);
        ASSERT_EQ(block[2 * n], w >> 8) << "w" << n;
        ASSERT_EQ(block[2 * n + 1], w & 0xFF) << "w" << n;
    }
}

TEST(DriveImage, SwapImageWordsLeavesTheHeader)
{
    const auto before = patterned_image();
    auto image = before;
    swap_image_words(image);
    const auto* was = reinterpret_cast<const std::uint8_t*>(&before);
    EXPECT_EQ(std::memcmp(&image, &before, image_header_size), 0);
    // Runs to the end of the image, so the end marker is swapped as well.
    for (std::size_t i = image_header_size; i < image_size; i += 2) {
        ASSERT_EQ(bytes_of(image)[i], was[i + 1]) << i;
        ASSERT_EQ(bytes_of(image)[i + 1], was[i]) << i;
    }
}

TEST(DriveImage, ShownImageFollowsTheSelector)
{
    // The selector is set explicitly for both cases, so the result does not depend on what ran
    // before; the live image stays selected afterwards.
    image_sel = image_file;
    EXPECT_EQ(&shown_image(), &drive_image[image_file]);
    image_sel = image_live;
    EXPECT_EQ(&shown_image(), &drive_image[image_live]);
}
