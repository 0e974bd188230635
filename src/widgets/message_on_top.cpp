/*
 * Attaches one watcher object to each message box and moves the box between windows by changing
 * its parent. The watcher filters events of the box, to notice a modal window blocking it, and of
 * the window it stands on, to notice that one going. The windows to return to form a stack: moving
 * over a new window pushes the old one, and a hide pops back.
 */
#include "widgets/message_on_top.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <vector>

namespace {

class Kept_On_Top : public QObject {
public:
    Kept_On_Top(QMessageBox* box, QWidget* raiser)
        : QObject(box)
        , box_(box)
    {
        setObjectName(marker());
        box->installEventFilter(this);
        QWidget* host = box->parentWidget();
        // With raiser A and parent B, the stack starts as [A]. When C opens over the box it
        // becomes [A, B]; hiding C returns the box to B, and hiding B returns it to A.
        if (host != nullptr && host != raiser) {
            below_.emplace_back(raiser);
            host->installEventFilter(this);
        }
    }

    static QString marker() { return QStringLiteral("kept_on_top"); }

    // A window carrying the marker child is itself a kept message box, and the older box does not
    // climb over it.
    static bool kept(const QWidget* window)
    {
        return window->findChild<QObject*>(marker(), Qt::FindDirectChildrenOnly) != nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::WindowBlocked) {
            // The window that blocks it is the modal one just shown; it is on
            // screen only once its showing is over.
            const QPointer<QWidget> front = QApplication::activeModalWidget();
            if (front != nullptr && front != box_ && !kept(front))
                QMetaObject::invokeMethod(this, [this, front] { move_over(front); }, Qt::QueuedConnection);
        } else if (watched == box_->parentWidget() && watched != box_ && event->type() == QEvent::Hide
                   && !event->spontaneous()) {
            watched->removeEventFilter(this);
            move_back();
        }
        return false;
    }

private:
    void move_over(QWidget* front)
    {
        // The call was queued, so by now the new window may be gone or hidden, or the box
        // answered.
        if (front == nullptr || !front->isVisible() || !box_->isVisible() || front == box_->parentWidget())
            return;
        if (QWidget* host = box_->parentWidget())
            host->removeEventFilter(this);
        below_.emplace_back(box_->parentWidget());
        front->installEventFilter(this);
        stand_on(front);
    }

    // Back to the nearest window below that is still there.
    void move_back()
    {
        QWidget* host = nullptr;
        while (host == nullptr && !below_.empty()) {
            host = below_.back();
            below_.pop_back();
            // Hidden alone is not enough: a window that was not yet shown is hidden too, without
            // the explicit mark.
            if (host != nullptr && host->isHidden() && host->testAttribute(Qt::WA_WState_ExplicitShowHide))
                host = nullptr; // closed meanwhile
        }
        // With the stack empty there is nothing left to return to, so the last host is not
        // watched.
        if (host != nullptr && !below_.empty())
            host->installEventFilter(this);
        stand_on(host);
    }

    void stand_on(QWidget* host)
    {
        // Changing the parent hides the box and would reset its window flags, so the flags are
        // passed along and the box is shown again.
        box_->setParent(host, box_->windowFlags());
        box_->show();
        box_->activateWindow();
    }

    QMessageBox* box_;
    // The windows it stood on before, the raiser first.
    std::vector<QPointer<QWidget>> below_;
};

} // namespace

void keep_message_on_top(QMessageBox* box, QWidget* raiser)
{
    // The box is its QObject parent and deletes it.
    new Kept_On_Top(box, raiser);
}
