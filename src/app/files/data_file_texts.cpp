#include "app/files/data_file_texts.h"

#include "link/records/link_records.h"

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

const FileTexts question = {"Convertire i dati", "Do you want to convert data", "Convertir les données",
                            "Verici cevirmek istiyormusun"};
const FileTexts word_from = {"da", "from", "de", "dolayı"};
const FileTexts word_to = {"a", "to", "à", "göre"};

std::string version_text(std::uint8_t version, std::uint8_t release)
{
    const std::string digits = std::to_string(release);
    return " Ver. " + std::to_string(version) + "." + (digits.size() < 2 ? "0" + digits : digits);
}

} // namespace

std::string conversion_question(std::uint8_t lang, std::uint8_t file_version, std::uint8_t file_release)
{
    const std::size_t l = lang < question.size() ? lang : 1;
    return std::string(question[l]) + " " + word_from[l] + version_text(file_version, file_release) + " " + word_to[l]
           + version_text(ver_soft.data_version, ver_soft.release) + " ?";
}
