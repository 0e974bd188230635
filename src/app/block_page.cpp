/*
 * Holds the block window's shared state; the pointer clears itself when the dialog is destroyed.
 */
#include "app/block_page.h"

const page_record* block_page = nullptr;
uint8_t block_page_set = 0;
QPointer<QDialog> Form_block_dat;
