#include "link/dialogs/settings_save.h"

#include "app/files/data_file_texts.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace {

bool failure_told = false;
// The box of a failure, while it waits for its answer.
QPointer<QMessageBox> standing_box;
// Saves that worked, each the end of a run: a box of a run already ended
// that goes unanswered leaves the run after it as it is.
unsigned saves_that_worked = 0;

// %1: the settings file; %2: why it could not be written.
const Text4 not_saved_text = {
    "Impossibile salvare le impostazioni in:\n%1\n%2",
    "The settings could not be saved in:\n%1\n%2",
    "Impossible d’enregistrer les réglages dans :\n%1\n%2",
    "Ayarlar şuraya kaydedilemedi:\n%1\n%2",
};

// %1: the folder or file, with why it cannot be written in brackets.
const Text4 start_folder_unwritable = {
    "Impossibile scrivere nella cartella di avvio:\n%1",
    "Cannot write in the start folder:\n%1",
    "Impossible d’écrire dans le dossier de démarrage :\n%1",
    "Başlangıç klasörüne yazılamıyor:\n%1",
};
const Text4 settings_file_unwritable = {
    "Impossibile scrivere il file delle impostazioni:\n%1",
    "Cannot write the settings file:\n%1",
    "Impossible d’écrire le fichier des réglages :\n%1",
    "Ayar dosyasına yazılamıyor:\n%1",
};
// What the settings in force are when they cannot be saved.
const Text4 settings_defaults_in_memory = {
    "Il programma usa le impostazioni di default in memoria.",
    "The program runs on default settings in memory.",
    "Le programme utilise les réglages par défaut en mémoire.",
    "Program bellekteki varsayılan ayarlarla çalışıyor.",
};
const Text4 settings_loaded_not_saved = {
    "Le impostazioni sono state caricate, ma le loro modifiche non possono essere salvate lì.",
    "The settings were loaded, but changes to them cannot be saved there.",
    "Les réglages ont été chargés, mais leurs modifications ne peuvent pas y être enregistrées.",
    "Ayarlar yüklendi, ancak ayarlardaki değişiklikler oraya kaydedilemez.",
};
// %1: where the damaged file is now.
const Text4 settings_damaged = {
    "Il file delle impostazioni era danneggiato: il programma usa le impostazioni di default.\n"
    "Il file danneggiato è conservato come:\n%1",
    "The settings file was damaged: the program runs on default settings.\n"
    "The damaged file is kept as:\n%1",
    "Le fichier des réglages était endommagé : le programme utilise les réglages par défaut.\n"
    "Le fichier endommagé est conservé sous :\n%1",
    "Ayar dosyası bozuktu: program varsayılan ayarlarla çalışıyor.\n"
    "Bozuk dosya şu adla saklandı:\n%1",
};

// %1, %2: the first and the last name a damaged copy may take.
const Text4 no_free_copy_name = {
    "Nessun nome libero per conservare il file danneggiato: da %1 a %2 sono tutti presi",
    "No free name to keep the damaged file under: %1 to %2 are all taken",
    "Aucun nom libre pour conserver le fichier endommagé : de %1 à %2, tous sont pris",
    "Bozuk dosyayı saklamak için boş ad kalmadı: %1 ile %2 arasındaki adların hepsi kullanılıyor",
};

QString path_shown(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Why a file cannot be written, in the language.
QString reason_in(std::error_code code, int lang)
{
    if (code == no_free_damaged_settings_name())
        return text_in(no_free_copy_name, lang)
            .arg(path_shown(damaged_settings_name(1)), path_shown(damaged_settings_name(last_damaged_settings_number)));
    return QString::fromStdString(write_failure_reason(static_cast<std::uint8_t>(lang), code));
}

// The path and, in brackets, why it cannot be written, in the language.
QString where_and_why(const file_error& error, int lang)
{
    return path_shown(error.path) + QStringLiteral(" (") + reason_in(error.code, lang) + QLatin1Char(')');
}

// The window under the asker's, or none: the box is then a window of its own.
QWidget* window_under(QWidget* asker)
{
    QWidget* under = asker != nullptr ? asker->window()->parentWidget() : nullptr;
    return under != nullptr ? under->window() : nullptr;
}

} // namespace

QString settings_save_failure(const file_error& error)
{
    if (!error) {
        failure_told = false;
        ++saves_that_worked;
        return {};
    }
    if (failure_told && standing_box.isNull())
        return {};
    // A box still waiting takes no second one beside it: the newer one, in
    // the language now, takes its place (at the end of the run it waits for
    // its answer, where the one standing would go with the program).
    if (!standing_box.isNull())
        standing_box->done(QMessageBox::Ok);
    failure_told = true;
    const int lang = ui_language();
    return text_in(not_saved_text, lang).arg(path_shown(error.path), reason_in(error.code, lang));
}

void report_settings_save(QWidget* asker, const file_error& error)
{
    const QString text = settings_save_failure(error);
    if (text.isEmpty())
        return;
    QMessageBox* box = show_warning(window_under(asker), text);
    if (box == nullptr)
        return;
    standing_box = box;
    const unsigned run = saves_that_worked;
    const auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QDialog::finished, box, [answered, box] {
        *answered = true;
        if (standing_box == box)
            standing_box = nullptr;
    });
    QObject::connect(box, &QObject::destroyed, [answered, run] {
        if (!*answered && run == saves_that_worked)
            failure_told = false;
    });
}

QString settings_load_report(const settings_load& load)
{
    const int lang = ui_language();
    QStringList parts;
    // A data folder that cannot be made says the most: the files cannot go there either.
    if (load.folder)
        parts << text_in(start_folder_unwritable, lang).arg(where_and_why(load.folder, lang));
    else if (load.settings)
        parts << text_in(settings_file_unwritable, lang).arg(where_and_why(load.settings, lang));
    if (load.settings)
        parts.back() += QLatin1Char('\n')
            + text_in(load.from_file ? settings_loaded_not_saved : settings_defaults_in_memory, lang);
    if (load.damaged)
        parts << text_in(settings_damaged, lang).arg(path_shown(load.damaged_copy));
    return parts.join(QStringLiteral("\n\n"));
}
