#include "widgets/value_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

// The room a field leaves between its frame and a right-aligned number: its
// text margin and its cursor.
constexpr int field_text_margin = 4;

} // namespace

void set_value_panel_look(QLabel* panel)
{
    // The style's own box of an input field: all four edges show on white.
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setIndent(field_text_margin);
    // As high as a field, so that a value row reads like a field row.
    QLineEdit field;
    field.setFont(panel->font());
    panel->setMinimumHeight(field.sizeHint().height());
}
