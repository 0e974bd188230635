/*
 * Switches Qt's own texts to another language by exchanging translators in the running
 * application. use_qt_catalogue first takes out whatever an earlier call put in, then installs an
 * in-memory translator for three file dialog words and after it the qtbase catalogue read from
 * disk. The translators are owned by unique_ptrs at namespace scope, because the application keeps
 * only bare pointers to them. English needs no translator.
 */
#include "widgets/qt_catalogue.h"

#include "widgets/text4.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// The catalogues' names: qtbase_it.qm and so on; none for English.
const char* const language_codes[4] = {"it", nullptr, "fr", "tr"};

// Words of Qt's file dialogs that Qt's catalogues leave out: the type of a
// folder, a drive and a link in the dialog's list.
class FileTypeWords : public QTranslator {
public:
    explicit FileTypeWords(std::uint8_t language) : language_(language) {}

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        struct Word {
            const char* source;
            Text4 text;
        };
        static const Word words[] = {
            {"Folder", {"Cartella", "Folder", "Dossier", "Klasör"}},
            {"Drive", {"Unità", "Drive", "Lecteur", "Sürücü"}},
            {"Shortcut", {"Collegamento", "Shortcut", "Raccourci", "Kısayol"}},
        };
        // A null string tells Qt that this translator has no answer, so the search goes on to the
        // others and ends at the source text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        for (const Word& word : words)
            if (qstrcmp(source, word.source) == 0)
                return text_in(word.text, language_);
        return {};
    }
    // No file is loaded here, so the base class would call this translator empty, and
    // installTranslator returns false for an empty one.
    bool isEmpty() const override { return false; }

private:
    std::uint8_t language_;
};

QString folder_set;
std::unique_ptr<QTranslator> installed;
std::unique_ptr<QTranslator> file_types;
int installed_language = 1;

QString catalogue_folder()
{
    return folder_set.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder_set;
}

void remove_installed()
{
    // The loop goes over pointers to the owners, so reset() clears the variables themselves.
    for (std::unique_ptr<QTranslator>* translator : {&installed, &file_types}) {
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
    installed_language = 1;
}

} // namespace

bool use_qt_catalogue(std::uint8_t language)
{
    if (QCoreApplication::instance() == nullptr)
        return false;
    // English and numbers from 4 up both give null and are handled as English: 7 is compared as 1
    // below.
    const char* code = language < 4 ? language_codes[language] : nullptr;
    if (installed_language == (code != nullptr ? int(language) : 1))
        return true;
    remove_installed();
    if (code == nullptr)
        return true;
    installed_language = language;
    file_types = std::make_unique<FileTypeWords>(language);
    QCoreApplication::installTranslator(file_types.get());
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QStringLiteral("qtbase_") + QLatin1String(code), catalogue_folder()) ||
        !QCoreApplication::installTranslator(catalogue.get()))
        return false;
    installed = std::move(catalogue);
    return true;
}

void set_qt_catalogue_folder(const QString& folder)
{
    folder_set = folder;
}
