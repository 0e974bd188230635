/*
 * Keeps a check box and its label in step: one call sets the box, the other reads it, and both
 * then redraw the label from that state.
 */
#include "widgets/onoff_label.h"

#include "widgets/ui_language.h"

#include <QAbstractButton>
#include <QLabel>
#include <array>

namespace {

struct OnOff {
    const char* on;
    const char* off;
};

// Indexed by language number; the texts are UTF-8, hence fromUtf8 below.
const std::array<OnOff, 4> onoff_texts = {{{"On", "Off"}, {"On", "Off"}, {"On", "Off"}, {"Açık", "Kapalı"}}};

void show_onoff(QLabel* label, bool on)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, on ? QColor(Qt::red) : QColor(0x80, 0x80, 0x80));
    label->setPalette(palette);
    label->setText(onoff_text(on));
}

} // namespace

QString onoff_text(bool on)
{
    return onoff_text(on, ui_language());
}

QString onoff_text(bool on, uint8_t language)
{
    // A language of 4 or more takes entry 1, so the index stays inside the table.
    const OnOff& texts = onoff_texts[language < onoff_texts.size() ? language : 1];
    return QString::fromUtf8(on ? texts.on : texts.off);
}

void set_onoff_label(QAbstractButton* check, QLabel* label, bool on)
{
    check->setChecked(on);
    show_onoff(label, on);
}

bool get_onoff_label(QAbstractButton* check, QLabel* label)
{
    const bool on = check->isChecked();
    show_onoff(label, on);
    return on;
}
