#pragma once
// The block diagram of one image set in a scroll area: drawn whole into an
// image on every change, centred when it fits and scrolled when it does not.
// The mouse hovers blocks, picks a selector's option and chooses it with a
// click, and opens a block's page with a double-click.
#include "pages/control/block_rec.h"

#include <QImage>
#include <QPoint>
#include <QScrollArea>

class DiagramImage;

class DiagramView : public QScrollArea
{
    Q_OBJECT
public:
    DiagramView(uint8_t set, QWidget* parent = nullptr);

    uint8_t set() const { return set_; }
    // Lays out and draws the diagram of the set's control type anew.
    void redraw();
    // Where diagram (0, 0) lies in the image.
    QPoint diagram_offset() const { return offset_; }
    const BlockList& shown_blocks() const { return list_; }
    const QImage& image() const { return image_; }
    block_rec* hovered_block() const { return hovered_; }
    // A selector changes only on an editable diagram: the file image, or the
    // live drive connected with the power stage off.
    bool editable() const;
    // After an access change: the hovered selector picks again from the last
    // mouse position when editable, otherwise drops its option.
    void refresh_hover();

    // Mouse operations, in image coordinates.
    void hover(QPoint at);
    void click();
    void double_click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool pick(block_rec& block, int y);
    void unhover();
    void draw_hovered(block_rec& block, bool hovered);
    void set_hand(bool hand);

    uint8_t set_;
    DiagramImage* surface_;
    QImage image_;
    QPoint offset_{10, 10};
    BlockList list_;
    block_rec* hovered_ = nullptr;
    QPoint last_mouse_{-1, -1};
};
