#pragma once
// The block window: a small modal window that hosts the page of a block of
// the control diagram, for the diagram's own image set.
#include "pages/control/block_rec.h"

#include <QDialog>

struct page_record;
class QPushButton;

class TForm_block_dat : public QDialog
{
    Q_OBJECT
public:
    TForm_block_dat(const page_record* page, uint8_t set, QWidget* parent = nullptr);
    ~TForm_block_dat() override;

    QWidget* Panel_block_dat;
    QWidget* Panel1;
    QPushButton* BitBtn_close;

private:
    void fit_to_page();

    uint8_t set_;
};

// Shows the page modally in a block window and frees the window when it closes.
void show_block_window(const page_record* page, uint8_t set);
// A double-click on a block: its page, or for the Position selector the
// selection or cyclic targets page by the position type of the set.
void open_block_page(const block_rec& block, uint8_t set);
