// The cam operation page: its configuration edits, the phase shift sent by
// its button, the number of cams locked for a cyclic cam, and the readings
// the drive reports while a cam runs.
#include "cam_page_support.h"

#include "pages/cam/frm_cam_elettronica.h"
#include "support/test_time.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace cam_pages;

// The frame the page sends to ask for the status while a capture runs; the capture test compares
// every queued frame with it.
const Frame status_request = hex("01 6E 02 02 E0 A4");

class CamOperationPage : public CamPageTest
{
protected:
    QString panel(const char* name) const { return control<QLabel>(name)->text(); }
};

// The choice sets bit 15 on top of the 0x0400 that the fixture stores, giving 0x8400. The frame
// addresses word 0x00CF, which is 207, with a length of two bytes.
TEST_F(CamOperationPage, AChoiceWritesItsBitAndSendsTheWholeWord)
{
    open_gates();
    show(record_operation);
    choose("ComboBox_freq_modo_master", 1);
    EXPECT_EQ(drive_image[image_live].cam_config_word, 0x8400);
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 00 CF 00 02 84 00 00 00 2F F4")});
}

// Typing the shift changes the image alone; the button turns the stored value into a frame. 1000
// goes out as the four bytes 00 00 03 E8. On the file image the button is disabled.
TEST_F(CamOperationPage, ThePhaseShiftIsSentOnlyByItsButton)
{
    open_gates();
    show(record_operation);
    // A field on a sheet that is not in front is hidden and cannot take the focus, so the sheet is
    // raised before typing.
    front("PageControl_cam_set", 2);
    enter("cam_imp_sfasa", QStringLiteral("1000"));
    EXPECT_EQ(drive_image[image_live].cam_imp_sfasa, 1000);
    EXPECT_TRUE(queued().empty());

    QTest::mouseClick(control<QPushButton>("BitBtn_invia_sfasamento"), Qt::LeftButton);
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 01 F9 00 04 00 00 03 E8 18 75")});

    page_records[record_operation].ops->destroy(image_live);
    show(record_operation, image_file);
    EXPECT_FALSE(enabled("BitBtn_invia_sfasamento"));
}

// The master modulus ends at 1048575, which is 2^20 - 1, and the slave modulus at 4194303, which
// is 2^22 - 1. One more is refused with a warning and the old value stays.
TEST_F(CamOperationPage, TheModuliTakeTheirRangesUpToTheTop)
{
    struct Case {
        const char* field;
        const char* typed;
        bool taken;
    };
    const Case cases[] = {
        {"modulo_master", "1048576", false},
        {"modulo_master", "1048575", true},
        {"modulo_slave", "4194303", true},
        {"modulo_slave", "4194304", false},
    };
    show(record_operation, image_file);
    front("PageControl_cam_set", 1);
    for (const Case& c : cases) {
        // Both moduli go back to 7 and the page reloads them, so a refused entry is recognised by
        // the 7 and nothing carries over from the case before.
        drive_image[image_file].modulo_master = 7;
        drive_image[image_file].modulo_slave = 7;
        page_records[record_operation].ops->refresh(image_file);
        warnings.clear();
        enter(c.field, QString::fromLatin1(c.typed));
        // The view compares characters; comparing the two pointers would depend on where the
        // compiler puts equal literals.
        const uint32_t stored = std::string_view(c.field) == "modulo_master" ? drive_image[image_file].modulo_master
                                                                              : drive_image[image_file].modulo_slave;
        EXPECT_EQ(stored, c.taken ? QString::fromLatin1(c.typed).toUInt() : 7u) << c.field << " " << c.typed;
        EXPECT_EQ(warnings.isEmpty(), c.taken) << c.field << " " << c.typed;
    }
    front("PageControl_cam_set", 2);
    enter("fase_sync", QStringLiteral("4194303"));
    EXPECT_EQ(drive_image[image_file].fase_sync, 4194303u);
}

// The number of cams can be edited while bit 14 (0x4000) of the configuration word is clear. The
// lock has to hold through access changes as well, because set_access enables fields by itself.
TEST_F(CamOperationPage, ACyclicCamLocksTheNumberOfCams)
{
    open_gates();
    show(record_operation);
    set_access(record_operation, access_connected);
    ASSERT_TRUE(enabled("Memo_num_cam"));

    choose("ComboBox_modo_ciclico", 1);
    EXPECT_FALSE(enabled("Memo_num_cam")) << "greyed even with full access";
    EXPECT_FALSE(enabled("UpDown_num_cam"));
    set_access(record_operation, access_connected);
    EXPECT_FALSE(enabled("Memo_num_cam")) << "an access change keeps the lock";

    choose("ComboBox_modo_ciclico", 0);
    EXPECT_TRUE(enabled("Memo_num_cam"));
    // Both choices are checked together and in order: 0x0400 with bit 14 gives 0x4400, then back
    // to 0x0400. Locking the field sends nothing of its own.
    EXPECT_EQ(queued(), (std::vector<Frame>{word_write(207, 0x4400), word_write(207, 0x0400)}));

    // With the power stage on, an acyclic cam does not unlock it.
    set_access(record_operation, access_connected | access_power_on);
    drive_image[image_live].cam_config_word = 0x4400;
    page_records[record_operation].ops->refresh(image_live);
    EXPECT_FALSE(enabled("Memo_num_cam"));

    // The file image follows the same rule.
    drive_image[image_file].cam_config_word = 0x4000;
    page_records[record_operation].ops->destroy(image_live);
    show(record_operation, image_file);
    EXPECT_FALSE(enabled("Memo_num_cam"));
    choose("ComboBox_modo_ciclico", 0);
    EXPECT_TRUE(enabled("Memo_num_cam"));
}

// With no access at all the sync input list can still be used, unlike the switch on the same
// sheet. Item 0 clears 0x0400 in the image, but no frame is queued.
TEST_F(CamOperationPage, TheSyncInputStaysEditableOffline)
{
    show(record_operation);
    set_access(record_operation, 0);
    front("PageControl_cam_set", 2);
    EXPECT_TRUE(enabled("ComboBox_type_input_sync"));
    EXPECT_FALSE(enabled("CheckBox_enable_sync"));
    choose("ComboBox_type_input_sync", 0);
    EXPECT_EQ(drive_image[image_live].cam_config_word, 0x0000);
    EXPECT_TRUE(queued().empty()) << "the link is down";
}

// The result is compensated * 100 / measured, cut toward zero: 29900 / 300 gives 99 and -100 / 300
// gives 0. A measured modulus of zero or less shows dashes, which also avoids the division by
// zero. 30000000 * 100 exceeds 2147483647, so the product needs more than 32 bits.
TEST(CamModulusPercent, TruncatesTowardZeroAndNeverOverflows)
{
    struct Case {
        int32_t measured;
        int32_t compensated;
        const char* text;
    };
    const Case cases[] = {
        {300, 299, "99 %"},
        {300, -1, "0 %"},
        {0, 5, "-- %"},
        {-4, 5, "-- %"},
        {1, 30000000, "3000000000 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cam_modulus_percent(c.measured, c.compensated), QLatin1String(c.text))
            << c.measured << " " << c.compensated;
}

TEST_F(CamOperationPage, TheReadingsFollowTheExtendedStatusInBothFrames)
{
    // Stored before the page is built, so the first text comes from building it and not from a
    // tick.
    status_ext.store({11, 300, 299});
    show(record_operation);
    EXPECT_EQ(panel("Panel_modulo_slave_comp_dat_percent"), QStringLiteral("99 %"));

    // takeWidget hands the page over without deleting it, whereas setting another widget in the
    // scroll area would delete it. Both frames therefore exist at once; the fixture's teardown
    // destroys them.
    auto* live_page = area->takeWidget();
    show(record_operation, image_file);
    // The first reading travels unsigned, so -5 is stored as 4294967291 and the panel must turn it
    // back into a signed number.
    status_ext.store({static_cast<uint32_t>(-5), 1, 30000000});
    link_flags.B.set(flag_b::status_ext_in);
    ASSERT_TRUE(QTest::qWaitFor([] { return !link_flags.B.test(flag_b::status_ext_in); }, patient_ms()));
    EXPECT_EQ(panel("Panel_cam_dat_fase_sync_detected"), QStringLiteral("-5"));
    EXPECT_EQ(panel("Panel_modulo_slave_comp_dat"), QStringLiteral("30000000"));
    EXPECT_EQ(panel("Panel_modulo_slave_comp_dat_percent"), QStringLiteral("3000000000 %"));
    // The live page is outside the area but must follow the same tick. It is searched directly, as
    // its labels have the same names as those of the file page.
    EXPECT_EQ(live_page->findChild<QLabel*>(QStringLiteral("Panel_modulo_slave_mis_dat"))->text(), QStringLiteral("1"));
}

TEST_F(CamOperationPage, DuringACaptureOneStatusRequestIn101Ms)
{
    open_gates();
    show(record_operation);
    // The live page is kept alive beside the file page, so that a request sent once per frame
    // would show up as double the count.
    area->takeWidget();
    show(record_operation, image_file);

    // Without a capture the ticks queue nothing.
    link_flags.B.set(flag_b::status_ext_in);
    ASSERT_TRUE(QTest::qWaitFor([] { return !link_flags.B.test(flag_b::status_ext_in); }, patient_ms()));
    EXPECT_TRUE(queued().empty());

    capture_on = 1;
    QElapsedTimer clock;
    clock.start();
    int requests = 0;
    // The queue is emptied every few milliseconds, so waiting frames neither pile up nor hold back
    // the next request.
    while (clock.elapsed() < 700) {
        for (const Frame& f : queued()) {
            EXPECT_EQ(f, status_request);
            ++requests;
        }
        QTest::qWait(5);
    }
    // Picks up requests queued after the loop's last look.
    for (const Frame& f : queued())
        requests += f == status_request ? 1 : 0;
    EXPECT_GE(requests, 1);
    // At 700 ms the limit is 700 / 101 + 1 = 7, while separate requests from two frames would come
    // to about twice that. The lower limit is just 1 because a busy machine may delay ticks.
    EXPECT_LE(requests, clock.elapsed() / 101 + 1) << "both frames share one request tick";
}

} // namespace
