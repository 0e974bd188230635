/*
 * Draws the block diagram of one image set into an off-screen image and turns mouse events on it
 * into hovering, choosing and opening. DiagramImage paints that image and forwards the mouse to
 * DiagramView, which finds the block under the pointer in the list the last redraw() left. The
 * image, offset_ and list_ belong together and are renewed together, while hover changes repaint
 * just the block concerned. The picked option lives in the block record itself, per set, where
 * block_set_option finds it on a click.
 */
#include "pages/control/diagram_view.h"

#include "app/page_frame.h"
#include "pages/control/block_draw.h"
#include "pages/control/block_layout.h"
#include "pages/control/block_window.h"
#include "widgets/page_access.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

class DiagramImage : public QWidget
{
public:
    explicit DiagramImage(DiagramView& view)
        : view_(view)
    {
        setObjectName(QStringLiteral("Image_block_control"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, view_.image());
    }
    void mouseMoveEvent(QMouseEvent* event) override { view_.hover(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Hovering first makes the click act on the block and option under this press, even if no
        // move event came before it.
        view_.hover(event->position().toPoint());
        view_.click();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            view_.double_click();
    }

private:
    DiagramView& view_;
};

DiagramView::DiagramView(uint8_t set, QWidget* parent)
    : QScrollArea(parent)
    , set_(set)
    , surface_(new DiagramImage(*this))
{
    setObjectName(QStringLiteral("ScrollBox_Block"));
    setFrameShape(QFrame::NoFrame);
    // The surface keeps the size redraw() gives it, which is what lets a large diagram scroll.
    setWidgetResizable(false);
    setWidget(surface_);
}

bool DiagramView::editable() const
{
    if (set_ != live_set)
        return true;
    const uint8_t state = get_access_state(live_set);
    return (state & access_connected) != 0 && (state & access_power_on) == 0;
}

void DiagramView::redraw()
{
    const uint16_t type = drive_image[set_].type_control;
    // The first layout has no canvas and serves to measure; the second, below, draws with the
    // offset that the measured size yields.
    const CanvasRect bounds = blocks_bounds(layout_blocks(type, set_), set_);
    const int bw = bounds.width() + 20;
    const int bh = bounds.height() + 20;
    const QSize box = viewport()->size();
    // Per axis: a box larger than the diagram centres it, otherwise it scrolls.
    const int iw = box.width() > bw ? box.width() : bw;
    const int ih = box.height() > bh ? box.height() : bh;
    // With bounds 400 wide, bw is 420: a box of 600 gives an offset of 90 + 10 = 100, a box of 300
    // gives 10 and an image 420 wide that scrolls. The 10 is the margin on each side.
    offset_ = {box.width() > bw ? (box.width() - bw) / 2 + 10 : 10, box.height() > bh ? (box.height() - bh) / 2 + 10 : 10};

    image_ = QImage(iw, ih, QImage::Format_RGB32);
    image_.fill(Qt::white);
    {
        Canvas canvas(image_);
        list_ = layout_blocks(type, set_, &canvas, offset_);
        // A hovered block that the new layout no longer places must be let go, or it would be
        // drawn into a diagram it is not part of.
        if (hovered_ != nullptr && std::find(list_.begin(), list_.end(), hovered_) == list_.end())
            hovered_ = nullptr;
        // No option stays picked from another diagram of this set.
        for (block_rec& block : blocks)
            if (&block != hovered_)
                block.hover_option[set_] = -1;
        if (hovered_ != nullptr)
            draw_hovered(*hovered_, true);
    }
    surface_->resize(iw, ih);
    surface_->update();
}

void DiagramView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    redraw();
}

void DiagramView::draw_hovered(block_rec& block, bool hovered)
{
    Canvas canvas(image_);
    if (block.block_kind == BlockKind::selector)
        draw_block(canvas, block, set_, offset_, {hovered, editable()});
    else
        draw_block_frame(canvas, block, set_, offset_, hovered);
    surface_->update();
}

void DiagramView::set_hand(bool hand)
{
    surface_->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Takes y in diagram coordinates and returns true when the picked option changed, so that the
// caller redraws only then. With block_y 100, block_h 86 and three options, top is 121, bottom 181
// and each zone 20 high; y = 150 gives 29 / 20, option 1. Because y stays below bottom, the index
// stays below zone_count().
bool DiagramView::pick(block_rec& block, int y)
{
    if (!editable() || y < 1 || block.zone_count() == 0) {
        set_hand(false);
        return false;
    }
    const int16_t top = int16_t(block.block_y[set_] + 21);
    const int16_t bottom = int16_t(block.block_y[set_] + block.block_h - 5);
    if (y <= top || y >= bottom) {
        // Off the options a click must choose nothing.
        set_hand(false);
        const bool had = block.hover_option[set_] >= 0;
        block.hover_option[set_] = -1;
        return had;
    }
    const float zone = float(bottom - top) / float(block.zone_count());
    const int option = int(float(y - top) / zone);
    if (option == block.hover_option[set_])
        return false;
    block.hover_option[set_] = int16_t(option);
    set_hand(true);
    return true;
}

void DiagramView::unhover()
{
    if (hovered_ == nullptr)
        return;
    block_rec& old = *hovered_;
    // Cleared before drawing, with the block kept in old, so the view holds no hovered block once
    // the frame is drawn plain.
    hovered_ = nullptr;
    if (old.block_kind == BlockKind::selector) {
        old.hover_option[set_] = -1;
        set_hand(false);
    }
    draw_hovered(old, false);
}

void DiagramView::hover(QPoint at)
{
    // Kept for refresh_hover(): the live set is the one whose editable() depends on the access
    // state, which can change while the mouse rests.
    if (set_ == live_set)
        last_mouse_ = at;
    const QPoint p = at - offset_;
    block_rec* block = block_at(list_, set_, p.x(), p.y());
    if (block == nullptr || !block->clickable) {
        unhover();
        return;
    }
    if (block != hovered_) {
        unhover();
        hovered_ = block;
        draw_hovered(*block, true);
    }
    if (block->block_kind == BlockKind::selector && pick(*block, p.y()))
        draw_hovered(*block, true);
}

void DiagramView::refresh_hover()
{
    if (hovered_ == nullptr || hovered_->block_kind != BlockKind::selector)
        return;
    block_rec& block = *hovered_;
    if (editable()) {
        // Forgetting the option first makes pick() run through to set_hand(true); with the same
        // option still stored it would return early and leave the cursor as it was.
        block.hover_option[set_] = -1;
        pick(block, (last_mouse_ - offset_).y());
    } else {
        block.hover_option[set_] = -1;
        set_hand(false);
    }
    // Drawn even when the option is the same, since a selector's drawing also depends on
    // editable().
    draw_hovered(block, true);
}

void DiagramView::click()
{
    if (!editable() || hovered_ == nullptr || hovered_->block_kind != BlockKind::selector
        || hovered_->hover_option[set_] < 0)
        return;
    // A reference is taken because redraw() below may clear hovered_; the record itself lasts for
    // the whole run.
    block_rec& block = *hovered_;
    block_set_option(block, set_);
    // Node A comes or goes with the auxiliary reference.
    if (block.block_id == block_id_aux_speed)
        redraw();
    draw_hovered(block, true);
}

void DiagramView::double_click()
{
    if (hovered_ == nullptr || !hovered_->clickable)
        return;
    block_rec& block = *hovered_;
    if (block.opens == BlockOpens::nothing)
        return;
    // Hover is dropped before the modal window takes over the mouse. This clears hovered_, hence
    // the reference taken above.
    unhover();
    // The page under the diagram stays while the block window runs.
    PageFrame* frame = nullptr;
    for (QWidget* w = parentWidget(); w != nullptr && frame == nullptr; w = w->parentWidget())
        frame = qobject_cast<PageFrame*>(w);
    // Lives until open_block_page() returns, which is after the modal window has closed.
    PageFrame::Busy busy(frame);
    open_block_page(block, set_);
}
