// Qt's own words (the file dialogs, the standard buttons, a text field's
// context menu) speak the language the technician chose in the main window,
// from the start and after every change; English keeps Qt's own words, and
// without Qt's catalogue the program goes on with them.
#include "app_fixture.h"

#include "app/form_main.h"
#include "link/dialogs/form_com_parz.h"
#include "widgets/qt_catalogue.h"
#include "widgets/ui_language.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>

namespace {

// What a technician reads in a file dialog, on a message box's Yes, and as the first entry of a text field's context menu.
struct QtWords {
    const char* look_in;
    const char* file_name;
    const char* files_of_type;
    const char* open;
    const char* cancel;
    const char* yes;
    const char* undo;
    const char* folder; // a folder's type in the file dialog's list
};

const QtWords words[4] = {
    {"Cerca in:", "Nome del file:", "File di tipo:", "Apri", "Annulla", "Sì", "Annulla", "Cartella"},
    {"Look in:", "File name:", "Files of type:", "Open", "Cancel", "Yes", "Undo", "Folder"},
    {"Voir dans :", "Nom de fichier :", "Fichiers de type :", "Ouvrir", "Annuler", "Oui", "Annuler", "Dossier"},
    {"Arama konumu:", "Dosya adı:", "Dosyaların türü:", "Aç", "İptal", "Evet", "Geri al", "Klasör"},
};

// The words as read: without the marks of their keys and the shortcut after a tab.
QString word(const QString& shown)
{
    return shown.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

std::string joined(const QStringList& words)
{
    return words.join(QLatin1String(" | ")).toStdString();
}

using MenuItem = void (TForm_main::*)();
const MenuItem language_items[4] = {&TForm_main::Menu_ItalianoClick, &TForm_main::Menu_IngleseClick,
                                    &TForm_main::Menu_FranceseClick, &TForm_main::Menu_TurcoClick};

QString text_of(const QWidget* dialog, const char* label)
{
    const auto* found = dialog->findChild<QLabel*>(QLatin1String(label));
    return found != nullptr ? word(found->text()) : QStringLiteral("<no %1>").arg(QLatin1String(label));
}

// The words of a file dialog that has not been shown yet, in the order of QtWords.
QStringList file_dialog_words(const QFileDialog& dialog)
{
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (buttons == nullptr)
        return {QStringLiteral("<no buttons>")};
    // The dialog names its accept button once it is shown.
    const QPushButton* open = buttons->button(QDialogButtonBox::Open);
    return {text_of(&dialog, "lookInLabel"), text_of(&dialog, "fileNameLabel"), text_of(&dialog, "fileTypeLabel"),
            open != nullptr ? word(open->text()) : QString(), word(buttons->button(QDialogButtonBox::Cancel)->text())};
}

class QtWordsTest : public ScriptedAppFixture {
protected:
    void SetUp() override
    {
        ScriptedAppFixture::SetUp();
        saved_language = ui_language();
    }
    void TearDown() override
    {
        set_qt_catalogue_folder({});
        set_ui_language(saved_language);
        ScriptedAppFixture::TearDown();
    }

    // The program's open dialog as the technician sees it, shown and
    // cancelled; its words in the order of QtWords.
    QStringList shown_file_dialog_words(QWidget* parent)
    {
        const FileDialogHook scripted = set_file_dialog_hook({});
        QStringList seen;
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, &look, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            seen = file_dialog_words(*dialog);
            dialog->reject();
        });
        // A dialog that never shows leaves nothing seen, and no wait.
        look.start();
        run_file_dialog(parent, {FileDialogRequest::open, QStringLiteral("Open"), dir.path(),
                                 QStringLiteral("Motor  files (*.mot)"), {}});
        set_file_dialog_hook(scripted);
        return seen;
    }

    // The first `count` words of QtWords as the program shows them now.
    std::string shown_words(QWidget* parent, int count = 8)
    {
        QStringList shown = shown_file_dialog_words(parent);
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No, parent);
        shown << word(box.button(QMessageBox::Yes)->text());
        QLineEdit field(parent);
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        shown << word(menu->actions().value(0)->text());
        // The type the file dialog's list gives a folder.
        shown << QFileIconProvider().type(QFileInfo(dir.path()));
        return joined(shown.mid(0, count));
    }

    // The first `count` words of QtWords in the language, as shown_words joins them.
    static std::string expected(uint8_t language, int count = 8)
    {
        const QtWords& w = words[language];
        QStringList list;
        for (const char* each : {w.look_in, w.file_name, w.files_of_type, w.open, w.cancel, w.yes, w.undo, w.folder})
            list << QString::fromUtf8(each);
        return joined(list.mid(0, count));
    }

    uint8_t saved_language = 1;
};

} // namespace

// Each language chosen in the main window's menu, in turn and back to
// English: the program's file dialogs, the partial window's and Qt's
// standard buttons and context menu take its words.
TEST_F(QtWordsTest, EveryLanguageChosenGivesQtsWordsInThatLanguage)
{
    TForm_main form;
    for (const uint8_t language : {0, 1, 2, 3, 1}) {
        SCOPED_TRACE(int(language));
        (form.*language_items[language])();
        EXPECT_EQ(shown_words(&form), expected(language));
        // A window's own dialog, made after the change.
        TForm_com_parz partial([] {});
        EXPECT_EQ(joined(file_dialog_words(*partial.OpenDialog_open_drive).mid(0, 3)), expected(language, 3));
    }
}

// A main window that starts in the language of the settings file gives Qt's
// words in it before any choice in its menu.
TEST_F(QtWordsTest, TheLanguageOfTheSettingsGivesQtsWordsFromTheStart)
{
    {
        TForm_main first;
        first.Menu_TurcoClick(); // written to the settings file
    }
    set_ui_language(1);
    ASSERT_EQ(shown_words(nullptr), expected(1));
    TForm_main form;
    EXPECT_EQ(shown_words(&form), expected(3));
}

// Without Qt's catalogues the program goes on in the language chosen, Qt's
// words in English; once they are back, the next choice takes them.
TEST_F(QtWordsTest, WithoutQtsCataloguesQtsWordsStayEnglish)
{
    TForm_main form;
    form.Menu_IngleseClick();
    set_qt_catalogue_folder(dir.filePath(QStringLiteral("no catalogues")));
    form.Menu_TurcoClick();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Main - Sürüm: 7.04"));
    EXPECT_EQ(shown_words(&form, 7), expected(1, 7));
    set_qt_catalogue_folder({});
    form.Menu_FranceseClick();
    EXPECT_EQ(shown_words(&form), expected(2));
}
