#include "widgets/value_panel.h"

#include "widgets/text_room.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

void set_value_panel_look(QLabel* panel)
{
    // The style's own box of an input field: all four edges show on white.
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setIndent(box_text_margin);
    // As high as a field, so that a value row reads like a field row.
    QLineEdit field;
    field.setFont(panel->font());
    panel->setMinimumHeight(field.sizeHint().height());
}
