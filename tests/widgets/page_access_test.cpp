/*
 * Checks which controls of a settings page may be used and how their captions are coloured. The
 * link, the power bit and input I.5 are packed into a small state number; access_flags2 and
 * access_flags3 turn that state and the page's data set into flags and colours, and apply_access
 * puts them on the widgets. The tests use global link records and restore those that would disturb
 * later ones. Two small helpers, the on/off label and the date text, are checked at the end.
 */
#include "widgets/page_access.h"

#include "link/records/drive_image.h"
#include "link/records/link_records.h"

#include "field_test_support.h"
#include "widgets/date_text.h"
#include "widgets/onoff_label.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>

namespace {

constexpr uint16_t power_on = 1u << 12;
constexpr uint16_t i5 = 1u << 5;

// The state is a sum: 1 for connected, 2 for power on, 4 for I.5. Connected with both is 7, and
// without a connection it is 0 whatever the words hold. The last case sets all bits but bit 12 and
// bit 5 and still gives 1, so no other bit counts.
TEST(PageAccess, StateFromLinkPowerAndI5)
{
    struct Case {
        bool connected;
        uint16_t status;
        uint16_t inputs;
        uint8_t state;
    } cases[] = {
        {false, power_on, i5, 0},  {true, 0, 0, 1},          {true, power_on, 0, 3},
        {true, 0, i5, 5},          {true, power_on, i5, 7},  {true, 0xEFFF, 0xFFDF, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page_access_state(c.connected, c.status, c.inputs), c.state);
}

TEST(PageAccess, FlagsAndAccessWordForEachCase)
{
    const QColor text = access_colour(true);
    const QColor grey = access_colour(false);
    // If both colours were the same, the colour checks below could not tell an allowed control
    // from a blocked one.
    ASSERT_NE(text, grey);
    struct Case {
        const char* situation;
        uint8_t state;
        uint8_t set;
        // For live pages `always` needs the connection, `stopped_only` also needs power off, and
        // `not_while_running` fails when power and I.5 are on together. State 3 therefore blocks
        // the second flag but not the third. File pages allow all three in any state.
        bool always, stopped_only, not_while_running;
        uint16_t word;
    } cases[] = {
        {"file, offline", 0, file_set, true, true, true, 0},
        {"file, power on and running", 7, file_set, true, true, true, 0},
        {"live, offline", 0, live_set, false, false, false, 0},
        {"live, power off", 1, live_set, true, true, true, 1},
        {"live, power off, I.5", 5, live_set, true, true, true, 1},
        {"live, power on", 3, live_set, true, false, true, 3},
        {"live, power on, I.5", 7, live_set, true, false, false, 7},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so that a write to the access word, or a missing one,
        // shows up.
        app.access_state = 0xFFFF;
        // Called before access_flags2, which does write the access word and would hide a write
        // made here.
        const Access3 three = access_flags3(c.state, c.set);
        EXPECT_EQ(app.access_state, 0xFFFF) << "access_flags3 writes no access word";
        const Access2 two = access_flags2(c.state, c.set);
        EXPECT_EQ(app.access_state, c.word) << c.situation;
        EXPECT_EQ(two.always, c.always) << c.situation;
        EXPECT_EQ(two.stopped_only, c.stopped_only) << c.situation;
        EXPECT_EQ(two.always_colour, c.always ? text : grey) << c.situation;
        EXPECT_EQ(two.stopped_only_colour, c.stopped_only ? text : grey) << c.situation;
        EXPECT_EQ(two.access_word, c.word) << c.situation;
        EXPECT_EQ(three.always, c.always) << c.situation;
        EXPECT_EQ(three.stopped_only, c.stopped_only) << c.situation;
        EXPECT_EQ(three.not_while_running, c.not_while_running) << c.situation;
        EXPECT_EQ(three.not_while_running_colour, c.not_while_running ? text : grey) << c.situation;
    }
}

TEST(PageAccess, LivePagesTakeTheDrivesStateWhateverImageIsSelected)
{
    _Stato_Drive status{};
    status.status = power_on;
    status.inputs = i5;
    stato_drive.store(status);
    image_sel = image_file;  // the drive data window is open
    // full_access is what counts as connected: without it the state is 0 although power and I.5
    // are on.
    link_flags.A.clear(flag_a::full_access);
    EXPECT_EQ(get_access_state(live_set), 0);
    link_flags.A.set(flag_a::full_access);
    EXPECT_EQ(get_access_state(live_set), 7);
    EXPECT_FALSE(access_flags2(get_access_state(live_set), live_set).stopped_only);
    // The file set gets state 1 although the drive reports power on and I.5.
    EXPECT_EQ(get_access_state(file_set), 1);
    // The records are global, so the flag, the image selection and the status are put back for the
    // tests that follow.
    link_flags.A.clear(flag_a::full_access);
    image_sel = image_live;
    stato_drive.store({});
}

TEST(PageAccess, ApplyDisablesControlsAndGreysTheCaption)
{
    QWidget page;
    auto* caption = new QLabel(QStringLiteral("Kp"), &page);
    auto* memo = new QLineEdit(&page);
    // State 3 is connected with power on: `stopped_only` is false and `always` is true, so one
    // result serves to block the control and then to free it.
    const Access2 on = access_flags2(3, live_set);
    apply_access(caption, {memo}, on.stopped_only, on.stopped_only_colour);
    EXPECT_FALSE(memo->isEnabled());
    // The colour group is named, so the answer does not depend on the state of a page that is
    // never shown.
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), access_colour(false));
    apply_access(caption, {memo}, on.always, on.always_colour);
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_EQ(caption->palette().color(QPalette::Active, QPalette::WindowText), access_colour(true));
}

TEST(SmallHelpers, OnOffLabel)
{
    QCheckBox check;
    QLabel label;
    int clicks = 0;
    // Qt emits clicked for user action and not for setChecked, so this counter stays 0 unless a
    // helper simulates a click.
    QObject::connect(&check, &QCheckBox::clicked, [&] { ++clicks; });
    set_onoff_label(&check, &label, true);
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(label.text(), QStringLiteral("On"));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    {
        // The language holds for this block and ends with it.
        PinnedLanguage turkish(3);
        set_onoff_label(&check, &label, false);
        EXPECT_EQ(label.text(), QStringLiteral("Kapalı"));
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
        check.setChecked(true);
        // Works the other way round from set_onoff_label: it reads the check box, brings the label
        // into line with it and returns the state.
        EXPECT_TRUE(get_onoff_label(&check, &label));
        EXPECT_EQ(label.text(), QStringLiteral("Açık"));
    }
    EXPECT_EQ(clicks, 0);  // set from the program: no click
}

TEST(SmallHelpers, DateWithTheSystemSeparator)
{
    EXPECT_EQ(date_to_string(QDate(2016, 12, 31)), QStringLiteral("31/12/2016"));
    PinnedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The order stays day, month, year with two digits for day and month; the separator alone
    // follows the locale.
    EXPECT_EQ(date_to_string(QDate(2017, 3, 5)), QStringLiteral("05.03.2017"));
}

} // namespace
