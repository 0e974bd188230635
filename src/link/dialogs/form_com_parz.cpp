/*
 * Shows the window for a drive that can take no more than a cut file, and carries a chosen file
 * from disk to the drive. A click on a load button first tests the drive's version, then
 * read_chosen_file runs the file dialog, reads the file, checks it and converts it into a record,
 * and the record goes out through the send commands. Closing runs through done(), which stops the
 * link unless close_compatible() has set keep_link_ beforehand. Form_com_parz points to the window
 * from the end of its constructor until its destructor.
 */
#include "link/dialogs/form_com_parz.h"

#include "app/files/cut_transfer.h"
#include "app/files/data_file_texts.h"
#include "app/files/data_files.h"
#include "app/modal.h"
#include "app/send_commands.h"
#include "link/dialogs/com_window_common.h"
#include "link/records/link_records.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <optional>

TForm_com_parz* Form_com_parz = nullptr;

namespace {

const Text4 caption = {"Comunicazione Parziale", "Cummunication Partial", "Communication Partielle",
                       "Kısmı Haberleşme"};
// Both load buttons carry this one caption; their tooltips tell the drive file from the motor
// file.
const Text4 open_caption = {"Apri", "Open", "Ouvrir", "Aç"};
const Text4 open_drive_hint = {"Apri file Drive", "Open file Drive", "Ouvrir Fichier Variateur", "Sürücü Dosyası Aç"};
const Text4 open_motor_hint = {"Apri file Motore", "Open file Motor", "Ouvrit Fichier Moteur", "Motor Dosyası Aç"};
const Text4 warning_line2 = {"Versione Lunaro e Drive, Diverse!", "Version Lunaro e Drive, Different!",
                             "Version Lunaro et Variateur, Différentes!", "Lunaro Version Sürücüsü,Farklı!"};
const Text4 warning_line3 = {"E` permesso solo inviare dati da file.", "It is allowed only file download.",
                             "Il est permis seul le téléchargement de fichier", "Sadece dosya indirme izin verilir."};
// A drive whose data version has no cut layout cannot take a file at all.
const Text4 no_cut_layout = {
    "Versione Drive non supportata per l'invio dati da file !",
    "Drive version not supported for file download !",
    "Version Variateur non supportée pour le téléchargement de fichier !",
    "Sürücü versiyonu dosya indirme için desteklenmiyor !",
};

constexpr int window_width = 440;

// Gives the widget back with its own type, so that a member can be created and named in one
// expression of the initialiser list.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The dialog is a child of the window and lives as long as it does; each click on a load button
// runs the same object again.
QFileDialog* open_dialog(QWidget* parent, const char* name, const QString& filter)
{
    auto* dialog = named(new QFileDialog(parent), name);
    // Qt's own dialog speaks the language chosen; a desktop's would speak the desktop's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(filter);
    return dialog;
}

// The picture of `icon` centred in a square of the bar's icon size: a
// standard picture that comes smaller would lift its button's caption above
// the others'.
QIcon bar_sized_icon(const QToolBar* bar, const QIcon& icon)
{
    const QSize size = bar->iconSize();
    // The pixmap is made in device pixels but drawn on in logical ones. With a 24 x 24 bar icon
    // and a ratio of 2 it has 48 x 48 pixels, and a 16 x 16 picture is placed at (24 - 16) / 2 = 4
    // from the left and from the top.
    const qreal ratio = bar->devicePixelRatioF();
    const QPixmap own = icon.pixmap(size, ratio);
    QPixmap square(size * ratio);
    square.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, so the margin around the picture must be cleared before
    // painting.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    const QSizeF shown = own.deviceIndependentSize();
    painter.drawPixmap(QPointF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), own);
    return QIcon(square);
}

// Adds the button at the end of the bar, so the order of the calls is the order on the screen.
QToolButton* tool_button(QToolBar* bar, const char* name, QStyle::StandardPixmap icon)
{
    auto* button = named(new QToolButton(bar), name);
    button->setIcon(bar_sized_icon(bar, bar->style()->standardIcon(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(button);
    return button;
}

// Goes through UTF-16 so that accented or Turkish letters in a file name do not depend on the
// platform's narrow encoding.
std::filesystem::path file_path(const QString& name)
{
    return std::filesystem::path(name.toStdU16String());
}

// Why a file read and checked cannot be used, or nothing when it can.
std::optional<FileTexts> file_fault(const DataFile& file)
{
    // A failed read is reported before the check's status is looked at.
    if (file.error)
        return text_read_failed;
    switch (file.check.status) {
    case DataFileStatus::newer: return text_newer_file;
    case DataFileStatus::corrupt: return text_corrupt_file;
    // Any other status passes here; the taker that converts the bytes can still refuse them.
    default: return std::nullopt;
    }
}

} // namespace

// The initialisers run in the order in which the header declares the members. ControlBar_main has
// to stay before ToolBar_uno, and ToolBar_uno before the buttons, since each is handed to the next
// as its parent or its bar.
TForm_com_parz::TForm_com_parz(std::function<void()> disconnect_drive, QWidget* parent)
    : QDialog(parent)
    , ControlBar_main(named(new QWidget(this), "ControlBar_main"))
    , ToolBar_uno(named(new QToolBar(ControlBar_main), "ToolBar_uno"))
    , BitBtn_load_dati_drive(tool_button(ToolBar_uno, "BitBtn_load_dati_drive", QStyle::SP_DialogOpenButton))
    , BitBtn_load_dati_motor(tool_button(ToolBar_uno, "BitBtn_load_dati_motor", QStyle::SP_DirOpenIcon))
    , BitBtn_disconnect(nullptr)
    , GroupBox_attenzione(named(new QGroupBox(this), "GroupBox_attenzione"))
    , RichEdit_dialog(named(new QTextEdit(GroupBox_attenzione), "RichEdit_dialog"))
    , PanelCom_Parz_Stb(named(new QWidget(this), "PanelCom_Parz_Stb"))
    , OpenDialog_open_drive(open_dialog(this, "OpenDialog_open_drive", QStringLiteral("Inverter files (*.ivt)")))
    , OpenDialog_open_motor(open_dialog(this, "OpenDialog_open_motor", QStringLiteral("Motor  files (*.mot)")))
    , stbar_com_parz(nullptr)
    , disconnect_drive_(std::move(disconnect_drive))
{
    setObjectName(QStringLiteral("Form_com_parz"));
    ToolBar_uno->addSeparator();
    // Created here and not in the initialiser list, because the separator has to be on the bar
    // first.
    BitBtn_disconnect = tool_button(ToolBar_uno, "BitBtn_disconnect", QStyle::SP_MediaStop);
    auto* bar_layout = new QVBoxLayout(ControlBar_main);
    bar_layout->setContentsMargins(0, 0, 0, 0);
    bar_layout->addWidget(ToolBar_uno);

    GroupBox_attenzione->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    style_warning_text(*RichEdit_dialog);
    RichEdit_dialog->setFixedHeight(80);
    auto* group_layout = new QVBoxLayout(GroupBox_attenzione);
    group_layout->addWidget(RichEdit_dialog);

    PanelCom_Parz_Stb->setFixedSize(window_width, 24);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ControlBar_main);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    body->addWidget(GroupBox_attenzione);
    layout->addLayout(body);
    layout->addWidget(PanelCom_Parz_Stb);
    setFixedWidth(window_width);

    connect(BitBtn_load_dati_drive, &QToolButton::clicked, this, &TForm_com_parz::BitBtn_load_dati_driveClick);
    connect(BitBtn_load_dati_motor, &QToolButton::clicked, this, &TForm_com_parz::BitBtn_load_dati_motorClick);
    connect(BitBtn_disconnect, &QToolButton::clicked, this, &TForm_com_parz::BitBtn_disconnectClick);
    // The bar must exist before com_parz_relabel() runs below, which repaints it.
    stbar_com_parz = make_version_bar(PanelCom_Parz_Stb, com_parz_paint_pc_version, com_parz_paint_drive_version);
    Form_com_parz = this;
    com_parz_relabel();
}

TForm_com_parz::~TForm_com_parz()
{
    // The pointer is cleared only if it still names this window; one that another instance has
    // since set is left alone.
    if (Form_com_parz == this)
        Form_com_parz = nullptr;
}

void TForm_com_parz::com_parz_relabel()
{
    const int lang = ui_language();
    setWindowTitle(text_in(caption, lang));
    for (QToolButton* button : {BitBtn_load_dati_drive, BitBtn_load_dati_motor})
        button->setText(text_in(open_caption, lang));
    BitBtn_load_dati_drive->setToolTip(text_in(open_drive_hint, lang));
    BitBtn_load_dati_motor->setToolTip(text_in(open_motor_hint, lang));
    BitBtn_disconnect->setText(text_in(text_disconnect, lang));
    BitBtn_disconnect->setToolTip(text_in(text_disconnect, lang));
    GroupBox_attenzione->setTitle(message_title(lang));
    write_warning_lines(*RichEdit_dialog, text_in(warning_line2, lang), text_in(warning_line3, lang));
    stbar_com_parz->paint_all();
}

// The language may have changed since the texts were last written, so they are written again
// before the window appears.
void TForm_com_parz::showEvent(QShowEvent* event)
{
    com_parz_relabel();
    QDialog::showEvent(event);
}

void TForm_com_parz::close_compatible()
{
    // Must be set before done(), which reads it to decide whether to stop the link.
    keep_link_ = true;
    done(QDialog::Accepted);
}

// QDialog's reject() calls done(), so the button takes the same path as Escape or the title bar's
// close button.
void TForm_com_parz::BitBtn_disconnectClick()
{
    reject();
}

void TForm_com_parz::done(int result)
{
    // Calling an empty std::function would throw, hence the test; a window built without a
    // callback just closes.
    if (!keep_link_ && disconnect_drive_)
        disconnect_drive_();
    QDialog::done(result);
}

// An empty result means that the user cancelled or that the file does not exist. The caller ends
// quietly on it, without a warning.
QString TForm_com_parz::choose_file(QFileDialog& dialog)
{
    dialog.setWindowTitle(text_now(text_open));
    if (run_dialog(dialog) != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() || !QFileInfo::exists(files.first()) ? QString() : files.first();
}

void TForm_com_parz::warn(const QString& text)
{
    show_message({this, QMessageBox::Warning, text_now(text_attention), text, QMessageBox::Ok});
}

// Returns nothing both after a cancel and after a fault already shown to the user, so the click
// handlers need no message of their own. `read` and `take` must belong to the same kind of file as
// Record.
template <class Record>
std::optional<Record> TForm_com_parz::read_chosen_file(QFileDialog& dialog, Reader read, Taker<Record> take)
{
    const QString name = choose_file(dialog);
    if (name.isEmpty())
        return std::nullopt;
    const DataFile file = read(file_path(name));
    if (const auto fault = file_fault(file)) {
        warn(text_now(*fault));
        return std::nullopt;
    }
    // A record of our own: the staging image belongs to the link's image reads.
    Record record{};
    // Bytes that passed file_fault() but cannot be converted are reported as a corrupt file.
    if (!take(file.check, file.bytes, record)) {
        warn(text_now(text_corrupt_file));
        return std::nullopt;
    }
    return record;
}

void TForm_com_parz::BitBtn_load_dati_driveClick()
{
    // Read once: the file dialog can stay open for long, and the image must be cut for the same
    // version that was tested here.
    const std::uint8_t version = drive_version.load();
    if (!drive_takes_cut_image(version)) {
        warn(text_now(no_cut_layout));
        return;
    }
    if (const auto image = read_chosen_file<_Dati_Drive>(*OpenDialog_open_drive, read_drive_file, take_drive_data))
        send_cut_block_to_drive(this, cut_image_for_drive(version, *image));
}

// Works as the drive file's handler does, except that the record is handed over whole: there is no
// cutting step here and the version serves just for the test. Testing first spares the user from
// choosing a file that cannot be sent.
void TForm_com_parz::BitBtn_load_dati_motorClick()
{
    if (!drive_takes_cut_motor(drive_version.load())) {
        warn(text_now(no_cut_layout));
        return;
    }
    if (const auto record = read_chosen_file<_Dati_Motor>(*OpenDialog_open_motor, read_motor_file, take_motor_data))
        send_motor_to_drive(this, *record);
}
