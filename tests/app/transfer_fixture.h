#pragma once
// A transfer test on the fixture `Drive` it is built on (the main window
// against the simulated drive, the link alone connected to it, or the queue
// alone): the pages installed, the send window the test opens scripted
// through the dialog hook, the link cut under it, and whatever a transfer
// leaves behind (its follow-up without a window, its record) given up at the
// end, whatever failed before.
#include "app/modal.h"
#include "app/send_transfer.h"
#include "app/send_window.h"
#include "link/records/link_records.h"
#include "pages/page_registry.h"
#include "support/test_time.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// A send window closed a minute after its tell: read at leisure, whatever the tell.
inline constexpr std::uint32_t a_minute_ms = 60000;

template <class Drive>
class TransferTest : public Drive {
protected:
    void SetUp() override
    {
        install_pages();
        Drive::SetUp();
    }

    void TearDown() override
    {
        xfer_abandon();
        Drive::TearDown();
    }

    // Each send window that opens is shown and handed to `in_window`; the
    // state line it shows as it closes is kept in `send_state`.
    template <class Window>
    void on_send_window(std::function<void(Window&)> in_window)
    {
        set_dialog_hook([this, in_window](QDialog& dialog) {
            auto& window = dynamic_cast<Window&>(dialog);
            window.show();
            in_window(window);
            send_state = window.state_line();
            return 1;
        });
    }

    // Presses `button` once its window's tick has enabled it.
    static void press_when_enabled(QAbstractButton* button)
    {
        EXPECT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, patient_ms()));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The link is lost mid-transfer: the drive answers `answered` more
    // frames of sub-command `sub`, then neither takes nor answers the next.
    void cut_link_at(std::uint8_t sub, int answered)
    {
        cut = Cut{sub, std::size_t(answered)};
        this->drive.lose_with_the_link(sub, answered);
    }

    // With the main window: the link has declared the loss, and every try of
    // the frame the cut took has reached the drive, so that none of them is
    // seen as sent after the return.
    void loss_declared()
    {
        ASSERT_TRUE(transfer_wait(Drive::loss_taken));
        if (cut)
            ASSERT_TRUE(this->every_try_arrived(cut->sub, cut->answered));
        cut.reset();
    }

    // With the main window: the loss declared, the same drive answers again
    // and every view has taken its image. What reaches the drive from then
    // on is recorded.
    void same_drive_back()
    {
        loss_declared();
        if (::testing::Test::HasFatalFailure())
            return;
        this->drive.clear_frames();
        this->drive.set_silent(false);
        ASSERT_TRUE(transfer_wait([] { return link_flags.B.test(flag_b::image_taken); }));
    }

    QString send_state;

private:
    static bool transfer_wait(const std::function<bool()>& done) { return QTest::qWaitFor(done, patient_ms()); }

    struct Cut {
        std::uint8_t sub;
        std::size_t answered;
    };
    std::optional<Cut> cut;
};
