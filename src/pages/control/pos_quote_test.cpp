/*
 * Runs the position test: saves the drive's settings, writes a test configuration, sends the drive
 * from target to target and gives the settings back at close. FormShow saves before it applies; a
 * 20 ms timer then advances the run and applies the configuration again when a drive returns.
 * FormDestroy releases the inputs and restores. What cannot be restored becomes a debt, which the
 * free functions further down follow with timers of their own after the window is gone. State is
 * shared through app, set_dat, virtual_inputs and the live drive image.
 */
#include "pages/control/pos_quote_test.h"

#include "app/form_main.h"
#include "app/main_commands.h"
#include "app/modal.h"
#include "app/page_tree.h"
#include "app/return_duties.h"
#include "app/drive_holds.h"
#include "app/unsent_texts.h"
#include "link/dialogs/form_dattxrx.h"
#include "link/frames.h"
#include "link/power_gate.h"
#include "link/link_control.h"
#include "link/records/drive_image.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "widgets/word_captions.h"
#include "pages/control/pos_test_runner.h"
#include "widgets/canvas.h"
#include "widgets/center_on_screen.h"
#include "widgets/dato_user.h"
#include "widgets/drawn_grid.h"
#include "widgets/memo_updwx.h"
#include "widgets/message_box.h"
#include "widgets/number_memo.h"
#include "widgets/arrow_icon.h"
#include "widgets/spin_arrows.h"
#include "widgets/value_panel.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

// Null while no test window is open. open_pos_quote_test sets it, and closeEvent clears it before
// the object is deleted; the destructor clears it only if it still points at the window being
// destroyed, so a newer window keeps its pointer.
TForm_pos_quote_test* Form_pos_quote_test = nullptr;

namespace {

// The jog buttons, which switch their inputs on themselves.
const Text4 jog_plus_text = {"Jog+", "Jog+", "Jog+", "Jog+"};
const Text4 jog_minus_text = {"Jog-", "Jog-", "Jog-", "Jog-"};

constexpr Text4 caption_text = {"Test Posizione", "Position Test", "Test Position", "Pozisyon Test"};
constexpr Text4 close_text = {"Chiudi", "Close", "Fermer", "Kapalı"};
constexpr Text4 insert_text = {"Inserisci", "Insert", "Insert", "Ekle"};
constexpr Text4 delete_text = {"Cancella", "Delete", "Clear", "Sil"};
constexpr Text4 move_up_text = {"Sposta Su", "Move Up", "Monter", "Yukarı Taşı"};
constexpr Text4 move_down_text = {"Sposta Giù", "Move Down", "Descendre", "Aşağı Taşı"};
constexpr Text4 power_on_text = {"Power On", "Power On", "Power On", "Güç Aç"};
constexpr Text4 power_off_text = {"Power Off", "Power Off", "Power Off", "Güç Kapa"};
constexpr Text4 test_on_text = {"Test On", "Test On", "Test On", "Test Aç"};
constexpr Text4 test_off_text = {"Test Off", "Test Off", "Test Off", "Test Kapa"};
constexpr Text4 reset_text = {"Reset", "Reset", "Reset", "Sıfırla"};
constexpr Text4 jog_text = {"Jog", "Jog", "Jog", "Jog"};
constexpr Text4 positioner_text = {"Posizionatore", "Position", "Positionneur", "Pozisyon"};
constexpr Text4 k_pos_text = {"Pos-K", "Pos-K", "Pos-K", "Poz-K"};
constexpr Text4 type_text = {"Tipo", "Type", "Type", "Tip"};
constexpr Text4 set_home_text = {"Set H.", "Set H.", "Set H.", "Ata H."};
constexpr Text4 monitor_text = {"Monitor Dati", "Data Monitor", "Monit. Données", "Veri Ekranı"};
constexpr Text4 speed_text = {"Vel.", "Vel.", "Vit.", "Hız"};
constexpr Text4 current_text = {"Cor.", "Cur.", "Cour.", "Akım."};
constexpr Text4 position_text = {"Pos.", "Pos.", "Pos.", "Poz."};
constexpr Text4 accel_text = {"Accel.", "Accel.", "Accél.", "Hızlan."};
constexpr Text4 decel_text = {"Decel.", "Decel.", "Décél.", "Yavaş."};
constexpr Text4 turns_text = {"Giri", "Revolut.", "Tours", "Devir"};
constexpr Text4 offset_text = {"Offset", "Offset", "Offset", "Ofset"};
constexpr Text4 profile_s_text = {"Profilo \"S\"", "Profile \"S\"", "Profil \"S\"", "Profil \"S\""};
constexpr Text4 profile_trapezoid_text = {"Profilo Trapezio", "Profile Trapezoid", "Profil Trapèze",
                                          "Profil Trapezoid"};
constexpr Text4 power_refusal_text = {"Diabilitare la potenza prima di aprire il test!",
                                      "Disable power before opening the test!",
                                      "Désactiver l'alimentation avant d'ouvrir le test!",
                                      "Testi Yapmadan önce güçü devredışı bırak"};
// %1: the words, "w0, w3, ...".
constexpr Text4 restore_no_drive_text = {
    "Parametri non ripristinati: %1. Il drive non risponde: appena risponde di nuovo, verrà chiesto se riscriverli.",
    "Settings not restored: %1. The drive does not answer: as soon as it answers again, you are asked whether to"
    " write them back.",
    "Paramètres non rétablis : %1. Le drive ne répond pas : dès qu'il répondra de nouveau, il vous sera demandé s'il"
    " faut les réécrire.",
    "Ayarlar geri yüklenmedi: %1. Sürücü yanıt vermiyor: yeniden yanıt verir vermez geri yazılıp yazılmayacakları"
    " sorulacak."};
constexpr Text4 restore_link_closed_text = {
    "Parametri non ripristinati: %1. Il collegamento è chiuso: verranno scritti dopo il prossimo Connect, quando"
    " risponde il drive da cui sono stati letti e dopo la conferma.",
    "Settings not restored: %1. The link is closed: they are written after the next Connect, once the drive they"
    " were read from answers and you have confirmed.",
    "Paramètres non rétablis : %1. La liaison est fermée : ils seront écrits après le prochain Connect, quand le"
    " drive dont ils ont été lus répondra et après confirmation.",
    "Ayarlar geri yüklenmedi: %1. Bağlantı kapalı: bir sonraki Connect'ten sonra, okundukları sürücü yanıt"
    " verdiğinde ve onayladığınızda yazılacaklar."};
constexpr Text4 restore_other_drive_text = {
    "Parametri non ripristinati: %1. Il drive collegato non è quello da cui sono stati letti: vengono conservati per"
    " quel drive e, quando sarà di nuovo collegato, verrà chiesto se riscriverli.",
    "Settings not restored: %1. The connected drive is not the one they were read from: they are kept for that"
    " drive, and you are asked whether to write them back when it is connected again.",
    "Paramètres non rétablis : %1. Le drive connecté n'est pas celui dont ils ont été lus : ils sont conservés pour"
    " ce drive et, quand il sera de nouveau connecté, il vous sera demandé s'il faut les réécrire.",
    "Ayarlar geri yüklenmedi: %1. Bağlı sürücü, okundukları sürücü değil: o sürücü için saklanırlar; yeniden"
    " bağlandığında geri yazılıp yazılmayacakları sorulacak."};
// What the program knows when the versions are the same: a value differs.
// Nothing is written unasked: the drive's return asks first.
constexpr Text4 restore_drive_differs_text = {
    "Parametri non ripristinati: %1. Il drive collegato è diverso da quello da cui sono stati letti (un altro drive,"
    " oppure dei valori cambiati sul drive): vengono conservati per quel drive e, quando risponde di nuovo, verrà"
    " chiesto se riscriverli.",
    "Settings not restored: %1. The connected drive differs from the one they were read from (another drive, or"
    " values changed at the drive): they are kept for that drive, and you are asked whether to write them back"
    " when it answers again.",
    "Paramètres non rétablis : %1. Le drive connecté diffère de celui dont ils ont été lus (un autre drive, ou des"
    " valeurs modifiées sur le drive) : ils sont conservés pour ce drive et, quand il répondra de nouveau, il vous"
    " sera demandé s'il faut les réécrire.",
    "Ayarlar geri yüklenmedi: %1. Bağlı sürücü, okundukları sürücüden farklı (başka bir sürücü ya da sürücüde"
    " değiştirilmiş değerler): o sürücü için saklanırlar; yeniden yanıt verdiğinde geri yazılıp yazılmayacakları"
    " sorulacak."};
constexpr Text4 drive_differs_text = {
    "Il drive collegato è diverso da quello del test (un altro drive, oppure dei valori cambiati sul drive): la"
    " configurazione del test non gli viene inviata e il test è fermo. I parametri salvati tornano solo al drive da"
    " cui sono stati letti.",
    "The connected drive differs from the one the test was set up on (another drive, or values changed at the"
    " drive): the test configuration is not sent to it and the test is stopped. The saved settings go back only to"
    " the drive they were read from.",
    "Le drive connecté diffère de celui du test (un autre drive, ou des valeurs modifiées sur le drive) : la"
    " configuration du test ne lui est pas envoyée et le test est arrêté. Les paramètres sauvegardés ne retournent"
    " qu'au drive dont ils ont été lus.",
    "Bağlı sürücü, testin kurulduğu sürücüden farklı (başka bir sürücü ya da sürücüde değiştirilmiş değerler): test"
    " yapılandırması ona gönderilmez ve test durduruldu. Kaydedilen ayarlar yalnızca okundukları sürücüye geri"
    " döner."};
constexpr Text4 other_drive_text = {
    "È collegato un altro drive: la configurazione del test non gli viene inviata e il test è fermo."
    " I parametri salvati tornano solo al drive da cui sono stati letti.",
    "Another drive is connected: the test configuration is not sent to it and the test is stopped."
    " The saved settings go back only to the drive they were read from.",
    "Un autre drive est connecté : la configuration du test ne lui est pas envoyée et le test est arrêté."
    " Les paramètres sauvegardés ne retournent qu'au drive dont ils ont été lus.",
    "Başka bir sürücü bağlı: test yapılandırması ona gönderilmez ve test durduruldu."
    " Kaydedilen ayarlar yalnızca okundukları sürücüye geri döner."};
// The run's next step was the program's own: the technician learns that the
// run stopped, not that an order of theirs was not sent. %1: the test button
// as the window shows it then.
constexpr Text4 run_cut_text = {
    "Il collegamento si è interrotto: il test di posizione si è fermato. Premere il pulsante \"%1\" per"
    " riprenderlo.",
    "The link was lost: the position test stopped. Press the \"%1\" button to start it again.",
    "La liaison a été perdue : le test de position s'est arrêté. Appuyer sur le bouton « %1 » pour le relancer.",
    "Bağlantı koptu: pozisyon testi durdu. Yeniden başlatmak için \"%1\" düğmesine basın."};
// The power stage came on while the configuration was on its way.
constexpr Text4 config_waits_text = {
    "La potenza del drive si è attivata prima che la configurazione del test fosse completa: il resto viene"
    " inviato appena la potenza è disattivata. Fino ad allora il test non può partire.",
    "The power stage of the drive came on before the test configuration was complete: the rest is sent as soon"
    " as it is off. Until then the test cannot run.",
    "La puissance du drive s'est activée avant que la configuration du test soit complète : le reste sera envoyé"
    " dès qu'elle sera désactivée. D'ici là, le test ne peut pas démarrer.",
    "Test yapılandırması tamamlanmadan sürücünün gücü açıldı: kalanı güç kapatılır kapatılmaz gönderilecek."
    " O zamana kadar test çalıştırılamaz."};
// %1: the drive's versions ("7.04"), %2: the words it keeps; one sentence a drive,
// then the question.
constexpr Text4 quit_drive_keeps_text = {
    "Il drive %1 ha ancora i parametri del test di posizione: %2 non sono stati ripristinati.",
    "The drive %1 still has the position test's settings: %2 were not restored.",
    "Le drive %1 a encore les paramètres du test de position : %2 n'ont pas été rétablis.",
    "%1 sürücüsünde hâlâ pozisyon testinin ayarları var: %2 geri yüklenmedi."};
constexpr Text4 quit_anyway_text = {" Uscire comunque e lasciarli nel drive?",
                                    " Quit anyway and leave them on the drive?",
                                    " Quitter quand même et les laisser dans le drive ?",
                                    " Yine de çıkılsın ve sürücüde bırakılsın mı?"};
constexpr Text4 power_on_again_text = {
    "La potenza è attiva: la configurazione del test non è stata inviata di nuovo e il test è fermo."
    " Disabilitare la potenza per continuare.",
    "The power stage is on: the test configuration was not sent again and the test is stopped."
    " Switch the power off to go on.",
    "La puissance est active : la configuration du test n'a pas été renvoyée et le test est arrêté."
    " Désactiver la puissance pour continuer.",
    "Güç aktif: test yapılandırması yeniden gönderilmedi ve test durduruldu."
    " Devam etmek için gücü devre dışı bırakın."};
// %1: the words.
constexpr Text4 restore_power_on_text = {
    "Parametri ancora da ripristinare: %1. La potenza del drive è attiva: verranno scritti quando sarà"
    " disattivata e dopo la conferma.",
    "Settings still to be restored: %1. The power stage of the drive is on: they are written once it is off"
    " and you have confirmed.",
    "Paramètres encore à rétablir : %1. La puissance du drive est active : ils seront écrits quand elle sera"
    " désactivée et après confirmation.",
    "Henüz geri yüklenmemiş ayarlar: %1. Sürücünün gücü açık: güç kapatıldığında ve onaylandığında yazılacaklar."};
// %1: the words. The window was closed with the power stage on: its restore
// follows by itself.
constexpr Text4 restore_waits_power_off_text = {
    "Parametri ancora da ripristinare: %1. La potenza del drive è attiva: verranno scritti appena sarà"
    " disattivata.",
    "Settings still to be restored: %1. The power stage of the drive is on: they are written as soon as it is"
    " off.",
    "Paramètres encore à rétablir : %1. La puissance du drive est active : ils seront écrits dès qu'elle sera"
    " désactivée.",
    "Henüz geri yüklenmemiş ayarlar: %1. Sürücünün gücü açık: güç kapatılır kapatılmaz yazılacaklar."};
// %1: the drive's version ("7.04"), %2: the words.
// What the program knows: the version, and every setting the test did not write, as on the drive it changed.
constexpr Text4 restore_question_text = {
    "Il drive %1 che risponde coincide con il drive modificato dal test di posizione in tutti i parametri che il"
    " test non ha scritto. Riscrivere ora i parametri %2?",
    "The drive %1 that answers matches the drive the position test changed in every setting the test did not"
    " write. Write back the settings %2 now?",
    "Le drive %1 qui répond correspond au drive modifié par le test de position pour tous les paramètres que le"
    " test n'a pas écrits. Réécrire maintenant les paramètres %2 ?",
    "Yanıt veren %1 sürücüsü, testin yazmadığı tüm ayarlarda pozisyon testinin değiştirdiği sürücüyle aynı. %2"
    " ayarları şimdi geri yazılsın mı?"};
// %1: the drive's version ("7.04"), %2: the words that differ, %3: the words.
// The drive has the versions of the one the test changed, but the program
// cannot tell another drive from values changed at that one.
constexpr Text4 restore_differs_question_text = {
    "Il drive %1 che risponde ha le versioni del drive modificato dal test di posizione, ma dei parametri"
    " differiscono da quanto il programma ne sapeva: %2. Potrebbe essere un altro drive. Riscrivere ora su di esso"
    " i parametri %3?",
    "The drive %1 that answers has the versions of the drive the position test changed, but settings differ from"
    " what the program knew of it: %2. It may be another drive. Write back the settings %3 on it now?",
    "Le drive %1 qui répond a les versions du drive modifié par le test de position, mais des paramètres"
    " diffèrent de ce que le programme en savait : %2. Ce peut être un autre drive. Réécrire maintenant sur"
    " celui-ci les paramètres %3 ?",
    "Yanıt veren %1 sürücüsü, pozisyon testinin değiştirdiği sürücünün sürümlerine sahip, ancak bazı ayarlar"
    " programın bildiğinden farklı: %2. Başka bir sürücü olabilir. %3 ayarları şimdi ona geri yazılsın mı?"};
// %1: the word, %2: its value as the program knew it, %3: as read.
constexpr Text4 differing_word_text = {"%1: %2 qui, %3 alla lettura", "%1: %2 here, %3 when read",
                                       "%1 : %2 ici, %3 à la lecture", "%1: burada %2, okunduğunda %3"};
constexpr Text4 changed_test_word_text = {" (parametro del test, cambiato sul drive)",
                                          " (a test setting, changed at the drive)",
                                          " (paramètre du test, modifié sur le drive)",
                                          " (test ayarı, sürücüde değiştirildi)"};
constexpr Text4 not_restored_text = {
    "Il drive non ha ricevuto tutto: ingressi e configurazione potrebbero non essere ripristinati.",
    "The drive did not receive everything: inputs and configuration may not be restored.",
    "Le drive n'a pas tout reçu : les entrées et la configuration pourraient ne pas être rétablies.",
    "Sürücü her şeyi almadı: girişler ve yapılandırma geri yüklenmemiş olabilir."};

constexpr int list_max = 30;
constexpr int list_min = 2;
constexpr std::array<int, 7> column_widths = {58, 85, 90, 95, 92, 92, 76};
constexpr int row_height = 26;
// Colours are written blue, green, red from the high byte down: 0x0000FF is red and 0xFF0000 is
// blue.
constexpr std::uint32_t selected_back = 0xF0CAA6;
constexpr std::uint32_t button_face = 0xF0F0F0;
constexpr std::uint32_t navy = 0x800000;
constexpr std::uint32_t red = 0x0000FF;
constexpr std::uint32_t blue = 0xFF0000;
constexpr std::uint32_t yellow = 0x00FFFF;
constexpr std::uint32_t grey = 0x808080;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
// Numbers of the test inputs. The same number is the bit of the input in virtual_inputs and the
// argument of put_test_input and test_input_down.
constexpr int input_power = 0;
constexpr int input_start = 5;
constexpr int input_select_0 = 6;
constexpr int input_select_1 = 7;
constexpr int input_speed_select = 8;
constexpr int owed_restore_poll_ms = 50;

// The messages about a restore owed to a drive: a newer one replaces an older.
QString owed_restore_topic() { return QStringLiteral("owed position test restore"); }

// The technician has agreed to quit leaving the test's settings on the drive.
bool quit_confirmed() { return Form_main != nullptr && Form_main->restore_left_agreed; }

// Clamps at each use, because the count comes from a settings record: a stored 0 counts as 2 and a
// stored 200 as 30. Loops and indexes into test_list go through this function and not through
// set_dat.test_count.
std::uint16_t list_count() { return std::clamp<std::uint16_t>(set_dat.test_count, list_min, list_max); }

// The entry's field a column shows; u32 fields are edited as the same four bytes.
std::int32_t* entry_field(int col, int entry)
{
    pos_test_entry& e = set_dat.test_list[entry];
    // Columns 2 to 6 map to places 0 to 4 here, so column 4 is the acceleration. Column 0 shows
    // the row number and has no field: callers must pass a column from 1 to 6.
    std::uint32_t* fields[] = {&e.offset, &e.speed, &e.acceleration, &e.deceleration, &e.jerk};
    if (col == 1)
        return &e.turns;
    return reinterpret_cast<std::int32_t*>(fields[col - 2]);
}

QString header_text(int col, int language)
{
    switch (col) {
    case 0: return QStringLiteral("N°");
    case 1: return text_in(turns_text, language);
    case 2: return text_in(offset_text, language);
    case 3: return text_in(speed_text, language) + QStringLiteral("[rpm]");
    case 4: return text_in(accel_text, language) + QStringLiteral("[rpm/s]");
    case 5: return text_in(decel_text, language) + QStringLiteral("[rpm/s]");
    default: return QStringLiteral("Jerk[rpm/s²]");
    }
}

QToolButton* tool(QToolBar* bar, const char* name, bool checkable = false)
{
    // The bar is the parent and deletes the button with itself, so the pointers kept in the form
    // need no delete.
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// A black arrow as high as the text of the buttons beside it: it reads as
// enabled, and the bar stays as high as its text buttons.
QToolButton* arrow_tool(QToolBar* bar, const char* name, ArrowDirection arrow)
{
    QToolButton* button = tool(bar, name);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const int side = button->fontMetrics().height();
    button->setIcon(arrow_icon(arrow, side));
    button->setIconSize(QSize(side, side));
    return button;
}

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A monitored value in the box the main window's monitor draws its values in.
QLabel* value_label(QWidget* parent, const char* name)
{
    QLabel* value = label(parent, name);
    set_value_panel_look(value);
    return value;
}

// The drive words a setting is written to, by register write, while the test
// configuration holds (before it, closing would not give them back). Part of
// the configuration, they are the test's own frames.
bool send_setting(std::initializer_list<std::uint16_t*> words, std::uint16_t value)
{
    // Refused before the image is touched: the word keeps its value, and the caller learns from
    // false that nothing was queued.
    if (app.test_config_applied == 0)
        return false;
    const Owned_Frames test_frames(Owner::position_test);
    bool queued = true;
    for (std::uint16_t* word : words) {
        *word = value;
        // The call stands left of && so that a failed word does not keep the following ones from
        // being sent. For the pair accel_cw and accel_ccw both are attempted, and the result is
        // true only if both were queued.
        queued = send_bus_register(word, test_word_class(*word)) && queued;
    }
    return queued;
}

void warn_window(QWidget* parent, const Text4& text)
{
    show_message({parent, QMessageBox::Warning, message_title(ui_language()), text_now(text), QMessageBox::Ok});
}

} // namespace

TForm_pos_quote_test::TForm_pos_quote_test(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_pos_quote_test"));
    // The window deletes itself once its close is accepted, so each opening after a close starts
    // with a new object and nothing may hold on to the old one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    build_tool_bars();
    top->addWidget(ToolBar_uno);
    top->addWidget(ToolBar_due);
    auto* middle = new QHBoxLayout;
    build_grid();
    middle->addWidget(StringGrid_pos_dati, 1);
    middle->addWidget(build_right_column());
    top->addLayout(middle, 1);
    PanelPosTestStb = new QWidget(this);
    PanelPosTestStb->setObjectName(QStringLiteral("PanelPosTestStb"));
    PanelPosTestStb->setFixedHeight(stbar_height(font()));
    top->addWidget(PanelPosTestStb);
    // Held by a plain pointer; FormDestroy deletes it and sets the pointer to null.
    stbar_pos_test = new Stbarx(PanelPosTestStb, pos_test_status_panels, true);
    Timer_test = new QTimer(this);
    Timer_test->setObjectName(QStringLiteral("Timer_test"));
    // Prepared here but not started. FormShow starts it as its last step, when the fields and the
    // monitor it touches exist, and FormDestroy stops it.
    Timer_test->setInterval(20);
    connect(Timer_test, &QTimer::timeout, this, &TForm_pos_quote_test::Timer_testTimer);
    resize(831, 600);
    center_on_screen(*this);
}

TForm_pos_quote_test::~TForm_pos_quote_test()
{
    if (Form_pos_quote_test == this)
        Form_pos_quote_test = nullptr;
}

void TForm_pos_quote_test::build_tool_bars()
{
    ToolBar_uno = new QToolBar(this);
    ToolBar_uno->setObjectName(QStringLiteral("ToolBar_uno"));
    SpeedButton_power_on_off = tool(ToolBar_uno, "SpeedButton_power_on_off", true);
    SpeedButton_test_on_off = tool(ToolBar_uno, "SpeedButton_test_on_off", true);
    BitBtn_pos_test_reset = tool(ToolBar_uno, "BitBtn_pos_test_reset");
    ToolBar_uno->addSeparator();
    SpeedButton_jog_piu = tool(ToolBar_uno, "SpeedButton_jog_piu", true);
    SpeedButton_jog_meno = tool(ToolBar_uno, "SpeedButton_jog_meno", true);
    ToolBar_uno->addSeparator();
    BitBtn_set_home = tool(ToolBar_uno, "BitBtn_set_home");
    ToolBar_due = new QToolBar(this);
    ToolBar_due->setObjectName(QStringLiteral("ToolBar_due"));
    BitBtn_Close = tool(ToolBar_due, "BitBtn_Close");
    ToolBar_due->addSeparator();
    BitBtn_ins = tool(ToolBar_due, "BitBtn_ins");
    BitBtn_canc = tool(ToolBar_due, "BitBtn_canc");
    BitBtn_list_up = arrow_tool(ToolBar_due, "BitBtn_list_up", ArrowDirection::up);
    BitBtn_list_dw = arrow_tool(ToolBar_due, "BitBtn_list_dw", ArrowDirection::down);
    ToolBar_due->addSeparator();
    ToolBar_due->addWidget(new QLabel(QStringLiteral(" N°"), ToolBar_due));
    Panel_numq = label(ToolBar_due, "Panel_numq");
    ToolBar_due->addWidget(Panel_numq);

    // Qt sends clicked for a press by the user but not for setChecked. Code that changes a button
    // itself therefore has to call the handler as well if the drive is to follow, and leaves the
    // call out where only the look should change.
    connect(SpeedButton_power_on_off, &QToolButton::clicked, this, &TForm_pos_quote_test::SpeedButton_power_on_offClick);
    connect(SpeedButton_test_on_off, &QToolButton::clicked, this, &TForm_pos_quote_test::SpeedButton_test_on_offClick);
    connect(BitBtn_pos_test_reset, &QToolButton::clicked, this, &TForm_pos_quote_test::BitBtn_pos_test_resetClick);
    connect(SpeedButton_jog_piu, &QToolButton::clicked, this, &TForm_pos_quote_test::SpeedButton_jog_piuClick);
    connect(SpeedButton_jog_meno, &QToolButton::clicked, this, &TForm_pos_quote_test::SpeedButton_jog_menoClick);
    connect(BitBtn_set_home, &QToolButton::clicked, this, &TForm_pos_quote_test::BitBtn_set_homeClick);
    // Goes through close like the title bar's button, so closeEvent runs and the drive gets its
    // settings back on either way out.
    connect(BitBtn_Close, &QToolButton::clicked, this, &QWidget::close);
    connect(BitBtn_ins, &QToolButton::clicked, this, &TForm_pos_quote_test::BitBtn_insClick);
    connect(BitBtn_canc, &QToolButton::clicked, this, &TForm_pos_quote_test::BitBtn_cancClick);
    connect(BitBtn_list_up, &QToolButton::clicked, this, &TForm_pos_quote_test::BitBtn_list_upClick);
    connect(BitBtn_list_dw, &QToolButton::clicked, this, &TForm_pos_quote_test::BitBtn_list_dwClick);
}

QWidget* TForm_pos_quote_test::build_right_column()
{
    auto* column = new QWidget(this);
    column->setMinimumWidth(197);
    auto* layout = new QVBoxLayout(column);

    GroupBoxmonitor_dati = new QGroupBox(column);
    GroupBoxmonitor_dati->setObjectName(QStringLiteral("GroupBoxmonitor_dati"));
    auto* monitor = new QGridLayout(GroupBoxmonitor_dati);
    Label_speed = label(GroupBoxmonitor_dati, "Label_speed");
    Panel_speed = value_label(GroupBoxmonitor_dati, "Panel_speed");
    Label_pos = label(GroupBoxmonitor_dati, "Label_pos");
    Panel_giri = value_label(GroupBoxmonitor_dati, "Panel_giri");
    Panel_offset_giro = value_label(GroupBoxmonitor_dati, "Panel_offset_giro");
    Label_current = label(GroupBoxmonitor_dati, "Label_current");
    Panel_corr = value_label(GroupBoxmonitor_dati, "Panel_corr");
    monitor->addWidget(Label_speed, 0, 0);
    monitor->addWidget(Panel_speed, 0, 1);
    monitor->addWidget(Label_pos, 1, 0);
    monitor->addWidget(Panel_giri, 1, 1);
    monitor->addWidget(Panel_offset_giro, 2, 1);
    monitor->addWidget(Label_current, 3, 0);
    monitor->addWidget(Panel_corr, 3, 1);
    layout->addWidget(GroupBoxmonitor_dati);

    // Builds one row of caption, number field and arrows, and hands the three widgets back through
    // the references. They have no value yet: bind_fields attaches them to the settings record
    // later.
    auto field_row = [](QWidget* box, QGridLayout* grid, int row, QLabel*& caption, QLineEdit*& memo,
                        SpinArrows*& updown, const char* name) {
        caption = label(box, name);
        memo = new_number_memo(box);
        updown = new SpinArrows(box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(memo, row, 1);
        grid->addWidget(updown, row, 2);
    };

    GroupBox_Pos = new QGroupBox(column);
    GroupBox_Pos->setObjectName(QStringLiteral("GroupBox_Pos"));
    auto* pos = new QGridLayout(GroupBox_Pos);
    Panel_type_profilo = label(GroupBox_Pos, "Panel_type_profilo");
    ComboBox_type_profilo = new QComboBox(GroupBox_Pos);
    ComboBox_type_profilo->setObjectName(QStringLiteral("ComboBox_type_profilo"));
    pos->addWidget(Panel_type_profilo, 0, 0);
    pos->addWidget(ComboBox_type_profilo, 0, 1, 1, 2);
    field_row(GroupBox_Pos, pos, 1, FlowPanel_k_pos, Memo_k_pos, UpDown_k_pos, "FlowPanel_k_pos");
    layout->addWidget(GroupBox_Pos);
    // The activated signal comes from a choice of the user only. Setting the index from code, as
    // the change of language does, does not write the profile to the drive.
    connect(ComboBox_type_profilo, &QComboBox::activated, this, &TForm_pos_quote_test::ComboBox_type_profiloChange);

    GroupBox_Jog = new QGroupBox(column);
    GroupBox_Jog->setObjectName(QStringLiteral("GroupBox_Jog"));
    auto* jog = new QGridLayout(GroupBox_Jog);
    field_row(GroupBox_Jog, jog, 0, FlowPanel_jog_vel, Memo_jog_vel, UpDown_jog_vel, "FlowPanel_jog_vel");
    field_row(GroupBox_Jog, jog, 1, FlowPanel_jog_acc, Memo_jog_acc, UpDown_jog_acc, "FlowPanel_jog_acc");
    field_row(GroupBox_Jog, jog, 2, FlowPanel_jog_dec, Memo_jog_dec, UpDown_jog_dec, "FlowPanel_jog_dec");
    // field_row names only the caption, so the number fields get their names here, once all four
    // exist.
    Memo_k_pos->setObjectName(QStringLiteral("Memo_k_pos"));
    Memo_jog_vel->setObjectName(QStringLiteral("Memo_jog_vel"));
    Memo_jog_acc->setObjectName(QStringLiteral("Memo_jog_acc"));
    Memo_jog_dec->setObjectName(QStringLiteral("Memo_jog_dec"));
    layout->addWidget(GroupBox_Jog);
    layout->addStretch(1);
    return column;
}

void TForm_pos_quote_test::build_grid()
{
    // One row more than there are entries, for the header; row r therefore shows entry r - 1
    // throughout this window.
    StringGrid_pos_dati = new DrawnGrid(column_widths, list_count() + 1, row_height, this);
    StringGrid_pos_dati->setObjectName(QStringLiteral("StringGrid_pos_dati"));
    StringGrid_pos_dati->set_fixed(1, 1);
    // Paints each cell straight from the settings list, so the grid holds no text of its own. A
    // change of the list, the selection or the current target becomes visible only when the
    // viewport is repainted, which is why so many methods end with an update.
    StringGrid_pos_dati->set_draw_cell([this](Canvas& canvas, int col, int row, const CanvasRect& rect) {
        const int language = ui_language();
        QFont font(QStringLiteral("Arial"), 9);
        font.setBold(col == 0 || row == 0);
        canvas.set_font(font);
        if (row == 0) {
            canvas.set_brush(button_face);
            canvas.fill_rect(rect);
            canvas.set_font_color(blue);
            const QString text = header_text(col, language);
            canvas.text_out(rect.left + (rect.width() - canvas.text_width(text)) / 2, rect.top + 4, text);
            return;
        }
        if (col == 0) {
            const bool selected = row == StringGrid_pos_dati->currentRow();
            canvas.set_brush(selected ? selected_back : button_face);
            canvas.fill_rect(rect);
            canvas.set_font_color(selected ? red : navy);
            canvas.text_out(rect.left + 2, rect.top + 4, QString::number(row));
            // test_entry counts from 0 and grid rows from 1, so entry 0 is marked in row 1.
            if (row == app.test_entry + 1) {
                // The target marker: a bevelled triangle pointing right.
                const int h = rect.height() - 8;
                // The triangle is as high as the cell less 8 pixels and as wide as it is high; in
                // a cell 26 high it measures 18 and ends 4 pixels before the right edge.
                const int x = rect.right - 4 - h, y = rect.top + 4;
                canvas.set_pen(black);
                canvas.set_brush(yellow);
                const QPoint outer[] = {{x, y}, {x + h, y + h / 2}, {x, y + h}};
                canvas.polygon(outer);
                canvas.set_brush(grey);
                const QPoint lower[] = {{x, y + h}, {x + h, y + h / 2}, {x + h - 4, y + h / 2}, {x + 4, y + h - 4}};
                canvas.polygon(lower);
                canvas.set_brush(red);
                const QPoint inner[] = {{x + 4, y + 4}, {x + h - 4, y + h / 2}, {x + 4, y + h - 4}};
                canvas.polygon(inner);
            }
            return;
        }
        canvas.set_brush(white);
        canvas.fill_rect(rect);
        canvas.set_font_color(black);
        std::int32_t value; // the entries lie unaligned in the packed settings record
        std::memcpy(&value, entry_field(col, row - 1), sizeof value);
        // Turns can be negative and print signed. The other columns hold unsigned values, which
        // from 2147483648 upwards would print as negative without the cast back.
        const QString text = col == 1 ? QString::number(value) : QString::number(std::uint32_t(value));
        canvas.text_out(rect.right - 4 - canvas.text_width(text), rect.top + 4, text);
    });
    FlowPanel_dat_grid = new QWidget(StringGrid_pos_dati);
    FlowPanel_dat_grid->setObjectName(QStringLiteral("FlowPanel_dat_grid"));
    // The binding to the turns of the first entry is just a start; place_editor rebinds the editor
    // to the current cell with the range of its column.
    list_editor = std::make_unique<MemoUpDwx<std::int32_t>>(FlowPanel_dat_grid, entry_field(1, 0), image_live,
                                                            32767, -32768, 0, 0, 0, nullptr);
    // The editor moves only when the user changes the selection: a repaint
    // (every advance repaints) must never commit a half-typed value.
    connect(StringGrid_pos_dati, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { place_editor(col, row); });
    connect(StringGrid_pos_dati, &DrawnGrid::cell_chosen, this, [this](int col, int row) { place_editor(col, row); });
    // The list fills the centre: rows beyond its height scroll, and the
    // editor goes with its cell.
    QScrollBar* scroll = StringGrid_pos_dati->verticalScrollBar();
    // The least height holds the header and two entries, 3 x 26 = 78 pixels plus the frame, the
    // same two entries below which the list does not shrink.
    StringGrid_pos_dati->setMinimumSize(StringGrid_pos_dati->width() + scroll->sizeHint().width(),
                                        (list_min + 1) * row_height + 2 * StringGrid_pos_dati->frameWidth());
    // Lifts the upper limit of the size, so that the layout can stretch the grid over the centre.
    StringGrid_pos_dati->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    StringGrid_pos_dati->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(scroll, &QScrollBar::valueChanged, this, &TForm_pos_quote_test::follow_cell);
    // The connections above hear only later changes of the selection, so the editor is brought to
    // the first cell by hand.
    place_editor(StringGrid_pos_dati->currentColumn(), StringGrid_pos_dati->currentRow());
}

// The editor's host over the current cell, hidden while the cell is scrolled out of view.
void TForm_pos_quote_test::follow_cell()
{
    const QRect cell = StringGrid_pos_dati->cell_rect(StringGrid_pos_dati->currentColumn(),
                                                      StringGrid_pos_dati->currentRow());
    // Both rectangles count from the corner of the grid: the host is its child, and the geometry
    // of the viewport is relative to it too. A cell cut by the edge counts as out of view, since
    // contains asks for the whole rectangle, and its editor is hidden.
    FlowPanel_dat_grid->setGeometry(cell);
    FlowPanel_dat_grid->setVisible(StringGrid_pos_dati->viewport()->geometry().contains(cell));
}

void TForm_pos_quote_test::place_editor(int col, int row)
{
    // Qt reports -1 where no cell is current, and the header row and number column have no field
    // behind them. Leaving here keeps the editor on its previous cell.
    if (row < 1 || col < 1 || row > list_count())
        return;
    // Kept as a grid row, counted from 1, unlike test_entry, which is an index from 0.
    app.test_row = std::uint32_t(row);
    const QRect cell = StringGrid_pos_dati->cell_rect(col, row);
    const int arrows = list_editor->updown()->sizeHint().width();
    // The field takes what the arrows leave of the cell, less a margin of 6; the floor of 10 keeps
    // the width positive in a narrow cell.
    list_editor->memo()->setFixedSize(std::max(cell.width() - arrows - 6, 10), std::max(cell.height() - 3, 10));
    list_editor->updown()->setFixedHeight(std::max(cell.height() - 3, 10));
    const pos_test_entry_range& range = pos_test_entry_ranges[std::size_t(col - 1)];
    // Rebinding comes before show_value, or the old entry's number would appear in the new cell.
    // The range is looked up at col - 1, so the turns in column 1 use the first range.
    list_editor->rebind(entry_field(col, row - 1), 0, double(range.max), double(range.min));
    list_editor->show_value();
    follow_cell();
    list_editor->memo()->setFocus();
    StringGrid_pos_dati->viewport()->update();
}

void TForm_pos_quote_test::bind_fields()
{
    // Holds back the profile combo's handler until all four fields exist.
    fields_ready = false;
    // The upper limit comes before the lower one: this factor runs from 1 to 100.
    field_k_pos = std::make_unique<Dato_usn_short>(&set_dat.test_k_pos, 100, 1, 0);
    // The field edits the settings record; this callback copies the record's value into the drive
    // word and queues it. Its own arguments are not needed. Without an applied configuration the
    // value stays in the record alone.
    field_k_pos->send = [](const void*, unsigned) {
        return send_setting({&drive_image[image_live].k_pos}, set_dat.test_k_pos);
    };
    field_jog_vel = std::make_unique<Dato_usn_short>(&set_dat.test_jog_speed, 9999, 0, 0);
    field_jog_vel->send = [](const void*, unsigned) {
        return send_setting({&drive_image[image_live].vel_main_jog}, set_dat.test_jog_speed);
    };
    field_jog_acc = std::make_unique<Dato_usn_short>(&set_dat.test_jog_accel, 60000, 1, 0);
    field_jog_acc->send = [](const void*, unsigned) {
        _Dati_Drive& d = drive_image[image_live];
        // One field serves both directions of rotation, so the same acceleration goes to two
        // words.
        return send_setting({&d.accel_cw, &d.accel_ccw}, set_dat.test_jog_accel);
    };
    field_jog_dec = std::make_unique<Dato_usn_short>(&set_dat.test_jog_decel, 60000, 1, 0);
    field_jog_dec->send = [](const void*, unsigned) {
        _Dati_Drive& d = drive_image[image_live];
        return send_setting({&d.decel_cw, &d.decel_ccw}, set_dat.test_jog_decel);
    };
    field_k_pos->setup_edit(Memo_k_pos, UpDown_k_pos, FlowPanel_k_pos);
    field_jog_vel->setup_edit(Memo_jog_vel, UpDown_jog_vel, FlowPanel_jog_vel);
    field_jog_acc->setup_edit(Memo_jog_acc, UpDown_jog_acc, FlowPanel_jog_acc);
    field_jog_dec->setup_edit(Memo_jog_dec, UpDown_jog_dec, FlowPanel_jog_dec);
    fields_ready = true;
}

void TForm_pos_quote_test::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt calls this at each show, also when a hidden window comes back. Running FormShow again
    // would save the test's own values as the settings to give back, so it runs for the first show
    // only.
    if (!shown_once) {
        shown_once = true;
        FormShow();
    }
}

void TForm_pos_quote_test::FormShow()
{
    const bool ready = pos_test_drive_ready();
    // The window may open without a ready drive. The flag then stays 0, nothing is saved or
    // written, and the timer does both later through apply_again.
    app.test_config_applied = ready ? 1 : 0;
    app.test_entry = 0;
    // The two counters are noted here so that the timer can tell a status or a return of the drive
    // that came after the opening from an earlier one.
    status_seen = status_records_in.load();
    returns_seen = drive_returns.load();
    // Must come before apply_test_config: afterwards the drive image holds the test's values, and
    // the original ones would be lost.
    if (ready)
        save_test_params();
    set_dat.test_count = std::uint8_t(list_count());
    // This window's combo offers profiles 0 and 1 only; a stored 2 falls back to the first.
    if (set_dat.test_profile > 1)
        set_dat.test_profile = 0;
    release_test_inputs();
    SpeedButton_test_on_off->setChecked(false);
    // setChecked sends no clicked signal, so the handler is called directly to put the start input
    // and the other buttons in line with a stopped test.
    SpeedButton_test_on_offClick();
    if (ready)
        apply_test_config();
    bind_fields();
    show_count();
    pos_quote_test_set_texts();
    show_monitor();
    // The test configuration has changed words of the live image, so the page on view and the
    // control pages in the tree are brought up to date with it.
    refresh_current_page(image_live);
    tree_build_control_pages(image_live);
    Timer_test->start();
}

void TForm_pos_quote_test::closeEvent(QCloseEvent* event)
{
    start_timed_op();
    const QString not_restored = FormDestroy();
    // Cleared before the message below, whose modal loop can run other code while this closed
    // window still exists. That code then finds no open test.
    Form_pos_quote_test = nullptr;
    app.timed_op_state = 1;
    // A quit he confirmed has named what stays on the drive.
    if (!not_restored.isEmpty() && !quit_confirmed())
        show_message({parentWidget(), QMessageBox::Warning, message_title(ui_language()), not_restored,
                      QMessageBox::Ok, restore_owed() ? owed_restore_topic() : QString()});
    event->accept();
}

namespace {
// Declared ahead because FormDestroy needs both, while their bodies stand with the rest of the
// restore follow-up. The unnamed namespace opened again further down is the same one.
void watch_restore_aside();
void hand_owed_duty();
} // namespace

// What the window's destruction does, done at close so that no modal loop
// runs in a destructor: the drive gets back what the test changed. Returns
// what the user is told, empty when everything went back.
QString TForm_pos_quote_test::FormDestroy()
{
    // Comes first, since a tick during the close could apply the test configuration again to a
    // drive that is just getting its own settings back.
    Timer_test->stop();
    // Whatever of the test is still queued never goes: its releases and its
    // restore take its place.
    take_back_test_frames();
    // The inputs are released before the settings go back, so that the drive is no longer being
    // told to run when its own profile and ramps return.
    const bool released = release_test_inputs();
    const Restore_Result restored = restore_test_params(app.test_config_applied != 0);
    // Cleared after restore_test_params has been told whether the configuration was on the drive;
    // earlier, the restore would hear that there was nothing to undo.
    app.test_config_applied = 0;
    // Follows the restore because only its outcome shows whether anything is still owed.
    hand_owed_duty();
    delete stbar_pos_test;
    stbar_pos_test = nullptr;
    FlowPanel_dat_grid->hide();
    switch (restored) {
    case Restore_Result::no_drive:
        // After the technician's Disconnect only a Connect brings the drive back.
        return text_now(pos_test_link_runs() ? restore_no_drive_text : restore_link_closed_text)
            .arg(test_words_not_restored());
    case Restore_Result::other_drive:
        // Equal versions do not prove it is the same drive, nor a differing value that it is
        // another; the first text names both possibilities and the second speaks plainly of
        // another drive.
        return text_now(test_drive_versions_answer() ? restore_drive_differs_text : restore_other_drive_text)
            .arg(test_words_not_restored());
    default:
        // On its way: the power stage on holds it aside, and he learns it then.
        watch_restore_aside();
        // An empty text means there is nothing to tell; closeEvent then shows no message.
        return released ? QString() : text_now(not_restored_text);
    }
}

void TForm_pos_quote_test::SpeedButton_power_on_offClick()
{
    // The button has already toggled when clicked arrives, so its state is the one wanted and not
    // the one before.
    const bool on = SpeedButton_power_on_off->isChecked();
    SpeedButton_power_on_off->setText(text_now(on ? power_on_text : power_off_text));
    put_test_input(input_power, on);
    // Either direction of the power button ends the run, so switching the power on never sets a
    // test going by itself; the test button has to be pressed again.
    SpeedButton_test_on_off->setChecked(false);
    SpeedButton_test_on_offClick();
}

void TForm_pos_quote_test::SpeedButton_test_on_offClick()
{
    const bool running = SpeedButton_test_on_off->isChecked();
    // Part of the configuration still waits for the power stage to go off. A run now would move
    // the drive with a mixture of test and original settings, so the button springs back and the
    // reason is shown.
    if (running && test_config_waits()) {
        SpeedButton_test_on_off->setChecked(false);
        set_running_look(false);
        warn_window(this, config_waits_text);
        return;
    }
    // Without a running link nothing can be sent, and only the look of the buttons follows at the
    // end.
    if (pos_test_link_runs()) {
        // Jogging switches this input on; it goes off here on start and on stop alike, so that a
        // run does not begin under the jog's input.
        if (test_input_down(input_speed_select))
            put_test_input(input_speed_select, false);
        // Targets go to the drive only under the test configuration, which closing gives back.
        if (running && app.test_config_applied != 0) {
            put_test_input(input_select_0, false);
            put_test_input(input_select_1, false);
            // The run resumes at the current entry or at the one next_test_index finds from there;
            // with none found it begins at entry 0.
            const std::uint16_t next = next_test_index(app.test_entry);
            app.test_entry = next == no_test_index ? 0 : next;
            // Both hold the same status, so the first timer step has no change between them left
            // over from an earlier run.
            app.test_status = app.test_status_prev = stato_drive.load().status;
            // The start input is released and held so for 30 ms before the entry is started, so
            // that the start which follows is a new one even if the input was on from jogging or
            // an earlier run.
            put_test_input(input_start, false);
            test_pause_ms(30);
            start_test_entry(app.test_entry);
            // Kept within the list: with 5 entries the highest index is 4.
            app.test_entry = std::min<std::uint16_t>(app.test_entry, list_count() - 1);
            select_entry(app.test_entry);
        } else if (!running) {
            // Stopping releases the start input alone; the power input keeps its state.
            put_test_input(input_start, false);
        }
    }
    set_running_look(running);
}

// Changes the look only and sends nothing, so it also serves where the link is gone. The list
// buttons are locked during a run, because inserting, deleting or moving entries would shift the
// indexes the run counts with.
void TForm_pos_quote_test::set_running_look(bool running)
{
    SpeedButton_test_on_off->setText(text_now(running ? test_on_text : test_off_text));
    for (QToolButton* button : {SpeedButton_jog_piu, SpeedButton_jog_meno, BitBtn_set_home, BitBtn_ins, BitBtn_canc,
                                BitBtn_list_up, BitBtn_list_dw})
        button->setEnabled(!running);
}

void TForm_pos_quote_test::jog_click(QToolButton* self, QToolButton* other, int coil, int other_coil)
{
    if (pos_test_link_runs()) {
        // The opposite direction goes off before this one can go on. Its bit is checked as well as
        // its button, since the input may still be set when the button is already up.
        if (other->isChecked() || (virtual_inputs & (1u << other_coil)) != 0) {
            other->setChecked(false);
            send_modbus_write_coil(std::uint16_t(other_coil), coil_off);
            virtual_inputs &= std::uint16_t(~(1u << other_coil));
        }
        // Every input the jog switches on is told by the jog button, should it not go.
        const Text4* jog_name = coil == coil_jog_plus ? &jog_plus_text : &jog_minus_text;
        // A jog needs the start input and the speed selection besides its own coil. They are
        // switched on only when not yet down, which spares repeated writes, and they stay on when
        // the jog button is released.
        for (int input : {input_start, input_speed_select})
            if (!test_input_down(input)) {
                put_test_input(input, true);
                name_input_button(input, jog_name);
            }
        const bool down = self->isChecked();
        if (down)
            name_input_button(coil, jog_name);
        send_modbus_write_coil(std::uint16_t(coil), down ? coil_on : coil_off);
        // The coil is written directly and not through put_test_input, so its mirror bit is kept
        // here by hand: coil 3, for example, is the mask 0x0008. A missing update would mislead
        // the check of the opposite direction.
        if (down)
            virtual_inputs |= std::uint16_t(1u << coil);
        else
            virtual_inputs &= std::uint16_t(~(1u << coil));
        // Bit 18 of the alarms gets a reset pulse along with the jog, on pressing and on
        // releasing.
        if ((stato_drive.load().alarms & (1u << 18)) != 0)
            pulse_coil_reset();
    }
    // Worked out also without a link, so test and home stay locked exactly while one of the two
    // jog buttons is down.
    const bool jogging = SpeedButton_jog_piu->isChecked() || SpeedButton_jog_meno->isChecked();
    SpeedButton_test_on_off->setEnabled(!jogging);
    BitBtn_set_home->setEnabled(!jogging);
}

void TForm_pos_quote_test::BitBtn_set_homeClick()
{
    set_home_pulse();
    // Positions count from the new home, so the run begins again at the first entry; the repaint
    // moves the marker there.
    app.test_entry = 0;
    StringGrid_pos_dati->viewport()->update();
}

void TForm_pos_quote_test::BitBtn_pos_test_resetClick() { pulse_coil_reset(); }

void TForm_pos_quote_test::ComboBox_type_profiloChange()
{
    if (!fields_ready)
        return;
    _Dati_Drive& d = drive_image[image_live];
    // The combo reports -1 when nothing is selected, which as an unsigned word would be 65535; it
    // counts as profile 0.
    const auto index = std::uint16_t(std::max(ComboBox_type_profilo->currentIndex(), 0));
    // The record keeps the choice even when send_setting refuses it, and a later application of
    // the configuration can use it.
    set_dat.test_profile = index;
    send_setting({&d.type_profilo}, index);
}

void TForm_pos_quote_test::select_entry(int index)
{
    // Index 0 is row 1. The column is at least 1, because column 0 has no editor; the change of
    // the current cell brings the editor along through its signal.
    StringGrid_pos_dati->setCurrentCell(index + 1, std::max(StringGrid_pos_dati->currentColumn(), 1));
    StringGrid_pos_dati->viewport()->update();
}

void TForm_pos_quote_test::show_count()
{
    StringGrid_pos_dati->setRowCount(list_count() + 1);
    Panel_numq->setText(QString::number(list_count()));
    StringGrid_pos_dati->viewport()->update();
}

void TForm_pos_quote_test::BitBtn_insClick()
{
    const int count = list_count();
    if (count >= list_max)
        return;
    // The current row can be -1 or the header. Clamped to 1 it becomes index 0, so inserting still
    // has a place to go.
    const int selected = std::clamp(StringGrid_pos_dati->currentRow(), 1, count) - 1;
    // Runs from the end so that no entry is overwritten before it is copied. With 4 entries and
    // index 1 selected, entry 3 moves to 4 and entry 2 to 3, which leaves place 2 for the new one.
    for (int i = count; i > selected + 1; --i)
        set_dat.test_list[i] = set_dat.test_list[i - 1];
    pos_test_entry& added = set_dat.test_list[selected + 1];
    // Keeps the turns that already lie in this place and sets the rest to fixed starting values,
    // beginning with an offset of 0.
    added = {added.turns, 0, 1000, 1000, 1000, 10000};
    set_dat.test_count = std::uint8_t(count + 1);
    show_count();
    list_editor->show_value();
}

void TForm_pos_quote_test::BitBtn_cancClick()
{
    const int count = list_count();
    // The list keeps at least two entries, so a run always has somewhere to go back to.
    if (count <= list_min)
        return;
    const int selected = std::clamp(StringGrid_pos_dati->currentRow(), 1, count) - 1;
    // Closes the gap from the front: with 5 entries and index 1 deleted, entries 2, 3 and 4 move
    // to 1, 2 and 3.
    for (int i = selected; i < count - 1; ++i)
        set_dat.test_list[i] = set_dat.test_list[i + 1];
    set_dat.test_count = std::uint8_t(count - 1);
    // Keeps the marker inside the shorter list: with 5 entries and the marker on index 4 it moves
    // to 3, the new last one.
    if (app.test_entry >= count - 1)
        app.test_entry = std::uint16_t(count - 2);
    show_count();
    // The same row may now show a different entry, and Qt signals no change for an unchanged row.
    // The editor is therefore rebound directly, or it would go on showing the deleted entry's
    // value.
    place_editor(std::max(StringGrid_pos_dati->currentColumn(), 1), std::min(selected + 1, count - 1));
}

void TForm_pos_quote_test::BitBtn_list_upClick()
{
    const int row = StringGrid_pos_dati->currentRow();
    if (row <= 1 || row > list_count())
        return;
    // Row r shows entry r - 1, so moving row 3 up exchanges entries 2 and 1. The selection then
    // follows the moved entry, and the current cell's signal rebinds the editor.
    std::swap(set_dat.test_list[row - 1], set_dat.test_list[row - 2]);
    StringGrid_pos_dati->setCurrentCell(row - 1, std::max(StringGrid_pos_dati->currentColumn(), 1));
}

void TForm_pos_quote_test::BitBtn_list_dwClick()
{
    const int row = StringGrid_pos_dati->currentRow();
    // The last row has nothing below it; the header and a missing selection are refused as well.
    if (row < 1 || row >= list_count())
        return;
    std::swap(set_dat.test_list[row - 1], set_dat.test_list[row]);
    StringGrid_pos_dati->setCurrentCell(row + 1, std::max(StringGrid_pos_dati->currentColumn(), 1));
}

void TForm_pos_quote_test::Timer_testTimer()
{
    // The re-application below opens the modal transfer window, in which
    // this timer goes on firing.
    if (step_running)
        return;
    const Window_Tick tick;
    // Held over the whole step, since the messages shown on the way open modal loops too. No
    // return lies between here and the reset at the end, and a new one would stop the window's
    // ticks for good.
    step_running = true;
    // A Disconnect released them; after a link loss the link releases them
    // when the drive answers again, even when it did so before this tick.
    const std::uint32_t returns = drive_returns.load();
    // Any movement of the counter since the last tick counts as a return. This also catches a loss
    // and a return that both fell between two ticks, when the flag of the link already reads as
    // answering again.
    const bool returned = returns != std::exchange(returns_seen, returns);
    const bool away = !link_flags.A.test(flag_a::drive_answers) || returned;
    // Must be noted before show_inputs_released lifts the button, as afterwards nothing shows that
    // a test was running. A link that no longer runs was closed, not lost, and does not count as a
    // cut.
    if (pos_test_link_runs() && away && SpeedButton_test_on_off->isChecked())
        run_cut_by_loss = true;
    if (!pos_test_link_runs() || away)
        show_inputs_released();
    if (away) {
        // The drive that comes back may have restarted or be a different one, so its configuration
        // counts as not applied. That also blocks send_setting and the advance of the run until
        // apply_again has succeeded.
        app.test_config_applied = 0;
        // From here on a newer status is required, so the decision about the power stage does not
        // rest on what was read before the loss.
        status_seen = status_records_in.load();
        // A new return is a new situation, and its message may be shown once more.
        told_other_drive = told_power_on = false;
    } else if (app.test_config_applied == 0 && pos_test_drive_ready() && status_records_in.load() != status_seen) {
        apply_again();
    }
    if (app.test_config_applied != 0)
        keep_test_drive_image();
    // Armed again as soon as nothing waits, so a later wait is told anew, while one that lasts
    // over many ticks is told once.
    if (!test_config_waits())
        told_config_waits = false;
    else if (!told_config_waits)
        stop_and_tell(told_config_waits, config_waits_text);
    const _Stato_Drive status = stato_drive.load();
    const std::int64_t distance = test_position(status) - test_target();
    app.test_status = status.status;
    const bool power_on = (status.status & status_bit::power_on) != 0;
    // The profile may change only while the power stage is off, as on the parameter page.
    ComboBox_type_profilo->setEnabled(!power_on);
    if (SpeedButton_test_on_off->isChecked() && app.test_config_applied != 0 && pos_test_drive_ready()
        && counted_alarms(status) == 0 && power_on
        && test_target_reached(app.test_status, app.test_status_prev, distance)) {
        // The list is a ring: with 5 entries, index 4 is followed by 5, which becomes 0.
        std::uint16_t next = std::uint16_t(app.test_entry + 1);
        if (next >= list_count())
            next = 0;
        // Only a pressed start input is released: with every entry on target a
        // coil write each step would starve the status poll.
        if (test_input_down(input_start))
            put_test_input(input_start, false);
        // Searches from the following entry on. If it finds none, the current entry stays and the
        // next tick that reports the target reached tries again.
        const std::uint16_t i = next_test_index(next);
        if (i != no_test_index) {
            app.test_entry = i;
            start_test_entry(i);
            app.test_entry = std::min<std::uint16_t>(app.test_entry, list_count() - 1);
            StringGrid_pos_dati->viewport()->update();
        }
    }
    // Stored after the comparison above; set earlier, both would be equal and no change of status
    // could be seen.
    app.test_status_prev = app.test_status;
    show_monitor();
    step_running = false;
}

// The drive answers again (or its data came in after the opening), with a
// status read since: the test configuration goes to it once more, but only
// to the drive the words were saved from, and only while its power stage is
// off; otherwise the test stops and the user is told.
void TForm_pos_quote_test::apply_again()
{
    // Nothing saved yet means that the window opened without a ready drive, so there is no earlier
    // drive to compare this one with.
    const bool first = !test_params_saved();
    if (!first && !test_drive_shown()) {
        stop_and_tell(told_other_drive, test_drive_versions_answer() ? drive_differs_text : other_drive_text);
        return;
    }
    // With the power stage on, the configuration is not sent at all. The applied flag stays 0, so
    // the timer comes back here at each tick until the power is off, and the told flag keeps the
    // message to one.
    if (fresh_power_stage_on()) {
        stop_and_tell(told_power_on, power_on_again_text);
        return;
    }
    // Set before the words are sent, since settings are accepted only while this flag is set.
    app.test_config_applied = 1;
    // Saved at the first application only. A drive that returns may still hold the test's values,
    // and saving those would overwrite the settings it is owed.
    if (first)
        save_test_params();
    apply_test_config();
    refresh_current_page(image_live);
    tree_build_control_pages(image_live);
    test_pause_ms(200);
    // Asked again, as the power stage may have come on during the transfer and the pause. If it is
    // still off, the button is lifted and its handler called, which releases the power input and
    // stops the test.
    if (!fresh_power_stage_on()) {
        SpeedButton_power_on_off->setChecked(false);
        SpeedButton_power_on_offClick();
    }
    // The exchange clears the flag, so the message comes once for each cut. It is shown last, when
    // the test button already carries the text the message quotes.
    if (std::exchange(run_cut_by_loss, false))
        show_message({this, QMessageBox::Warning, message_title(ui_language()),
                      text_now(run_cut_text).arg(SpeedButton_test_on_off->text()), QMessageBox::Ok});
}

void TForm_pos_quote_test::stop_and_tell(bool& told, const Text4& text)
{
    if (told)
        return;
    // Set before the warning opens, because the message runs a loop of its own in which this
    // method could be reached again.
    told = true;
    run_cut_by_loss = false; // the text says the test is stopped
    // Lifting the button alone would leave the start input on; the handler called next releases
    // it.
    SpeedButton_test_on_off->setChecked(false);
    SpeedButton_test_on_offClick();
    warn_window(this, text);
}

// The power and test buttons as the drive has them once the link stopped or was lost.
void TForm_pos_quote_test::show_inputs_released()
{
    // Changes button and text without calling the handler: there is no link to send over, or the
    // inputs are already being released elsewhere.
    if (SpeedButton_power_on_off->isChecked()) {
        SpeedButton_power_on_off->setChecked(false);
        SpeedButton_power_on_off->setText(text_now(power_off_text));
    }
    if (SpeedButton_test_on_off->isChecked()) {
        SpeedButton_test_on_off->setChecked(false);
        set_running_look(false);
    }
    // A jog switched on never outlives the link: the drive does not jog.
    const bool jogging = SpeedButton_jog_piu->isChecked() || SpeedButton_jog_meno->isChecked();
    if (jogging) {
        for (QToolButton* jog : {SpeedButton_jog_piu, SpeedButton_jog_meno})
            jog->setChecked(false);
        // No coil is written here, so the mirror bits of both jog directions are cleared by hand.
        // The shifts bind tighter than the bar between them, so the mask covers both bits.
        virtual_inputs &= std::uint16_t(~(1u << coil_jog_plus | 1u << coil_jog_minus));
        SpeedButton_test_on_off->setEnabled(true);
        BitBtn_set_home->setEnabled(true);
    }
}

void TForm_pos_quote_test::show_monitor()
{
    // Dashes replace the numbers while no drive answers, so that the last values read are not
    // taken for current ones.
    if (!link_flags.A.test(flag_a::drive_answers)) {
        for (QLabel* panel : {Panel_speed, Panel_corr, Panel_giri, Panel_offset_giro})
            panel->setText(QStringLiteral("-----"));
        return;
    }
    // As the main window's monitor writes them.
    const _Stato_Drive status = stato_drive.load();
    Panel_speed->setText(QString::number(status.speed));
    // The current arrives in hundredths of an ampere: 1234 shows as 12.34, with the decimal sign
    // of the user's locale.
    Panel_corr->setText(QLocale().toString(status.current * 0.01, 'f', 2));
    Panel_giri->setText(QString::number(status.pos_turns));
    Panel_offset_giro->setText(QString::number(status.pos_in_turn));
}

void TForm_pos_quote_test::pos_quote_test_set_texts()
{
    const int language = ui_language();
    auto t = [language](const Text4& text) { return text_in(text, language); };
    setWindowTitle(t(caption_text));
    BitBtn_Close->setText(t(close_text));
    BitBtn_ins->setText(t(insert_text));
    BitBtn_canc->setText(t(delete_text));
    // The arrows speak through their tip and, to a screen reader, their name.
    BitBtn_list_up->setToolTip(t(move_up_text));
    BitBtn_list_up->setAccessibleName(t(move_up_text));
    BitBtn_list_dw->setToolTip(t(move_down_text));
    BitBtn_list_dw->setAccessibleName(t(move_down_text));
    SpeedButton_power_on_off->setText(t(SpeedButton_power_on_off->isChecked() ? power_on_text : power_off_text));
    SpeedButton_test_on_off->setText(t(SpeedButton_test_on_off->isChecked() ? test_on_text : test_off_text));
    BitBtn_pos_test_reset->setText(t(reset_text));
    GroupBox_Jog->setTitle(t(jog_text));
    GroupBox_Pos->setTitle(t(positioner_text));
    FlowPanel_k_pos->setText(t(k_pos_text));
    Panel_type_profilo->setText(t(type_text));
    SpeedButton_jog_piu->setText(t(jog_plus_text));
    SpeedButton_jog_meno->setText(t(jog_minus_text));
    BitBtn_set_home->setText(t(set_home_text));
    GroupBoxmonitor_dati->setTitle(t(monitor_text));
    Label_speed->setText(t(speed_text) + QStringLiteral(" [rpm]"));
    FlowPanel_jog_vel->setText(t(speed_text) + QStringLiteral(" [rpm]"));
    Label_current->setText(t(current_text) + QStringLiteral(" [A]"));
    Label_pos->setText(t(position_text));
    FlowPanel_jog_acc->setText(t(accel_text) + QStringLiteral(" [rpm/s]"));
    FlowPanel_jog_dec->setText(t(decel_text) + QStringLiteral(" [rpm/s]"));
    // The old state is put back rather than true, because the texts can be set at any time, also
    // before the fields are bound.
    const bool ready = fields_ready;
    fields_ready = false;
    ComboBox_type_profilo->clear();
    ComboBox_type_profilo->addItems({t(profile_s_text), t(profile_trapezoid_text)});
    // Clearing the combo lost its selection, so it is set again from the settings record.
    ComboBox_type_profilo->setCurrentIndex(set_dat.test_profile);
    fields_ready = ready;
    StringGrid_pos_dati->viewport()->update();
}

void open_pos_quote_test()
{
    // A window that is already open may be hidden; showing it again keeps its run and its saved
    // settings, where a second one would save the test's values as the originals.
    if (Form_pos_quote_test != nullptr) {
        Form_pos_quote_test->show();
        Form_pos_quote_test->raise();
        return;
    }
    if (!pos_quote_test_can_open())
        return;
    // The last status of a drive no longer connected says nothing of a drive to come.
    if (link_state() != Link_State::off && fresh_power_stage_on()) {
        warn_window(Form_main, power_refusal_text);
        return;
    }
    // Has no parent and deletes itself on close. The show that follows triggers the saving and the
    // configuration, not the constructor.
    Form_pos_quote_test = new TForm_pos_quote_test;
    Form_pos_quote_test->show();
}

bool pos_quote_test_can_open()
{
    const Link_State state = link_state();
    // An open window can always be brought back. With the link off the test may open and be
    // configured later; while a drive is being looked for it may not, and otherwise a fresh status
    // is needed to judge the power stage.
    return Form_pos_quote_test != nullptr || state == Link_State::off
        || (state != Link_State::probing && power_status_fresh());
}

void close_pos_quote_test()
{
    if (Form_pos_quote_test == nullptr)
        return;
    // Its close starts the timed operation and queues the restoring frames.
    Form_pos_quote_test->close();
}

namespace {

// An owed restore waits, its drive answering, for a status newer than its
// debt with the power stage off, and then for the technician's word. While
// he is asked, a watch of its own (the restore's watch is held up in the
// question) sees the link go; another drive is seen as its image is taken.
// Either way the message that says so withdraws the question. A restore on
// its way that the power stage holds aside is told once, and goes by itself.
QPointer<QTimer> owed_restore_watch;
QPointer<QTimer> question_watch;
QPointer<QTimer> aside_watch;
// Number of the last status already considered; only a later one says something about the power
// stage since the debt arose.
std::uint32_t owed_status_seen = 0;
bool told_owed_power_on = false;
bool told_restore_aside = false;
// What the last return found changed on the drive in question.
Owed_Return found_at_return;

int tell_owed_restore(QMessageBox::Icon icon, const QString& text,
                      QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    const Restore_Window_Shown shown;
    // All messages sent through here carry one topic, so a new one takes the place of one still
    // open, the question included.
    return show_message({Form_main, icon, message_title(ui_language()), text, buttons, owed_restore_topic(),
                         buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No});
}

QTimer* poll_timer(void (*tick)())
{
    // Belongs to the application and not to the test window, so it goes on after the window is
    // closed.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(owed_restore_poll_ms);
    QObject::connect(timer, &QTimer::timeout, timer, tick);
    return timer;
}

void follow_question()
{
    if (link_flags.A.test(flag_a::drive_answers))
        return;
    // Stopped before the message, which opens a loop of its own; otherwise the next tick would
    // raise the same message again.
    question_watch->stop();
    tell_owed_restore(QMessageBox::Warning, text_now(pos_test_link_runs() ? restore_no_drive_text
                                                                           : restore_link_closed_text)
                                                .arg(test_words_not_restored()));
}

// A value as the program knew it ("here") or as read: a 32-bit value whole.
std::uint32_t value_at(int first, int words, bool known)
{
    std::uint32_t value = 0;
    // Goes from the last word down, because the first one holds the low half: 0x1234 followed by
    // 0x0001 gives 0x00011234, or 70196. A single word passes through unchanged.
    for (int k = words - 1; k >= 0; --k) {
        const int w = first + k;
        const auto differing = std::find(found_at_return.differing.begin(), found_at_return.differing.end(), w);
        // The lists differing and here run in parallel, so the place found in one is valid in the
        // other. A word that does not differ has the same value on both sides and is read from the
        // image either way.
        const bool from_known = known && differing != found_at_return.differing.end();
        const std::uint16_t word = from_known
            ? found_at_return.here[std::size_t(differing - found_at_return.differing.begin())]
            : image_word(drive_image[image_live], w);
        value = value << 16 | word;
    }
    return value;
}

// "Pos-K (w47): 750 here, 33 when read (a test setting, changed at the drive), ...";
// each value named once, a 32-bit one with its two words.
QString differing_words_text()
{
    QStringList parts;
    std::vector<int> named;
    for (int w : found_at_return.differing) {
        // Both halves of a 32-bit value can be in the list. Each is led back to its first word,
        // and a value already named is skipped, so it appears once.
        const int first = value_first_word(w);
        if (std::find(named.begin(), named.end(), first) != named.end())
            continue;
        named.push_back(first);
        const int words = value_word_count(first);
        std::vector<int> value_words;
        bool owed = false;
        for (int k = 0; k < words; ++k) {
            value_words.push_back(first + k);
            // One owed word is enough to mark the whole value as a test setting.
            owed = owed || is_owed_word(first + k);
        }
        QString part = text_now(differing_word_text)
                           .arg(named_words(value_words).value(0))
                           .arg(value_at(first, words, true))
                           .arg(value_at(first, words, false));
        if (owed)
            part += text_now(changed_test_word_text);
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

void ask_owed_restore()
{
    // Created at the first question and used again for later ones, so two watches never run side
    // by side.
    if (!question_watch)
        question_watch = poll_timer(follow_question);
    question_watch->start();
    // The strings go into the text in a single arg call, which fills all places at once; one after
    // another, a percent sign inside an earlier string could be taken for a place.
    const QString question = found_at_return.verdict == Owed_Verdict::differs
        ? text_now(restore_differs_question_text)
              .arg(owed_drive_versions(), differing_words_text(), test_words_not_restored())
        : text_now(restore_question_text).arg(owed_drive_versions(), test_words_not_restored());
    // Waits here for the answer while the watch goes on ticking in the message's loop. A lost link
    // therefore ends the wait, with an answer other than Yes.
    const int answer = tell_owed_restore(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No);
    question_watch->stop();
    // Withdrawn, the answer is void: what withdrew it has decided what comes
    // next. Refused, it is asked again when this drive's image is read
    // again; not written (the power stage came on meanwhile), it waits once more.
    if (answer == QMessageBox::Yes && !write_owed_test_restore() && chosen_debt() != nullptr)
        owed_restore_watch->start();
    else if (answer == QMessageBox::Yes)
        watch_restore_aside();
}

void follow_owed_restore()
{
    // Without the drive or without a chosen debt there is nothing to wait for; the next return
    // starts the watch again.
    if (!link_flags.A.test(flag_a::drive_answers) || chosen_debt() == nullptr) {
        owed_restore_watch->stop();
        return;
    }
    // A status newer than the debt, and the technician's writes answered
    // before it out of the debt.
    const std::uint32_t seen = debts_followed_status();
    // The signed difference keeps the order when the counter wraps: from 4294967294 to 3 it gives
    // 5 and counts as newer, where a plain comparison would call it older.
    if (std::int32_t(seen - owed_status_seen) <= 0 || !power_status_fresh())
        return;
    owed_status_seen = seen;
    if (!restore_may_go()) {
        if (!told_owed_power_on)
            tell_owed_restore(QMessageBox::Warning, text_now(restore_power_on_text).arg(test_words_not_restored()));
        told_owed_power_on = true;
        return;
    }
    // Stopped before the question, whose loop would otherwise let this watch tick on and ask a
    // second time.
    owed_restore_watch->stop();
    ask_owed_restore();
}

void watch_owed_restore()
{
    if (!owed_restore_watch)
        owed_restore_watch = poll_timer(follow_owed_restore);
    // Takes the present count as the mark, so the power stage is judged by a status that arrives
    // after this return and not by one from before it.
    owed_status_seen = status_records_in.load();
    told_owed_power_on = false;
    owed_restore_watch->start();
}

void follow_restore_aside()
{
    // Ends with the link or with the restore itself. After a loss what is still owed goes through
    // the next return of the drive, not through this watch.
    if (!link_flags.A.test(flag_a::drive_answers) || !restore_on_its_way()) {
        aside_watch->stop();
        return;
    }
    // A quit names what stays on the drive itself.
    if (told_restore_aside || app.close_requested != 0 || !restore_waits_aside())
        return;
    // Set before the message opens, because this timer goes on ticking in the message's loop.
    told_restore_aside = true;
    tell_owed_restore(QMessageBox::Warning, text_now(restore_waits_power_off_text).arg(test_words_not_restored()));
}

void watch_restore_aside()
{
    if (!aside_watch)
        aside_watch = poll_timer(follow_restore_aside);
    told_restore_aside = false;
    aside_watch->start();
}

// The return duty of what the test owes: each return judged, the drive in
// question asked once its power stage is off; done when nothing is owed.
bool serve_owed_restores()
{
    const Owed_Return found = follow_owed_restores();
    switch (found.verdict) {
    case Owed_Verdict::other:
        // A watch begun for an earlier drive must not go on and put its question to this one.
        if (owed_restore_watch)
            owed_restore_watch->stop();
        tell_owed_restore(QMessageBox::Warning, text_now(restore_other_drive_text).arg(test_words_not_restored()));
        break;
    case Owed_Verdict::same:
    case Owed_Verdict::differs:
        // Kept because the question comes later, from the watch, and builds its text out of the
        // verdict and the differing words.
        found_at_return = found;
        watch_owed_restore();
        break;
    case Owed_Verdict::none:
        break;
    }
    // Something is still owed, perhaps to another drive, so the duty reports itself as unfinished
    // and remains for the next return.
    if (restore_pending())
        return false;
    owed_duty_done();
    return true;
}

void hand_owed_duty()
{
    if (restore_pending() && owed_duty_to_hand())
        hand_return_duty(serve_owed_restores);
}

QString versions_text(std::uint8_t version, std::uint8_t release)
{
    // The release is padded to two digits: version 7 and release 4 give 7.04, and release 40 gives
    // 7.40.
    return QStringLiteral("%1.%2").arg(int(version)).arg(int(release), 2, 10, QLatin1Char('0'));
}

} // namespace

namespace {

// The open test cannot give its words back now: no drive, the power stage
// on, or its configuration waiting aside.
bool test_cannot_give_back()
{
    // Without saved settings the test has changed nothing it would have to undo, so an open window
    // alone does not count. Any one of the three obstacles is enough.
    return Form_pos_quote_test != nullptr && test_params_saved()
        && (!pos_test_drive_ready() || test_config_waits() || fresh_power_stage_on());
}

QString drive_keeps_text(const Owed_Listing& drive)
{
    return text_now(quit_drive_keeps_text)
        .arg(versions_text(drive.version, drive.release), named_words(drive.words).join(QStringLiteral(", ")));
}

} // namespace

bool test_restore_left()
{
    // Debts of tests already closed come first; an open test counts only if it cannot restore at
    // its close and has changed words on the drive.
    return !drives_still_owed().empty() || (test_cannot_give_back() && !test_words_on_drive().words.empty());
}

bool quit_leaving_test_restore(QWidget* parent)
{
    QStringList drives;
    for (const Owed_Listing& drive : drives_still_owed())
        drives << drive_keeps_text(drive);
    // The settings of a test still open are not yet among the debts, so its drive gets a sentence
    // of its own.
    if (test_cannot_give_back() && !test_words_on_drive().words.empty())
        drives << drive_keeps_text(test_words_on_drive());
    const QString question = drives.join(QLatin1Char(' ')) + text_now(quit_anyway_text);
    // No topic: a message of the restore that comes meanwhile never withdraws it.
    return show_message({parent, QMessageBox::Question, message_title(ui_language()), question,
                         QMessageBox::Yes | QMessageBox::No, {}, QMessageBox::No})
        == QMessageBox::Yes;
}

void hide_pos_quote_test()
{
    // Hiding is not closing: the timer goes on, a run continues and the settings stay saved until
    // the window is closed.
    if (Form_pos_quote_test != nullptr)
        Form_pos_quote_test->hide();
}
