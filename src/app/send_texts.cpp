/*
 * Holds the wording of the send windows in four languages and builds from it the line that tells
 * how a broken-off transfer ended. Most constants are plain labels that callers show as they
 * stand. The sentences with %1 are templates: transfer_end_text picks one by the block counts and
 * by the drive found at the return, and blocks_text supplies the phrase that fills it. Nothing
 * here keeps state, so the same arguments give the same line as long as the language stays the
 * same.
 */
#include "app/send_texts.h"

namespace send_text {

// The four strings stand in a fixed order: Italian, English, French, Turkish. A new text must keep
// it, or a user reads another language. The extern declarations in the header give these constants
// external linkage; without them a const at namespace scope would be local to this file.
const Text4 caption = {"Dialog", "Dialog", "Dialogue", "Diyalog"};
const Text4 data_send = {"Invia Dati", "Data Send", "Envoye Données", "Veri Gönderme"};
const Text4 send_default = {"Invia Default", "Send Default", "Envoye Default", "Varsayılan Gönderme"};
const Text4 close = {"Chiudi", "Close", "Fermer", "Kapalı"};
const Text4 attention = {"Attenzione", "Attention", "Attention", "Dikkat"};
const Text4 writing = {"Scrittura Dati...", "Data Writing...", "Écriture Données..", "Veri Yazılıyor..."};
const Text4 finished = {"Scrittura Terminata", "Write Finished", "Écriture terminée", "Yazma Bitti"};
// A full sentence with its own end mark, because transfer_end_text adds only a space before the
// sentence that follows. The same holds for the interrupted text.
const Text4 stopped = {"Trasferimento interrotto: potenza abilitata !", "Transfer stopped: power stage enabled !",
                       "Transfert interrompu : puissance activée !", "Aktarım durduruldu: güç katı etkin !"};
const Text4 interrupted = {"Trasferimento interrotto: collegamento perso.", "Transfer interrupted: the link was lost.",
                           "Transfert interrompu : liaison perdue.", "Aktarım kesildi: bağlantı koptu."};
// Used when at least one block of several is acknowledged, so the mix is certain: after 2 of 5
// blocks the drive has new values from those two and old ones elsewhere. The %1 takes a whole
// phrase such as "2 of 5 blocks", not a number, so the sentence around it must read well with that
// phrase in each language.
const Text4 holds_mix = {
    "Il drive ha confermato %1 e ora contiene un misto di valori vecchi e nuovi finché i dati non vengono inviati di "
    "nuovo.",
    "The drive acknowledged %1 and now holds a mix of old and new values until the data are sent again.",
    "Le drive a confirmé %1 et contient maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que les "
    "données soient envoyées de nouveau.",
    "Sürücünün onayladığı: %1. Veriler yeniden gönderilene kadar sürücüde eski ve yeni değerler karışık kalır."};
// Nothing acknowledged: the chunk that went out may have been taken.
const Text4 may_hold_mix = {
    "Il drive ha confermato %1 e può contenere un misto di valori vecchi e nuovi finché i dati non vengono inviati "
    "di nuovo.",
    "The drive acknowledged %1 and may hold a mix of old and new values until the data are sent again.",
    "Le drive a confirmé %1 et peut contenir un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que les "
    "données soient envoyées de nouveau.",
    "Sürücünün onayladığı: %1. Veriler yeniden gönderilene kadar sürücüde eski ve yeni değerler karışık kalabilir."};

// Replaces "the drive" by "the drive the data were sent to", since the reader may now have a
// different drive connected and would otherwise take the mix to be in that one.
const Text4 sent_to_holds_mix = {
    "Il drive a cui sono stati inviati i dati ha confermato %1 e ora contiene un misto di valori vecchi e nuovi "
    "finché i dati non gli vengono inviati di nuovo.",
    "The drive the data were sent to acknowledged %1 and now holds a mix of old and new values until the data are "
    "sent to it again.",
    "Le drive auquel les données ont été envoyées a confirmé %1 et contient maintenant un mélange d'anciennes et de "
    "nouvelles valeurs jusqu'à ce que les données lui soient envoyées de nouveau.",
    "Verilerin gönderildiği sürücünün onayladığı: %1. Veriler ona yeniden gönderilene kadar o sürücüde eski ve yeni "
    "değerler karışık kalır."};
// The case of 0 acknowledged out of several, with a drive that differs or is another one: both
// doubts meet, so the sentence names the drive sent to and says only "may hold".
const Text4 sent_to_may_hold_mix = {
    "Il drive a cui sono stati inviati i dati ha confermato %1 e può contenere un misto di valori vecchi e nuovi "
    "finché i dati non gli vengono inviati di nuovo.",
    "The drive the data were sent to acknowledged %1 and may hold a mix of old and new values until the data are "
    "sent to it again.",
    "Le drive auquel les données ont été envoyées a confirmé %1 et peut contenir un mélange d'anciennes et de "
    "nouvelles valeurs jusqu'à ce que les données lui soient envoyées de nouveau.",
    "Verilerin gönderildiği sürücünün onayladığı: %1. Veriler ona yeniden gönderilene kadar o sürücüde eski ve yeni "
    "değerler karışık kalabilir."};
// What the program found when the drive answered again, told as of that
// moment: it stays true whatever drive answers while it shows.
// The same versions, and every word the program knows of the drive as it left it.
const Text4 answers_matches = {
    "Al ritorno del collegamento, il drive che ha risposto corrispondeva a quello a cui sono stati inviati i dati.",
    "When the link came back, the drive that answered matched the one the data were sent to.",
    "Quand la liaison est revenue, le drive qui a répondu correspondait à celui auquel les données ont été "
    "envoyées.",
    "Bağlantı geri geldiğinde yanıt veren sürücü, verilerin gönderildiği sürücüyle eşleşiyordu."};
// The same versions, a word differs: the image alone cannot tell which.
const Text4 answers_differs = {
    "Al ritorno del collegamento, il drive che ha risposto era diverso da quello a cui sono stati inviati i dati: un "
    "altro drive, oppure valori cambiati sul drive.",
    "When the link came back, the drive that answered differed from the one the data were sent to: it was another "
    "drive, or values had been changed at the drive.",
    "Quand la liaison est revenue, le drive qui a répondu différait de celui auquel les données ont été envoyées : "
    "c'était un autre drive, ou des valeurs avaient été modifiées sur le drive.",
    "Bağlantı geri geldiğinde yanıt veren sürücü, verilerin gönderildiği sürücüden farklıydı: ya başka bir "
    "sürücüydü ya da sürücüde değerler değiştirilmişti."};
// Other versions.
const Text4 answers_other = {"Al ritorno del collegamento ha risposto un altro drive.",
                             "When the link came back, another drive answered.",
                             "Quand la liaison est revenue, un autre drive a répondu.",
                             "Bağlantı geri geldiğinde başka bir sürücü yanıt verdi."};

// A record of one frame: the drive takes it whole or not at all.
const Text4 holds_old_or_new = {
    "Il drive ha confermato %1; il record viene preso intero o per niente: il drive contiene tutti i valori vecchi o "
    "tutti i nuovi.",
    "The drive acknowledged %1; the record is taken whole or not at all: the drive holds all the old values or all "
    "the new ones.",
    "Le drive a confirmé %1 ; l'enregistrement est pris entier ou pas du tout : le drive contient toutes les "
    "anciennes valeurs ou toutes les nouvelles.",
    "Sürücünün onayladığı: %1. Kayıt ya tamamen alınır ya hiç alınmaz: sürücüde ya tüm eski değerler ya da tüm yeni "
    "değerler vardır."};
// With a single block there is no partly written state, so this text promises no mix, whether the
// count reads 0 of 1 or 1 of 1.
const Text4 sent_to_holds_old_or_new = {
    "Il drive a cui sono stati inviati i dati ha confermato %1; il record viene preso intero o per niente: quel drive "
    "contiene tutti i valori vecchi o tutti i nuovi.",
    "The drive the data were sent to acknowledged %1; the record is taken whole or not at all: that drive holds all "
    "the old values or all the new ones.",
    "Le drive auquel les données ont été envoyées a confirmé %1 ; l'enregistrement est pris entier ou pas du tout : "
    "ce drive contient toutes les anciennes valeurs ou toutes les nouvelles.",
    "Verilerin gönderildiği sürücünün onayladığı: %1. Kayıt ya tamamen alınır ya hiç alınmaz: o sürücüde ya tüm eski "
    "değerler ya da tüm yeni değerler vardır."};

namespace {
// The markers are numbered by meaning, not by position: %1 is the acknowledged count and %2 the
// total. Turkish names the total first, so 3 of 5 becomes "5 bloktan 3".
const Text4 blocks_many = {"%1 di %2 blocchi", "%1 of %2 blocks", "%1 sur %2 blocs", "%2 bloktan %1"};
// The total is written out as 1, which leaves %1 as the only marker.
const Text4 blocks_one = {"%1 di 1 blocco", "%1 of 1 block", "%1 sur 1 bloc", "1 bloktan %1"};
} // namespace

// Returns a phrase with every marker already filled, so it can be put into another template
// without leaving a stray %1 or %2 there.
QString blocks_text(std::uint16_t sent, std::uint16_t total)
{
    // The singular form gets one arg call because it has one marker; a second call would find
    // nothing to replace and Qt would warn. A total of 0 takes the plural form.
    return total == 1 ? text_now(blocks_one).arg(sent) : text_now(blocks_many).arg(sent).arg(total);
}

// Joins up to three sentences: why the transfer ended, what the drive holds, and what was found at
// the return. For a cut after 3 of 5 blocks with a differing drive these are interrupted,
// sent_to_holds_mix filled with "3 of 5 blocks", and answers_differs.
QString transfer_end_text(const Xfer_Untold& untold, Return_Drive found)
{
    const auto [sent, total] = untold.blocks;
    const bool uncertain = sent == 0; // the chunk that went out may have been taken
    // A matching drive counts as the one sent to, and an unknown one gives no ground to tell two
    // drives apart, so both keep the plain "the drive".
    const bool sent_to = found == Return_Drive::differs || found == Return_Drive::other;
    // The total is tested first: for one block the uncertain flag plays no part, as old-or-new
    // already covers a frame without an answer. Only transfers of several blocks go on to choose
    // between "holds" and "may hold".
    const Text4& mix = total == 1 ? (sent_to ? sent_to_holds_old_or_new : holds_old_or_new)
        : sent_to                 ? (uncertain ? sent_to_may_hold_mix : sent_to_holds_mix)
                                  : (uncertain ? may_hold_mix : holds_mix);
    // Any reason other than a cut reads as stopped by the power stage, so a new Xfer_End value
    // would need its own sentence here.
    QString text = text_now(untold.why == Xfer_End::cut ? interrupted : stopped) + QLatin1Char(' ')
        + text_now(mix).arg(blocks_text(sent, total));
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // here when Return_Drive grows.
    switch (found) {
    // Also the value of the default argument: a caller that passes no drive gets the first two
    // sentences only.
    case Return_Drive::unknown: break;
    case Return_Drive::matches: text += QLatin1Char(' ') + text_now(answers_matches); break;
    case Return_Drive::differs: text += QLatin1Char(' ') + text_now(answers_differs); break;
    case Return_Drive::other: text += QLatin1Char(' ') + text_now(answers_other); break;
    }
    return text;
}

// Given in English only: every language takes it.
const Text4 load_default = {"Load Data Default", "Load Data Default", "Load Data Default", "Load Data Default"};
const Text4 load_file = {"Carica Dati da File", "Load File Data", "Charger Données du Fichier", "Dosya verisini yükle"};
const Text4 motor_data = {"Dati Motore", "Motor Data", "Données Moteur", "Motor Verisi"};
const Text4 send_cam = {"Invia Dati Camma", "Send Cam Datas", "Send Cam Datas", "Cam Verileri Gönder"};
// The three warnings differ in how much a send replaces: all data, the motor data or the cam data.
// They have no markers and are shown without arg.
const Text4 all_rewritten = {"Tutti i dati saranno riscritti!", "All data will be rewritten!",
                             "Toutes les données vont être réécrites!", "Bütün veriler yeniden yazılacak!"};
const Text4 motor_rewritten = {"I dati Motore saranno riscritti!", "Motor data will be rewritten!",
                               "Les données du Moteur vont être réécrites! ", "Motor verileri yeniden yazılacak!"};
const Text4 cam_rewritten = {"I Dati Camma saranno riscritti!", "Cam Datas will be rewritten!",
                             "Cam Datas will be rewritten!", "Cam Verisi yeniden yazılacak!"};

} // namespace send_text
