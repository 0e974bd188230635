/*
 * Moves a page's frame into and out of its host, and puts off its deletion until the last Busy has
 * gone and no visible dialog is left under it.
 */
#include "app/page_frame.h"

#include <QDialog>
#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

PageFrame::PageFrame(const char* name, uint8_t set)
    : panel_(new QFrame(this))
    , set_(set)
{
    setObjectName(QLatin1String(name));
    panel_->setObjectName(QStringLiteral("Panel_frm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_, 0, Qt::AlignLeft | Qt::AlignTop);
}

void PageFrame::place_in(QWidget* parent)
{
    if (auto* area = qobject_cast<QScrollArea*>(parent)) {
        if (area->widget() == this)
            return;
        // The page shown before has left already; never let the area delete a frame.
        if (area->widget() != nullptr)
            area->takeWidget();
        area->setWidget(this);
        return;
    }
    if (parentWidget() != parent) {
        setParent(parent);
        if (parent != nullptr && parent->layout() != nullptr)
            parent->layout()->addWidget(this);
    }
    // setParent hides a widget, so a frame moved to a new host needs this call to be seen again.
    show();
}

void PageFrame::retire()
{
    retired_ = true;
    // A scroll area's widget is a child of its viewport, which makes the area the frame's
    // grandparent.
    auto* area = parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
    if (area != nullptr && area->widget() == this)
        area->takeWidget();
    hide();
    setParent(nullptr);
    delete_when_idle();
}

void PageFrame::delete_when_idle()
{
    if (!retired_ || busy_ > 0)
        return;
    for (QDialog* box : findChildren<QDialog*>()) {
        if (box->isVisible()) {
            // A visible box brings this method back when it is destroyed; the unique connection
            // keeps repeated calls from piling up.
            connect(box, &QObject::destroyed, this, &PageFrame::delete_when_idle, Qt::UniqueConnection);
            return;
        }
    }
    deleteLater();
}

PageFrame::Busy::Busy(PageFrame* frame)
    : frame_(frame)
{
    if (frame_)
        ++frame_->busy_;
}

PageFrame::Busy::~Busy()
{
    if (frame_ && --frame_->busy_ == 0)
        frame_->delete_when_idle();
}
