/*
 * Gives the shared send window its drive buttons and decides what each one transfers. Two of them
 * send the block stored beforehand by the caller, together with its completion, and differ only in
 * the kind they pass on. The third ignores that block and takes a fresh copy of the cam table at
 * the moment of the click. All three end in `start_transfer`, which also receives the pressed
 * button.
 */
#include "app/form_send_drive.h"

#include "app/send_texts.h"
#include "link/records/drive_image.h"

#include <QLabel>
#include <QPushButton>

#include <cstring>

TForm_send_drive* Form_send_drive = nullptr;

namespace {

constexpr int client_width = 331;
constexpr int client_height = 257;

} // namespace

TForm_send_drive::TForm_send_drive(QWidget* parent)
    : Send_Window(parent, "Form_send_drive", "Panel_buttons", "PanelSend_DRVStb", 10)
    , Image_drive(add_icon(QStyle::SP_DriveHDIcon, "Image_drive"))
    , Image_drive_open(add_icon(QStyle::SP_DirOpenIcon, "Image_drive_open"))
    , BitBtn_send_all(new QPushButton)
    , BitBtn_send_dat(new QPushButton)
    , BitBtn_send_def(new QPushButton)
{
    add_send_button(BitBtn_send_all, "BitBtn_send_all");
    add_send_button(BitBtn_send_dat, "BitBtn_send_dat");
    add_send_button(BitBtn_send_def, "BitBtn_send_def");
    setFixedSize(client_width, client_height);

    connect(BitBtn_send_all, &QPushButton::clicked, this, &TForm_send_drive::BitBtn_send_allClick);
    connect(BitBtn_send_def, &QPushButton::clicked, this, &TForm_send_drive::BitBtn_send_defClick);
    connect(BitBtn_send_dat, &QPushButton::clicked, this, &TForm_send_drive::BitBtn_send_datClick);
    Form_send_drive = this;
}

TForm_send_drive::~TForm_send_drive()
{
    // If a newer window has already registered itself, the pointer is that window's and must
    // survive this one's end.
    if (Form_send_drive == this)
        Form_send_drive = nullptr;
}

void TForm_send_drive::set_block(std::vector<std::uint8_t> bytes, std::function<void()> done)
{
    // Replaces the earlier block and completion together. The bytes go out in the order given
    // here, with no swap as for the cam table.
    block = std::move(bytes);
    on_done = std::move(done);
}

std::vector<QAbstractButton*> TForm_send_drive::send_buttons() const
{
    return {BitBtn_send_all, BitBtn_send_dat, BitBtn_send_def};
}

void TForm_send_drive::set_button_texts()
{
    BitBtn_send_all->setText(text_now(send_text::data_send));
    // The same caption as the "all" button: the two are told apart by which one the caller shows.
    BitBtn_send_dat->setText(text_now(send_text::data_send));
    BitBtn_send_def->setText(text_now(send_text::send_default));
}

void TForm_send_drive::send_block(Send_Kind kind, QPushButton* button)
{
    // Both members are passed without a move, so the window keeps them and a second press can send
    // the same block again.
    start_transfer({kind, block, on_done}, button);
}

void TForm_send_drive::BitBtn_send_allClick()
{
    send_block(Send_Kind::all, BitBtn_send_all);
}

void TForm_send_drive::BitBtn_send_defClick()
{
    send_block(Send_Kind::defaults, BitBtn_send_def);
}

// The cam table goes as the editor holds it now, every word big-endian.
void TForm_send_drive::BitBtn_send_datClick()
{
    // Null until `set_cam_table` is called; a press before that starts no transfer.
    if (cam_source == nullptr)
        return;
    std::vector<std::uint8_t> table(sizeof(cam_table));
    // The swap below works in place, so it needs a copy: done on the source, it would leave the
    // editor with reversed words. On a little-endian machine 0x1234 lies as 34 12 and leaves as 12
    // 34.
    std::memcpy(table.data(), cam_source, table.size());
    swap_words(table.data(), table.size());
    // The completion stays empty, so the one given to `set_block` does not run after a cam
    // transfer.
    start_transfer({Send_Kind::cam, std::move(table), {}}, BitBtn_send_dat);
}
