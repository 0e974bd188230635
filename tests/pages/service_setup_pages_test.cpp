// The drive size, voltage thresholds, advanced setup and I2t test pages at the
// service level, from the factory defaults, slave 1, English.
#include "page_test_support.h"

#include "app/access_code.h"
#include "app/app_fixture.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "link/tx_thread.h"
#include "pages/drive/drive_size.h"
#include "pages/drive/frm_setup_avanzato.h"
#include "pages/drive/frm_taglia_drive.h"
#include "widgets/drawn_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Runs the four service pages against both images and checks stored words, shown texts, locks and
// exact frames. The fixture starts each test from the default images with the service code entered
// and the gates open, and puts the shared globals back afterwards. Tests open a page by its record
// number, act through the helpers or real clicks, then read drive_image, the labels and the queue.
// queued() empties the queue as it reads, so the order of these calls decides which frames a check
// sees.
constexpr int advanced_setup = 26;
constexpr int drive_size_page = 37;
constexpr int i2t_test = 38;
constexpr int voltage_thresholds = 39;
// TearDown and the relabelling test walk this list, so a page added to these tests belongs here
// too, or it stays open after the test that showed it.
constexpr int service_pages[] = {advanced_setup, drive_size_page, i2t_test, voltage_thresholds};

// Builds the short seven-byte frame that starts or stops the I2t test.
Frame sub8(uint8_t arg)
{
    Frame f = {0x01, 0x6E, 0x03, 0x08, arg};
    // The CRC covers the first five bytes, so it must be computed before anything is appended. Its
    // low byte goes first: for argument 3 the value 0xE9B2 is sent as 0xB2, 0xE9.
    const uint16_t crc = crc16_modbus(f.data(), f.size());
    f.push_back(uint8_t(crc));
    f.push_back(uint8_t(crc >> 8));
    return f;
}

class ServiceSetupPages : public PageTest
{
protected:
    QTemporaryDir dir;
    // The saved values are read when the fixture is built, before SetUp changes anything, so
    // TearDown can restore what the test found.
    uint8_t saved_i2t = i2t_test_on.load();
    uint8_t saved_version = drive_version.load();
    uint8_t saved_release = drive_release.load();

    void SetUp() override
    {
        PageTest::SetUp();
        // The edition file is written with the same code that is then entered. Both steps are
        // needed for the service level: without the entered code the I2t switch is hidden.
        write_edition(dir.filePath(QStringLiteral("edition.ini")), test_service_code);
        load_edition(dir.filePath(QStringLiteral("edition.ini")));
        access_code = test_service_code;
        for (uint8_t set = 0; set < 2; ++set)
            init_all_defaults(drive_image[set], drive_image[image_live]);
        // The flag is global, so it is cleared here to let the switch start unchecked whatever ran
        // before.
        i2t_test_on = 0;
        open_gates();
    }
    void TearDown() override
    {
        for (int record : service_pages)
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        access_code.clear();
        i2t_test_on = saved_i2t;
        drive_version = saved_version;
        drive_release = saved_release;
        // Several tests select the file image. It is set back here so that the next test starts
        // with the live one.
        image_sel = image_live;
        PageTest::TearDown();
    }

    void show(int record, uint8_t set) { page_records[record].ops->create(set, area); }

    // Picks an item by its visible text, as a user does. A failed assertion leaves just this
    // helper, not the test that called it.
    void choose(const char* name, const char* text)
    {
        auto* combo = control<QComboBox>(name);
        ASSERT_NE(combo, nullptr) << name;
        const int index = combo->findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted by
        // hand to make the page store and send the choice.
        emit combo->activated(index);
    }

    QString text_of(const char* panel) const
    {
        auto* label = control<QLabel>(panel);
        // A missing label gives a text that matches no expectation, so the check fails with a
        // readable message and no null pointer is followed.
        return label != nullptr ? label->text() : QStringLiteral("(missing)");
    }

    void click_row(DrawnGrid* grid, int row)
    {
        // visualRect is relative to the viewport, so the click has to go to the viewport and not
        // to the grid itself.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Return confirms the entry while the focus stays in the field, so a test that also wants the
    // leaving behaviour calls leave_field afterwards.
    void enter(const char* memo_name, const char* text)
    {
        auto* memo = control<QLineEdit>(memo_name);
        ASSERT_NE(memo, nullptr) << memo_name;
        type_into(memo, QString::fromUtf8(text));
        QTest::keyClick(memo, Qt::Key_Return);
    }
};

// ---- drive size ----

TEST_F(ServiceSetupPages, TheSizeGridShowsTheTableWithItsHeader)
{
    struct Cell {
        // Column comes first, as in cell_text. Row 0 is the header, so table entry n stands in row
        // n + 1.
        int col, row;
        const char* text;
    };
    const Cell cells[] = {
        {0, 0, "N°"},      {1, 0, "Name"},     {2, 0, "Probe"},    {3, 0, "I(pk)"},  {4, 0, "I(Nom)"},
        {0, 3, "[ 3]"},    {1, 3, "1.5H3.0"},  {2, 3, "4.94 A"},   {3, 3, "4.24 A"}, {4, 3, "2.26 A"},
        {0, 8, "[ 8]"},    {0, 9, "[9]"},      {1, 14, "70-14"},   {2, 14, "224.15 A"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(TFrame_taglia_drive::cell_text(c.col, c.row, 1), QString::fromUtf8(c.text)) << c.col << "," << c.row;
    // The third argument is the language: 0 gives the Italian heading where 1 gave the English
    // one.
    EXPECT_EQ(TFrame_taglia_drive::cell_text(1, 0, 0), QStringLiteral("Nome"));

    show(drive_size_page, image_live);
    auto* grid = control<DrawnGrid>("StringGrid_taglia_corrente");
    ASSERT_NE(grid, nullptr);
    // One header row and fourteen sizes.
    EXPECT_EQ(grid->rowCount(), 15);
    EXPECT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->currentRow(), 1) << "a data row is always current";
    // Grabbing the widget makes it paint, so the cell drawing code runs as well.
    EXPECT_FALSE(grid->grab().isNull());
}

TEST_F(ServiceSetupPages, OnlyTheLoadButtonOrEnterStoresTheChosenSize)
{
    // Size 2 is the third entry: the label counts from one and shows 3°, and the grid has it in
    // row 3.
    drive_image[image_live].taglia_corrente = 2;
    show(drive_size_page, image_live);
    auto* grid = control<DrawnGrid>("StringGrid_taglia_corrente");
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral(" 1.5H3.0"));
    EXPECT_EQ(text_of("Panel_num_taglia_corrente"), QString::fromUtf8(" [ 3° ] "));

    click_row(grid, 14);
    EXPECT_EQ(grid->currentRow(), 14);
    EXPECT_EQ(text_of("Panel_taglia_corrente_select"), QStringLiteral(" 70-14"));
    // The click moves the selection and its label, but the stored size stays at 2 until it is
    // confirmed.
    EXPECT_EQ(drive_image[image_live].taglia_corrente, 2);
    EXPECT_EQ(queue_count(), 0) << "a click alone sends nothing";

    QTest::mouseClick(control<QPushButton>("BitBtn_carica_drive"), Qt::LeftButton);
    // Row 14 is stored as 13, one less because of the header. In the frame 0x02 0x15 is word 533
    // and 0x00 0x0D is 13.
    EXPECT_EQ(drive_image[image_live].taglia_corrente, 13);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x15, 0x00, 0x02, 0x00, 0x0D, 0x00,
                                                  0x00, 0x6C, 0xD3})});
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral(" 70-14"));
    EXPECT_EQ(text_of("Panel_num_taglia_corrente"), QString::fromUtf8(" [ 14° ] "));

    click_row(grid, 5);
    // Enter in the grid is the second way to confirm: row 5 is stored as 4 and sent at once,
    // without the button.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(drive_image[image_live].taglia_corrente, 4);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(533, 4)});
    EXPECT_EQ(control<QPushButton>("BitBtn_carica_drive")->text(), QStringLiteral("Set Currents Sizes "));
}

TEST_F(ServiceSetupPages, PwmAndTheDrivesI2tValuesGoToTheirWords)
{
    // Bit 0 is set at the start so that the PWM choice can be seen to keep it: 5000 adds 0x0008
    // and the word goes out as 0x0009.
    drive_image[image_live].drive_setup_bits = 0x0001;
    show(drive_size_page, image_live);
    auto* pwm = control<QComboBox>("ComboBox_freq_pwm");
    ASSERT_EQ(pwm->count(), 2);
    EXPECT_EQ(pwm->itemText(0), QStringLiteral("10000"));
    choose("ComboBox_freq_pwm", "5000");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x17, 0x00, 0x02, 0x00, 0x09, 0x00,
                                                  0x00, 0x0E, 0xD2})});
    // The time is kept in tenths, so 2.5 is sent as 25, 0x19, in word 532.
    enter("Memo_time_i2t_drive", "2.5");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x14, 0x00, 0x02, 0x00, 0x19, 0x00,
                                                  0x00, 0x3C, 0x17})});
    // 230 V clears bit 0 and leaves the PWM bit from the step above, so 0x0009 becomes 0x0008.
    choose("ComboBox_type_tens_rete", "230 V");
    EXPECT_EQ(drive_image[image_live].drive_setup_bits, 0x0008) << "only the mains bit changes";
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(535, 0x0008)});
}

TEST_F(ServiceSetupPages, ASizeOutsideTheTableNamesNone)
{
    // The last valid index is 13. One past the end and a negative index both give dashes, so a bad
    // word from the drive cannot make the lookup read outside the table.
    EXPECT_STREQ(drive_size_name(13), "70-14");
    EXPECT_STREQ(drive_size_name(14), "-----");
    EXPECT_STREQ(drive_size_name(-1), "-----");
    drive_image[image_live].taglia_corrente = 20;
    show(drive_size_page, image_live);
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral("-----"));
    EXPECT_EQ(text_of("Panel_num_taglia_corrente"), QStringLiteral("-----"));
    // Both pages have a label of this name, so the first page is destroyed before the second one
    // is checked.
    page_records[drive_size_page].ops->destroy(image_live);
    show(advanced_setup, image_live);
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral("-----"));
}

// ---- voltage thresholds ----

TEST_F(ServiceSetupPages, At230VoltsThePageShowsAndTakesHalfTheStoredValue)
{
    // With bit 0 clear the mains class is 230 V, where the page shows half the stored word and
    // doubles what is typed. The hint is halved as well, 15 to 480 where the 460 V class has 30 to
    // 960.
    drive_image[image_live].drive_setup_bits = 0x0000;
    drive_image[image_live].tens_max_frenatura = 800;
    show(voltage_thresholds, image_live);
    auto* memo = control<QLineEdit>("Memo_tens_max_frenatura");
    EXPECT_EQ(memo->text(), QStringLiteral("400"));
    EXPECT_EQ(memo->toolTip(), QString::fromUtf8("Range: [15 ÷ 480]"));
    EXPECT_EQ(control<QLabel>("Panel_tens_max_frenatura")->text(), QStringLiteral("Max Braking Voltage [V]"));

    type_into(memo, QStringLiteral("401"));
    // Tab confirms by leaving the field: 401 is stored as 802, which is the 0x03 0x22 in word 526.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(drive_image[image_live].tens_max_frenatura, 802);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x0E, 0x00, 0x02, 0x03, 0x22, 0x00,
                                                  0x00, 0xF6, 0x5F})});
    leave_field(); // Tab took the focus to the next threshold, which leaving sends again
    // Throws away the frame sent by the neighbouring threshold, so the next check sees its own
    // write alone.
    queued();

    // An odd stored value is shown rounded down and written back even.
    drive_image[image_live].tens_max_frenatura = 801;
    page_records[voltage_thresholds].ops->refresh(image_live);
    EXPECT_EQ(memo->text(), QStringLiteral("400"));
    // Nothing is typed here. Entering and leaving is enough: 801 shows as 400, and 400 doubled
    // goes back as 800.
    memo->setFocus(Qt::MouseFocusReason);
    leave_field();
    EXPECT_EQ(drive_image[image_live].tens_max_frenatura, 800);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x0E, 0x00, 0x02, 0x03, 0x20, 0x00,
                                                  0x00, 0x57, 0x9F})});
}

TEST_F(ServiceSetupPages, TheMainsClassDecidesTheRanges)
{
    struct Case {
        uint16_t mains_bits;
        // Typed in the units shown, so 4 under the 230 V class would mean a stored 8.
        const char* refused; // hysteresis below the minimum
        uint16_t braking_word;
        const char* braking_shown;
        const char* braking_hint;
    };
    const Case cases[] = {
        {0x0000, "4", 800, "400", "Range: [15 ÷ 480]"},
        {0x0001, "9", 800, "800", "Range: [30 ÷ 960]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mains_bits);
        drive_image[image_live].drive_setup_bits = c.mains_bits;
        drive_image[image_live].tens_max_frenatura = c.braking_word;
        // The same stored word is used for both classes. A refused entry must leave it at 20 and
        // send that raw 20 again, not the halved number on the screen.
        drive_image[image_live].ist_tens_max_frenatura = 20;
        show(voltage_thresholds, image_live);
        EXPECT_EQ(control<QLineEdit>("Memo_tens_max_frenatura")->text(), QString::fromLatin1(c.braking_shown));
        EXPECT_EQ(control<QLineEdit>("Memo_tens_max_frenatura")->toolTip(), QString::fromUtf8(c.braking_hint));
        // Warnings add up over the cases, so they are cleared to make the count of one hold for
        // each.
        warnings.clear();
        auto* hysteresis = control<QLineEdit>("Memo_ist_tens_max_frenatura");
        type_into(hysteresis, QString::fromLatin1(c.refused));
        leave_field();
        EXPECT_EQ(drive_image[image_live].ist_tens_max_frenatura, 20);
        EXPECT_EQ(warnings.size(), 1);
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(527, 20)});
        page_records[voltage_thresholds].ops->destroy(image_live);
    }
}

TEST_F(ServiceSetupPages, TheFileSetWritesTheFileImageOnly)
{
    // Both the selected image and the page's set are the file here, the state of an open drive
    // data window.
    image_sel = image_file;
    drive_image[image_file].drive_setup_bits = 0x0000;
    drive_image[image_live].tens_max_frenatura = 700;
    show(voltage_thresholds, image_file);
    // At 230 V the typed 300 becomes 600 in the file image, while the live 700 stays as it was.
    enter("Memo_tens_max_frenatura", "300");
    leave_field();
    EXPECT_EQ(drive_image[image_file].tens_max_frenatura, 600);
    EXPECT_EQ(drive_image[image_live].tens_max_frenatura, 700);

    // Every key, taken by the memo or not, writes the shown value back; the
    // mains bit is read as the key comes.
    drive_image[image_file].tens_max_frenatura = 801;
    page_records[voltage_thresholds].ops->refresh(image_file);
    auto* memo = control<QLineEdit>("Memo_tens_max_frenatura");
    memo->setFocus(Qt::MouseFocusReason);
    // End changes no text, yet the key makes the page write 400 doubled over the odd 801.
    QTest::keyClick(memo, Qt::Key_End);
    EXPECT_EQ(drive_image[image_file].tens_max_frenatura, 800) << "a key the memo passes on";
    drive_image[image_file].tens_max_frenatura = 801;
    QTest::keyClick(memo, Qt::Key_A);
    EXPECT_EQ(drive_image[image_file].tens_max_frenatura, 800) << "a key the memo swallows";
    // Switching to the other class without a refresh leaves 400 on the screen. Backspace then
    // stores 400 undoubled, taken from the text before the key; 40 would mean the edited text was
    // used, 800 the old class.
    drive_image[image_file].drive_setup_bits = 0x0001;
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_EQ(memo->text(), QStringLiteral("40"));
    EXPECT_EQ(drive_image[image_file].tens_max_frenatura, 400) << "the typed text is not taken before Enter or exit";
    drive_image[image_file].drive_setup_bits = 0x0000;
    // The 230 V class is back and all text is selected, so 250 replaces the 40, and Return stores
    // it doubled as 500.
    memo->selectAll();
    QTest::keyClicks(memo, QStringLiteral("250"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(drive_image[image_file].tens_max_frenatura, 500);
    EXPECT_EQ(queue_count(), 0);

    show(drive_size_page, image_file);
    choose("ComboBox_freq_pwm", "5000");
    // The choice is made through the same combo box as on the live page, but it changes just the
    // bit in the file image.
    EXPECT_EQ(read_bits(drive_image[image_file], freq_pwm), 1u);
    EXPECT_EQ(queue_count(), 0);
}

// ---- advanced setup ----

TEST_F(ServiceSetupPages, TheResolutionsOfferedFollowTheMotor)
{
    struct Case {
        uint16_t pole_pairs, speed;
        int offered;
    };
    // In these cases the count falls as pole pairs times speed grows: 900 offers four, 3000 three,
    // whether from 1 × 3000 or 2 × 1500, and 4000 two. Zero pole pairs must work too and offers
    // four.
    const Case cases[] = {{1, 3000, 3}, {1, 900, 4}, {4, 1000, 2}, {2, 1500, 3}, {0, 900, 4}};
    for (const Case& c : cases) {
        drive_image[image_live].motor.BR_poli_resolver = c.pole_pairs;
        drive_image[image_live].motor.BR_vel_nom = c.speed;
        show(advanced_setup, image_live);
        auto* combo = control<QComboBox>("ComboBox_risoluz_encoder");
        EXPECT_EQ(combo->count(), c.offered) << c.pole_pairs << " " << c.speed;
        // The page is destroyed so that the next case builds its list again from the changed motor
        // data.
        page_records[advanced_setup].ops->destroy(image_live);
    }
}

TEST_F(ServiceSetupPages, AdvancedSetupChoicesSendTheirWords)
{
    drive_image[image_live].motor.BR_poli_resolver = 1;
    drive_image[image_live].motor.BR_vel_nom = 3000;
    drive_image[image_live].risoluz_encoder = 3; // three offered: no item for it
    show(advanced_setup, image_live);
    auto* combo = control<QComboBox>("ComboBox_risoluz_encoder");
    // An index beyond the list leaves the box without a choice. The stored 3 must survive that,
    // since opening the page is not a decision by the user.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(drive_image[image_live].risoluz_encoder, 3);
    EXPECT_EQ(queue_count(), 0);

    drive_image[image_live].risoluz_encoder = 1;
    page_records[advanced_setup].ops->refresh(image_live);
    EXPECT_EQ(combo->currentText(), QStringLiteral("1024"));
    // 1024 is index 1 and 4096 index 2. The index is sent, not the resolution: word 11 gets the
    // value 2.
    choose("ComboBox_risoluz_encoder", "4096");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x0B, 0x00, 0x02, 0x00, 0x02, 0x00,
                                                  0x00, 0x23, 0x08})});

    auto* reverse = control<QCheckBox>("CheckBox_feedback_reverse");
    EXPECT_EQ(reverse->text(), QStringLiteral("Reverse feedback"));
    // The click is aimed near the left edge, at the check mark. The default target is the centre
    // of the widget, which can lie beyond the part that reacts.
    QTest::mouseClick(reverse, Qt::LeftButton, {}, QPoint(6, reverse->height() / 2));
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0xA0, 0x10, 0x00,
                                                  0x00, 0x39, 0x0C})});
}

TEST_F(ServiceSetupPages, TheDrivesDataShowWhileItAnswers)
{
    drive_version = 7;
    drive_release = 4;
    drive_image[image_live].taglia_corrente = 13;
    drive_image[image_live].drive_setup_bits = 0x0001;
    show(advanced_setup, image_live);
    // The open page updates these labels on its own, so the test waits for the text. Release 4 is
    // padded to two digits, giving 7.04.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("Panel_VerSF_ZEK") == QStringLiteral("Version 7.04"); }, patient_ms()));
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral(" 70-14"));
    EXPECT_EQ(text_of("Panel_nome_taglia_tensione"), QStringLiteral(" 460 V"));

    // Without full access the live page must not go on showing old data: name, voltage and version
    // all turn to dashes, though the image still holds size 13.
    link_flags.A.clear(flag_a::full_access);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("Panel_VerSF_ZEK") == QStringLiteral("-----"); }, patient_ms()));
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral("-----"));
    EXPECT_EQ(text_of("Panel_nome_taglia_tensione"), QStringLiteral("-----"));

    link_flags.A.set(flag_a::full_access);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text_of("Panel_VerSF_ZEK") == QStringLiteral("Version 7.04"); }, patient_ms()));

    // The file set shows its own image whatever the link.
    link_flags.A.clear(flag_a::full_access);
    drive_image[image_file].taglia_corrente = 0;
    image_sel = image_file;
    page_records[advanced_setup].ops->create(image_file, area);
    // Read without waiting and with the access flag still cleared: the file set takes size 0 from
    // its own image as soon as it is created.
    EXPECT_EQ(text_of("Panel_nome_taglia_corrente"), QStringLiteral(" 1.3-2.6"));
}

// ---- I2t test ----

TEST_F(ServiceSetupPages, TheI2tSwitchStartsAndStopsTheTest)
{
    show(i2t_test, image_live);
    auto* box = control<QCheckBox>("CheckBox_test_I2t");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked());

    // One click has to do three things: set the flag, change the label and queue the start frame.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(i2t_test_on.load(), 1);
    EXPECT_EQ(text_of("Panel_test_I2t_on_off"), QStringLiteral("On"));
    EXPECT_EQ(queued(), std::vector<Frame>{sub8(3)});
    // Compares the helper with fixed bytes, so an error in its CRC cannot hide by appearing on
    // both sides of the check above.
    EXPECT_EQ(sub8(3), Frame({0x01, 0x6E, 0x03, 0x08, 0x03, 0xB2, 0xE9}));

    // The refresh sets the box from the flag. It must stay checked, and setting it from code must
    // not send the start command again.
    page_records[i2t_test].ops->refresh(image_live);
    EXPECT_EQ(queue_count(), 0) << "a refresh sends nothing";
    EXPECT_TRUE(box->isChecked());

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(i2t_test_on.load(), 0);
    // Stopping is a command of its own, with argument 4 in place of 3.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x03, 0x08, 0x04, 0xF3, 0x2B})});
}

TEST_F(ServiceSetupPages, TheI2tSwitchFollowsTheUserWhenNothingCanBeQueued)
{
    show(i2t_test, image_live);
    auto* box = control<QCheckBox>("CheckBox_test_I2t");
    // Fills the queue to its limit. Each put is asserted, because the test means nothing if there
    // is still room for one more frame.
    for (int k = 0; k < queue_limit; ++k)
        ASSERT_TRUE(queue_put(std::make_unique<_Tx_Msg>(_Tx_Msg{word_write(uint16_t(k), 0)})));
    struct Step {
        bool on;
        const char* label;
    };
    for (const Step& step : {Step{true, "On"}, Step{false, "Off"}}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // Box, label and flag move together even though the command found no place in the queue,
        // in both directions.
        EXPECT_EQ(box->isChecked(), step.on);
        EXPECT_EQ(text_of("Panel_test_I2t_on_off"), QString::fromLatin1(step.label));
        EXPECT_EQ(i2t_test_on.load(), step.on ? 1 : 0);
        EXPECT_EQ(queue_count(), queue_limit) << "nothing more was queued";
    }
    // The queue is emptied so that the count of zero below shows that the missing link alone kept
    // the frame from being queued.
    queue_clear();

    // Without a running link the flag follows the switch too.
    link_flags.A.clear(flag_a::full_access);
    // The last step above left the switch off, so this click turns it on.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_EQ(i2t_test_on.load(), 1);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(ServiceSetupPages, TheI2tSwitchIsHiddenWithoutTheServiceCodeAndInTheFileSet)
{
    access_code.clear();
    show(i2t_test, image_live);
    // Without the service code only the switch disappears; the current limits on the same page can
    // still be edited.
    EXPECT_FALSE(control<QWidget>("CheckBox_test_I2t")->isVisible());
    EXPECT_TRUE(control<QWidget>("Memo_I2t_corr_high")->isEnabled());
    page_records[i2t_test].ops->destroy(image_live);

    access_code = test_service_code;
    // The code is back, so it is the file set alone that hides the switch this time: a test can be
    // started only on a drive.
    image_sel = image_file;
    show(i2t_test, image_file);
    EXPECT_FALSE(control<QWidget>("CheckBox_test_I2t")->isVisible());
}

TEST_F(ServiceSetupPages, TheI2tCurrentsHaveTwoDecimals)
{
    show(i2t_test, image_live);
    // The old value comes from the defaults, so it is read first and the test depends on no
    // particular number.
    const uint16_t old = drive_image[image_live].I2t_corr_high;
    auto* memo = control<QLineEdit>("Memo_I2t_corr_high");
    type_into(memo, QStringLiteral("0"));
    leave_field();
    EXPECT_EQ(drive_image[image_live].I2t_corr_high, old);
    EXPECT_EQ(warnings.size(), 1);
    // The refused zero leaves the old word in place and sends it again on leaving, as word 518.
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(518, old)});

    // Two decimals make the raw word hundredths: 12.34 is sent as 1234, 0x04D2.
    enter("Memo_I2t_corr_high", "12.34");
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x02, 0x06, 0x00, 0x02, 0x04, 0xD2, 0x00,
                                                  0x00, 0x7E, 0xD8})});
    EXPECT_EQ(control<QLabel>("Panel_I2t_corr_high")->text(), QStringLiteral("High Current [A]"));
}

TEST_F(ServiceSetupPages, TheI2tGroupsAreNamedInTheLanguageShown)
{
    // Indexed by language number, then high and low group. The rows are Italian, English, French
    // and Turkish.
    const char* const titles[4][2] = {{"Corrente Alta", "Corrente Bassa"},
                                      {"High Current", "Low Current"},
                                      {"Courant Haute-Intensité", "Courant Faible"},
                                      {"Yüksek Akım", "Düşük Akım"}};
    for (uint8_t language = 0; language < 4; ++language) {
        // The language is set before the page is built, so this checks the titles given on
        // creation, not those changed by set_language.
        set_ui_language(language);
        show(i2t_test, image_live);
        EXPECT_EQ(control<QGroupBox>("GroupBox_corrente_alta")->title(), QString::fromUtf8(titles[language][0]));
        EXPECT_EQ(control<QGroupBox>("GroupBox_corrente_bassa")->title(), QString::fromUtf8(titles[language][1]));
        page_records[i2t_test].ops->destroy(image_live);
    }
}

// ---- access ----

TEST_F(ServiceSetupPages, WithThePowerStageOnOnlyTheI2tValuesStayEditable)
{
    struct Case {
        int record;
        // Names that must be disabled while the power stage is on, and below them those that must
        // stay enabled. An empty second list means that no field is expected to stay open on that
        // page.
        std::vector<const char*> locked;
        std::vector<const char*> editable;
    };
    const Case cases[] = {
        {drive_size_page,
         {"StringGrid_taglia_corrente", "BitBtn_carica_drive", "ComboBox_type_tens_rete",
          "ComboBox_alarm_voltage_fault", "ComboBox_freq_pwm"},
         {"Memo_time_i2t_drive", "Memo_lim_freq_I2t"}},
        {voltage_thresholds,
         {"Memo_tens_max_frenatura", "Memo_ist_tens_max_frenatura", "Memo_tens_max_over_voltage",
          "Memo_ist_tens_max_over_voltage", "Memo_tens_min_under_voltage", "Memo_ist_tens_min_under_voltage"},
         {}},
        {advanced_setup, {"ComboBox_risoluz_encoder", "CheckBox_feedback_reverse"}, {}},
        {i2t_test,
         {"CheckBox_test_I2t"},
         {"Memo_I2t_corr_high", "Memo_I2t_time_corr_high", "Memo_I2t_corr_low", "Memo_I2t_time_corr_low"}},
    };
    // Switched on before any page is shown, so each page has to apply the lock while it is
    // created, with no later set_access call.
    set_power_stage(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        show(c.record, image_live);
        for (const char* name : c.locked) {
            // A misspelt or missing name stops the test here, before the pointer is used.
            ASSERT_NE(control<QWidget>(name), nullptr) << name;
            EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
        }
        for (const char* name : c.editable)
            EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
        page_records[c.record].ops->destroy(image_live);
    }

    // The drive data window open: the live grid still follows the drive.
    image_sel = image_file;
    show(drive_size_page, image_live);
    EXPECT_FALSE(control<QWidget>("StringGrid_taglia_corrente")->isEnabled());
}

TEST_F(ServiceSetupPages, OpeningAndRelabellingQueuesNothing)
{
    for (int record : service_pages) {
        show(record, image_live);
        // English comes last, so each page and the next one start from the language the tests
        // assume.
        for (uint8_t language : {0, 2, 3, 1}) {
            set_ui_language(language);
            page_records[record].ops->set_language(image_live);
        }
        page_records[record].ops->refresh(image_live);
        page_records[record].ops->destroy(image_live);
    }
    // Checked once at the end, with the queue never emptied in between, so a frame from any page,
    // language or refresh would still be counted.
    EXPECT_EQ(queue_count(), 0);
}

} // namespace
