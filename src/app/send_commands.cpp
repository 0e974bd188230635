/*
 * Prepares each kind of transfer to the drive and runs the send window on it modally. A sender
 * hands the window a block or a table, texts, and for some transfers a callback that brings the
 * live image up to date. The callbacks own what they store, by shared pointer or by copy, so they
 * do not depend on the sender's local variables.
 */
#include "app/send_commands.h"

#include "app/drive_holds.h"
#include "app/form_send_drive.h"
#include "app/form_send_motor.h"
#include "app/modal.h"
#include "app/send_texts.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"

#include <QLabel>
#include <QPushButton>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint8_t release_keeps_modbus_only = 5;

bool full_access()
{
    return link_flags.A.test(flag_a::full_access);
}

// The drive's own words: the image bytes [begin, end) of `from` into `to`.
void keep_words(_Dati_Drive& to, const _Dati_Drive& from, std::size_t begin, std::size_t end)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&to) + begin, reinterpret_cast<const std::uint8_t*>(&from) + begin,
                end - begin);
}

constexpr std::size_t modbus_words = offsetof(_Dati_Drive, modbus_address);            // w536..w538
// Ends lie just past the last word kept, hence the 2 bytes added for that word.
constexpr std::size_t modbus_words_end = offsetof(_Dati_Drive, modbus_baud) + 2;
constexpr std::size_t bus_words_end = offsetof(_Dati_Drive, bus_control_type) + 2;     // w536..w544
constexpr std::size_t drive_words = offsetof(_Dati_Drive, taglia_corrente);           // w533..w538

std::vector<std::uint8_t> transfer_block_of(const _Dati_Drive& image)
{
    // send_copy ends with this function, so the block's bytes are copied into a vector of their
    // own.
    _Dati_Drive send_copy;
    const TransferBlock block = make_transfer_block(image, send_copy);
    return {block.begin(), block.end()};
}

// Called after the live image has been changed; announcing it earlier could let a view reload the
// old values.
void announce_new_live_image()
{
    note_image_written_whole();
    link_flags.B.set(flag_b::new_image);
    request_alarm_history();
}

// The window for a whole image or a block: the icon, the texts and one send button.
void prepare_drive_window(TForm_send_drive& form, bool file_icon, const Text4& panel, QPushButton* shown)
{
    form.Image_drive->setVisible(!file_icon);
    form.Image_drive_open->setVisible(file_icon);
    form.Panel_dat_send->setText(text_now(panel));
    for (QPushButton* button : {form.BitBtn_send_all, form.BitBtn_send_dat, form.BitBtn_send_def})
        button->setVisible(button == shown);
}

} // namespace

bool send_defaults_to_drive(QWidget* parent)
{
    if (!full_access() || !link_flags.B.test(flag_b::image_taken))
        return false;
    const _Dati_Drive& live = drive_image[image_live];
    // Starting from the live image means that whatever init_all_defaults leaves alone keeps its
    // live value.
    auto defaults = std::make_shared<_Dati_Drive>(live);
    init_all_defaults(*defaults, live);
    // The release decides both the words kept and the button, and the two must agree: release 4
    // keeps w536..w544 with "Send All", release 5 keeps w536..w538 with "Send Default". The words
    // are put back after the defaults are filled in and before the block is built.
    const bool recent = drive_release.load() >= release_keeps_modbus_only;
    keep_words(*defaults, live, modbus_words, recent ? modbus_words_end : bus_words_end);

    TForm_send_drive form(parent);
    form.set_block(transfer_block_of(*defaults), [defaults] { defaults_send_done(*defaults); });
    prepare_drive_window(form, false, send_text::load_default, recent ? form.BitBtn_send_def : form.BitBtn_send_all);
    form.write_warning(text_now(send_text::all_rewritten));
    run_dialog(form);
    return true;
}

void defaults_send_done(const _Dati_Drive& defaults)
{
    drive_image[image_live] = defaults;
    announce_new_live_image();
}

bool send_file_image_to_drive(QWidget* parent, const _Dati_Drive& file_image)
{
    if (!full_access())
        return false;
    const _Dati_Drive& live = drive_image[image_live];
    auto sent = std::make_shared<_Dati_Drive>(file_image);
    // The file's own w533..w538 never reach the block, because the live words replace them before
    // it is built.
    keep_words(*sent, live, drive_words, modbus_words_end);

    TForm_send_drive form(parent);
    form.set_block(transfer_block_of(*sent), [sent] { drive_send_done(*sent); });
    prepare_drive_window(form, true, send_text::load_file, form.BitBtn_send_all);
    form.write_warning(text_now(send_text::all_rewritten));
    run_dialog(form);
    return true;
}

void drive_send_done(const _Dati_Drive& sent)
{
    auto* live = reinterpret_cast<std::uint8_t*>(&drive_image[image_live]);
    // Both sides skip the header, and only the length of the transferred block is copied.
    std::memcpy(live + image_header_size, reinterpret_cast<const std::uint8_t*>(&sent) + image_header_size,
                transfer_block_size);
    announce_new_live_image();
}

void send_cut_block_to_drive(QWidget* parent, std::vector<std::uint8_t> block)
{
    TForm_send_drive form(parent);
    // The block goes out as given, without a swap, and the empty callback leaves the live image
    // alone.
    form.set_block(std::move(block), {});
    prepare_drive_window(form, true, send_text::load_file, form.BitBtn_send_all);
    form.write_warning(text_now(send_text::all_rewritten));
    run_dialog(form);
}

void send_motor_to_drive(QWidget* parent, const _Dati_Motor& record)
{
    std::vector<std::uint8_t> block(sizeof record);
    std::memcpy(block.data(), &record, block.size());
    // Only the block is swapped into the drive's byte order; the callback stores the record, which
    // stays in the program's own order.
    swap_words(block.data(), block.size());

    TForm_send_motor form(parent);
    form.set_block(std::move(block), [record] { drive_image[image_live].motor = record; });
    form.Panel_dat_send->setText(text_now(send_text::load_file));
    form.write_warning(text_now(send_text::motor_rewritten));
    run_dialog(form);
}

void send_cam_to_drive(QWidget* parent, const cam_table& cam_edit)
{
    TForm_send_drive form(parent);
    // The window gets a pointer and no copy, so cam_edit must live until the dialog has ended.
    form.set_cam_table(&cam_edit);
    prepare_drive_window(form, false, send_text::send_cam, form.BitBtn_send_dat);
    form.write_warning(text_now(send_text::cam_rewritten));
    run_dialog(form);
}
