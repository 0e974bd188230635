/*
 * Tells a caller once that a window has closed. A watch object, child of the guard, filters the
 * window's events and listens for its destruction; both paths meet in one function that gives up
 * the callback before running it.
 */
#include "widgets/closes_with_window.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class Window_Watch : public QObject {
public:
    Window_Watch(QObject* guard, QWidget* window, std::function<void()> closed)
        : QObject(guard)
        , window_(window)
        , closed_(std::move(closed))
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, &Window_Watch::fire);
    }

    ~Window_Watch() override
    {
        if (window_ != nullptr)
            window_->removeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Hide events from the window system, as on minimising, are spontaneous and do not count.
        if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous())
            fire();
        return false;
    }

private:
    void fire()
    {
        if (!closed_)
            return;
        if (window_ != nullptr)
            window_->removeEventFilter(this);
        // Moved to a local first: the callback may delete the guard and this watch with it.
        const std::function<void()> closed = std::move(closed_);
        closed_ = nullptr;
        closed();
    }

    QPointer<QWidget> window_;
    std::function<void()> closed_;
};

} // namespace

bool window_closed(const QWidget* owner)
{
    if (owner == nullptr)
        return false;
    const QWidget* window = owner->window();
    // A window not yet shown is hidden too; the attribute tells the two apart.
    return window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void on_window_closed(QObject* guard, QWidget* owner, std::function<void()> closed)
{
    if (owner != nullptr)
        new Window_Watch(guard, owner->window(), std::move(closed));
}
