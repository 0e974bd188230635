// A failed save of the settings is told in a window that stays: the scope
// and the cam editor save as they close, and the box of that save must not
// go with them. A run of failures counts as told only while its box is
// before the technician or once answered; a box that goes unanswered leaves
// the next failure to be told.
#include "app_fixture.h"

#include "app/files/settings_file.h"
#include "app/form_main.h"
#include "cam/form_camx.h"
#include "link/dialogs/settings_save.h"
#include "link/records/drive_image.h"
#include "scope/form_oscx.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

class SettingsSaveTold : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        previous_hook = set_message_hook({}); // the real boxes: whether they stay is the point
        set_ui_language(1);
        settings_save_failure({}); // no run of failures left by an earlier test
        folder = dir.path().toStdString();
        std::ofstream(folder / "plain") << "x";
    }
    void TearDown() override
    {
        for (QMessageBox* box : boxes())
            delete box;
        set_dat_path = folder / "set_dat.dat";
        settings_save_failure({});
        set_message_hook(previous_hook);
        AppFixture::TearDown();
    }

    // The warning boxes on screen, wherever they belong.
    static std::vector<QMessageBox*> boxes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<QMessageBox*> found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
                found.push_back(box);
        }
        return found;
    }

    // Where no save can go: a part of the path is a file.
    void make_saves_fail() { set_dat_path = folder / "plain" / "set_dat.dat"; }

    QString failure_text() const
    {
        return QStringLiteral("The settings could not be saved in:\n%1\nA part of the path is not a folder")
            .arg(QString::fromStdString((folder / "plain").string()));
    }

    MessageHook previous_hook;
    fs::path folder;
};

} // namespace

TEST_F(SettingsSaveTold, TheCloseSaveOfAWindowIsToldInAWindowThatStays)
{
    TForm_main form;
    const struct {
        const char* window;
        std::function<void()> close;
    } cases[] = {
        {"scope",
         [] {
             open_oscx();
             Form_Oscx->close();
         }},
        {"cam editor",
         [&form] {
             auto* cam = new TForm_Camx(&form, image_live);
             cam->show();
             cam->reject();
             delete cam;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        settings_save_failure({}); // a save that worked before
        messages.clear();
        make_saves_fail();
        c.close();
        const std::vector<QMessageBox*> shown = boxes(); // the closed window deleted
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->text().toStdString(), failure_text().toStdString());
        EXPECT_EQ(Form_Oscx, nullptr);

        // The main window's next failure, while that box still waits, is
        // told in its place, in the language just chosen.
        form.Menu_FranceseClick();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Impossible d’enregistrer les réglages dans :\n")))
            << qPrintable(messages[0].text);
        EXPECT_TRUE(boxes().empty());
        // Answered, the run is told: the failures after it add nothing.
        form.Menu_IngleseClick();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(boxes().empty());
        set_dat_path = folder / "set_dat.dat";
    }
}

// The program ends when the main window's close goes through: the scope's
// close save, made on the way, is read before it does.
TEST_F(SettingsSaveTold, AtTheEndOfTheRunTheScopesFailureIsReadFirst)
{
    install_oscx_hooks();
    TForm_main form;
    open_oscx();
    make_saves_fail();
    messages.clear();
    QSignalSpy closed(&form, &TForm_main::closed);
    form.close();
    ASSERT_EQ(closed.count(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.toStdString(), failure_text().toStdString());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Form_Oscx, nullptr);
}

TEST_F(SettingsSaveTold, ABoxThatGoesUnansweredLeavesTheNextFailureToBeTold)
{
    TForm_main form;
    make_saves_fail();
    {
        // A window that asks, over one that goes before the box is answered.
        QWidget below;
        QDialog asker(&below);
        report_settings_save(&asker, save_set_dat());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0]->parentWidget(), &below);
    }
    ASSERT_TRUE(boxes().empty());
    form.Menu_FranceseClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Impossible d’enregistrer les réglages dans :\n")))
        << qPrintable(messages[0].text);
    // Told now: the next failure adds nothing.
    form.Menu_IngleseClick();
    EXPECT_EQ(messages.size(), 1u);
}
