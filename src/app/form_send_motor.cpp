#include "app/form_send_motor.h"

#include "app/send_texts.h"

#include <QLabel>
#include <QPushButton>

TForm_send_motor* Form_send_motor = nullptr;

namespace {

constexpr int client_width = 329;
constexpr int client_height = 257;

} // namespace

TForm_send_motor::TForm_send_motor(QWidget* parent)
    : Send_Window(parent, "Form_send_motor", "Panel36", "PanelSend_MOTStb", 1)
    , Image1(add_icon(QStyle::SP_ComputerIcon, "Image1"))
    , BitBtn_continua(new QPushButton)
{
    add_send_button(BitBtn_continua, "BitBtn_continua");
    // The top panel reads "Load File Data", as for a drive data file: told
    // from the main window, a motor send is named as the motor data.
    told_as = &send_text::motor_data;
    setFixedSize(client_width, client_height);

    connect(BitBtn_continua, &QPushButton::clicked, this, &TForm_send_motor::BitBtn_continuaClick);
    Form_send_motor = this;
}

TForm_send_motor::~TForm_send_motor()
{
    if (Form_send_motor == this)
        Form_send_motor = nullptr;
}

void TForm_send_motor::set_block(std::vector<std::uint8_t> bytes, std::function<void()> done)
{
    block = std::move(bytes);
    on_done = std::move(done);
}

std::vector<QAbstractButton*> TForm_send_motor::send_buttons() const
{
    return {BitBtn_continua};
}

void TForm_send_motor::set_button_texts()
{
    BitBtn_continua->setText(text_now(send_text::data_send));
}

void TForm_send_motor::BitBtn_continuaClick()
{
    start_transfer({Send_Kind::motor, block, on_done}, BitBtn_continua);
}
