/*
 * Stacks two buttons and turns their clicks into one stepped signal that carries the direction.
 * The size hints take their height from the field set with set_field, and the fixed size policy
 * makes a layout keep to it.
 */
#include "widgets/spin_arrows.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* make_arrow(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Without this a click on an arrow would take the keyboard focus away from the field being
    // edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumSize(8, 6);
    return button;
}

} // namespace

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent)
    , up_(make_arrow(this, Qt::UpArrow))
    , down_(make_arrow(this, Qt::DownArrow))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setFixedWidth(18);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(up); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(down); });
}

void SpinArrows::set_field(QWidget* field)
{
    field_ = field;
    // The hint depends on the field, so the layout has to be told to ask for it again.
    updateGeometry();
}

QSize SpinArrows::sizeHint() const
{
    // The QPointer turns null when the field is deleted, and the plain widget hint applies again.
    return field_ ? QSize(minimumWidth(), field_->sizeHint().height()) : QWidget::sizeHint();
}

QSize SpinArrows::minimumSizeHint() const
{
    return field_ ? sizeHint() : QWidget::minimumSizeHint();
}
