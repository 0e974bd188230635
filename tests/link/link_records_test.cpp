/*
 * Checks how status bytes from the drive become a host-order _Stato_Drive, and how that record and
 * a flag byte hold up when several threads use them. One 28-byte sample feeds the conversion
 * tests, whole or with its front cut off. The converters store into a Guarded destination and the
 * tests read it back with load(), so conversion and hand-over are exercised together. The two
 * threaded tests check only what must hold whatever the interleaving.
 */
#include "link/records/link_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A status record as the drive sends it: big-endian except bytes 24..25.
std::vector<std::uint8_t> wire_status()
{
    // Signed fields are two's complement: 0xFA24 is 64036, and 64036 - 65536 gives -1500.
    return {
        0x01, 0x02, 0x03, 0x04, // alarms
        0x80, 0x00, 0x00, 0x01, // alarm kinds
        0x1A, 0x00,             // status: busy, ext follows, power on
        0xFA, 0x24,             // speed -1500
        0x04, 0xD2,             // current 12.34 A
        0x02, 0x30,             // DC bus 560 V
        0x03, 0xE8,             // axis ratio 1.000
        0xFF, 0xFE,             // turns -2
        0xAB, 0xCD,             // position in turn
        0x11, 0x22,             // carried
        0x33, 0x44,             // carried unconverted
        0x02, 0x01,             // inputs I.0 and I.9
    };
}

TEST(LinkRecords, StatusRecordFromTheWire)
{
    auto record = wire_status();
    Guarded<_Stato_Drive> dest;
    status_from_wire(record.data(), dest);
    const _Stato_Drive s = dest.load();
    EXPECT_EQ(s.alarms, 0x01020304u);
    EXPECT_EQ(s.alarm_kinds, 0x80000001u);
    EXPECT_EQ(s.status, status_bit::busy | status_bit::ext_follows | status_bit::power_on);
    EXPECT_EQ(s.speed, -1500);
    EXPECT_EQ(s.current, 1234);
    EXPECT_EQ(s.dc_bus, 560);
    EXPECT_EQ(s.axis_ratio, 1000);
    EXPECT_EQ(s.pos_turns, -2);
    EXPECT_EQ(s.pos_in_turn, 0xABCD);
    EXPECT_EQ(s.spare, 0x1122); // converted like its neighbours
    EXPECT_EQ(s.raw[0], 0x33);  // left as it came
    EXPECT_EQ(s.raw[1], 0x44);
    EXPECT_EQ(s.inputs, 0x0201);
    // After the call the buffer holds host-order data, so it must be writable and must not be
    // converted a second time.
    EXPECT_EQ(std::memcmp(record.data(), &s, sizeof s), 0); // converted in place too
}

TEST(LinkRecords, MonitorBlockReplacesOnlyTheMonitorPart)
{
    Guarded<_Stato_Drive> dest;
    // These values differ from the sample's, so a stray overwrite of the leading fields would
    // show.
    _Stato_Drive before{};
    before.alarms = 7;
    before.alarm_kinds = 5;
    before.status = status_bit::alarm;
    before.speed = 99;
    dest.store(before);
    auto block = wire_status();
    block.erase(block.begin(), block.begin() + monitor_block_at);
    // Fatal on purpose: with a shorter block the converter would read past the vector's end.
    ASSERT_EQ(block.size(), monitor_block_size);
    monitor_block_from_wire(block.data(), dest);
    const _Stato_Drive s = dest.load();
    EXPECT_EQ(s.alarms, 7u);
    EXPECT_EQ(s.alarm_kinds, 5u);
    EXPECT_EQ(s.status, status_bit::alarm);
    EXPECT_EQ(s.speed, -1500);
    EXPECT_EQ(s.pos_in_turn, 0xABCD);
    EXPECT_EQ(s.raw[0], 0x33);
    EXPECT_EQ(s.inputs, 0x0201);
}

TEST(LinkRecords, ProgramVersionRecord)
{
    EXPECT_EQ(ver_soft.data_version, 7);
    EXPECT_EQ(ver_soft.release, 4);
    EXPECT_STREQ(ver_soft.tag, "ZEK");
    // One more than the three letters, which leaves room for the terminating zero.
    EXPECT_EQ(ver_soft.tag_len, 4);
    EXPECT_STREQ(ver_soft.drive_v2_tag, "DRIVE_ZEK_V2.0");
    EXPECT_STREQ(ver_soft.motor_v2_tag, "FILE_DAT_MOTOR_BR");
}

// The receive thread hands status blocks over while the window reads them:
// every snapshot must come whole from one answer.
TEST(LinkRecords, StatusHandOverNeverTearsUnderConcurrentWriters)
{
    Guarded<_Stato_Drive> dest;
    std::atomic<bool> writing{true};
    std::atomic<bool> reading{false};
    auto writer = [&](std::uint32_t base) {
        while (!reading.load()) // the reader must overlap the writers
            std::this_thread::yield();
        for (std::uint32_t k = base; k < base + 20000; ++k) {
            // One byte value fills the whole record, so byte swapping cannot change it and a mix
            // of two records shows as unequal bytes. The value wraps: k = 256 writes 0 again.
            std::vector<std::uint8_t> r(status_wire_size, std::uint8_t(k));
            status_from_wire(r.data(), dest);
        }
    };
    std::thread w1(writer, 0), w2(writer, 7);
    int checked = 0;
    std::thread reader([&] {
        reading = true;
        do {
            const _Stato_Drive s = dest.load();
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&s);
            // A failed ASSERT_EQ leaves only this lambda. The writers wait for nothing but the
            // reading flag, already set, so the joins still return. A snapshot from before the
            // first store must be uniform too.
            for (unsigned i = 1; i < sizeof s; ++i)
                ASSERT_EQ(bytes[i], bytes[0]) << "torn at byte " << i;
            ++checked;
        } while (writing.load());
    });
    w1.join();
    w2.join();
    // Cleared only after both writers have ended, so the reader overlaps them to the last record;
    // without it reader.join() would not return.
    writing = false;
    reader.join();
    EXPECT_GT(checked, 0);
}

TEST(LinkRecords, FlagBitsChangedFromSeveralThreadsNeverUndoEachOther)
{
    Flag_Byte flags;
    constexpr int rounds = 50000;
    auto flip = [&](std::uint8_t bit, bool end_set) {
        // The threads share the byte but not a bit. Were set and clear a separate load and store,
        // one thread could write back a stale copy and wipe out another's final set.
        for (int i = 0; i < rounds; ++i) {
            flags.set(bit);
            flags.clear(bit);
        }
        if (end_set)
            flags.set(bit);
    };
    std::thread a(flip, flag_a::drive_answers, true);
    std::thread b(flip, flag_a::full_access, false);
    std::thread c(flip, flag_a::drive_older, true);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(flags.load(), flag_a::drive_answers | flag_a::drive_older);
}

} // namespace
