// What a window has open for an answer closes with it when the program
// closes that window: the drive data editor's questions and its file dialog,
// open when a drive of an older data version answers at a return, go with
// the editor, unanswered and without effect, and leave nothing on screen in
// front of the partial-compatibility window. Real boxes and dialogs against
// the simulated drive: what is on screen is judged.
#include "main_window_drive_fixture.h"

#include "app/form_load_data_drive.h"
#include "app/modal.h"
#include "link/dialogs/form_com_parz.h"
#include "pages/page_registry.h"
#include "widgets/ui_language.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

using namespace main_window_drive;

// The top-level dialogs on screen: message boxes and file dialogs.
std::vector<QDialog*> questions_shown()
{
    std::vector<QDialog*> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if ((qobject_cast<QMessageBox*>(window) != nullptr || qobject_cast<QFileDialog*>(window) != nullptr)
            && window->isVisible())
            shown.push_back(static_cast<QDialog*>(window));
    return shown;
}

std::string text_of(const QDialog* dialog)
{
    if (const auto* box = qobject_cast<const QMessageBox*>(dialog))
        return box->text().toStdString();
    return dialog->metaObject()->className();
}

class ClosedWindowQuestions : public MainWindowDriveTest {
protected:
    std::size_t polls() const { return count_of(sub::status) + count_of(sub::cmd_value); }

    void SetUp() override
    {
        install_pages();
        MainWindowDriveTest::SetUp();
    }

    void TearDown() override
    {
        set_dialog_hook([](QDialog&) { return 0; });
        for (QDialog* left : questions_shown())
            left->reject();
        MainWindowDriveTest::TearDown();
    }
};

// The editor asks (the defaults' question) or shows its Open file dialog; the
// link goes and a version-6 drive answers: the main window closes the editor
// for the partial-compatibility window, and what the editor had open goes
// with it. Answered afterwards, an orphan would act on the closed editor
// ("Default Data Set !").
TEST_F(ClosedWindowQuestions, TheEditorsQuestionAndFileDialogCloseWithItAtTheReturn)
{
    const struct {
        const char* what;
        void (TForm_load_data_drive::*ask)();
        std::string shown; // the question, or the dialog's class
    } cases[] = {
        {"the defaults' question", &TForm_load_data_drive::BitBtn_open_dati_drive_defClick, "Default Data Set ?"},
        {"the Open file dialog", &TForm_load_data_drive::BitBtn_open_dati_driveClick, "QFileDialog"},
    };
    set_ui_language(1);
    set_modal_message_hook({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive.set_version(7, 4);
        connect_and_wait_live();
        struct {
            std::vector<std::string> asked, left_after_the_close;
            bool editor_closed = false;
            std::string window;
        } seen;
        set_dialog_hook([&](QDialog& dialog) {
            if (auto* editor = qobject_cast<TForm_load_data_drive*>(&dialog)) {
                editor->show();
                // The question waits for its answer inside this wait: the link goes
                // and comes back from a timer, step by step.
                QTimer steps;
                int step = 0;
                std::size_t polls_at_the_close = 0;
                QObject::connect(&steps, &QTimer::timeout, [&] {
                    if (step == 0 && !questions_shown().empty()) {
                        for (const QDialog* question : questions_shown())
                            seen.asked.push_back(text_of(question));
                        drive.set_silent(true);
                        step = 1;
                    } else if (step == 1 && loss_taken()) {
                        drive.set_version(6, 4);
                        drive.set_silent(false);
                        step = 2;
                    } else if (step == 2 && !editor->isVisible()) {
                        polls_at_the_close = polls();
                        step = 3;
                    } else if (step == 3 && polls() >= polls_at_the_close + 6) {
                        // Still open once the link has run on: an orphan, answered
                        // as a technician would, and what that does.
                        for (QDialog* left : questions_shown()) {
                            seen.left_after_the_close.push_back("left: " + text_of(left));
                            if (auto* box = qobject_cast<QMessageBox*>(left))
                                box->done(QMessageBox::Ok);
                            else
                                left->reject();
                        }
                    }
                });
                steps.start(5);
                QTimer::singleShot(0, editor, [editor, &c] { (editor->*c.ask)(); });
                seen.editor_closed = wait_until([editor] { return !editor->isVisible(); });
                return 2;
            }
            // The partial-compatibility window, modal as the program shows it.
            seen.window = dialog.metaObject()->className();
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            let_the_link_run();
            for (const QDialog* left : questions_shown())
                seen.left_after_the_close.push_back(text_of(left));
            return 0;
        });
        form->BitBtn_open_dati_drive_def->click();
        ASSERT_TRUE(wait_until([&] { return !seen.window.empty(); }));
        EXPECT_EQ(seen.asked, std::vector<std::string>{c.shown});
        EXPECT_TRUE(seen.editor_closed) << "the return closes the editor";
        EXPECT_EQ(seen.window, "TForm_com_parz");
        EXPECT_EQ(seen.left_after_the_close, std::vector<std::string>{}) << "orphans of the closed editor";
        EXPECT_EQ(Form_load_data_drive, nullptr);
        set_dialog_hook([](QDialog&) { return 0; });
        form->BitBtn_disconnect->click();
        ASSERT_TRUE(wait_until([this] { return form->BitBtn_connect->isEnabled(); }));
    }
}

} // namespace
