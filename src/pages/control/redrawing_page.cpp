/*
 * Looks up the changed item's name among the page's rows and calls the stored redraw on a match.
 */
#include "pages/control/redrawing_page.h"

#include "app/page_frame.h"

#include <algorithm>

// rows_ holds views, not copies, so the row names must outlive the page, as string literals do.
RedrawingPage::RedrawingPage(const char* frame_name, QSize panel, std::span<const PageItem> items, Redraw redraw_,
                             std::initializer_list<std::string_view> rows)
    : ParamPage(frame_name, panel, items)
    , redraw(redraw_)
    , rows_(rows)
{
}

void RedrawingPage::changed(PageFrame& frame, const PageItem& item)
{
    if (std::find(rows_.begin(), rows_.end(), std::string_view(item.name)) != rows_.end())
        redraw(frame.set());
}
