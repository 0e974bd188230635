// The alarm history, input and field-bus pages against the simulated drive:
// the history read and cleared over the link, and the main window's input
// display following the bus type and the input switches set on the pages.
#include "app/connected_drive_fixture.h"
#include "app/main_window_drive_fixture.h"

#include "app/access_code.h"
#include "app/page_tree.h"
#include "pages/drive/frm_mem_alarm.h"
#include "pages/page_registry.h"
#include "widgets/page_access.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstddef>

namespace {

// Works the pages against a simulated drive and checks both ends: what the drive holds reaches the
// pages, and what is done on a page reaches the drive and the main window. A test connects first,
// then creates the pages it needs by record number inside plain host widgets and acts on their
// controls. Results that cross the link arrive later, so they are polled with a time limit instead
// of being read at once.
constexpr int record_inputs = 24;
constexpr int record_alarm_history = 30;
constexpr int record_field_bus = 35;

// ---- the alarm history over the link ----

class AlarmHistoryDrive : public ConnectedDriveTest
{
protected:
    QWidget host;

    void SetUp() override
    {
        ConnectedDriveTest::SetUp();
        install_pages();
        host.resize(420, 460);
        host.show();
    }
    void TearDown() override
    {
        // The page is destroyed while host still exists, because host is a member and outlives
        // TearDown. The access code outlives the test, so it is cleared here to keep it from the
        // next one.
        page_records[record_alarm_history].ops->destroy(live_set);
        access_code.clear();
        ConnectedDriveTest::TearDown();
    }
};

TEST_F(AlarmHistoryDrive, TheDrivesHistoryShowsAndClearEmptiesIt)
{
    constexpr std::size_t history_at = 2;
    constexpr std::size_t history_index_at = 18 + 2 * 534;
    SimDrive::Image image = drive.image();
    // Slot 5 gets 0x83, slot 4 gets 0x0C and the other slots zero. With the index at 5, entry 1
    // comes from slot 5 and entry 2 from slot 4: entries count backwards from the index.
    for (std::size_t k = 0; k < 16; ++k)
        image[history_at + k] = static_cast<uint8_t>(k == 5 ? 0x83 : k == 4 ? 0x0C : 0);
    image[history_index_at] = 5;
    image[history_index_at + 1] = 0;
    drive.set_image(image);
    connect_drive();

    access_code = test_service_code;
    page_records[record_alarm_history].ops->create(live_set, &host);
    const _Dati_Drive& live = drive_image[image_live];
    ASSERT_TRUE(QTest::qWaitFor([&] { return alarm_history_entry(live, 1) == 0x83; }, link_wait_ms));
    EXPECT_EQ(alarm_history_entry(live, 2), 0x0C);
    EXPECT_EQ(alarm_history_text(alarm_history_entry(live, 1), 1, 1, 1, true), QStringLiteral("Overcurrent"));

    auto* clear = host.findChild<QPushButton*>(QStringLiteral("BitBtn_canc_mem_alarm"));
    ASSERT_TRUE(clear != nullptr && clear->isVisible());
    clear->click();
    // live is a reference, so each poll sees the image as it is at that moment. Every byte must be
    // zero, not only the two slots filled above; entry 1 then reads as dashes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(std::begin(live.alarm_hist), std::end(live.alarm_hist), [](uint8_t b) { return b == 0; }); },
        link_wait_ms));
    EXPECT_EQ(alarm_history_text(alarm_history_entry(live, 1), 1, 1, 1, true), QStringLiteral("-----"));
}

// ---- the main window's inputs ----

class InputsInTheMainWindow : public main_window_drive::MainWindowDriveTest
{
protected:
    QWidget bus_host;
    QWidget inputs_host;

    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
    }
    void TearDown() override
    {
        // The ticking test creates only the inputs page, so destroy also runs here for a page that
        // was not created.
        for (int record : {record_inputs, record_field_bus})
            page_records[record].ops->destroy(live_set);
        MainWindowDriveTest::TearDown();
    }

    QString input_caption(int k) const { return form->Panel_CM_input[k]->text(); }
};

TEST_F(InputsInTheMainWindow, CanOpenRelabelsTheMainWindowAndTheInputsPage)
{
    connect_and_wait_live();
    ASSERT_TRUE(main_window_drive::wait_until([this] { return input_caption(3) == QStringLiteral("Emergency Stop"); }));
    page_records[record_field_bus].ops->create(live_set, &bus_host);
    page_records[record_inputs].ops->create(live_set, &inputs_host);

    // The signal is emitted by hand because setting the index from code does not emit activated.
    // Both pages are already open, so one choice must reach the open inputs page too.
    emit bus_host.findChild<QComboBox*>(QStringLiteral("ComboBox_bus_control_type"))->activated(2);
    EXPECT_EQ(bus_host.findChild<QTabWidget*>(QStringLiteral("PageControl_filed_bus"))->currentWidget()->objectName(),
              QStringLiteral("TabSheet_CanOpen"));
    EXPECT_TRUE(main_window_drive::wait_until([this] {
        return input_caption(3) == QStringLiteral("Generic Input") && input_caption(6) == QStringLiteral("Home Switch");
    })) << input_caption(3).toStdString();
    EXPECT_EQ(inputs_host.findChild<QGroupBox*>(QStringLiteral("GroupBox_input_digitali"))->title(),
              QStringLiteral("Input - CanOpen"));
    EXPECT_TRUE(main_window_drive::wait_until(
        [this] { return drive.image()[offsetof(_Dati_Drive, bus_control_type)] == 2; }))
        << "the drive took the bus type";
}

TEST_F(InputsInTheMainWindow, TickingAnInputRebuildsTheMainWindowsInputs)
{
    connect_and_wait_live();
    ASSERT_TRUE(main_window_drive::wait_until([this] { return input_caption(3) == QStringLiteral("Emergency Stop"); }));
    // The button must start disabled; otherwise the wait after the click would succeed without the
    // click having done anything.
    ASSERT_FALSE(form->SpeedButton_input[3]->isEnabled()) << "I.3 switched off";
    page_records[record_inputs].ops->create(live_set, &inputs_host);

    inputs_host.findChild<QCheckBox*>(QStringLiteral("CheckBox_input_3"))->click();
    EXPECT_TRUE(main_window_drive::wait_until([this] { return form->SpeedButton_input[3]->isEnabled(); }));
}

} // namespace
