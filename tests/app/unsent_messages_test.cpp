// What a link loss kept from the drive, as the technician is told it: each
// thing named as he knows it (a parameter by its caption and word, an input
// as the main window names it, a start, a transfer and how far it got), one
// and several right, in the four languages.
#include "main_window_drive_fixture.h"

#include "app/unsent_texts.h"
#include "link/records/drive_image.h"
#include "pages/page_registry.h"
#include "widgets/ui_language.h"

#include <array>
#include <string>

using namespace main_window_drive;

namespace {

using Texts = std::array<const char*, 4>; // Italian, English, French, Turkish

// Takes the address of a field inside the drive image and gives its word number there, the number
// the messages print as "w5". The result is int because the lists of unsent words are vectors of
// int, so it can go straight into lists such as {master, master + 1}.
int word_of(const void* field) { return word_index(field); }

// Fixture for the message texts. The tests build the report structures by hand instead of breaking
// a real link, then hand them to the text functions, so a row fails on wording alone. What the
// fixture adds to its base is the set of pages, whose captions name the parameters, and the return
// of the interface language after each test.
class UnsentMessages : public MainWindowDriveTest {
protected:
    void SetUp() override
    {
        // The pages go in before the base fixture sets itself up, so they are registered by the
        // time it builds anything. The tests need them for the captions: with its page present,
        // word 5 reads "Speed Kp (w5)", while a word that no page names comes out as its bare
        // number, as w534 does.
        install_pages();
        MainWindowDriveTest::SetUp();
    }
    void TearDown() override
    {
        // The language is set through a free function and not held by the fixture, so it outlasts
        // the test object. The four-language loop ends on language 3, Turkish; without this step,
        // later tests in the same process would start in that language instead of English, index
        // 1.
        set_ui_language(1);
        MainWindowDriveTest::TearDown();
    }

    // Checks one message in all four languages. The message comes in as a callable and not as a
    // finished string, because the text functions pick their language while they run: a string
    // built once would be in one language and fail against the other three. The callable runs four
    // times, so it must give the same report each time and change nothing it reads.
    static void expect_in_every_language(const std::function<QString()>& message, const Texts& texts)
    {
        // The language number is also the index into Texts, so the order Italian, English, French,
        // Turkish has to hold both in the interface and in each table row. The bound 4 is the size
        // of that array; a fifth language would need both changed, and a further string in each
        // row.
        for (std::uint8_t language = 0; language < 4; ++language) {
            // The switch has to come before the message is built in the next step. The loop leaves
            // the last language set, so code that goes on to test a text by itself has to choose
            // its language again first.
            set_ui_language(language);
            // EXPECT lets the loop go on after a mismatch, so one run shows which of the four
            // languages are wrong. toStdString gives UTF-8, so the accented literals match only
            // when this source is compiled with UTF-8 strings. The language is printed as int
            // because a std::uint8_t would be streamed as a character, and 0 to 3 are unprintable
            // ones.
            EXPECT_EQ(message().toStdString(), std::string(texts[language])) << "language " << int(language);
        }
    }
};

// One table covers the whole range of unsent_text: what was held back (words, inputs, starts,
// other requests), how many of them, why, and whether they were not sent at all or only not
// confirmed. Whole sentences are compared, since number and gender reach past the heading into the
// reason that follows it.
TEST_F(UnsentMessages, NameWhatWasNotSentOneAndSeveralInFourLanguages)
{
    // The inputs are named by the connected drive's configuration.
    connect_and_wait_live();
    // Only the addresses of fields in this image are used below, to find their word numbers. The
    // values the drive reported play no part in the texts.
    const _Dati_Drive& d = drive_image[image_live];
    const int kp = word_of(&d.PID_speed_kp);
    const int ki = word_of(&d.PID_speed_ki);
    const int master = word_of(&d.modulo_master);
    // The expected texts spell these numbers out as w5, w6, w193 and w194. If a field moves in the
    // drive structure, the test stops here with the new number, instead of failing in four
    // languages for each row that names a parameter. The tests further down write 5 and 6 as plain
    // numbers and rest on the same positions.
    ASSERT_EQ(kp, 5);
    ASSERT_EQ(ki, 6);
    ASSERT_EQ(master, 193);
    // Builds a report of things that were not sent. In coils, bit n stands for input I.n, so 1u <<
    // 5 is told as I.5; starts holds Start flags that can be joined with a bitwise or; others is a
    // plain count of requests that have no name of their own. The two unconfirmed masks are left
    // as Unsent_Frames sets them, and the rows built this way expect no "Not confirmed" line.
    const auto with = [](std::vector<int> words, std::uint16_t coils, std::uint8_t starts, int others,
                         Unsent_Reason reason) {
        Unsent_Frames unsent;
        // The list is taken by value and moved in, so each row owns its words and does not depend
        // on the braces it was built from.
        unsent.words = std::move(words);
        unsent.coils = coils;
        unsent.starts = starts;
        unsent.others = others;
        unsent.reason = reason;
        return unsent;
    };
    // Builds a report that can hold both kinds at once: the inputs given here count as not sent,
    // the starts as sent but unanswered. With 1u << 5 and two starts, the text has two lines: "Not
    // sent: Enable Reference (I.5)" with its reason, then "Not confirmed:" with both starts and a
    // reason of its own. With 0 for the inputs, only the second line is left.
    const auto unconfirmed = [&with](std::uint16_t coils, Start starts) {
        // The starts argument stays 0 here on purpose. The same flag in both masks would report
        // one start as not sent and as perhaps received.
        Unsent_Frames unsent = with({}, coils, 0, 0, Unsent_Reason::link_lost);
        // Start is turned into its number because the report keeps a mask and not one enum value.
        // That is also why a caller may pass two flags joined and cast back to Start, as the last
        // row with starts does.
        unsent.unconfirmed_starts = std::uint8_t(starts);
        return unsent;
    };
    // Each row pairs one report with its four texts. The wording turns on the count of things
    // named, not of words: {193, 194} is one 32-bit setting and takes "Setting" and "it", while
    // {5, 6, 534} takes "Settings" and "they". Once a parameter stands beside another kind of
    // request, the heading drops to the general "Not sent", as in "Speed Kp (w5), 1 other
    // request".
    const struct {
        const char* what;
        Unsent_Frames unsent;
        // The languages do not bend in the same places, so a change to one heading has to be
        // checked in each. Italian has four forms of the general heading: "Non inviato" for an
        // input or a start, "Non inviati" for a mixed list, "Non inviata" for one request and "Non
        // inviate" for three. Turkish keeps "Gönderilmedi" for all of these, but tells one setting
        // from several with "ayar" and "ayarlar".
        Texts texts;
    } cases[] = {
        {"one parameter", with({kp}, 0, 0, 0, Unsent_Reason::other_drive),
         {"Impostazione non inviata: Kp Velocità (w5). Al ritorno del collegamento, il drive che ha risposto non"
          " era quello di destinazione.",
          "Setting not sent: Speed Kp (w5). When the link came back, the drive that answered was not the one it"
          " was meant for.",
          "Paramètre non envoyé : Vitesse Kp (w5). Quand la liaison est revenue, le drive qui a répondu n'était"
          " pas le drive destinataire.",
          "Gönderilmeyen ayar: Hız Kp (w5). Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücü"
          " değildi."}},
        // The same versions: from the image alone, only a difference.
        {"one parameter, the drive differs", with({kp}, 0, 0, 0, Unsent_Reason::drive_differs),
         {"Impostazione non inviata: Kp Velocità (w5). Al ritorno del collegamento, il drive che ha risposto era"
          " diverso da quello di destinazione: un altro drive, oppure valori cambiati sul drive.",
          "Setting not sent: Speed Kp (w5). When the link came back, the drive that answered differed from the one"
          " it was meant for: it was another drive, or values had been changed at the drive.",
          "Paramètre non envoyé : Vitesse Kp (w5). Quand la liaison est revenue, le drive qui a répondu différait"
          " du drive destinataire : c'était un autre drive, ou des valeurs avaient été modifiées sur le drive.",
          "Gönderilmeyen ayar: Hız Kp (w5). Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücüden"
          " farklıydı: ya başka bir sürücüydü ya da sürücüde değerler değiştirilmişti."}},
        {"several parameters, the drive differs", with({kp, ki}, 0, 0, 0, Unsent_Reason::drive_differs),
         {"Impostazioni non inviate: Kp Velocità (w5), Ki Velocità (w6). Al ritorno del collegamento, il drive che"
          " ha risposto era diverso da quello di destinazione: un altro drive, oppure valori cambiati sul drive.",
          "Settings not sent: Speed Kp (w5), Speed Ki (w6). When the link came back, the drive that answered"
          " differed from the one they were meant for: it was another drive, or values had been changed at the"
          " drive.",
          "Paramètres non envoyés : Vitesse Kp (w5), Ki Vitesse (w6). Quand la liaison est revenue, le drive qui a"
          " répondu différait du drive destinataire : c'était un autre drive, ou des valeurs avaient été modifiées"
          " sur le drive.",
          "Gönderilmeyen ayarlar: Hız Kp (w5), Hız Ki (w6). Bağlantı geri geldiğinde yanıt veren sürücü,"
          " hedeflenen sürücüden farklıydı: ya başka bir sürücüydü ya da sürücüde değerler değiştirilmişti."}},
        // The two words of a 32-bit value are one setting; a word no page names stays raw.
        {"one 32-bit parameter", with({master, master + 1}, 0, 0, 0, Unsent_Reason::power_on),
         {"Impostazione non inviata: Modulo Master (w193, w194). Lo stadio di potenza del drive è acceso: si può"
          " scrivere solo a stadio spento.",
          "Setting not sent: Master Module (w193, w194). The drive's power stage is on: it may only be written with"
          " it off.",
          "Paramètre non envoyé : Master Module (w193, w194). L'étage de puissance du drive est allumé : l'écriture"
          " n'est possible qu'étage éteint.",
          "Gönderilmeyen ayar: Master Modul (w193, w194). Sürücünün güç katı açık: yalnızca güç katı kapalıyken"
          " yazılabilir."}},
        {"several parameters", with({kp, ki, 534}, 0, 0, 0, Unsent_Reason::power_on),
         {"Impostazioni non inviate: Kp Velocità (w5), Ki Velocità (w6), w534. Lo stadio di potenza del drive è"
          " acceso: si possono scrivere solo a stadio spento.",
          "Settings not sent: Speed Kp (w5), Speed Ki (w6), w534. The drive's power stage is on: they may only be"
          " written with it off.",
          "Paramètres non envoyés : Vitesse Kp (w5), Ki Vitesse (w6), w534. L'étage de puissance du drive est"
          " allumé : l'écriture n'est possible qu'étage éteint.",
          "Gönderilmeyen ayarlar: Hız Kp (w5), Hız Ki (w6), w534. Sürücünün güç katı açık: yalnızca güç katı"
          " kapalıyken yazılabilir."}},
        {"an input", with({}, 1u << 5, 0, 0, Unsent_Reason::link_lost),
         {"Non inviato: Abilita Riferimento (I.5). Il collegamento si è interrotto prima: dopo una perdita del collegamento avvii"
          " e ingressi attivati non vengono mai inviati.",
          "Not sent: Enable Reference (I.5). The link was lost first: after a link loss, starts and inputs switched on are"
          " never sent.",
          "Non envoyé : Activer Référence (I.5). La liaison a été perdue avant : après une perte de liaison, démarrages et"
          " entrées activées ne sont jamais envoyés.",
          "Gönderilmedi: Kaynak Enable (I.5). Önce bağlantı koptu: bağlantı kaybından sonra başlatma komutları ve açılan"
          " girişler asla gönderilmez."}},
        // A start is not a setting.
        {"a start", with({}, 0, std::uint8_t(Start::resolver_calibration), 0, Unsent_Reason::link_lost),
         {"Non inviato: l'avvio della taratura resolver. Il collegamento si è interrotto prima: dopo una perdita del"
          " collegamento avvii e ingressi attivati non vengono mai inviati.",
          "Not sent: the resolver calibration start. The link was lost first: after a link loss, starts and inputs"
          " switched on are never sent.",
          "Non envoyé : le démarrage du réglage du résolveur. La liaison a été perdue avant : après une perte de"
          " liaison, démarrages et entrées activées ne sont jamais envoyés.",
          "Gönderilmedi: resolver ayarlama başlatma komutu. Önce bağlantı koptu: bağlantı kaybından sonra başlatma"
          " komutları ve açılan girişler asla gönderilmez."}},
        {"the scope capture start", with({}, 0, std::uint8_t(Start::scope_capture), 0, Unsent_Reason::link_lost),
         {"Non inviato: l'avvio dell'acquisizione dell'oscilloscopio. Il collegamento si è interrotto prima: dopo una"
          " perdita del collegamento avvii e ingressi attivati non vengono mai inviati.",
          "Not sent: the scope capture start. The link was lost first: after a link loss, starts and inputs switched"
          " on are never sent.",
          "Non envoyé : le lancement de l'acquisition de l'oscilloscope. La liaison a été perdue avant : après une"
          " perte de liaison, démarrages et entrées activées ne sont jamais envoyés.",
          "Gönderilmedi: osiloskop örnekleme başlatma komutu. Önce bağlantı koptu: bağlantı kaybından sonra başlatma"
          " komutları ve açılan girişler asla gönderilmez."}},
        {"a parameter and one other request", with({kp}, 0, 0, 1, Unsent_Reason::other_drive),
         {"Non inviati: Kp Velocità (w5), 1 altra richiesta. Al ritorno del collegamento, il drive che ha risposto"
          " non era quello di destinazione.",
          "Not sent: Speed Kp (w5), 1 other request. When the link came back, the drive that answered was not the"
          " one they were meant for.",
          "Non envoyés : Vitesse Kp (w5), 1 autre requête. Quand la liaison est revenue, le drive qui a répondu"
          " n'était pas le drive destinataire.",
          "Gönderilmedi: Hız Kp (w5), 1 diğer istek. Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen"
          " sürücü değildi."}},
        // Requests alone: the heading agrees with "richiesta", "requête".
        {"several other requests", with({}, 0, 0, 3, Unsent_Reason::other_drive),
         {"Non inviate: 3 altre richieste. Al ritorno del collegamento, il drive che ha risposto non era quello di"
          " destinazione.",
          "Not sent: 3 other requests. When the link came back, the drive that answered was not the one they were"
          " meant for.",
          "Non envoyées : 3 autres requêtes. Quand la liaison est revenue, le drive qui a répondu n'était pas le"
          " drive destinataire.",
          "Gönderilmedi: 3 diğer istek. Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücü değildi."}},
        // A start that went out unanswered may have reached the drive: never told as not sent.
        {"a start the drive may have", unconfirmed(0, Start::resolver_calibration),
         {"Non confermato: l'avvio della taratura resolver. Il collegamento si è interrotto prima che il drive"
          " rispondesse: il drive a cui è stato inviato può averlo ricevuto.",
          "Not confirmed: the resolver calibration start. The link was lost before the drive answered: the drive it"
          " was sent to may have received it.",
          "Non confirmé : le démarrage du réglage du résolveur. La liaison a été perdue avant que le drive réponde :"
          " le drive auquel il a été envoyé a pu le recevoir.",
          "Doğrulanmadı: resolver ayarlama başlatma komutu. Sürücü yanıt vermeden bağlantı koptu: gönderildiği"
          " sürücü komutu almış olabilir."}},
        // So may an input switched on.
        {"an input the drive may have",
         [&with] {
             // The helper for unconfirmed reports puts its inputs in the not-sent mask, so this
             // row starts from an empty report and sets the other mask itself. The lambda is
             // called on the spot, which lets a few statements stand where the table needs a
             // single value.
             Unsent_Frames unsent = with({}, 0, 0, 0, Unsent_Reason::link_lost);
             // The same bit as in the "an input" row, so the input has the same name, Enable
             // Reference (I.5), in both. Only the mask differs, and with it the heading and the
             // reason: "Not confirmed" and "may have received it" here, "Not sent" and "never
             // sent" there.
             unsent.unconfirmed_coils = 1u << 5;
             return unsent;
         }(),
         {"Non confermato: Abilita Riferimento (I.5). Il collegamento si è interrotto prima che il drive"
          " rispondesse: il drive a cui è stato inviato può averlo ricevuto.",
          "Not confirmed: Enable Reference (I.5). The link was lost before the drive answered: the drive it was sent"
          " to may have received it.",
          "Non confirmé : Activer Référence (I.5). La liaison a été perdue avant que le drive réponde : le drive"
          " auquel il a été envoyé a pu le recevoir.",
          "Doğrulanmadı: Kaynak Enable (I.5). Sürücü yanıt vermeden bağlantı koptu: gönderildiği sürücü komutu almış"
          " olabilir."}},
        {"an input not sent and two starts the drive may have",
         unconfirmed(1u << 5, Start(std::uint8_t(Start::resolver_calibration) | std::uint8_t(Start::i2t_test))),
         {"Non inviato: Abilita Riferimento (I.5). Il collegamento si è interrotto prima: dopo una perdita del"
          " collegamento avvii e ingressi attivati non vengono mai inviati.\nNon confermati: l'avvio della taratura"
          " resolver, l'avvio del test I2t. Il collegamento si è interrotto prima che il drive rispondesse: il drive"
          " a cui sono stati inviati può averli ricevuti.",
          "Not sent: Enable Reference (I.5). The link was lost first: after a link loss, starts and inputs switched"
          " on are never sent.\nNot confirmed: the resolver calibration start, the I2t test start. The link was lost"
          " before the drive answered: the drive they were sent to may have received them.",
          "Non envoyé : Activer Référence (I.5). La liaison a été perdue avant : après une perte de liaison,"
          " démarrages et entrées activées ne sont jamais envoyés.\nNon confirmés : le démarrage du réglage du"
          " résolveur, le démarrage du test I2t. La liaison a été perdue avant que le drive réponde : le drive auquel"
          " ils ont été envoyés a pu les recevoir.",
          "Gönderilmedi: Kaynak Enable (I.5). Önce bağlantı koptu: bağlantı kaybından sonra başlatma komutları ve"
          " açılan girişler asla gönderilmez.\nDoğrulanmadı: resolver ayarlama başlatma komutu, I2t testi başlatma"
          " komutu. Sürücü yanıt vermeden bağlantı koptu: gönderildikleri sürücü komutları almış olabilir."}},
        {"one other request", with({}, 0, 0, 1, Unsent_Reason::other_drive),
         {"Non inviata: 1 altra richiesta. Al ritorno del collegamento, il drive che ha risposto non era quello di"
          " destinazione.",
          "Not sent: 1 other request. When the link came back, the drive that answered was not the one it was"
          " meant for.",
          "Non envoyée : 1 autre requête. Quand la liaison est revenue, le drive qui a répondu n'était pas le"
          " drive destinataire.",
          "Gönderilmedi: 1 diğer istek. Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen sürücü değildi."}},
    };
    for (const auto& c : cases) {
        // The row's label joins each failure message inside this pass of the loop. Without it, a
        // mismatch would show the language but not the case, as all rows fail at the same place in
        // the shared helper.
        SCOPED_TRACE(c.what);
        // The lambda holds the row by reference. That is sound because the helper calls it before
        // it returns, while the row still exists. The text is built anew on each call, in the
        // language set just before.
        expect_in_every_language([&] { return unsent_text(c.unsent); }, c.texts);
    }
}

// Held over a loss and written once the drive answered again.
TEST_F(UnsentMessages, HeldSettingsWrittenAfterTheReturnAreNamedOneAndSeveralInFourLanguages)
{
    // The texts expect the captions of words 5 and 6, Speed Kp and Speed Ki, written here as plain
    // numbers. The first test of this fixture asserts that those two fields do sit at 5 and 6.
    connect_and_wait_live();
    const struct {
        const char* what;
        // Only the word numbers are passed on. The new values are not part of the message, which
        // says that the drive acknowledged the settings and not what they now hold.
        std::vector<int> words;
        Texts texts;
    } cases[] = {
        {"one", {5},
         {"Impostazione scritta dopo il ritorno del collegamento: Kp Velocità (w5). Il drive l'ha confermata.",
          "Setting written after the link came back: Speed Kp (w5). The drive has acknowledged it.",
          "Paramètre écrit après le retour de la liaison : Vitesse Kp (w5). Le drive l'a confirmé.",
          "Bağlantı geri geldikten sonra yazılan ayar: Hız Kp (w5). Sürücü onayladı."}},
        {"several", {5, 6},
         {"Impostazioni scritte dopo il ritorno del collegamento: Kp Velocità (w5), Ki Velocità (w6). Il drive le ha"
          " confermate.",
          "Settings written after the link came back: Speed Kp (w5), Speed Ki (w6). The drive has acknowledged them.",
          "Paramètres écrits après le retour de la liaison : Vitesse Kp (w5), Ki Vitesse (w6). Le drive les a"
          " confirmés.",
          "Bağlantı geri geldikten sonra yazılan ayarlar: Hız Kp (w5), Hız Ki (w6). Sürücü onayladı."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Called without orders, the function gives the settings line alone, with no line break
        // after it. The test of held orders passes a second list to the same function and expects
        // a second line for it.
        expect_in_every_language([&] { return landed_writes_text(c.words); }, c.texts);
    }
}

// An order held over a loss is named by the button that queued it, whether
// it went after the return or was not sent; sent, on a line of its own after
// the settings.
TEST_F(UnsentMessages, HeldOrdersAreNamedByTheirButtonsOneAndSeveralInFourLanguages)
{
    // The codes under which a report lists these two orders. In the texts, 2 comes out as the
    // button that clears the alarms and 1 as the resolver tuning stop, with the window's name in
    // brackets. The names follow the order of the list and not of the codes: {2, 1} reads "Canc.
    // Allarmi, Stop (Resolver Tun.)".
    constexpr std::uint8_t resolver_stop = 1, clear_history = 2;
    const struct {
        const char* what;
        // An empty list of words leaves out the settings line altogether, so the first two rows
        // open directly with "Command sent" or "Commands sent". Settings and orders are counted
        // apart: one of each gives two singular sentences, not one plural.
        std::vector<int> words;
        std::vector<std::uint8_t> orders;
        Texts texts;
    } landed[] = {
        {"one order", {}, {clear_history},
         {"Comando inviato dopo il ritorno del collegamento: Canc. Allarmi. Il drive l'ha confermato.",
          "Command sent after the link came back: Canc. Allarmi. The drive has acknowledged it.",
          "Commande envoyée après le retour de la liaison : Effacer Alarmes. Le drive l'a confirmée.",
          "Bağlantı geri geldikten sonra gönderilen komut: Alarmı İptal. Sürücü onayladı."}},
        {"two orders", {}, {clear_history, resolver_stop},
         {"Comandi inviati dopo il ritorno del collegamento: Canc. Allarmi, Stop (Tar. Resolver). Il drive li ha"
          " confermati.",
          "Commands sent after the link came back: Canc. Allarmi, Stop (Resolver Tun.). The drive has acknowledged"
          " them.",
          "Commandes envoyées après le retour de la liaison : Effacer Alarmes, Stop (Régl. Résolveur). Le drive les a"
          " confirmées.",
          "Bağlantı geri geldikten sonra gönderilen komutlar: Alarmı İptal, Durdur (Resolv. Ayarlama). Sürücü"
          " onayladı."}},
        {"a setting and an order", {5}, {resolver_stop},
         {"Impostazione scritta dopo il ritorno del collegamento: Kp Velocità (w5). Il drive l'ha confermata.\n"
          "Comando inviato dopo il ritorno del collegamento: Stop (Tar. Resolver). Il drive l'ha confermato.",
          "Setting written after the link came back: Speed Kp (w5). The drive has acknowledged it.\n"
          "Command sent after the link came back: Stop (Resolver Tun.). The drive has acknowledged it.",
          "Paramètre écrit après le retour de la liaison : Vitesse Kp (w5). Le drive l'a confirmé.\n"
          "Commande envoyée après le retour de la liaison : Stop (Régl. Résolveur). Le drive l'a confirmée.",
          "Bağlantı geri geldikten sonra yazılan ayar: Hız Kp (w5). Sürücü onayladı.\n"
          "Bağlantı geri geldikten sonra gönderilen komut: Durdur (Resolv. Ayarlama). Sürücü onayladı."}},
    };
    // The rows above are plain numbers and strings, so the drive need not be connected until the
    // texts are built.
    connect_and_wait_live();
    for (const auto& c : landed) {
        SCOPED_TRACE(c.what);
        expect_in_every_language([&] { return landed_writes_text(c.words, c.orders); }, c.texts);
    }
    // The other half of the rule: an order that was not sent bears the same button name. Only the
    // orders are filled in, and no reason is set, so the text depends on the reason a new
    // Unsent_Frames starts with. The expected sentence is the one the rows with
    // Unsent_Reason::other_drive give, so a changed default would fail here.
    Unsent_Frames unsent;
    unsent.orders = {clear_history};
    expect_in_every_language([&] { return unsent_text(unsent); },
                             {"Non inviato: Canc. Allarmi. Al ritorno del collegamento, il drive che ha risposto"
                              " non era quello di destinazione.",
                              "Not sent: Canc. Allarmi. When the link came back, the drive that answered was not"
                              " the one it was meant for.",
                              "Non envoyé : Effacer Alarmes. Quand la liaison est revenue, le drive qui a répondu"
                              " n'était pas le drive destinataire.",
                              "Gönderilmedi: Alarmı İptal. Bağlantı geri geldiğinde yanıt veren sürücü, hedeflenen"
                              " sürücü değildi."});
}

// An input a window's own button switched on is told by that button, until
// the main window's input button switches it again.
TEST_F(UnsentMessages, AnInputIsNamedByTheButtonThatSwitchedItOn)
{
    // The button's caption in the same language order as Texts: Italian, English, French, Turkish.
    // It is passed on by address and lives until the end of the test, past the call that takes the
    // name back.
    const Text4 power = {"Power", "Power", "Puissance", "Güç"};
    Unsent_Frames unsent;
    unsent.coils = 1u << 0;
    unsent.reason = Unsent_Reason::link_lost;
    // The first argument is the input's number, matching bit 0 of the mask above; the message then
    // joins the two as "Power (I.0)". The name is given apart from the report: unsent itself says
    // only which input it was, not which button switched it on.
    name_input_button(0, &power);
    const Texts named = {
        "Non inviato: Power (I.0). Il collegamento si è interrotto prima: dopo una perdita del collegamento avvii e"
        " ingressi attivati non vengono mai inviati.",
        "Not sent: Power (I.0). The link was lost first: after a link loss, starts and inputs switched on are never"
        " sent.",
        "Non envoyé : Puissance (I.0). La liaison a été perdue avant : après une perte de liaison, démarrages et"
        " entrées activées ne sont jamais envoyés.",
        "Gönderilmedi: Güç (I.0). Önce bağlantı koptu: bağlantı kaybından sonra başlatma komutları ve açılan girişler"
        " asla gönderilmez."};
    expect_in_every_language([&] { return unsent_text(unsent); }, named);
    // A null caption takes the button's name away again. The report is left untouched, so a
    // changed text after this shows that the name is looked up when the message is built and not
    // when the input was recorded.
    name_input_button(0, nullptr);
    // The four-language check left Turkish set. Without this step, the text would begin with
    // "Gönderilmedi", and the check for the English opening would pass even if the button's name
    // were still in use.
    set_ui_language(1);
    // Checks only that the name "Power" is gone from input 0, not which name takes its place. The
    // full text is printed on failure, since a false startsWith alone would not show what was said
    // instead.
    EXPECT_FALSE(unsent_text(unsent).startsWith(QStringLiteral("Not sent: Power (I.0)")))
        << unsent_text(unsent).toStdString();
}

// A cut told by the main window reads as its window tells it, after the
// transfer's name. Judged at a return, it says what the program can tell of
// the drive answering: that it matches the one the data went to; that it
// differs (another drive, or values changed at it), naming the drive the data
// went to as the one holding the mix; that it is another, for other versions.
TEST_F(UnsentMessages, ATransferCutSaysHowFarItGotInFourLanguages)
{
    // The counts choose the sentence about the data, and the drive found at the return chooses the
    // rest. 3 of 5 says the drive now holds a mix; 0 of 5 says it may; 0 of 1 says all old or all
    // new. With "unknown" nothing is added, and "matches" adds a closing sentence. "differs" and
    // "other" also change the subject to "the drive the data were sent to", so that the mix is not
    // laid to the drive now connected.
    const struct {
        std::uint16_t sent, total;
        // What could be told of the drive that answered. The pair 3 of 5 appears with all four
        // values used in this table, so those rows differ in this field alone and show what each
        // value changes in the text.
        Return_Drive found;
        Texts texts;
    } cases[] = {
        {3, 5, Return_Drive::unknown,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive ha confermato 3 di 5 blocchi e ora"
          " contiene un misto di valori vecchi e nuovi finché i dati non vengono inviati di nuovo.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive acknowledged 3 of 5 blocks and now"
          " holds a mix of old and new values until the data are sent again.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive a confirmé 3 sur 5 blocs et contient"
          " maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que les données soient envoyées de"
          " nouveau.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Sürücünün onayladığı: 5 bloktan 3. Veriler yeniden"
          " gönderilene kadar sürücüde eski ve yeni değerler karışık kalır."}},
        // A record of one frame is taken whole or not at all.
        {0, 1, Return_Drive::unknown,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive ha confermato 0 di 1 blocco;"
          " il record viene preso intero o per niente: il drive contiene tutti i valori vecchi o tutti i nuovi.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive acknowledged 0 of 1 block; the"
          " record is taken whole or not at all: the drive holds all the old values or all the new ones.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive a confirmé 0 sur 1 bloc ;"
          " l'enregistrement est pris entier ou pas du tout : le drive contient toutes les anciennes valeurs ou"
          " toutes les nouvelles.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Sürücünün onayladığı: 1 bloktan 0. Kayıt ya tamamen"
          " alınır ya hiç alınmaz: sürücüde ya tüm eski değerler ya da tüm yeni değerler vardır."}},
        {0, 1, Return_Drive::other,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive a cui sono stati inviati i"
          " dati ha confermato 0 di 1 blocco; il record viene preso intero o per niente: quel drive contiene tutti"
          " i valori vecchi o tutti i nuovi. Al ritorno del collegamento ha risposto un altro drive.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive the data were sent to acknowledged"
          " 0 of 1 block; the record is taken whole or not at all: that drive holds all the old values or all the"
          " new ones. When the link came back, another drive answered.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive auquel les données ont été envoyées"
          " a confirmé 0 sur 1 bloc ; l'enregistrement est pris entier ou pas du tout : ce drive contient toutes"
          " les anciennes valeurs ou toutes les nouvelles. Quand la liaison est revenue, un autre drive a répondu.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Verilerin gönderildiği sürücünün onayladığı: 1"
          " bloktan 0. Kayıt ya tamamen alınır ya hiç alınmaz: o sürücüde ya tüm eski değerler ya da tüm yeni"
          " değerler vardır. Bağlantı geri geldiğinde başka bir sürücü yanıt verdi."}},
        // What was found at the return, told as of that moment.
        {3, 5, Return_Drive::matches,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive ha confermato 3 di 5 blocchi e"
          " ora contiene un misto di valori vecchi e nuovi finché i dati non vengono inviati di nuovo. Al ritorno"
          " del collegamento, il drive che ha risposto corrispondeva a quello a cui sono stati inviati i dati.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive acknowledged 3 of 5 blocks and now"
          " holds a mix of old and new values until the data are sent again. When the link came back, the drive"
          " that answered matched the one the data were sent to.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive a confirmé 3 sur 5 blocs et contient"
          " maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que les données soient envoyées de"
          " nouveau. Quand la liaison est revenue, le drive qui a répondu correspondait à celui auquel les données"
          " ont été envoyées.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Sürücünün onayladığı: 5 bloktan 3. Veriler yeniden"
          " gönderilene kadar sürücüde eski ve yeni değerler karışık kalır. Bağlantı geri geldiğinde yanıt veren"
          " sürücü, verilerin gönderildiği sürücüyle eşleşiyordu."}},
        {3, 5, Return_Drive::differs,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive a cui sono stati inviati i"
          " dati ha confermato 3 di 5 blocchi e ora contiene un misto di valori vecchi e nuovi finché i dati non"
          " gli vengono inviati di nuovo. Al ritorno del collegamento, il drive che ha risposto era diverso da"
          " quello a cui sono stati inviati i dati: un altro drive, oppure valori cambiati sul drive.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive the data were sent to acknowledged"
          " 3 of 5 blocks and now holds a mix of old and new values until the data are sent to it again. When the"
          " link came back, the drive that answered differed from the one the data were sent to: it was another"
          " drive, or values had been changed at the drive.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive auquel les données ont été envoyées"
          " a confirmé 3 sur 5 blocs et contient maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à"
          " ce que les données lui soient envoyées de nouveau. Quand la liaison est revenue, le drive qui a répondu"
          " différait de celui auquel les données ont été envoyées : c'était un autre drive, ou des valeurs avaient"
          " été modifiées sur le drive.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Verilerin gönderildiği sürücünün onayladığı: 5"
          " bloktan 3. Veriler ona yeniden gönderilene kadar o sürücüde eski ve yeni değerler karışık kalır."
          " Bağlantı geri geldiğinde yanıt veren sürücü, verilerin gönderildiği sürücüden farklıydı: ya başka bir"
          " sürücüydü ya da sürücüde değerler değiştirilmişti."}},
        {3, 5, Return_Drive::other,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive a cui sono stati inviati i"
          " dati ha confermato 3 di 5 blocchi e ora contiene un misto di valori vecchi e nuovi finché i dati non"
          " gli vengono inviati di nuovo. Al ritorno del collegamento ha risposto un altro drive.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive the data were sent to acknowledged"
          " 3 of 5 blocks and now holds a mix of old and new values until the data are sent to it again. When the"
          " link came back, another drive answered.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive auquel les données ont été envoyées"
          " a confirmé 3 sur 5 blocs et contient maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à"
          " ce que les données lui soient envoyées de nouveau. Quand la liaison est revenue, un autre drive a"
          " répondu.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Verilerin gönderildiği sürücünün onayladığı: 5"
          " bloktan 3. Veriler ona yeniden gönderilene kadar o sürücüde eski ve yeni değerler karışık kalır."
          " Bağlantı geri geldiğinde başka bir sürücü yanıt verdi."}},
        // Nothing acknowledged of several blocks: a mix is possible, not certain.
        {0, 5, Return_Drive::other,
         {"Load Data Default: Trasferimento interrotto: collegamento perso. Il drive a cui sono stati inviati i"
          " dati ha confermato 0 di 5 blocchi e può contenere un misto di valori vecchi e nuovi finché i dati non"
          " gli vengono inviati di nuovo. Al ritorno del collegamento ha risposto un altro drive.",
          "Load Data Default: Transfer interrupted: the link was lost. The drive the data were sent to acknowledged"
          " 0 of 5 blocks and may hold a mix of old and new values until the data are sent to it again. When the"
          " link came back, another drive answered.",
          "Load Data Default : Transfert interrompu : liaison perdue. Le drive auquel les données ont été envoyées"
          " a confirmé 0 sur 5 blocs et peut contenir un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que"
          " les données lui soient envoyées de nouveau. Quand la liaison est revenue, un autre drive a répondu.",
          "Load Data Default: Aktarım kesildi: bağlantı koptu. Verilerin gönderildiği sürücünün onayladığı: 5"
          " bloktan 0. Veriler ona yeniden gönderilene kadar o sürücüde eski ve yeni değerler karışık kalabilir."
          " Bağlantı geri geldiğinde başka bir sürücü yanıt verdi."}},
    };
    for (const auto& c : cases) {
        // The rows have no label, so the trace packs the three fields into one number: 3 of 5
        // gives 305, 0 of 1 gives 1, and the value of found is added in steps of 10000. The last
        // part is needed because the same counts come back with different drives. The parts stay
        // readable as long as the counts are below 100.
        SCOPED_TRACE(c.sent * 100 + c.total + 10000 * int(c.found));
        expect_in_every_language(
            [&] {
                // The transfer's name is passed as ready text and comes out the same in all four
                // languages; only what follows is translated. That includes the punctuation:
                // French sets a space before the colon, the other three do not.
                return transfer_end_message(QStringLiteral("Load Data Default"), {Xfer_End::cut, {c.sent, c.total}},
                                            c.found);
            },
            c.texts);
    }
}

// A transfer stopped by the power stage, told by the main window: the
// window's own words after the transfer's name.
TEST_F(UnsentMessages, ATransferStopSaysWhatTheDriveHoldsInFourLanguages)
{
    // The part about what the drive holds is word for word that of a cut with an unknown drive,
    // for 3 of 5 as for 0 of 1. Only the opening differs: "Transfer stopped: power stage enabled
    // !" in place of "Transfer interrupted: the link was lost." A change to the shared wording
    // therefore has to be made in both tables.
    const struct {
        Xfer_Blocks blocks;
        Texts texts;
    } cases[] = {
        {{3, 5},
         {"Load Data Default: Trasferimento interrotto: potenza abilitata ! Il drive ha confermato 3 di 5 blocchi e"
          " ora contiene un misto di valori vecchi e nuovi finché i dati non vengono inviati di nuovo.",
          "Load Data Default: Transfer stopped: power stage enabled ! The drive acknowledged 3 of 5 blocks and now"
          " holds a mix of old and new values until the data are sent again.",
          "Load Data Default : Transfert interrompu : puissance activée ! Le drive a confirmé 3 sur 5 blocs et"
          " contient maintenant un mélange d'anciennes et de nouvelles valeurs jusqu'à ce que les données soient"
          " envoyées de nouveau.",
          "Load Data Default: Aktarım durduruldu: güç katı etkin ! Sürücünün onayladığı: 5 bloktan 3. Veriler"
          " yeniden gönderilene kadar sürücüde eski ve yeni değerler karışık kalır."}},
        // The one frame of a motor record may have gone out before the stop, whole.
        {{0, 1},
         {"Load Data Default: Trasferimento interrotto: potenza abilitata ! Il drive ha confermato 0 di 1 blocco;"
          " il record viene preso intero o per niente: il drive contiene tutti i valori vecchi o tutti i nuovi.",
          "Load Data Default: Transfer stopped: power stage enabled ! The drive acknowledged 0 of 1 block; the"
          " record is taken whole or not at all: the drive holds all the old values or all the new ones.",
          "Load Data Default : Transfert interrompu : puissance activée ! Le drive a confirmé 0 sur 1 bloc ;"
          " l'enregistrement est pris entier ou pas du tout : le drive contient toutes les anciennes valeurs ou"
          " toutes les nouvelles.",
          "Load Data Default: Aktarım durduruldu: güç katı etkin ! Sürücünün onayladığı: 1 bloktan 0. Kayıt ya"
          " tamamen alınır ya hiç alınmaz: sürücüde ya tüm eski değerler ya da tüm yeni değerler vardır."}},
    };
    for (const auto& c : cases) {
        // The same packing as for the cuts, without the drive found: 305 for the first row, 1 for
        // the second.
        SCOPED_TRACE(c.blocks.sent * 100 + c.blocks.total);
        // No third argument is given: the link was not lost, so there is no return to judge, and
        // the expected texts say nothing of a drive that answered afterwards.
        expect_in_every_language(
            [&] { return transfer_end_message(QStringLiteral("Load Data Default"), {Xfer_End::stopped, c.blocks}); },
            c.texts);
    }
}

} // namespace
