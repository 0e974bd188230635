#include "link/dialogs/form_dattxrx.h"

#include "link/records/link_records.h"
#include "link/records/window_wake.h"
#include "link/tx_queue.h"
#include "platform/tick.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const Text4 caption_text = {"Trasferimento dati", "Data transfer", "Le transfert de données", "Veri transferi"};

// The bar is full, and the window closes, when only this many frames are left.
constexpr int frames_left_at_end = 5;

} // namespace

TForm_DatTxRx::TForm_DatTxRx(QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , ProgressBar_DatTxRx(new QProgressBar(this))
    , Timer_com(new QTimer(this))
{
    setObjectName(QStringLiteral("Form_DatTxRx"));
    ProgressBar_DatTxRx->setObjectName(QStringLiteral("ProgressBar_DatTxRx"));
    Timer_com->setObjectName(QStringLiteral("Timer_com"));
    Timer_com->setInterval(30);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar_DatTxRx);
    resize(263, 31);
    set_language(ui_language());
    connect(Timer_com, &QTimer::timeout, this, &TForm_DatTxRx::Timer_comTimer);
}

void TForm_DatTxRx::set_language(int language)
{
    setWindowTitle(text_in(caption_text, language));
}

void TForm_DatTxRx::start()
{
    ProgressBar_DatTxRx->setRange(0, frames_going());
    Timer_com->start();
}

void TForm_DatTxRx::Timer_comTimer()
{
    // Frames held aside wait for the power stage, not for the line: no
    // transfer is in progress while they wait, and the window does not hold
    // the program.
    const int count = frames_going();
    const int end = ProgressBar_DatTxRx->maximum();
    ProgressBar_DatTxRx->setValue(std::clamp(end - (count - frames_left_at_end), 0, end));
    if (count < frames_left_at_end || !link_flags.A.test(flag_a::drive_answers)) {
        Timer_com->stop();
        close();
    }
}

void show_data_transfer()
{
    TForm_DatTxRx window;
    window.start();
    window.exec();
}

void start_timed_op()
{
    app.timed_op_state = 0;
    app.timed_op_running = 1;
    app.timed_op_tick = tick_ms();
    window_changed(); // the main tick watches it
}
