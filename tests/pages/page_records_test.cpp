// Every page record through its six operations on both image sets, and the
// main window's tree and page through a language change.
#include "page_test_support.h"

#include "app/app_fixture.h"
#include "app/form_main.h"
#include "app/page_frame.h"
#include "app/page_tree.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <memory>

namespace {

class PageRecords : public PageTest {};

// Runs each record in turn on one set while the other has no frame, so operations with and without
// a frame are both covered. The messages carry the record index, which tells which page failed.
TEST_F(PageRecords, EveryRecordIsCreatedAndDestroyedOnBothSets)
{
    open_gates();
    for (int record = 0; record < page_record_count; ++record) {
        // Checked with ASSERT because the pointer is used straight after.
        PageOps* ops = page_records[record].ops;
        ASSERT_NE(ops, nullptr) << record;
        for (uint8_t set = 0; set < 2; ++set) {
            ops->create(set, area);
            // A guarded pointer, so the end of the loop can tell a freed frame from one merely
            // taken out of the scroll area.
            QPointer<QWidget> page = area->widget();
            ASSERT_TRUE(page) << record << " set " << int(set);
            EXPECT_TRUE(page->isVisible()) << record;
            uint32_t height = 0, width = 0;
            EXPECT_TRUE(ops->get_size(set, height, width)) << record;
            // The other set has no frame: its operations do nothing.
            const uint8_t other = 1 - set;
            EXPECT_FALSE(ops->get_size(other, height, width)) << record;
            ops->refresh(other);
            ops->set_language(other);
            ops->refresh(set);
            ops->set_language(set);
            // Takes no set: the access applies to the page as a whole, here with the power stage
            // on.
            ops->set_access(access_connected | access_power_on);

            ops->destroy(set);
            // The scroll area must be empty as soon as destroy returns, even if the frame itself
            // is freed later.
            EXPECT_EQ(area->widget(), nullptr) << record;
            EXPECT_FALSE(ops->get_size(set, height, width)) << record;
            ops->destroy(set); // nothing left to destroy
            // Objects passed to deleteLater are normally freed by the event loop, which does not
            // run here, so their events are delivered explicitly before the pointer is checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(page) << record << " set " << int(set) << ": frame not freed";
        }
    }
    // Only the alarm history asks the drive for anything: its list when shown.
    for (const Frame& frame : queued())
        EXPECT_EQ(frame, Frame({0x01, 0x6E, 0x02, 0x05, 0xA1, 0x66}));
}

// One record serves both sets, so it has to keep a separate frame for each, and destroying one
// must leave the other in its scroll area.
TEST_F(PageRecords, BothSetsOfAPageLiveSideBySide)
{
    QScrollArea file_area;
    page_records[27].ops->create(image_live, area);
    page_records[27].ops->create(image_file, &file_area);
    QWidget* live = area->widget();
    QWidget* file = file_area.widget();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(live, file);
    page_records[27].ops->destroy(image_file);
    EXPECT_EQ(area->widget(), live) << "the live frame is not touched";
    // The record outlives the test, so the second frame is also taken down through it while its
    // scroll area still exists.
    page_records[27].ops->destroy(image_live);
}

// Uses real windows instead of the bare scroll area, so the pages and the write queue are set up
// here.
class MainWindowPages : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        install_pages();
        queue_lock_create();
        queue_clear();
    }
    void TearDown() override
    {
        queue_clear();
        AppFixture::TearDown();
    }
};

TEST_F(MainWindowPages, ALanguageChangeRelabelsTheTreeAndThePage)
{
    TForm_main form;
    // The tree is searched by its English caption, so the language is set first.
    form.Menu_IngleseClick();
    QTreeWidget* tree = form.TreeView_menu;
    QTreeWidgetItem* advanced = tree->findItems(QStringLiteral("Advanced Setup"), Qt::MatchExactly).value(0);
    ASSERT_NE(advanced, nullptr);
    // Selecting the tree item is what opens the page; record 27 is the speed regulator page
    // checked below.
    tree->setCurrentItem(advanced->child(0));
    ASSERT_EQ(current_record(image_live), &page_records[27]);
    auto* page = form.ScrollBox_Menu->widget();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("Frame_pid_vel"));

    form.Menu_ItalianoClick();
    // The same item and page pointers are used after each change of language: both are relabelled
    // in place, and rebuilding them would leave these pointers dangling.
    EXPECT_EQ(advanced->text(0), QStringLiteral("Setup Avanzato"));
    EXPECT_EQ(advanced->child(0)->text(0), QString::fromUtf8("Reg. Velocità"));
    EXPECT_EQ(page->findChild<QGroupBox*>(QStringLiteral("GroupBox_PID_vel"))->title(),
              QString::fromUtf8("Regolatore Velocità"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("Panel_PID_speed_kp"))->text(),
              QString::fromUtf8("Kp Velocità"));
    form.Menu_TurcoClick();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("Panel_PID_speed_kd"))->text(), QString::fromUtf8("Hız Kd"));
    EXPECT_EQ(queue_count(), 0);
    // Ends in the language the test started with, rather than in Turkish.
    form.Menu_IngleseClick();
}

TEST_F(MainWindowPages, TheMainWindowStartsOnTheDataMonitorAndClosesItsPage)
{
    auto form = std::make_unique<TForm_main>();
    EXPECT_EQ(current_record(image_live), &page_records[0]);
    QPointer<QWidget> page = form->ScrollBox_Menu->widget();
    ASSERT_TRUE(page);
    // The window is closed but its object still exists, so the page has to be freed by the closing
    // and not by the window's destructor.
    form->close();
    EXPECT_EQ(current_record(image_live), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
}

} // namespace
