#pragma once
// The frame a page shows for one image set, with its panel `Panel_frm`. It
// sits in its host (a window's scroll area, or the block window) and is never
// deleted under a running handler of its own or a message box that one of its
// controls opened: a retired frame leaves its host at once and is deleted
// once both are over.
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QFrame;

class PageFrame : public QWidget
{
    Q_OBJECT
public:
    // `name` is the page's frame name (`Frame_pid_vel`).
    PageFrame(const char* name, uint8_t set);

    uint8_t set() const { return set_; }
    QFrame* panel() const { return panel_; }

    // Shows the frame in `parent`: a scroll area takes it as its widget, any
    // other widget as a child (in its layout when it has one).
    void place_in(QWidget* parent);
    // Leaves the host now; deleted when no handler of it runs and no box of it is open.
    void retire();

    // Held by every handler of the page while it runs.
    class Busy
    {
    public:
        explicit Busy(PageFrame* frame);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<PageFrame> frame_;
    };

private:
    void delete_when_idle();

    QFrame* panel_;
    uint8_t set_;
    int busy_ = 0;
    bool retired_ = false;
};
