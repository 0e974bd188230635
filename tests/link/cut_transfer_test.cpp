#include "app/files/cut_transfer.h"

#include "link/crc16.h"
#include "link/frames.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Word n holds 0x4000 + n, so every word and both of its bytes are told apart.
_Dati_Drive numbered_image()
{
    _Dati_Drive image{};
    auto* words = reinterpret_cast<std::uint8_t*>(&image) + image_header_size;
    for (int n = 0; n < image_word_count; ++n) {
        const std::uint16_t value = static_cast<std::uint16_t>(0x4000 + n);
        std::memcpy(words + 2 * n, &value, 2);
    }
    return image;
}

// The words of the numbered image a block must carry, in order, each as the
// drive reads it: high byte first, a 32-bit field's high half first.
Bytes expected_block(int last_head_word)
{
    std::vector<int> words;
    for (int n = 0; n <= last_head_word; ++n)
        words.push_back(n);
    for (int n = 518; n <= 535; ++n)
        words.push_back(n);
    for (int& n : words)
        if (n >= 193 && n <= 206) // the 32-bit fields at image bytes 404..431
            n += (n % 2 == 1) ? 1 : -1;
    Bytes bytes;
    for (const int n : words) {
        bytes.push_back(0x40 + (n >> 8));
        bytes.push_back(static_cast<std::uint8_t>(n));
    }
    return bytes;
}

TEST(CutTransfer, EachOlderDriveTakesItsOwnWords)
{
    struct Case {
        std::uint8_t version;
        std::uint16_t total;
        int last_head_word;
    };
    const Case cases[] = {
        {2, 410, 186},
        {3, 412, 187},
        {4, 1018, 490},
        {5, 1026, 494},
    };
    const _Dati_Drive image = numbered_image();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version));
        EXPECT_TRUE(drive_takes_cut_image(c.version));
        EXPECT_EQ(drive_takes_cut_motor(c.version), c.version <= 3);
        CutBlock block{};
        ASSERT_EQ(cut_image_for_drive(c.version, image, block), c.total);
        EXPECT_EQ(Bytes(block.begin(), block.begin() + c.total), expected_block(c.last_head_word));
    }
}

TEST(CutTransfer, VersionsWithoutARuleLeaveTheBlockAlone)
{
    const _Dati_Drive image = numbered_image();
    const _Dati_Motor record = image.motor;
    for (const std::uint8_t version : {0, 1, 6, 7, 8, 255}) {
        SCOPED_TRACE(int(version));
        EXPECT_FALSE(drive_takes_cut_image(version));
        EXPECT_FALSE(drive_takes_cut_motor(version));
        CutBlock block;
        block.fill(0xEE);
        EXPECT_EQ(cut_image_for_drive(version, image, block), 0);
        EXPECT_EQ(cut_motor_for_drive(version, record, block), 0);
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0xEE; }));
    }
}

TEST(CutTransfer, MotorRecordGoesWholeToVersionTwoAndThree)
{
    const _Dati_Drive image = numbered_image();
    Bytes expected;
    for (int n = 172; n <= 186; ++n) {
        expected.push_back(0x40);
        expected.push_back(static_cast<std::uint8_t>(n));
    }
    for (const std::uint8_t version : {2, 3}) {
        CutBlock block{};
        ASSERT_EQ(cut_motor_for_drive(version, image.motor, block), 30);
        EXPECT_EQ(Bytes(block.begin(), block.begin() + 30), expected);
    }
}

// The frames a cut block becomes, with the builders' gates open for an older drive.
class CutFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue_lock_create();
        queue_clear();
        set_dat.slave_address = 1;
        port_open = true;
        tx_state = thread_run;
        link_flags.A.clear(flag_a::full_access);
        link_flags.A.set(flag_a::drive_answers | flag_a::drive_older);
    }
    void TearDown() override
    {
        queue_clear();
        port_open = false;
        tx_state = thread_stop;
        link_flags.A.clear(flag_a::drive_answers | flag_a::drive_older);
    }

    static std::vector<Bytes> sent()
    {
        std::vector<Bytes> frames;
        while (queue_count() > 0) {
            const Tx_Frame f = queue_peek_next();
            EXPECT_EQ(crc16_modbus(f->frame.data(), f->frame.size()), 0) << "CRC";
            frames.push_back(f->frame);
            queue_drop_head(f);
        }
        return frames;
    }
};

TEST_F(CutFrames, VersionFourDriveGetsFourFullChunksAndOneOf58)
{
    CutBlock block{};
    const std::uint16_t total = cut_image_for_drive(4, numbered_image(), block);
    ASSERT_EQ(total, 1018);
    Bytes payload;
    std::vector<std::size_t> chunks;
    for (std::uint16_t done = 0, chunk = 0; done < total; done += chunk) {
        ASSERT_TRUE(send_block_sub6(done, chunk, total, block.data()));
        const auto frames = sent();
        ASSERT_EQ(frames.size(), 1u);
        const Bytes& f = frames[0];
        EXPECT_EQ(f[3], 6);
        EXPECT_EQ((f[4] << 8) | f[5], done);
        EXPECT_EQ(f[7], done + chunk == total ? 1 : 0) << "last-chunk mark";
        chunks.push_back(f[6]);
        payload.insert(payload.end(), f.begin() + 8, f.end() - 2);
    }
    EXPECT_EQ(chunks, (std::vector<std::size_t>{240, 240, 240, 240, 58}));
    EXPECT_EQ(payload, expected_block(490));
}

TEST_F(CutFrames, MotorRecordToVersionThreeDriveIsOne36ByteFrame)
{
    CutBlock block{};
    const _Dati_Drive image = numbered_image();
    const std::uint16_t total = cut_motor_for_drive(3, image.motor, block);
    ASSERT_TRUE(send_raw_sub9(block.data(), static_cast<std::uint8_t>(total)));
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    ASSERT_EQ(f.size(), 36u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{1, 0x6E, 32, 9}));
    EXPECT_EQ(Bytes(f.begin() + 4, f.end() - 2), Bytes(block.begin(), block.begin() + 30));
}

} // namespace
