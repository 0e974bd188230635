/*
 * Checks the handover of whole drive images and alarm histories from the publishing side to the
 * window's live image. A published image waits until take_new_image copies it out; the new_image
 * flag stays up until end_new_image finds nothing further waiting. A history published on its own
 * waits separately, and its order relative to an image decides which one wins. The waiting data
 * and the flags are shared by the whole process, so the fixture empties them around each test.
 */
#include "link/records/image_handover.h"

#include "link/records/link_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

_Dati_Drive filled(std::uint8_t byte)
{
    _Dati_Drive image;
    std::memset(&image, byte, sizeof image);
    return image;
}

bool all_bytes(const _Dati_Drive& image, std::uint8_t byte)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&image);
    for (std::size_t i = 0; i < sizeof image; ++i)
        if (p[i] != byte)
            return false;
    return true;
}

class ImageHandover : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Taking the history into a scratch image is how a waiting one is discarded; its flag is
    // cleared separately.
    static void reset()
    {
        _Dati_Drive scratch;
        drop_new_image();
        take_alarm_history(scratch);
        link_flags.B.clear(flag_b::alarm_hist_in);
    }
};

TEST_F(ImageHandover, TheWindowTakesTheImageAndEndsTheAnnouncement)
{
    _Dati_Drive live = filled(0);
    EXPECT_FALSE(take_new_image(live));
    publish_image(filled(7));
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image));
    EXPECT_TRUE(all_bytes(live, 0)); // the live image is the window's until it takes
    EXPECT_TRUE(take_new_image(live));
    EXPECT_TRUE(all_bytes(live, 7));
    // A second take finds nothing: each publication is handed over once.
    EXPECT_FALSE(take_new_image(live));

    publish_image(filled(8)); // came in while the views reloaded
    end_new_image();
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image)); // not lost: the next tick takes it
    EXPECT_TRUE(take_new_image(live));
    end_new_image();
    EXPECT_FALSE(link_flags.B.test(flag_b::new_image));

    publish_image(filled(9));
    drop_new_image(); // link lost
    EXPECT_FALSE(link_flags.B.test(flag_b::new_image));
    EXPECT_FALSE(take_new_image(live));
    // The dropped 9 never arrived, and the failed take left the earlier image in place.
    EXPECT_TRUE(all_bytes(live, 8));
}

TEST_F(ImageHandover, AlarmHistoryGoesIntoTheLiveImageInArrivalOrder)
{
    // The last listed byte is not zero, so a copy that stops short is noticed.
    const std::uint8_t history[alarm_hist_size] = {0x81, 0x02, 0x83, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1A};
    _Dati_Drive live = filled(0);

    publish_alarm_history(history, 3);
    EXPECT_TRUE(link_flags.B.test(flag_b::alarm_hist_in));
    EXPECT_TRUE(take_alarm_history(live));
    EXPECT_EQ(std::memcmp(live.alarm_hist, history, alarm_hist_size), 0);
    EXPECT_EQ(live.alarm_hist_index, 3);
    EXPECT_EQ(live.type_control, 0); // nothing else touched
    EXPECT_FALSE(take_alarm_history(live));

    // history, then a whole image: the image carries the newer history
    publish_alarm_history(history, 3);
    publish_image(filled(5));
    EXPECT_TRUE(take_new_image(live));
    EXPECT_FALSE(take_alarm_history(live));
    EXPECT_TRUE(all_bytes(live, 5));

    // image, then history: the history is newer
    publish_image(filled(6));
    publish_alarm_history(history, 4);
    // One take delivers both: the index comes from the later history, while type_control keeps the
    // image's 0x06 bytes.
    EXPECT_TRUE(take_new_image(live));
    EXPECT_EQ(live.alarm_hist_index, 4);
    EXPECT_EQ(live.alarm_hist[0], 0x81);
    EXPECT_EQ(live.type_control, 0x0606);
}

// The receive thread publishes whole images while the window takes them:
// every image taken comes whole from one publication.
TEST_F(ImageHandover, ImagesNeverTearUnderConcurrentWriters)
{
    std::atomic<bool> writing{true};
    auto writer = [](std::uint8_t first) {
        // One writer fills with even bytes and the other with odd ones, wrapping past 255. Any two
        // successive publications differ in every byte, so a mixture cannot pass as uniform.
        for (int k = 0; k < 300; ++k)
            publish_image(filled(std::uint8_t(first + 2 * k)));
    };
    int taken = 0;
    std::thread reader([&] {
        _Dati_Drive live;
        while (writing.load()) {
            if (take_new_image(live)) {
                // A failure here ends the reader's lambda, while the writers still run to their
                // end.
                ASSERT_TRUE(all_bytes(live, reinterpret_cast<const std::uint8_t*>(&live)[0]));
                ++taken;
            }
            // Called even when nothing was taken, so it often meets a publication just arriving,
            // which it must not lose.
            end_new_image();
        }
    });
    std::thread w1(writer, 0), w2(writer, 1);
    w1.join();
    w2.join();
    writing = false;
    reader.join();
    _Dati_Drive last;
    // The reader may stop before taking the last image, or any at all. This take collects what is
    // left, so the count cannot be zero merely through timing.
    if (take_new_image(last))
        ++taken;
    EXPECT_GT(taken, 0);
}

} // namespace
