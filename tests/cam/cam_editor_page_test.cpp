// The cam operation page's table button opens the editor on the page's own
// image set, also offline.
#include "pages/cam_page_support.h"

#include "app/modal.h"
#include "cam/form_camx.h"

#include <QDialog>
#include <QPushButton>
#include <optional>

namespace {

using namespace cam_pages;

class CamTableButton : public CamPageTest
{
protected:
    void TearDown() override
    {
        // The hook captures locals of the test body by reference, so it must be gone before a
        // later dialog could call it.
        set_dialog_hook({});
        CamPageTest::TearDown();
    }
};

TEST_F(CamTableButton, OpensTheEditorOnThePagesSet)
{
    for (std::uint8_t set : {image_live, image_file}) {
        SCOPED_TRACE(int(set));
        show(record_operation, set);
        QPushButton* button = control<QPushButton>("BitBtn_cam_table");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        std::optional<std::uint8_t> opened;
        // Runs in place of the modal dialog. The reference cast throws if another kind of dialog
        // opens, and `opened` stays empty if none does.
        set_dialog_hook([&](QDialog& dialog) {
            opened = dynamic_cast<TForm_Camx&>(dialog).set();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(opened, std::optional<std::uint8_t>(set));
        // Takes this set's page down before the next round shows the other one.
        page_records[record_operation].ops->destroy(set);
    }
}

} // namespace
