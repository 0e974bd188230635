/*
 * Shows four figures of the drive's status and sends a typed number to the drive as one parameter
 * word. refresh() fills the read-outs from a single copy of the shared status. In the other
 * direction, key presses in Edit_deb1 pass through eventFilter first, which hands Enter to
 * Edit_deb1Enter; that limits the number, stores it in the live image and sends it from there.
 */
#include "scope/oscx_debug_panel.h"

#include "link/dialogs/form_terminal.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "scope/oscx_controls.h"
#include "widgets/number_keys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace {

// Word 58 is the turns of the first position target: a signed word.
std::int16_t& word_58()
{
    // Stops the build if a change to _Dati_Drive moves quote_select, since the panel would then
    // write and send a different word.
    static_assert(word_index_at(offsetof(_Dati_Drive, quote_select)) == 58);
    return drive_image[image_live].quote_select[0].turns;
}

} // namespace

OscxDebugPanel::OscxDebugPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_debug"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    Panel_deb1 = readout_panel(this);
    Panel_deb2 = readout_panel(this);
    Panel_deb3 = readout_panel(this);
    Panel_deb4 = readout_panel(this);
    grid->addWidget(Panel_deb1, 0, 0);
    grid->addWidget(Panel_deb2, 0, 1);
    grid->addWidget(Panel_deb3, 1, 0);
    grid->addWidget(Panel_deb4, 1, 1);

    BitBtn1 = new QToolButton(this);
    BitBtn1->setText(QStringLiteral("L"));
    connect(BitBtn1, &QToolButton::clicked, this, [] { send_terminal_char('L'); });
    BitBtn_Terminal = new QToolButton(this);
    BitBtn_Terminal->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    BitBtn_Terminal->setToolTip(QStringLiteral("Terminal Debug"));
    connect(BitBtn_Terminal, &QToolButton::clicked, this, [] {
        if (Form_terminal != nullptr)
            Form_terminal->show();
    });
    Edit_deb1 = new QLineEdit(this);
    Edit_deb1->setObjectName(QStringLiteral("Edit_deb1"));
    // Six characters are just enough for the longest signed word, "-32768", but also admit 999999,
    // so the range is still checked on Enter.
    Edit_deb1->setMaxLength(6);
    Edit_deb1->installEventFilter(this);
    auto* row = new QHBoxLayout;
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn_Terminal);
    row->addWidget(Edit_deb1, 1);
    grid->addLayout(row, 2, 0, 1, 2);
}

void OscxDebugPanel::refresh()
{
    // Loaded once, so that the four read-outs belong to the same status.
    const _Stato_Drive state = stato_drive.load();
    // The status word is padded to four digits: 0x2A is shown as 002A after the comma.
    Panel_deb1->setText(QString::number((state.status & status_bit::generator) ? 1 : 0) + QLatin1Char(',')
                        + QStringLiteral("%1").arg(state.status, 4, 16, QLatin1Char('0')).toUpper());
    Panel_deb2->setText(QString::number(state.speed));
    Panel_deb3->setText(QString::number(state.current));
    Panel_deb4->setText(QString::number(state.dc_bus));
}

void OscxDebugPanel::Edit_deb1Enter()
{
    // A number beyond a signed word is sent as its nearest end, and shown so:
    // the field says what the drive got.
    const qlonglong typed = Edit_deb1->text().toLongLong();
    // Clamped while still 64 bits wide: 40000 becomes 32767, where a plain cast would wrap it to
    // -25536.
    const auto value = static_cast<std::int16_t>(std::clamp<qlonglong>(
        typed, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    if (value != typed)
        Edit_deb1->setText(QString::number(value));
    word_58() = value;
    // The address passed is that of the word in the live image, so the value has to be stored
    // there first.
    send_param(&word_58(), 2);
}

bool OscxDebugPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Edit_deb1 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Edit_deb1Enter();
        return true;
    }
    // Minus flips the sign wherever the cursor stands: 120 becomes -120 and then 120 again, and an
    // empty field becomes 0.
    if (key->text() == QLatin1String("-")) {
        const qlonglong shown = Edit_deb1->text().toLongLong();
        Edit_deb1->setText(QString::number(-shown));
        return true;
    }
    // Returning true swallows the key, hence the negation: a key for which key_filter_digits gives
    // false does not reach the field.
    return !key_filter_digits(*key);
}
