#include "widgets/qt_catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// The catalogues' names: qtbase_it.qm and so on; none for English.
const char* const language_codes[4] = {"it", nullptr, "fr", "tr"};

QString folder_set;
std::unique_ptr<QTranslator> installed;
int installed_language = 1;

QString catalogue_folder()
{
    return folder_set.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder_set;
}

void remove_installed()
{
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    installed_language = 1;
}

} // namespace

bool use_qt_catalogue(std::uint8_t language)
{
    if (QCoreApplication::instance() == nullptr)
        return false;
    const char* code = language < 4 ? language_codes[language] : nullptr;
    if (installed_language == (code != nullptr ? int(language) : 1))
        return true;
    remove_installed();
    if (code == nullptr)
        return true;
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QStringLiteral("qtbase_") + QLatin1String(code), catalogue_folder()) ||
        !QCoreApplication::installTranslator(catalogue.get()))
        return false;
    installed = std::move(catalogue);
    installed_language = language;
    return true;
}

void set_qt_catalogue_folder(const QString& folder)
{
    folder_set = folder;
}
