/*
 * Constant wording for the data windows, looked up by language number. Only the position in a
 * table tells the language, so every table must keep the same order.
 */
#include "app/data_editor_texts.h"

const Text4 text_save_question = {
    "Vuoi Salvare i  Dati su File ?",
    "Do you want to save Data on File ?",
    "Voulez vous Enregistrer les Données dans un Fichier?",
    "Dosyadaki verileri kaydetmek istiyormusunuz ?",
};

// Each entry ends in a space so that the file's name, appended directly, stands clear of the
// colon.
const Text4 text_save_changes = {
    "Vuoi Salvare le Modifiche al File : ",
    "Do you want to save changes on File : ",
    "Voulez vous enregistrer les changements au fichier : ",
    "Dosyadaki değişiklikleri kaydetmek istiyormusun : ",
};

const Text4 text_default_question = {"Impostare Dati Default", "Default Data Set", "Configurer Données par Défaut",
                                     "Varsayılan Veri Ayarlama"};

const Text4 text_default_done = {"Dati Default Impostati", "Default Data Set", "Données par Dèfaut Configurées",
                                 "Varsayılan Veri Ayarlama"};

const Text4 text_data_loaded = {"Dati Caricati", "Data Loaded", "Données Chargée", "Veri Yüklendi"};

const Text4 text_save = {"Salva", "Save", "Enregistrer", "Kaydet"};

// The widest entry sets the width of the modified panel, so a longer translation widens that
// panel.
const Text4 text_modified = {"Modificato", "Modified", "Modifié", "Degiştirilmiş"};
const Text4 text_send = {"Invia", "Send", "Envoyer", "Gönder"};
