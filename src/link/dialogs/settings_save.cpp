#include "link/dialogs/settings_save.h"

#include "app/files/data_file_texts.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

namespace {

bool failure_told = false;

// %1: the settings file; %2: why it could not be written.
const Text4 not_saved_text = {
    "Impossibile salvare le impostazioni in:\n%1\n%2",
    "The settings could not be saved in:\n%1\n%2",
    "Impossible d’enregistrer les réglages dans :\n%1\n%2",
    "Ayarlar şuraya kaydedilemedi:\n%1\n%2",
};

} // namespace

QString settings_save_failure(const file_error& error)
{
    const bool told = failure_told;
    failure_told = static_cast<bool>(error);
    if (!error || told)
        return {};
    const int lang = ui_language();
    return text_in(not_saved_text, lang)
        .arg(QString::fromStdString(error.path.string()),
             QString::fromStdString(write_failure_reason(static_cast<std::uint8_t>(lang), error.code)));
}

void report_settings_save(QWidget* parent, const file_error& error)
{
    if (const QString text = settings_save_failure(error); !text.isEmpty())
        show_warning(parent, text);
}
