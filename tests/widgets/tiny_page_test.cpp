// A small page made only of the field parts: three bindings over the live
// image and a spin editor on a target, edited with key presses.
#include "field_test_support.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "support/link_gates.h"
#include "widgets/dato_user.h"
#include "widgets/memo_updwx.h"
#include "widgets/spin_arrows.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// One recorded send: the field's word index in the drive image, its size in bytes and its raw bits
// widened to 32 bits.
struct Sent {
    int word;
    unsigned size;
    uint32_t value;
};

// Members initialize in declaration order, and that order matters: the bindings need the image,
// and each add_field call needs its binding, the page and the form. Destruction runs in reverse,
// so the page and its edits go before the bindings they were set up with.
class TinyPage : public ::testing::Test
{
protected:
    CapturedWarnings warnings;
    PinnedLanguage english{1};
    // A reference to the shared live image, so edits made here reach global state; the full copy
    // below is taken before SetUp changes anything.
    _Dati_Drive& image = drive_image[image_live];
    _Dati_Drive saved = image;
    std::vector<Sent> sent;

    // The numbers after the pointer are upper limit, lower limit and decimals, so torque holds
    // tenths: a stored -125 shows as -12.5.
    Dato_usn_short kp{&image.PID_speed_kp, 3000, 1, 0};
    Dato_short torque{&image.coppia_interno, 2500, -2500, 1};
    Dato_usn_long modulus{&image.modulo_master, 4000000000u, 1, 0};

    QWidget page;
    QFormLayout* form = new QFormLayout(&page);
    QLineEdit* kp_memo = add_field("Speed Kp", kp);
    QLineEdit* torque_memo = add_field("Inside Torque [%]", torque);
    QLineEdit* modulus_memo = add_field("Master Module", modulus);
    QWidget* target_host = new QWidget(&page);
    std::unique_ptr<MemoUpDwx<int16_t>> turns;

    // Runs while the fixture is being constructed, before SetUp, so the text shown here comes from
    // whatever the image holds at that point. Each row is its own parent widget, which lets a test
    // find the arrows belonging to one memo.
    template <typename Binding>
    QLineEdit* add_field(const char* caption, Binding& binding)
    {
        auto* label = new QLabel(QString::fromUtf8(caption), &page);
        auto* row = new QWidget(&page);
        auto* box = new QHBoxLayout(row);
        auto* memo = new_number_memo(row);
        auto* arrows = new SpinArrows(row);
        box->addWidget(memo);
        box->addWidget(arrows);
        form->addRow(label, row);
        // Replaces the binding's own send hook, so edits on this page land in the sent list;
        // returning true reports success to the binding.
        binding.send = [this](const void* field, unsigned size) {
            record(field, size);
            return true;
        };
        binding.setup_edit(memo, arrows, label);
        binding.show_value(memo);
        return memo;
    }

    void record(const void* field, unsigned size)
    {
        // Starts from zero because a 2-byte field fills only part of it. Negative shorts are
        // therefore not sign-extended: -125 is recorded as 0xFF83, not 0xFFFFFF83. The size must
        // not exceed 4.
        uint32_t value = 0;
        std::memcpy(&value, field, size);
        sent.push_back({word_index(field, size), size, value});
    }

    void SetUp() override
    {
        // Fixed starting values, written straight to the image, so the memos filled during
        // construction must be shown again below.
        image.PID_speed_kp = 100;
        image.coppia_interno = 0;
        image.modulo_master = 65536;
        image.quote_select[0].turns = 3;
        // The page's refresh.
        kp.show_value(kp_memo);
        torque.show_value(torque_memo);
        modulus.show_value(modulus_memo);
        form->addRow(new QLabel(QStringLiteral("Turns"), &page), target_host);
        // Built here, after the field has its value, and given the same recorder as the bindings,
        // so both kinds of editor share one ordered list.
        turns = std::make_unique<MemoUpDwx<int16_t>>(target_host, &image.quote_select[0].turns, 0, 32767, -32768, 0,
                                                      0, 0, [this](int16_t* value, int size) { record(value, size); });
        page.show();
        page.activateWindow();
        // Focus changes drive the tests, and they need an active window; without one, leaving a
        // field would go unnoticed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    }
    void TearDown() override { image = saved; }
};

TEST_F(TinyPage, KeyPressesStoreAndSendEachField)
{
    // The send hooks were already in place during both the construction and the refresh, so this
    // proves that show_value alone does not send.
    ASSERT_TRUE(sent.empty()) << "filling the page sends nothing";
    kp_memo->setFocus(Qt::MouseFocusReason);
    kp_memo->selectAll();
    QTest::keyClicks(kp_memo, QStringLiteral("2500"));
    QTest::keyClick(kp_memo, Qt::Key_Return);
    QTest::keyClick(kp_memo, Qt::Key_Tab);  // leaving sends again, as the page always does
    ASSERT_TRUE(torque_memo->hasFocus());

    torque_memo->selectAll();
    // The comma is taken as the decimal point, and a minus typed at the start makes it -12.5,
    // stored as -125.
    QTest::keyClicks(torque_memo, QStringLiteral("12,5"));
    QTest::keyClick(torque_memo, Qt::Key_Home);
    QTest::keyClick(torque_memo, Qt::Key_Minus);
    QTest::keyClick(torque_memo, Qt::Key_Tab);

    modulus_memo->selectAll();
    // This is 2 to the power 32, which would wrap to 0 in a 32-bit field. It is over the limit, so
    // one warning appears, the old 65536 returns, and leaving still sends that old value.
    QTest::keyClicks(modulus_memo, QStringLiteral("4294967296"));  // past 32 bits
    QTest::keyClick(modulus_memo, Qt::Key_Tab);

    turns->memo()->selectAll();
    // A minus typed after the digits still negates the number, giving -40; the Down key then steps
    // it to -41 and sends once.
    QTest::keyClicks(turns->memo(), QStringLiteral("40-"));
    QTest::keyClick(turns->memo(), Qt::Key_Down);

    EXPECT_EQ(image.PID_speed_kp, 2500);
    EXPECT_EQ(image.coppia_interno, -125);
    EXPECT_EQ(image.modulo_master, 65536u);
    EXPECT_EQ(image.quote_select[0].turns, -41);
    EXPECT_EQ(torque_memo->text(), QStringLiteral("-12.5"));
    EXPECT_EQ(modulus_memo->text(), QStringLiteral("65536"));
    ASSERT_EQ(warnings.texts.size(), 1);
    EXPECT_EQ(warnings.texts[0], QStringLiteral("Value must be between : [1  and  4000000000] !"));

    const int turns_word = word_index(&image.quote_select[0].turns);
    // In order of editing: Return and Tab each send the first field, the rejected entry sends its
    // unchanged value, and -41 appears as 0xFFD7.
    const std::vector<std::tuple<int, unsigned, uint32_t>> expected = {
        {5, 2, 2500}, {5, 2, 2500}, {45, 2, 0xFF83}, {193, 4, 65536}, {turns_word, 2, 0xFFD7},
    };
    // Sizes must match before the loop, since it indexes both lists by the same counter.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(std::make_tuple(sent[i].word, sent[i].size, sent[i].value), expected[i]) << i;
}

TEST_F(TinyPage, ArrowClicksStepAndSend)
{
    // Searches only this memo's row, so the other fields' arrows cannot be picked up.
    auto* arrows = kp_memo->parentWidget()->findChild<SpinArrows*>();
    QTest::mouseClick(arrows->up_button(), Qt::LeftButton);
    QTest::mouseClick(arrows->up_button(), Qt::LeftButton);
    EXPECT_EQ(image.PID_speed_kp, 102);
    // Clicking an arrow puts the focus in the memo, and as it never leaves, just the two steps are
    // sent: 101, then 102.
    EXPECT_TRUE(kp_memo->hasFocus());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].value, 102u);
}

} // namespace

namespace {

// With the link running, the bindings' own hook queues the drive write; the
// file image's binding of the same field queues nothing.
class LinkedField : public ::testing::Test
{
protected:
    CapturedWarnings warnings;
    FocusWindow focus;
    QLineEdit* memo = new QLineEdit(&focus.window);
    // Both images are global and are edited by these tests, so each is copied whole and put back
    // in TearDown.
    _Dati_Drive saved_live = drive_image[image_live];
    _Dati_Drive saved_file = drive_image[image_file];

    void SetUp() override
    {
        focus.layout->addWidget(memo);
        // The gates are opened before any edit, so a queue that stays empty in the file image test
        // is due to the binding, not to a closed link.
        open_link_gates();
        ASSERT_TRUE(focus.show());
    }
    void TearDown() override
    {
        reset_link_records();
        drive_image[image_live] = saved_live;
        drive_image[image_file] = saved_file;
    }

    static std::vector<std::vector<uint8_t>> queued() { return take_queued(); }
};

TEST_F(LinkedField, EnterQueuesTheExactWrite)
{
    drive_image[image_live].PID_speed_kp = 100;
    Dato_usn_short kp(&drive_image[image_live].PID_speed_kp, 3000, 1, 0);
    kp.setup_edit(memo, nullptr);
    FocusWindow::type_into(memo, QStringLiteral("2500"));
    QTest::keyClick(memo, Qt::Key_Return);
    // A list of one entry: Return alone must queue a single write, so a duplicate fails the
    // comparison as surely as a wrong byte.
    const std::vector<std::vector<uint8_t>> expected = {
        {0x01, 0x6E, 0x0A, 0x04, 0x00, 0x05, 0x00, 0x02, 0x09, 0xC4, 0x00, 0x00, 0x2F, 0x69}};
    EXPECT_EQ(queued(), expected);
}

TEST_F(LinkedField, FileImageNeverQueues)
{
    Dato_usn_short kp(&drive_image[image_file].PID_speed_kp, 3000, 1, 0);
    kp.setup_edit(memo, nullptr);
    FocusWindow::type_into(memo, QStringLiteral("42"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Both Return and leaving the field are tried, as each would send for a live field; the value
    // must still be stored.
    focus.leave();
    EXPECT_EQ(drive_image[image_file].PID_speed_kp, 42);
    EXPECT_EQ(queue_count(), 0);
}

} // namespace
