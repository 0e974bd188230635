// Sending the file image from the drive data window to the simulated drive:
// five sub-command 6 chunks carrying the file with the drive's own words
// w533..w538, "Write Finished" at the end, and the live image taking what
// was sent.
#include "support/test_time.h"
#include "connected_drive_fixture.h"
#include "transfer_fixture.h"

#include "app/cgauge.h"
#include "app/file_dialog.h"
#include "app/form_load_data_drive.h"
#include "app/form_send_drive.h"
#include "app/send_transfer.h"
#include "link/link_control.h"
#include "link/link_test_support.h"
#include "link/records/image_defaults.h"
#include "link/records/image_handover.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/serial_link.h"
#include "link/tx_queue.h"
#include "pages/page_registry.h"
#include "sim/sim_drive.h"
#include "widgets/ui_language.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using link_test::Bytes;

const int wait_ms = patient_ms();

// Runs the event loop while it waits and returns false at the time limit instead of failing, so
// the caller has to check the result.
bool wait(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, wait_ms);
}

class DriveEditorSend : public TransferTest<ConnectedDriveTest> {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // A power-on bit left in this global by another test would keep Send disabled.
        stato_drive.store({});
        saved_file = drive_image[image_file];
        connect_drive();
    }

    void TearDown() override
    {
        TransferTest::TearDown();
        drive_image[image_file] = saved_file;
        file_modified = 0;
    }

    _Dati_Drive saved_file{};
};

TEST_F(DriveEditorSend, FileImageGoesInFiveChunksAndBecomesTheLiveImage)
{
    _Dati_Drive& file = drive_image[image_file];
    init_all_defaults(file);
    file.PID_speed_kp = 1234;
    file.taglia_corrente = 7;   // the drive's own words are not the file's to send
    file.modbus_address = 99;
    const _Dati_Drive& live = drive_image[image_live];
    // If the live word were already 99, the closing check on the file's own words could not tell
    // the two images apart.
    ASSERT_NE(live.modbus_address, 99);
    _Dati_Drive expected = file;
    // Built before the transfer because live is a reference and will read the new contents
    // afterwards. The copy takes six consecutive 16-bit words starting at taglia_corrente, so it
    // depends on their order in the record.
    std::memcpy(&expected.taglia_corrente, &live.taglia_corrente, 12); // w533..w538

    TForm_load_data_drive editor;
    editor.show();
    ASSERT_TRUE(wait([&] { return editor.BitBtn_invia->isEnabled(); }));

    bool finished = false;
    // The hook stands in for the modal run of the dialog: it shows the form, drives it and returns
    // the dialog's result.
    set_dialog_hook([&](QDialog& dialog) {
        auto* form = qobject_cast<TForm_send_drive*>(&dialog);
        EXPECT_NE(form, nullptr);
        // ASSERT_NE cannot be used in a lambda that returns a value, hence the expectation
        // followed by a plain return.
        if (form == nullptr)
            return 0;
        form->show();
        EXPECT_EQ(form->Panel_dat_send->text(), QStringLiteral("Load File Data"));
        EXPECT_EQ(form->state_line(), QStringLiteral("All data will be rewritten!"));
        EXPECT_TRUE(wait([&] { return form->BitBtn_send_all->isEnabled(); }));
        QTest::mouseClick(form->BitBtn_send_all, Qt::LeftButton);
        EXPECT_EQ(form->CGauge_dat_check->max(), 2186);
        finished = wait([&] { return form->state_line() == QStringLiteral("Write Finished"); });
        EXPECT_EQ(form->CGauge_dat_check->progress(), 2186);
        return 1;
    });
    QTest::mouseClick(editor.BitBtn_invia, Qt::LeftButton);
    // The click returned after the hook had run, so finished is settled. The hook refers to locals
    // of this test and is dropped before they go.
    set_dialog_hook({});
    EXPECT_TRUE(finished);

    std::vector<Bytes> chunks;
    for (const SimDrive::Frame& frame : drive.frames())
        if (frame.is_n(sub::block))
            chunks.push_back(frame.bytes);
    // Must stop the test on a wrong count, since the loop below indexes chunks 0 to 4.
    ASSERT_EQ(chunks.size(), 5u);
    for (unsigned k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(chunks[k][3], sub::block);
        EXPECT_EQ(chunks[k][6], k < 4 ? 240 : 132); // 4 x 240 + 132 = 1092
    }
    const SimDrive::Image held = drive.image();
    // Compares bytes 18 to 1109, the 1092 bytes the five chunks add up to; the first 18 bytes of
    // the record are left out.
    EXPECT_EQ(std::memcmp(held.data() + 18, reinterpret_cast<const std::uint8_t*>(&expected) + 18, 1092), 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const std::uint8_t*>(&live) + 18,
                          reinterpret_cast<const std::uint8_t*>(&expected) + 18, 1092),
              0);
    EXPECT_EQ(file.modbus_address, 99) << "the file image keeps its own words";
    EXPECT_TRUE(link_flags.B.test(flag_b::new_image));
    editor.done(2);
}

} // namespace
