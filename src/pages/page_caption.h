#pragma once
// The captions of a page's lines: a label, or a check box that names its
// switch. Where a page is narrower than a caption, the caption wraps onto a
// second line instead of pushing the page's field edge to the right.
#include <QCheckBox>

// A check box whose caption may wrap onto a second line, beside its box.
class PageCheck : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

    void set_wrap(bool wraps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool wraps_ = false;
};

// A label or page check box wraps its caption (true) or keeps it on one line.
void set_caption_wrap(QWidget* caption, bool wraps);
