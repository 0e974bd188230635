// The motor page: its fields and pole lists send exactly their words, the
// lists show poles and store pole pairs, the two tabs, access and texts.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "pages/drive/frm_motore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Drives the motor page with real clicks and key presses, then checks the drive images and the
// queue of frames to send. The fixture gives the live and the file image the same motor data, so a
// test can tell which of the two a change went to. A test sets its conditions first, such as open
// gates or the power stage, then creates the page for one image and acts on it. Changes written
// straight into an image show only after a refresh or a tab change.
constexpr int motor_page = 1;

class MotorPage : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        _Dati_Motor& live = drive_image[image_live].motor;
        // These values are the starting point of the expectations below: 4 pole pairs show as "8",
        // 1 pair as "2", and the offset 12345 as "123.45".
        live.BR_vel_nom = 3000;
        live.BR_poli_motore = 4;
        live.BR_poli_resolver = 1;
        live.resolver_offset = 12345;
        drive_image[image_file].motor = live;
    }
    void TearDown() override
    {
        // Runs for both sets although each test creates the page for only one of them.
        for (uint8_t set = 0; set < 2; ++set)
            page_records[motor_page].ops->destroy(set);
        PageTest::TearDown();
    }

    void show(uint8_t set) { page_records[motor_page].ops->create(set, area); }

    // The user clicks the tab that holds the control.
    void show_tab_of(QWidget* control) const
    {
        // The parameter hides the fixture's control() method, hence the explicit this. A tab
        // already in front is not clicked, so calling this for a visible control changes nothing.
        auto* tabs = this->control<QTabWidget>("PageControl_motor_BR");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(control) && tabs->currentIndex() != i)
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    }

    // Home picks the first item and End the last. A key that lands on the item already shown
    // changes nothing and reports no choice, so a caller needs a key that moves the selection.
    void choose(const char* list, Qt::Key key)
    {
        auto* combo = control<QComboBox>(list);
        show_tab_of(combo);
        combo->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(combo, key);
    }

    static QStringList items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
};

TEST_F(MotorPage, EveryFieldAndListSendsItsWord)
{
    open_gates();
    show(image_live);
    // The typed text is scaled by the field's decimals: "12.5" with two decimals gives 1250,
    // "6500.0" with one gives 65000, which still fits the 16-bit word, and "359.99" gives 35999.
    const struct {
        const char* memo;
        const char* typed;
        uint16_t word;
        uint16_t value;
    } fields[] = {
        {"Memo_BR_id_motor", "255", 172, 255},
        {"Memo_BR_vel_nom", "2500", 173, 2500},
        {"Memo_BR_corr_nom", "12.5", 174, 1250},
        {"Memo_BR_volt_nom", "400", 177, 400},
        {"Memo_BR_resist_fase", "0.01", 178, 1},
        {"Memo_BR_indutt_sincrona", "6500.0", 179, 65000},
        {"Memo_BR_I2t_time", "3000", 180, 3000},
        {"Memo_resolver_offset", "359.99", 183, 35999},
    };
    for (const auto& f : fields) {
        auto* memo = control<QLineEdit>(f.memo);
        ASSERT_NE(memo, nullptr) << f.memo;
        show_tab_of(memo);
        type_into(memo, QString::fromUtf8(f.typed));
        QTest::keyClick(memo, Qt::Key_Return);
        // Comparing with a one-element list also fails if a second word is sent along with the
        // right one.
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(f.word, f.value)}) << f.memo;
        // Leaving the field sends it once more.
        leave_field();
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(f.word, f.value)}) << f.memo;
    }
    // The order matters for the motor list: it starts at "8", End moves it to "36" and Home then
    // to "2", so each key really changes the item. The value sent is half the number shown, for
    // example 18 for "36".
    const struct {
        const char* list;
        Qt::Key key;
        uint16_t word;
        uint16_t value;
    } lists[] = {
        {"ComboBox_BR_poli_motore", Qt::Key_End, 181, 18},  // "36"
        {"ComboBox_BR_poli_motore", Qt::Key_Home, 181, 1},  // "2"
        {"ComboBox_BR_poli_resolver", Qt::Key_End, 182, 4}, // "8"
    };
    for (const auto& l : lists) {
        choose(l.list, l.key);
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(l.word, l.value)}) << l.list;
    }
    // The live image keeps the last choice of each list, so the motor poles end at 1 from Home,
    // not at 18 from End.
    const _Dati_Motor& live = drive_image[image_live].motor;
    EXPECT_EQ(live.BR_poli_motore, 1);
    EXPECT_EQ(live.BR_poli_resolver, 4);
    EXPECT_EQ(live.resolver_offset, 35999);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MotorPage, ListsShowPolesAndNothingForPolePairsWithoutAnItem)
{
    show(image_live);
    auto* motor = control<QComboBox>("ComboBox_BR_poli_motore");
    auto* resolver = control<QComboBox>("ComboBox_BR_poli_resolver");
    QStringList poles;
    for (int k = 1; k <= 18; ++k)
        poles << QString::number(2 * k);
    EXPECT_EQ(items(motor), poles);
    EXPECT_EQ(items(resolver), (QStringList{"2", "4", "6", "8"}));
    EXPECT_EQ(motor->currentText(), QStringLiteral("8"));
    EXPECT_EQ(resolver->currentText(), QStringLiteral("2"));

    // The index is the number of pole pairs minus one: 18 pairs give index 17. Zero has no item,
    // nor have 19 and 5, which lie one past the end of their lists; for these the index is -1,
    // which leaves the list without a selection.
    const struct {
        uint16_t motor, resolver;
        int motor_index, resolver_index;
    } cases[] = {{0, 0, -1, -1}, {18, 4, 17, 3}, {19, 5, -1, -1}};
    for (const auto& c : cases) {
        drive_image[image_live].motor.BR_poli_motore = c.motor;
        drive_image[image_live].motor.BR_poli_resolver = c.resolver;
        frm_motore_refresh(image_live);
        EXPECT_EQ(motor->currentIndex(), c.motor_index) << c.motor;
        EXPECT_EQ(resolver->currentIndex(), c.resolver_index) << c.resolver;
    }
    EXPECT_EQ(queue_count(), 0) << "showing values sends nothing";
}

TEST_F(MotorPage, TheFileSetChangesOnlyTheFileImage)
{
    open_gates();
    image_sel = image_file;
    show(image_file);
    choose("ComboBox_BR_poli_motore", Qt::Key_End);
    auto* offset = control<QLineEdit>("Memo_resolver_offset");
    EXPECT_EQ(offset->text(), QStringLiteral("123.45"));
    // No Enter here: leaving the field is enough to store the value. "1" is stored as 100 because
    // the field has two decimals.
    type_into(offset, QStringLiteral("1"));
    leave_field();

    EXPECT_EQ(drive_image[image_file].motor.BR_poli_motore, 18);
    EXPECT_EQ(drive_image[image_file].motor.resolver_offset, 100);
    EXPECT_EQ(drive_image[image_live].motor.BR_poli_motore, 4);
    EXPECT_EQ(drive_image[image_live].motor.resolver_offset, 12345);
    // The gates are open in this test, so the empty queue comes from working on the file set and
    // not from a closed link.
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(MotorPage, WithoutTheLinkAListStoresInTheLiveImageAndSendsNothing)
{
    show(image_live);
    // A disabled list ignores keys, so access is granted by hand while the gates stay closed. The
    // choice then reaches the image, but no frame is queued.
    Frame_motore.set_access(access_connected); // as the page was while connected
    choose("ComboBox_BR_poli_resolver", Qt::Key_End);
    EXPECT_EQ(drive_image[image_live].motor.BR_poli_resolver, 4);
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(MotorPage, AShownTabIsReloadedFromTheImage)
{
    open_gates();
    show(image_live);
    // Written behind the page's back, so the widgets still hold the old values at this point. The
    // click on the tab inside show_tab_of is what loads them, which works only because the field's
    // tab is not in front yet.
    drive_image[image_live].motor.BR_I2t_time = 77;
    drive_image[image_live].motor.BR_poli_motore = 2;
    auto* i2t = control<QLineEdit>("Memo_BR_I2t_time");
    show_tab_of(i2t);
    EXPECT_EQ(i2t->text(), QStringLiteral("77"));
    EXPECT_EQ(control<QComboBox>("ComboBox_BR_poli_motore")->currentText(), QStringLiteral("4"));
    EXPECT_EQ(queue_count(), 0);
}

TEST_F(MotorPage, WithThePowerStageOnOnlyIdentityResistanceAndInductanceStayEditable)
{
    open_gates();
    // Set before the page is created, so the page must come up with the right fields locked,
    // without a later change of access.
    set_power_stage(true);
    show(image_live);
    const char* always[] = {"Memo_BR_id_motor", "UpDown_BR_id_motor", "Memo_BR_resist_fase",
                            "Memo_BR_indutt_sincrona"};
    const char* stopped_only[] = {"Memo_BR_vel_nom", "Memo_BR_corr_nom", "Memo_BR_corr_picco",
                                  "Memo_BR_corr_stallo", "Memo_BR_volt_nom", "Memo_BR_I2t_time",
                                  "Memo_resolver_offset", "UpDown_resolver_offset", "ComboBox_BR_poli_motore",
                                  "ComboBox_BR_poli_resolver"};
    for (const char* name : always)
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
    for (const char* name : stopped_only)
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    // The group boxes are checked by their title colour, which must be the one used for locked
    // controls.
    for (const char* name : {"GroupBox_BR_poli_motore", "GroupBox_BR_poli_resolver"})
        EXPECT_EQ(control<QWidget>(name)->palette().color(QPalette::WindowText), access_colour(false)) << name;

    // The same page, not created anew, must release the locked fields when its access changes.
    Frame_motore.set_access(access_connected);
    for (const char* name : stopped_only)
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
}

TEST_F(MotorPage, TextsOfTheLanguage)
{
    show(image_live);
    const struct {
        uint8_t language;
        const char *group, *tab1, *tab2, *speed, *offset, *poles;
    } cases[] = {
        {0, "Dati Motore", "Set Dati I", "Set Dati II", "Velocità Nominale [rpm]", "Offset Resolver [°]",
         "Poli Motore"},
        {1, "Motor Data", "Data Set I", "Data Set II", "Nominal Speed [rpm]", "Resolver Offset [°]",
         "Motor Poles"},
        {2, "Données Moteur", "Serié Données I", "Serié Données II", "Vitesse Nominale [rpm]",
         "Offset Résolveur [°]", "Pôles Moteur"},
        {3, "Motor Verisi", "Veri Ata I", "Veri Ata II", "Nominal Hız [rpm]", "Resolver Ofset [°]",
         "Motor Kutupları"},
    };
    auto* tabs = control<QTabWidget>("PageControl_motor_BR");
    for (const auto& c : cases) {
        // The language is switched first, since the page takes its texts from the current one when
        // set_language is called.
        set_ui_language(c.language);
        Frame_motore.set_language(image_live);
        EXPECT_EQ(control<QGroupBox>("GroupBox_dati_motore")->title(), QString::fromUtf8(c.group));
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8(c.tab1));
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8(c.tab2));
        EXPECT_EQ(control<QLabel>("Panel_BR_vel_nom")->text(), QString::fromUtf8(c.speed));
        EXPECT_EQ(control<QLabel>("Panel_resolver_offset")->text(), QString::fromUtf8(c.offset));
        EXPECT_EQ(control<QGroupBox>("GroupBox_BR_poli_motore")->title(), QString::fromUtf8(c.poles));
        // Changing the language must not disturb the selection: 4 pole pairs still show as "8".
        EXPECT_EQ(control<QComboBox>("ComboBox_BR_poli_motore")->currentText(), QStringLiteral("8"));
    }
}

} // namespace
