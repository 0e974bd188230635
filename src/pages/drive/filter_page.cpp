/*
 * Redraws the set's diagram after a check item changes; edits of other kinds skip it.
 */
#include "pages/drive/filter_page.h"

#include "app/page_frame.h"
#include "pages/control/control_pages.h"

void FilterPage::changed(PageFrame& frame, const PageItem& item)
{
    if (item.kind == ItemKind::check)
        redraw_after_filter_switch(frame.set());
}
