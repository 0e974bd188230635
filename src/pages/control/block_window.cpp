/*
 * Opens the page of a diagram block in a modal dialog of its own. open_block_page turns the
 * block's opens value into a page record, show_block_window runs the dialog, and the dialog has
 * the record's ops build the page inside Panel_block_dat and take it down again. The hosted page
 * is held in the global block_page while the dialog lives, so the code allows for one block window
 * at a time.
 */
#include "pages/control/block_window.h"

#include "app/block_page.h"
#include "app/page_tree.h"
#include "widgets/text4.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const Text4 close_text = {"Chiudi", "Close", "Fermer", "Kapalı"};

constexpr int panel1_height = 64;
constexpr int record_selection_targets = 10;
constexpr int record_cyclic_targets = 11;

} // namespace

TForm_block_dat::TForm_block_dat(const page_record* page, uint8_t set, QWidget* parent)
    : QDialog(parent)
    , Panel_block_dat(new QWidget(this))
    , Panel1(new QWidget(this))
    , BitBtn_close(new QPushButton(Panel1))
    , set_(set)
{
    setObjectName(QStringLiteral("Form_block_dat"));
    Panel_block_dat->setObjectName(QStringLiteral("Panel_block_dat"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn_close->setObjectName(QStringLiteral("BitBtn_close"));
    auto* page_layout = new QVBoxLayout(Panel_block_dat);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_block_dat, 1);
    layout->addWidget(Panel1);
    Panel1->setFixedHeight(panel1_height);
    auto* bar = new QHBoxLayout(Panel1);
    bar->addWidget(BitBtn_close, 0, Qt::AlignCenter);
    BitBtn_close->setFixedSize(97, 35);
    QFont bold = BitBtn_close->font();
    bold.setPixelSize(15);
    bold.setBold(true);
    BitBtn_close->setFont(bold);
    BitBtn_close->setText(text_now(close_text));
    connect(BitBtn_close, &QPushButton::clicked, this, &QDialog::reject);

    if (page != nullptr)
        setWindowTitle(text_now(*page->caption));
    // The globals are set before create() runs; fit_to_page() comes last because it asks the built
    // page for its size.
    block_page = page;
    block_page_set = set;
    if (page != nullptr)
        page->ops->create(set, Panel_block_dat);
    fit_to_page();
}

TForm_block_dat::~TForm_block_dat()
{
    // Panel_block_dat still exists here, as QWidget deletes its children only after this body.
    // With a null page nothing was created, so nothing is destroyed.
    if (block_page != nullptr)
        block_page->ops->destroy(set_);
    block_page = nullptr;
}

void TForm_block_dat::fit_to_page()
{
    // Without a page these sizes stand: 314 + 7 makes the window 321 wide, 64 + 321 + 28 makes it
    // 413 high.
    uint32_t height = 321;
    uint32_t width = 314;
    if (block_page != nullptr) {
        block_page->ops->refresh(set_);
        block_page->ops->get_size(set_, height, width);
    }
    setFixedSize(int(width) + 7, panel1_height + int(height) + 28);
}

void show_block_window(const page_record* page, uint8_t set)
{
    auto* window = new TForm_block_dat(page, set);
    Form_block_dat = window;
    window->exec();
    delete window;
}

void open_block_page(const block_rec& block, uint8_t set)
{
    // The set indexes drive_image below.
    if (set > 1)
        return;
    switch (block.opens) {
    case BlockOpens::page:
        if (block.page >= 0 && block.page < page_record_count)
            show_block_window(&page_records[block.page], set);
        break;
    case BlockOpens::position_targets:
        // Type 0 opens record 10 and type 1 record 11; a larger value opens nothing.
        if (drive_image[set].rif_pos_type <= 1)
            show_block_window(&page_records[drive_image[set].rif_pos_type == 0 ? record_selection_targets
                                                                               : record_cyclic_targets],
                              set);
        break;
    case BlockOpens::nothing:
        break;
    }
}
