/*
 * Builds the sentences that say, in the language of the program, which requests did not reach the
 * drive, which went out unanswered, which were written after the link came back, and how a
 * transfer ended. The templates exist in four languages, and most wordings are picked by how many
 * things are named and of what kind. Two tables, filled through name_order and name_input_button,
 * supply button names; they are read when a text is built, so a name registered later shows only
 * in later texts.
 */
#include "app/unsent_texts.h"

#include "app/send_texts.h"
#include "link/records/drive_image.h"
#include "widgets/input_config.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"
#include "widgets/word_captions.h"

#include <QStringList>
#include <array>
#include <utility>

namespace {

// %1: what was not sent, "Speed Kp (w5), Start Quota (I.5), ...". A setting
// is an image word; starts, inputs and other requests are not settings.
const Text4 setting_not_sent = {"Impostazione non inviata: %1.", "Setting not sent: %1.",
                                "Paramètre non envoyé : %1.", "Gönderilmeyen ayar: %1."};
const Text4 settings_not_sent = {"Impostazioni non inviate: %1.", "Settings not sent: %1.",
                                 "Paramètres non envoyés : %1.", "Gönderilmeyen ayarlar: %1."};
// The neutral wording: for a lone input, start or named order, and in the plural for any mixture,
// settings among them.
const Text4 one_not_sent = {"Non inviato: %1.", "Not sent: %1.", "Non envoyé : %1.", "Gönderilmedi: %1."};
const Text4 many_not_sent = {"Non inviati: %1.", "Not sent: %1.", "Non envoyés : %1.", "Gönderilmedi: %1."};
// Other requests alone: "richiesta" and "requête" are feminine.
const Text4 request_not_sent = {"Non inviata: %1.", "Not sent: %1.", "Non envoyée : %1.", "Gönderilmedi: %1."};
const Text4 requests_not_sent = {"Non inviate: %1.", "Not sent: %1.", "Non envoyées : %1.", "Gönderilmedi: %1."};
// Why, for one thing and for several.
// Told at a return, as of that moment: true whatever drive answers while it shows.
const Text4 other_drive_one = {
    "Al ritorno del collegamento, il drive che ha risposto non era quello di destinazione.",
    "When the link came back, the drive that answered was not the one it was meant for.",
    "Quand la liaison est revenue, le drive qui a répondu n'était pas le drive destinataire.",
    "Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücü değildi."};
// Only the English differs from the text for one thing ("they were" for "it was"); the other
// languages do not refer back to the things.
const Text4 other_drive_many = {
    "Al ritorno del collegamento, il drive che ha risposto non era quello di destinazione.",
    "When the link came back, the drive that answered was not the one they were meant for.",
    "Quand la liaison est revenue, le drive qui a répondu n'était pas le drive destinataire.",
    "Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücü değildi."};
const Text4 drive_differs_one = {
    "Al ritorno del collegamento, il drive che ha risposto era diverso da quello di destinazione: un altro drive, "
    "oppure valori cambiati sul drive.",
    "When the link came back, the drive that answered differed from the one it was meant for: it was another drive, "
    "or values had been changed at the drive.",
    "Quand la liaison est revenue, le drive qui a répondu différait du drive destinataire : c'était un autre drive, "
    "ou des valeurs avaient été modifiées sur le drive.",
    "Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücüden farklıydı: ya başka bir sürücüydü ya da "
    "sürücüde değerler değiştirilmişti."};
const Text4 drive_differs_many = {
    "Al ritorno del collegamento, il drive che ha risposto era diverso da quello di destinazione: un altro drive, "
    "oppure valori cambiati sul drive.",
    "When the link came back, the drive that answered differed from the one they were meant for: it was another "
    "drive, or values had been changed at the drive.",
    "Quand la liaison est revenue, le drive qui a répondu différait du drive destinataire : c'était un autre drive, "
    "ou des valeurs avaient été modifiées sur le drive.",
    "Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücüden farklıydı: ya başka bir sürücüydü ya da "
    "sürücüde değerler değiştirilmişti."};
const Text4 power_on_one = {
    "Lo stadio di potenza del drive è acceso: si può scrivere solo a stadio spento.",
    "The drive's power stage is on: it may only be written with it off.",
    "L'étage de puissance du drive est allumé : l'écriture n'est possible qu'étage éteint.",
    "Sürücünün güç katı açık: yalnızca güç katı kapalıyken yazılabilir."};
const Text4 power_on_many = {
    "Lo stadio di potenza del drive è acceso: si possono scrivere solo a stadio spento.",
    "The drive's power stage is on: they may only be written with it off.",
    "L'étage de puissance du drive est allumé : l'écriture n'est possible qu'étage éteint.",
    "Sürücünün güç katı açık: yalnızca güç katı kapalıyken yazılabilir."};
// One text serves one thing and several, since no language here refers back to what was not sent.
const Text4 link_lost_why = {
    "Il collegamento si è interrotto prima: dopo una perdita del collegamento avvii e ingressi attivati non vengono"
    " mai inviati.",
    "The link was lost first: after a link loss, starts and inputs switched on are never sent.",
    "La liaison a été perdue avant : après une perte de liaison, démarrages et entrées activées ne sont jamais"
    " envoyés.",
    "Önce bağlantı koptu: bağlantı kaybından sonra başlatma komutları ve açılan girişler asla gönderilmez."};
// %1: starts and inputs switched on that went out and were never answered.
// Named as the drive it was sent to: another drive may be the one answering now.
const Text4 one_unconfirmed = {
    "Non confermato: %1. Il collegamento si è interrotto prima che il drive rispondesse: il drive a cui è stato"
    " inviato può averlo ricevuto.",
    "Not confirmed: %1. The link was lost before the drive answered: the drive it was sent to may have received it.",
    "Non confirmé : %1. La liaison a été perdue avant que le drive réponde : le drive auquel il a été envoyé a pu le"
    " recevoir.",
    "Doğrulanmadı: %1. Sürücü yanıt vermeden bağlantı koptu: gönderildiği sürücü komutu almış olabilir."};
const Text4 many_unconfirmed = {
    "Non confermati: %1. Il collegamento si è interrotto prima che il drive rispondesse: il drive a cui sono stati"
    " inviati può averli ricevuti.",
    "Not confirmed: %1. The link was lost before the drive answered: the drive they were sent to may have received"
    " them.",
    "Non confirmés : %1. La liaison a été perdue avant que le drive réponde : le drive auquel ils ont été envoyés a"
    " pu les recevoir.",
    "Doğrulanmadı: %1. Sürücü yanıt vermeden bağlantı koptu: gönderildikleri sürücü komutları almış olabilir."};
const Text4 resolver_start_name = {"l'avvio della taratura resolver", "the resolver calibration start",
                                   "le démarrage du réglage du résolveur", "resolver ayarlama başlatma komutu"};
const Text4 i2t_start_name = {"l'avvio del test I2t", "the I2t test start", "le démarrage du test I2t",
                              "I2t testi başlatma komutu"};
const Text4 scope_start_name = {"l'avvio dell'acquisizione dell'oscilloscopio", "the scope capture start",
                                "le lancement de l'acquisition de l'oscilloscope",
                                "osiloskop örnekleme başlatma komutu"};
// Each Start value is a bit of the starts mask. The row order is the order in a message, and a
// start without a row would be left out of it without notice.
const std::pair<Start, const Text4&> start_names[] = {
    {Start::resolver_calibration, resolver_start_name},
    {Start::i2t_test, i2t_start_name},
    {Start::scope_capture, scope_start_name},
};
const Text4 other_request_text = {"1 altra richiesta", "1 other request", "1 autre requête", "1 diğer istek"};
const Text4 other_requests_text = {"%1 altre richieste", "%1 other requests", "%1 autres requêtes",
                                   "%1 diğer istek"};
const Text4 transfer_named = {"%1: %2", "%1: %2", "%1 : %2", "%1: %2"};

// Settings held while the link was lost, written to their drive once it
// answered again; %1 as for the settings not sent.
const Text4 setting_landed = {
    "Impostazione scritta dopo il ritorno del collegamento: %1. Il drive l'ha confermata.",
    "Setting written after the link came back: %1. The drive has acknowledged it.",
    "Paramètre écrit après le retour de la liaison : %1. Le drive l'a confirmé.",
    "Bağlantı geri geldikten sonra yazılan ayar: %1. Sürücü onayladı."};
const Text4 settings_landed = {
    "Impostazioni scritte dopo il ritorno del collegamento: %1. Il drive le ha confermate.",
    "Settings written after the link came back: %1. The drive has acknowledged them.",
    "Paramètres écrits après le retour de la liaison : %1. Le drive les a confirmés.",
    "Bağlantı geri geldikten sonra yazılan ayarlar: %1. Sürücü onayladı."};

// Orders held while the link was lost, sent to their drive once it answered
// again; %1: their buttons, "Canc. Allarmi".
const Text4 order_landed = {
    "Comando inviato dopo il ritorno del collegamento: %1. Il drive l'ha confermato.",
    "Command sent after the link came back: %1. The drive has acknowledged it.",
    "Commande envoyée après le retour de la liaison : %1. Le drive l'a confirmée.",
    "Bağlantı geri geldikten sonra gönderilen komut: %1. Sürücü onayladı."};
const Text4 orders_landed = {
    "Comandi inviati dopo il ritorno del collegamento: %1. Il drive li ha confermati.",
    "Commands sent after the link came back: %1. The drive has acknowledged them.",
    "Commandes envoyées après le retour de la liaison : %1. Le drive les a confirmées.",
    "Bağlantı geri geldikten sonra gönderilen komutlar: %1. Sürücü onayladı."};

// Caption of the button that switches each input, by input number 0 to 15; null until
// name_input_button sets one. Only the pointer is kept, so the caption must outlive its use here.
std::array<const Text4*, 16> input_buttons{};
// Constant-initialised: the pages name their orders before main.
std::array<Order_Name, 256> order_names{};

// The orders' buttons; `unnamed` counts those no button names.
QStringList order_list(const std::vector<std::uint8_t>& orders, int& unnamed)
{
    QStringList names;
    for (std::uint8_t order : orders) {
        // The table has an entry for each value of a uint8_t, so the order needs no range check.
        // Unnamed orders add to the caller's count, which is not reset here: not_sent_text starts
        // it at unsent.others, landed_writes_text at 0.
        if (order_names[order] != nullptr)
            names << order_names[order]();
        else
            ++unnamed;
    }
    return names;
}

QString other_requests(int count)
{
    // The text for one has no place for a number, so arg() is kept to the other counts.
    return count == 1 ? text_now(other_request_text) : text_now(other_requests_text).arg(count);
}

// Input n as the technician switched it: by the button of the window that
// pressed it, "Jog+ (I.7)", or as the main window names it, "Enable
// Reference (I.5)"; "I.5" beyond the named inputs.
QString input_name(int n)
{
    const QString input = QStringLiteral("I.%1").arg(n);
    // The button's caption goes before the configured function. This test also comes before the
    // one on input_count, so a button can name an input that has no function name.
    if (input_buttons[static_cast<std::size_t>(n)] != nullptr)
        return QStringLiteral("%1 (%2)").arg(text_now(*input_buttons[static_cast<std::size_t>(n)]), input);
    if (n >= input_count)
        return input;
    // The name follows the configuration in the live image when the text is built, not when the
    // input was switched. The remainder keeps the row index below input_config_count whatever the
    // image holds.
    const std::uint16_t config = input_mode_index(drive_image[image_live]) % input_config_count;
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(input_function_names[config][ui_language()][n]), input);
}

// The names of the inputs among `coils`.
QStringList input_names(std::uint16_t coils)
{
    QStringList names;
    // Bit n stands for input n: coils 0x0021 has bits 0 and 5 set and gives the names of I.0 and
    // I.5, in that order. The limit of 16 is both the width of the mask and the size of
    // input_buttons.
    for (int n = 0; n < 16; ++n)
        if ((coils & (1u << n)) != 0)
            names << input_name(n);
    return names;
}

// The names of the starts among `starts`.
QStringList start_list(std::uint8_t starts)
{
    QStringList names;
    for (const auto& [start, name] : start_names)
        if ((starts & static_cast<std::uint8_t>(start)) != 0)
            names << text_now(name);
    return names;
}

QString not_sent_text(const Unsent_Frames& unsent)
{
    // All names are gathered before the wording is chosen, since it depends on the finished list:
    // image words, inputs, starts, named orders, and last the count of the rest.
    QStringList names = named_words(unsent.words);
    names << input_names(unsent.coils);
    names << start_list(unsent.starts);
    // A copy that order_list raises by the orders without a button: with others = 2 and one such
    // order it ends at 3, and the list closes with "3 other requests".
    int others = unsent.others;
    names << order_list(unsent.orders, others);
    if (others > 0)
        names << other_requests(others);
    // One entry can stand for several requests: others = 3 alone gives the single name "3 other
    // requests", so names.size() is 1 but the wording must be plural.
    const bool one = names.size() == 1 && others <= 1;
    // True when nothing but image words is named; orders is tested on its own because a named
    // order does not raise others.
    const bool settings = unsent.coils == 0 && unsent.starts == 0 && unsent.orders.empty() && others == 0;
    // With a single name and others above 0, that name is the count itself, which takes the
    // feminine wording in Italian and French.
    const bool requests = names.size() == 1 && others > 0;
    const Text4& head = settings   ? (one ? setting_not_sent : settings_not_sent)
                        : requests ? (one ? request_not_sent : requests_not_sent)
                                   : (one ? one_not_sent : many_not_sent);
    // Link loss stays the reason for any value not tested below.
    const Text4* why = &link_lost_why;
    if (unsent.reason == Unsent_Reason::power_on)
        why = one ? &power_on_one : &power_on_many;
    else if (unsent.reason == Unsent_Reason::other_drive)
        why = one ? &other_drive_one : &other_drive_many;
    else if (unsent.reason == Unsent_Reason::drive_differs)
        why = one ? &drive_differs_one : &drive_differs_many;
    return text_now(head).arg(names.join(QStringLiteral(", "))) + QLatin1Char(' ') + text_now(*why);
}

} // namespace

void name_order(std::uint8_t order, Order_Name name)
{
    // A later call for the same order replaces the earlier name. The function is kept and called
    // each time a text lists the order.
    order_names[order] = name;
}

void name_input_button(int n, const Text4* caption)
{
    // A number outside 0 to 15 is ignored. A null caption removes the button's name, and
    // input_name then falls back to the configured function.
    if (n >= 0 && n < static_cast<int>(input_buttons.size()))
        input_buttons[static_cast<std::size_t>(n)] = caption;
}

// Gives up to two lines: first what was not sent and why, then what went out without an answer.
// With only one of the two there is no line break added, and with neither the result is empty.
QString unsent_text(const Unsent_Frames& unsent)
{
    const QStringList unconfirmed = input_names(unsent.unconfirmed_coils) + start_list(unsent.unconfirmed_starts);
    // Each entry here is exactly one input or one start, so the size of the list alone decides
    // between singular and plural, unlike in not_sent_text.
    const QString unconfirmed_text =
        unconfirmed.isEmpty() ? QString()
                              : text_now(unconfirmed.size() == 1 ? one_unconfirmed : many_unconfirmed)
                                    .arg(unconfirmed.join(QStringLiteral(", ")));
    // A copy, so the caller's record stays whole. The unconfirmed sets are cleared so that only
    // what was not sent decides whether not_sent_text is called; with nothing to name, it would
    // still write a head and a reason.
    Unsent_Frames rest = unsent;
    rest.unconfirmed_coils = 0;
    rest.unconfirmed_starts = 0;
    if (rest.empty())
        return unconfirmed_text;
    const QString unsent_part = not_sent_text(rest);
    return unconfirmed_text.isEmpty() ? unsent_part : unsent_part + QLatin1Char('\n') + unconfirmed_text;
}

QString landed_writes_text(const std::vector<int>& words, const std::vector<std::uint8_t>& orders)
{
    // Settings and orders get a line each, settings first; a kind with nothing to name gets no
    // line, and with neither the result is empty.
    QStringList lines;
    const QStringList settings = named_words(words);
    if (!settings.isEmpty())
        lines << text_now(settings.size() == 1 ? setting_landed : settings_landed)
                     .arg(settings.join(QStringLiteral(", ")));
    int unnamed = 0;
    QStringList buttons = order_list(orders, unnamed);
    if (unnamed > 0)
        buttons << other_requests(unnamed);
    if (!buttons.isEmpty()) {
        // Two unnamed orders make the one entry "2 other requests": buttons.size() is 1 but
        // unnamed is 2, so the plural text is taken.
        const bool one = buttons.size() == 1 && unnamed <= 1;
        lines << text_now(one ? order_landed : orders_landed).arg(buttons.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

QString transfer_end_message(const QString& name, const Xfer_Untold& untold, Return_Drive found)
{
    // Both values go in with one arg() call, which replaces %1 and %2 in a single pass. With two
    // chained calls, a "%2" inside the name would be taken for the place of the second text.
    return text_now(transfer_named).arg(name, send_text::transfer_end_text(untold, found));
}
