/*
 * Holds the data file messages in four languages and builds the two that carry details: the
 * question before a conversion and the report of a failed save. Every table lists Italian,
 * English, French and Turkish in that order, and the language number is the index, so a new table
 * must keep the order. For a failed save the error code selects a reason table, and the reason
 * goes on a second line below the general message.
 */
#include "app/files/data_file_texts.h"

#include "app/files/atomic_file.h"
#include "link/records/link_records.h"

#include <cerrno>

const FileTexts text_attention = {"Attenzione", "Attention", "Attention", "Dikkat"};

const FileTexts text_corrupt_file = {
    "Dati Corrotti oppure File non valido !",
    "Corrupted Data or Invalid File !",
    "Données Altérées ou Fichier Non Valide!",
    "Bozuk Veri veya Geçersiz Dosya!",
};

const FileTexts text_newer_file = {
    "Dati Incompatibili, aggiornare Lunaro!",
    "Incompatible data file, you must update Lunaro!",
    "Données Fichier Incompatibles, mettre à jour Lunaro!",
    "Uyumsuz veri dosyası, Lunaro'u güncellemen gerek'!",
};

// Has no exclamation mark of its own; the drive save command appends one.
const FileTexts text_data_saved = {"Dati Salvati", "Data Saved", "Données Enregistrées", "Veri Kaydedildi"};

const FileTexts text_write_failed = {
    "Errore di scrittura, Dati NON Salvati !",
    "Write error, Data NOT Saved !",
    "Erreur d'écriture, Données NON Enregistrées !",
    "Yazma hatası, Veri Kaydedilmedi !",
};

const FileTexts text_read_failed = {
    "Impossibile leggere il File !",
    "Unable to read the File !",
    "Impossible de lire le Fichier !",
    "Dosya okunamıyor !",
};

const FileTexts text_open = {"Apri", "Open", "Ouvrir", "Aç"};

const FileTexts text_save_as = {"Salva con Nome", "Save as", "Enregistrer sous", "Farklı Kaydet"};

namespace {

// The question is put together from these three pieces and two version texts, so they carry no
// blanks at their ends and no question mark.
const FileTexts question = {"Convertire i dati", "Do you want to convert data", "Convertir les données",
                            "Verici cevirmek istiyormusun"};
const FileTexts word_from = {"da", "from", "de", "dolayı"};
const FileTexts word_to = {"a", "to", "à", "göre"};

const FileTexts reason_permission = {"Permesso negato", "Permission denied", "Permission refusée",
                                     "İzin reddedildi"};
const FileTexts reason_read_only = {"File system di sola lettura", "Read-only file system",
                                    "Système de fichiers en lecture seule", "Salt okunur dosya sistemi"};
const FileTexts reason_disk_full = {"Disco pieno", "No space left on the disk", "Plus d’espace libre sur le disque",
                                    "Diskte yer kalmadı"};
const FileTexts reason_name_too_long = {"Nome del file troppo lungo", "File name too long", "Nom de fichier trop long",
                                        "Dosya adı çok uzun"};
const FileTexts reason_not_a_folder = {"Una parte del percorso non è una cartella", "A part of the path is not a folder",
                                       "Une partie du chemin n’est pas un dossier", "Yolun bir parçası klasör değil"};
const FileTexts reason_no_folder = {"Una cartella del percorso non esiste", "A folder of the path does not exist",
                                    "Un dossier du chemin n’existe pas", "Yoldaki bir klasör yok"};
const FileTexts reason_is_a_folder = {"Il nome è quello di una cartella", "The name is that of a folder",
                                      "Le nom est celui d’un dossier", "Bu ad bir klasöre ait"};
const FileTexts reason_links = {"Troppi collegamenti simbolici", "Too many symbolic links", "Trop de liens symboliques",
                                "Çok fazla sembolik bağlantı"};
const FileTexts reason_disk_error = {"Errore di lettura/scrittura del disco", "Disk input/output error",
                                     "Erreur d’entrée/sortie du disque", "Disk giriş/çıkış hatası"};

const FileTexts reason_not_a_file = {"Il nome non è quello di un file", "The name is not that of a file",
                                     "Le nom n’est pas celui d’un fichier", "Bu ad bir dosyaya ait değil"};

// Null means that there is no translated reason, and the caller then falls back on the error's own
// message.
const FileTexts* reason_text(std::error_code error)
{
    // This comes before the category check because the error has a category of its own, which that
    // check would turn into null. Its value 1 is no errno either: in the switch it would be read
    // as EPERM.
    if (error == not_a_regular_file())
        return &reason_not_a_file;
    // The case labels are errno values, which mean something in these two categories only. The
    // atomic writer uses the generic one for its own errors, while std::filesystem may report in
    // the system one.
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return nullptr;
    switch (error.value()) {
    case EACCES:
    case EPERM:
        return &reason_permission;
    case EROFS:
        return &reason_read_only;
    case ENOSPC:
    // A used-up quota stops a write just as a full disk does, so both get the same text.
    case EDQUOT:
        return &reason_disk_full;
    case ENAMETOOLONG:
        return &reason_name_too_long;
    case ENOTDIR:
    case EEXIST: // a folder to be made is a file already
        return &reason_not_a_folder;
    case ENOENT: // the folder the file goes in, where a link leads
        return &reason_no_folder;
    case EISDIR:
        return &reason_is_a_folder;
    // Also what the atomic writer reports when it gives up after 40 links in a chain.
    case ELOOP:
        return &reason_links;
    case EIO:
        return &reason_disk_error;
    default:
        return nullptr;
    }
}

// The release is padded to two digits, so version 5 release 3 gives " Ver. 5.03" and release 12
// gives " Ver. 5.12". The leading blank lets the text follow a word directly.
std::string version_text(std::uint8_t version, std::uint8_t release)
{
    const std::string digits = std::to_string(release);
    return " Ver. " + std::to_string(version) + "." + (digits.size() < 2 ? "0" + digits : digits);
}

} // namespace

std::string conversion_question(std::uint8_t lang, std::uint8_t file_version, std::uint8_t file_release)
{
    // A language number past the table falls back to 1, English. Number 9 with a file of version 5
    // release 3 thus begins "Do you want to convert data from Ver. 5.03 to", followed by the
    // program's own data version and " ?".
    const std::size_t l = lang < question.size() ? lang : 1;
    return std::string(question[l]) + " " + word_from[l] + version_text(file_version, file_release) + " " + word_to[l]
           + version_text(ver_soft.data_version, ver_soft.release) + " ?";
}

std::string write_failure_reason(std::uint8_t lang, std::error_code error)
{
    const std::size_t l = lang < text_write_failed.size() ? lang : 1;
    const FileTexts* reason = reason_text(error);
    // The fallback message is worded by the error's category and does not follow the chosen
    // language.
    return reason ? std::string((*reason)[l]) : error.message();
}

// A full disk in English gives "Write error, Data NOT Saved !" and, on the next line, "No space
// left on the disk". The language number is passed on unchanged because write_failure_reason does
// its own range check.
std::string write_failed_text(std::uint8_t lang, std::error_code error)
{
    const std::size_t l = lang < text_write_failed.size() ? lang : 1;
    return std::string(text_write_failed[l]) + "\n" + write_failure_reason(lang, error);
}
