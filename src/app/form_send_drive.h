#pragma once
// The drive send window: sends a data file or the defaults ("Send All",
// sub-command 6; "Send Default", sub-command 19) or the cam table ("Send
// Dat", sub-command 18) in chunks of at most 240 bytes, follows the drive's
// progress on its gauge and, at the end, runs the completion its caller set.
//
//     TForm_send_drive form(parent);
//     form.set_block(block, [sent] { drive_send_done(*sent); });
//     form.Panel_dat_send->setText(...);
//     form.write_warning(...);
//     form.BitBtn_send_all->setVisible(true);   // the caller shows one send button
//     run_dialog(form);
#include "app/send_window.h"

#include <cstdint>
#include <functional>
#include <vector>

struct cam_table;

class TForm_send_drive : public Send_Window {
    Q_OBJECT
public:
    explicit TForm_send_drive(QWidget* parent = nullptr);
    ~TForm_send_drive() override;

    // The block that BitBtn_send_all and BitBtn_send_def send, in the drive's
    // byte order, and what runs once it has reached the drive.
    void set_block(std::vector<std::uint8_t> block, std::function<void()> on_done);
    // The cam editor's working copy, which BitBtn_send_dat sends as it is
    // when the button is pressed.
    void set_cam_table(const cam_table* table) { cam_source = table; }

    void BitBtn_send_allClick();
    void BitBtn_send_defClick();
    void BitBtn_send_datClick();

    QLabel* Image_drive;
    QLabel* Image_drive_open;
    QPushButton* BitBtn_send_all;
    QPushButton* BitBtn_send_dat;
    QPushButton* BitBtn_send_def;

protected:
    std::vector<QAbstractButton*> send_buttons() const override;
    void set_button_texts() override;

private:
    void send_block(Send_Kind kind, QPushButton* button);

    std::vector<std::uint8_t> block;
    std::function<void()> on_done;
    const cam_table* cam_source = nullptr;
};

// The window while it exists.
extern TForm_send_drive* Form_send_drive;
