/*
 * Builds the parameter list on the shared job prw_main, stamps it with time, date and margins, and
 * paginates it. The job then goes to the page-range dialog or to a preview window that can open
 * the same dialog. The sections must be in the list before pagination, and the preview's callbacks
 * reach the job through the global, without captures.
 */
#include "print/param_list.h"

#include "app/modal.h"
#include "print/param_sections.h"
#include "print/print_pages.h"
#include "print/print_preview.h"
#include "print/print_range_dialog.h"
#include "widgets/date_text.h"

#include <QDate>
#include <QTime>

QString file_name_only(const QString& path)
{
    // A missing separator gives -1, so a bare name is cut at 0 and stays whole; "C:\a/b.dat" is
    // cut after the slash, the later of the two.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void print_param_list(const _Dati_Drive& image, std::uint16_t mask, std::uint8_t preview, const QString& file_name,
                      QWidget* parent)
{
    _Prw_Dat& job = prw_main;
    clear_print_list();
    print_param_sections(image, mask);
    job.dpi = 96;
    job.time_text = time_to_str(QTime::currentTime());
    job.date_text = date_to_string(QDate::currentDate());
    job.margin_x_mm = 15;
    job.margin_y_mm = 15;
    paginate_print(job);
    job.file_text = file_name.isEmpty() ? QString() : file_name_only(file_name);

    if (preview != 1) {
        print_chosen_range(job, parent);
        return;
    }
    PreviewSetup setup;
    setup.job = &job;
    setup.render = [](PrintTarget& target, std::uint32_t page) {
        render_print_pages(target, prw_main, page, render_one_page);
    };
    setup.print = [](QWidget* window) { print_chosen_range(prw_main, window); };
    setup.close = free_print_list;
    setup.printer_text = preview_printer_text(job);
    TForm_print_preview window(std::move(setup), parent);
    run_dialog(window);
}
