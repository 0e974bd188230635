#pragma once
// The block window: the modal window a double-click on the control diagram
// opens, with the page of the block in it. The main window's timer refreshes
// that page on a new image and applies access changes to it; closing the
// secondary windows closes it.
#include "app/page_record.h"

#include <QDialog>
#include <QPointer>

// The page shown in the block window; null when none.
extern const page_record* block_page;
// The image set that page shows.
extern uint8_t block_page_set;
// The block window while it exists.
extern QPointer<QDialog> Form_block_dat;
