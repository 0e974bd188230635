#pragma once
// Sending a printout to the job's printer: a printer of its own for the job
// (portrait, document "Lunaro Data Print"), the wait cursor while it runs,
// and a warning instead of a silent loss when the printer is gone or refuses.
#include "print/print_pages.h"

#include <functional>

class QWidget;

// Draws the document on the printer; turns further sheets with new_sheet().
using PrintRenderer = std::function<void(PrintTarget&)>;

// Prints with the renderer; false, after a warning, when nothing was printed.
bool print_document(_Prw_Dat& job, const PrintRenderer& renderer, QWidget* parent = nullptr);
// Pages page_first to page_last of the print list.
bool print_document(_Prw_Dat& job, const FirstPageDrawer& first_page = {},
                    QWidget* parent = nullptr);
