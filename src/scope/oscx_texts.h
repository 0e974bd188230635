/*
 * Holds the words the scope shows to its user as compile-time constants, four strings to an entry,
 * in the language order given below. Code takes the entry for a control and resolves it when the
 * control is labelled, as ScopeDisplay::display_set_language does with text_now, so a change of
 * language needs the labels set again. Being inline constexpr, an entry is one object however many
 * sources include the header. There is no state and no order of calls, but the order of strings
 * inside an entry carries meaning.
 */
#pragma once
// The texts of the oscilloscope window, its indicators, trigger tab, channel
// dialog and file commands (Italian, English, French, Turkish).
#include "widgets/text4.h"

namespace oscx_text {
// The language is told only by position. The four strings have the same type, so two swapped
// strings still compile and simply show up in the wrong language.
inline constexpr Text4 caption{"Oscilloscopio", "Scope", "Oscilloscope", "Kapsam"};
inline constexpr Text4 file{"File", "File", "File", "File"};
inline constexpr Text4 open{"Apri", "Open", "Ouvrir", "Aç"};
inline constexpr Text4 save{"Salva", "Save", "Enregistrer", "Kaydet"};
inline constexpr Text4 close{"Chiudi", "Close", "Fermer", "Kapalı"};
inline constexpr Text4 commands{"Comandi", "Commands", "Commandes", "Komutlar"};
// Letters such as the dotless i at the end of the Turkish word do not exist in Latin-1, so these
// literals have to be stored, compiled and decoded as UTF-8.
inline constexpr Text4 print{"Stampa", "Print", "Imprimer", "Yazdır"};
inline constexpr Text4 preview{"Anteprima Stampa", "Print Preview", "Aperçu avant Impression", "Yazdırma Önizleme"};
inline constexpr Text4 retrigger{"Riabilita Trigger", "Restart Trigger", "Réactiver Trigger",
                                 "Tetiklemeyi Yeniden Başlat"};
inline constexpr Text4 force{"Forza Trigger", "Force Trigger", "Force Trigger", "Tetiklemeyi Zorla"};
inline constexpr Text4 settings{"Impostazioni", "Setting", "Configurations", "Ayarlar"};
inline constexpr Text4 channels{"Imposta Canali", "Setting Channels", "Configurer Canaux", "Kanal Ayarları"};
inline constexpr Text4 regulators{"Regolatori PID", "PID Regulators", "Régulateurs PID", "PID Regulatorleri"};
// The wording speaks of a refresh, the entry's name of the effect:
// ScopeDisplay::BitBtn_unzoomClick puts the view back to automatic and redraws, without touching
// the settings. The next entry is worded for a different command, so keep the two apart.
inline constexpr Text4 unzoom{"Ripristina Grafico", "Refresh Graphic", "Actualiser Graphique", "Grafiği Yenile"};
inline constexpr Text4 clear{"Cancella Grafico", "Cancel Graphic", "Annuler Graphique", "Grafiği İptal Et"};
inline constexpr Text4 start{"Start", "Start", "Start", "Başlat"};
inline constexpr Text4 start_hint{"Start Acquisizione", "Start Sampling", "Lancement Acquisition", "Örnekleme Başlat"};
inline constexpr Text4 stop{"Stop", "Stop", "Stop", "Durdur"};
inline constexpr Text4 stop_hint{"Stop Acquisizione", "Stop Sampling", "Arrêt Acquisition", "Örnekleme Durdur"};
// Tooltip of the four channel buttons. One text names both directions because the button toggles,
// so the tooltip need not follow its state.
inline constexpr Text4 show_channel{"Mostra/Nascondi Canale", "Show/Hide Channel", "Afficher/Masquer Canal",
                                    "Kanalı Göster/Gizle"};
inline constexpr Text4 change_colour{"Cambia Colore", "Change Color", "Changer la Couleur", "Rengi Degiştir"};
// Title of tab 0, while scale_tab is the title of tab 1. The titles are set by tab number, so this
// pairing holds only as long as the cursor page is added before the scale page.
inline constexpr Text4 cursors_tab{"Cursori", "Cursors", "Curseurs", "İşaretçiler"};
inline constexpr Text4 scale_tab{"Scala", "Scale", "Échelle", "Ölçek"};
inline constexpr Text4 trigger_tab{"Trigger", "Trigger", "Trigger", "Tetikleme"};
// Label of the box that switches the y1, y2 and dy read-outs of the four channels together;
// cursors_t does the same for t1, t2 and dt.
inline constexpr Text4 cursors_y{"Cursori Asse Y", "Cursors Axis Y", "Curseurs Axe Y", "İşaretçi Ekseni Y"};
inline constexpr Text4 cursors_t{"Cursori Asse T", "Cursors Axis T", "Curseurs Axe T", "İşaretçi Ekseni T"};
// Shares its name with the C library function. After a using directive for this namespace a plain
// "time" can find both and be ambiguous, so display_set_language writes oscx_text::time. The names
// open and close can meet the same clash where the POSIX functions are declared.
inline constexpr Text4 time{"Tempo", "Time", "Temps", "Zaman"};
inline constexpr Text4 left_axis{"Asse Sinistro", "Left Axis", "Axe Gauche", "Sol Eksen"};
inline constexpr Text4 right_axis{"Asse Destro", "Right Axis", "Axe Droit", "Sağ Eksen"};
// This and the next entry label the two radio buttons of a channel's scale. They stand for one bit
// of the channel's flags: clear is automatic, set is fixed.
inline constexpr Text4 automatic{"Automatica", "Automatic", "Automatique", "Otomatik"};
inline constexpr Text4 fixed{"Fissa", "Fixed", "Fixe", "Sabitlenmiş"};
inline constexpr Text4 max{"Max", "Max", "Max", "Mak"};
inline constexpr Text4 min{"Min", "Min", "Min", "Dak"};

// Trigger tab and indicators.
inline constexpr Text4 mode_names[3] = {{"Continuo", "Rolling", "Rolling", "Yuvarlanan"},
                                        {"Automatico", "Automatic", "Automatique", "Otomatik"},
                                        {"Singolo", "One Shot", "Un Coup", "Tek Vuruş"}};
inline constexpr Text4 type{"Tipo", "Type", "Type", "Tip"};
inline constexpr Text4 slope{"Pendenza", "Slope", "Pente", "Eğim"};
inline constexpr Text4 falling{"Discesa", "Falling", "Descente", "Düşme"};
inline constexpr Text4 rising{"Salita", "Rising", "Montée", "Yükselme"};
inline constexpr Text4 dynamic{"Abilita Dinamico", "Enable Dynamic", "Activer Dynamique", "Dinamik Enable"};
inline constexpr Text4 show_trigger{"Mostra Trigger", "Show Trigger", "Afficher Trigger", "Tetikleme Göster"};
inline constexpr Text4 buffer{"Buffer", "Buffer", "Buffer", "Tampon"};
inline constexpr Text4 axis_x{"Asse X", "Axis X", "Axe X", "Eksen X"};
inline constexpr Text4 axis_y{"Asse Y", "Axis Y", "Axe Y", "Eksen Y"};
inline constexpr Text4 set{"Set", "Set", "Set", "Ata"};
inline constexpr Text4 buffer_overflow{"Buffer Overflow", "Buffer Overflow", "Buffer Overflow", "Tampon taşması"};
inline constexpr Text4 buffer_ok{"Buffer-OK", "Buffer-OK", "Buffer-OK", "Tampon-OK"};
// The capture was started again by itself: answers were lost out of order.
inline constexpr Text4 restarted{"Riavviato", "Restarted", "Relancé", "Yeniden başladı"};
inline constexpr Text4 on{"On", "On", "On", "Açık"};
inline constexpr Text4 off{"Off", "Off", "Off", "Kapalı"};
// Worded as a question, so it needs a dialog that offers an answer. The bare state without a
// question is buffer_overflow.
inline constexpr Text4 overflow_question{"Buffer Overflow! Riprendi Campionamento?",
                                         "Buffer Overflow! Restart Sampling?",
                                         "Buffer Overflow! Relancer Echantillonage?",
                                         "Tampon taşması! Yeniden Örnekleme?"};
// A capture start taken out by a link loss before it went out: the drive never had it.
inline constexpr Text4 capture_not_started{
    "Acquisizione non avviata: il collegamento si è interrotto prima che il drive ricevesse lo Start. Premere Start"
    " per avviarla di nuovo.",
    "Capture not started: the link was lost before the drive received the Start. Press Start to start it again.",
    "Acquisition non lancée : la liaison a été perdue avant que le drive reçoive le Start. Appuyer sur Start pour la"
    " relancer.",
    "Örnekleme başlatılmadı: sürücü Başlat komutunu almadan bağlantı koptu. Yeniden başlatmak için Başlat'a"
    " basın."};
// A capture start that went out and was taken out by a link loss unanswered: the drive may have it.
inline constexpr Text4 capture_unconfirmed{
    "Avvio dell'acquisizione non confermato: il collegamento si è interrotto prima che il drive rispondesse allo"
    " Start; il drive può averlo ricevuto. Premere Start per avviarla di nuovo.",
    "Capture start not confirmed: the link was lost before the drive answered the Start; the drive may have"
    " received it. Press Start to start it again.",
    "Lancement de l'acquisition non confirmé : la liaison a été perdue avant que le drive réponde au Start ; le"
    " drive a pu le recevoir. Appuyer sur Start pour la relancer.",
    "Örnekleme başlatması doğrulanamadı: sürücü Başlat komutunu yanıtlamadan bağlantı koptu; sürücü komutu almış"
    " olabilir. Yeniden başlatmak için Başlat'a basın."};
inline constexpr Text4 power_on_test{"Diabilitare la potenza prima di aprire il test!",
                                     "Disable power before opening the test!",
                                     "Désactiver l'alimentation avant d'ouvrir le test!",
                                     "Testi Yapmadan önce güçü devredışı bırak"};

// Channel dialog.
inline constexpr Text4 period{"Tempo Campionamento", "Time Sampling", "Temps Échantillonnage", "Zaman Örnekleme"};
inline constexpr Text4 selection{"Selezione Canali", "Channels Selection", "Sélection Canaux", "Kanal Seçim"};
// Ends in "CH" without a number, so whoever shows it for one channel has to append the number, for
// example 2 for "Channel CH2".
inline constexpr Text4 channel_group{"Canale CH", "Channel CH", "Canal CH", "Kanal CH"};
inline constexpr Text4 cancel{"Annulla", "Cancel", "Annuler", "İptal Et"};
// The same sign in the four languages, yet kept as a Text4 so that it can be handled like the two
// column heads that follow.
inline constexpr Text4 number_head{"N°", "N°", "N°", "N°"};
inline constexpr Text4 description_head{"Descrizione", "Description", "Description", "Açıklama"};
inline constexpr Text4 unit_head{"Unità", "Unit", "Unité", "Birim"};
// Given only in Italian: every language asks it so.
inline constexpr const char* signal_taken = "Segnale già impostato su CH";
// Second half of the question begun by signal_taken; the channel number goes between them. With 2
// the result reads "Segnale già impostato su CH2 - Continuare?". The leading space belongs to the
// text, so the number is put in without one.
inline constexpr const char* signal_taken_end = " - Continuare?";

// File commands.
inline constexpr Text4 nothing_to_save{"Nessun dato da salvare!", "No Data to save!", "Pas de Données à Enregistrer!",
                                       "Kaydetmek için veri yok!"};
inline constexpr Text4 saved{"Dati salvati!", "Data saved!", "Données Enregistrées!", "Veri kaydedildi!"};
// Says that the file is not right at all, whereas incompatible tells the user that a newer program
// is needed. Choose between them by the cause, since only the second gives the user a way forward.
inline constexpr Text4 wrong_file{"File Dati Errato!!", "Wrong Data File!", "Données Fichier Erronnées!",
                                  "Yanlış veri dosyası!"};
inline constexpr Text4 incompatible{"Dati Incompatibili, aggiornare Lunaro!",
                                    "Incompatible data file, you must update Lunaro!",
                                    "Données Fichier Incompatibles, mettre à jour Lunaro!",
                                    "Uyumsuz veri dosyası, Lunaro'u güncellemen gerek'!"};
} // namespace oscx_text
