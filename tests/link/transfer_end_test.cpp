// What a transfer whose rest was dropped leaves to tell: why it ended and how
// far the drive acknowledged it, counted on the block as started, taken once.
#include "link/expired_frames.h"
#include "link/frame_n.h"
#include "link/frames.h"
#include "link/records/link_records.h"
#include "support/link_gates.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

enum class Ends { stop, loss };

TEST(TransferEnd, AStopOrACutIsTakenOnceWithTheBlocksTheDriveAcknowledged)
{
    const struct {
        const char* what;
        std::uint8_t sub;
        std::uint16_t size;
        std::uint16_t acknowledged; // bytes
        Ends ends;
        std::optional<Xfer_Untold> told;
    } cases[] = {
        {"image stopped after 1 chunk", sub::block, 1092, 240, Ends::stop, Xfer_Untold{Xfer_End::stopped, {1, 5}}},
        {"image stopped before any chunk", sub::block, 1092, 0, Ends::stop, Xfer_Untold{Xfer_End::stopped, {0, 5}}},
        {"image cut after 2 chunks", sub::block, 1092, 480, Ends::loss, Xfer_Untold{Xfer_End::cut, {2, 5}}},
        {"cam table cut after 1 chunk", sub::cam_block, 514, 240, Ends::loss, Xfer_Untold{Xfer_End::cut, {1, 3}}},
        {"motor record cut unanswered", sub::motor_record, 30, 0, Ends::loss, Xfer_Untold{Xfer_End::cut, {0, 1}}},
        // Every chunk taken: the power stage came on too late to leave a mix.
        {"image all acknowledged, then stopped", sub::block, 1092, 1092, Ends::stop, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_link_gates();
        xfer_state.update([&](_Xfer_State& x) {
            x.sub = c.sub;
            x.size = c.size;
            x.total = c.size;
            x.done = c.acknowledged;
            x.open = true;
        });
        EXPECT_FALSE(xfer_untold());
        if (c.ends == Ends::stop)
            stop_block_transfer();
        else
            expire_frames_at_loss();
        EXPECT_EQ(xfer_untold(), c.told.has_value());
        const std::optional<Xfer_Untold> told = take_xfer_untold();
        ASSERT_EQ(told.has_value(), c.told.has_value());
        if (told) {
            EXPECT_EQ(told->why, c.told->why);
            EXPECT_EQ(told->blocks.sent, c.told->blocks.sent);
            EXPECT_EQ(told->blocks.total, c.told->blocks.total);
        }
        EXPECT_FALSE(xfer_untold()) << "told twice";
        EXPECT_FALSE(take_xfer_untold());
        reset_link_records();
    }
}

} // namespace
