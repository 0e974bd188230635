#pragma once
// The motor send window: sends the 30-byte motor record in one frame
// (sub-command 9), follows the drive's progress on its gauge and, at the end,
// announces a new live image after its completion (the caller's: normally the
// record into the live image).
#include "app/send_window.h"

#include <cstdint>
#include <functional>
#include <vector>

class TForm_send_motor : public Send_Window {
    Q_OBJECT
public:
    explicit TForm_send_motor(QWidget* parent = nullptr);
    ~TForm_send_motor() override;

    // The record BitBtn_continua sends, in the drive's byte order, and what
    // runs once it has reached a drive with full access.
    void set_block(std::vector<std::uint8_t> block, std::function<void()> on_done);

    void BitBtn_continuaClick();

    QLabel* Image1;
    QPushButton* BitBtn_continua;

protected:
    std::vector<QAbstractButton*> send_buttons() const override;
    void set_button_texts() override;

private:
    std::vector<std::uint8_t> block;
    std::function<void()> on_done;
};

// The window while it exists.
extern TForm_send_motor* Form_send_motor;
