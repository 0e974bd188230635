#pragma once
// Helpers of the print tests: a job laid out at 96 dpi on the A4 page that
// stands in for a missing printer, and lists built in a few lines.
#include "print/print_job.h"
#include "print/print_list.h"
#include "print/print_pages.h"
#include "widgets/canvas.h"
#include "widgets/field_test_support.h"

#include <QImage>

// A job on the A4-at-360-dpi page, 15 mm margins, laid out at 96 dpi.
inline _Prw_Dat a4_job(std::uint16_t margin_y_mm = 15)
{
    _Prw_Dat job{};
    job.dpi = 96;
    job.margin_x_mm = 15;
    job.margin_y_mm = margin_y_mm;
    calc_page_geometry(96, job, a4_360_caps());
    calc_print_layout(job, 96, 360);
    return job;
}

inline void add_rows(int n)
{
    for (int i = 0; i < n; ++i)
        add_row_value(QStringLiteral("V.%1").arg(i), QStringLiteral("Row %1").arg(i), {}, i, 0);
}

inline void add_array(std::uint32_t count, std::uint16_t columns)
{
    for (std::uint32_t i = 0; i < count; ++i)
        add_array_cell(std::int32_t(100 + i), 0, i, count, columns);
}

// The item at position n of the list.
inline const print_item* item_at(std::uint32_t n)
{
    return skip_print_items(print_list_head(), n);
}

inline std::uint32_t position_of(const print_item* item)
{
    std::uint32_t n = 0;
    for (const print_item* p = print_list_head(); p && p != item; p = p->next)
        ++n;
    return n;
}
