// The main window's outputs redrawn after the limits and motor brake pages.
#include "app_fixture.h"

#include "app/form_main.h"
#include "app/link_state_machine.h"
#include "app/monitor_panels.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "pages/page_registry.h"
#include "widgets/link_view_state.h"
#include "widgets/ui_language.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace {

// Positions in page_records, used to create and destroy the two pages directly, without a page
// tree.
constexpr int limits = 32;
constexpr int motor_brake = 36;

class OutputsAfterPages : public AppFixture
{
protected:
    // Copied when the fixture is constructed, before SetUp overwrites the live image, so TearDown
    // can put the shared globals back.
    _Dati_Drive saved_live = drive_image[image_live];
    _Stato_Drive saved_shown = stato_shown;
    QWidget host;

    void SetUp() override
    {
        AppFixture::SetUp();
        install_pages();
        set_ui_language(1);
        init_all_defaults(drive_image[image_live], drive_image[image_live]);
    }
    void TearDown() override
    {
        // Each test creates just one of the two pages, so destroy is also called for one that was
        // not created. It runs before the host widget goes.
        for (int record : {limits, motor_brake})
            page_records[record].ops->destroy(image_live);
        drive_image[image_live] = saved_live;
        stato_shown = saved_shown;
        AppFixture::TearDown();
    }

    // Converted to QImage because images can be compared by their pixels, which tells whether the
    // drawing changed.
    static QImage outputs(const TForm_main& form) { return form.Image_output->pixmap().toImage(); }
};

TEST_F(OutputsAfterPages, TorqueLimitOnOutputTwoIsDrawnAtTheNextTick)
{
    TForm_main form;
    open_link_gates(flag_a::full_access | flag_a::drive_answers);
    _Stato_Drive status{};
    status.status = 0x0006; // O.1 and O.2 on
    stato_drive.store(status);
    monitor_tick();
    ASSERT_EQ(output_label(stato_shown.status, 2).label, QStringLiteral("Zero Speed"));
    const QImage before = outputs(form);

    page_records[limits].ops->create(image_live, &host);
    auto* combo = host.findChild<QComboBox*>(QStringLiteral("ComboBox_set_output_2"));
    ASSERT_NE(combo, nullptr);
    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(outputs(form), before) << "the window redraws at its tick, not at once";

    monitor_tick();
    EXPECT_EQ(output_label(stato_shown.status, 2).label, QStringLiteral("Torque limit"));
    // The output bits are the same as before, so the different picture comes from the new label
    // alone.
    EXPECT_EQ(stato_shown.status & status_bit::outputs, 0x0006);
    EXPECT_NE(outputs(form), before);
}

TEST_F(OutputsAfterPages, TickingTheBrakeRedrawsOutputThreeAtOnce)
{
    TForm_main form;
    open_link_gates(flag_a::full_access | flag_a::drive_answers);
    _Stato_Drive status{};
    status.status = 0x0002; // output bit 3 clear
    stato_drive.store(status);
    monitor_tick();
    // Without this check the later comparison could pass on a label that was there from the start.
    ASSERT_NE(output_label(stato_shown.status, 3).label, QStringLiteral("Mot. brake On"));
    const QImage before = outputs(form);

    page_records[motor_brake].ops->create(image_live, &host);
    host.show();
    auto* box = host.findChild<QAbstractButton*>(QStringLiteral("CheckBox_enable_motor_brake"));
    ASSERT_NE(box, nullptr);
    // No monitor_tick follows, so the new label and picture can only come from the click itself.
    box->click();
    EXPECT_EQ(output_label(stato_shown.status, 3).label, QStringLiteral("Mot. brake On"));
    EXPECT_NE(outputs(form), before);
}

} // namespace
