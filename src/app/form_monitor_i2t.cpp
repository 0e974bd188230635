/*
 * Shows two temperature bytes in a small window and keeps them fresh from one repeating timer.
 * Each tick with full access first shows nothing new by itself: it may queue a request, then
 * displays the bytes already held in i2t_temps, so an answer appears at a later tick.
 * i2t_temps_shown remembers what the panels hold, and storing complements there forces a rewrite.
 * The timer runs from construction on, hidden or not, but requests go out only while the window is
 * visible, and hiding or destroying it withdraws those still queued.
 */
#include "app/form_monitor_i2t.h"

#include "link/frames.h"
#include "link/records/link_records.h"
#include "link/tx_queue.h"
#include "widgets/center_on_screen.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"
#include "widgets/value_panel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TForm_monitor_I2t* Form_monitor_I2t = nullptr;
std::array<std::uint8_t, 2> i2t_temps_shown{};

namespace {

const Text4 monitor_caption = {"Monitor I2t", "I2t Monitor", "Moniteur I2t", "Ekranı I2t"};
const Text4 drive_caption = {"Temperatura Drive", "Drive Temperature", "Température Variateur",
                             "Sürücü Sıcaklığı"};
const Text4 motor_caption = {"Temperatura Motore", "Motor Temperature", "Température Moteur",
                             "Motor Sıcaklığı"};
const Text4 close_caption = {"Chiudi", "Close", "Fermer", "Kapalı"};

const QString degrees = QStringLiteral(" °");
// Built from degrees, so it must stay below it: objects in one source file are constructed in
// order of definition.
const QString no_temperature = QStringLiteral("-----") + degrees;

constexpr int tick_ms = 50;
// Byte 0 shows as 25 ° and byte 255 as 280 °.
constexpr int temperature_offset = 25;
constexpr std::uint8_t cmd_temperatures = 3;
constexpr std::uint16_t poll_queue_limit = 10;

QLabel* value_panel(QGroupBox* box, const char* name)
{
    auto* panel = new QLabel;
    panel->setObjectName(QLatin1String(name));
    set_value_panel_look(panel);
    (new QVBoxLayout(box))->addWidget(panel);
    return panel;
}

// No byte equals its own complement: 40 gives 215, so a comparison with the unchanged byte is
// bound to fail.
std::array<std::uint8_t, 2> complement(std::array<std::uint8_t, 2> bytes)
{
    return {static_cast<std::uint8_t>(~bytes[0]), static_cast<std::uint8_t>(~bytes[1])};
}

} // namespace

QString i2t_temperature_text(std::uint8_t byte)
{
    // In int: a byte above 230 would wrap if added in 8 bits.
    return QString::number(int(byte) + temperature_offset) + degrees;
}

// Members are initialised in the header's declaration order, so both group boxes must stay
// declared before the panels that value_panel lays out inside them.
TForm_monitor_I2t::TForm_monitor_I2t(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , GroupBoxmonitor_dati(new QGroupBox(this))
    , GroupBox_I2t_drive(new QGroupBox)
    , GroupBox_I2t_motor(new QGroupBox)
    , Panel_I2t_drive(value_panel(GroupBox_I2t_drive, "Panel_I2t_drive"))
    , Panel_I2t_motore(value_panel(GroupBox_I2t_motor, "Panel_I2t_motore"))
    , BitBtn_close(new QPushButton(this))
    , Timer_check_i2t(new QTimer(this))
{
    setObjectName(QStringLiteral("Form_monitor_I2t"));
    GroupBoxmonitor_dati->setObjectName(QStringLiteral("GroupBoxmonitor_dati"));
    GroupBox_I2t_drive->setObjectName(QStringLiteral("GroupBox_I2t_drive"));
    GroupBox_I2t_motor->setObjectName(QStringLiteral("GroupBox_I2t_motor"));
    BitBtn_close->setObjectName(QStringLiteral("BitBtn_close"));
    Timer_check_i2t->setObjectName(QStringLiteral("Timer_check_i2t"));

    auto* group = new QVBoxLayout(GroupBoxmonitor_dati);
    // The inner boxes were created without a parent; adding them to this layout hands them to the
    // outer box, which then deletes them.
    group->addWidget(GroupBox_I2t_drive);
    group->addWidget(GroupBox_I2t_motor);
    group->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxmonitor_dati, 1);
    layout->addWidget(BitBtn_close, 0, Qt::AlignHCenter);
    resize(161, 246);
    center_on_screen(*this);

    connect(BitBtn_close, &QPushButton::clicked, this, &QWidget::close);
    Timer_check_i2t->setInterval(tick_ms);
    connect(Timer_check_i2t, &QTimer::timeout, this, &TForm_monitor_I2t::Timer_check_i2tTimer);
    Timer_check_i2t->start();

    Form_monitor_I2t = this;
    monitor_i2t_set_language();
}

TForm_monitor_I2t::~TForm_monitor_I2t()
{
    // Needed besides hideEvent: once this destructor has run, a hide from the base class no longer
    // reaches the override.
    withdraw_window_frames(Owner::thermal_monitor);
    if (Form_monitor_I2t == this)
        Form_monitor_I2t = nullptr;
}

void TForm_monitor_I2t::monitor_i2t_set_language()
{
    const int lang = ui_language();
    setWindowTitle(text_in(monitor_caption, lang));
    GroupBoxmonitor_dati->setTitle(text_in(monitor_caption, lang));
    GroupBox_I2t_drive->setTitle(text_in(drive_caption, lang));
    GroupBox_I2t_motor->setTitle(text_in(motor_caption, lang));
    BitBtn_close->setText(text_in(close_caption, lang));
    i2t_temps_shown = complement(i2t_temps.load());
}

void TForm_monitor_I2t::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    monitor_i2t_set_language();
}

void TForm_monitor_I2t::hideEvent(QHideEvent* event)
{
    // Closed: the reads it queued leave with it.
    withdraw_window_frames(Owner::thermal_monitor);
    QWidget::hideEvent(event);
}

void TForm_monitor_I2t::Timer_check_i2tTimer()
{
    QLabel* const panels[2] = {Panel_I2t_drive, Panel_I2t_motore};
    // One snapshot serves the whole tick, so the byte compared, remembered and displayed is the
    // same.
    const std::array<std::uint8_t, 2> temps = i2t_temps.load();
    if (!link_flags.A.test(flag_a::full_access)) {
        for (std::size_t i = 0; i < 2; ++i) {
            // The panel's own text is the guard, so the dashes are written once and not at every
            // tick.
            if (panels[i]->text() == no_temperature)
                continue;
            // Makes the value return with access even if the byte never changed: 40 is stored as
            // 215, differs at the next permitted tick, and 65 ° replaces the dashes.
            i2t_temps_shown[i] = static_cast<std::uint8_t>(~temps[i]);
            panels[i]->setText(no_temperature);
        }
        return;
    }
    if (isVisible() && frames_going() < poll_queue_limit) {
        // Must be alive around the send: it marks the frame as this window's, which is what the
        // withdrawal goes by.
        const Owned_Frames own(Owner::thermal_monitor);
        send_cmd_sub7(cmd_temperatures);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (temps[i] == i2t_temps_shown[i])
            continue;
        i2t_temps_shown[i] = temps[i];
        panels[i]->setText(i2t_temperature_text(temps[i]));
    }
}
