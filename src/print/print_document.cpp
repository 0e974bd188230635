/*
 * Runs one print job from a new printer object to the message the user sees. run_job makes the
 * printer, lets the renderer draw through a PrintTarget and returns an Outcome, which
 * print_document turns into true or a translated warning. The overload without a renderer draws
 * pages page_first to page_last from the page index, so the job has to be paginated before it is
 * called.
 */
#include "print/print_document.h"

#include "widgets/canvas.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace {

const Text4 no_printer_text = {"Nessuna Stampante Rilevata !", "No Printer Present !",
                               "Pas d’Imprimante Détectée", "Mevcut Yazıcı Yok !"};
const Text4 refused_text = {"Stampa non riuscita: la stampante ha rifiutato il lavoro.",
                            "Printing failed: the printer refused the job.",
                            "Impression échouée : l’imprimante a refusé le travail.",
                            "Yazdırma başarısız: yazıcı işi reddetti."};

struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

enum class Outcome { printed, no_printer, refused };

Outcome run_job(_Prw_Dat& job, const PrintRenderer& renderer)
{
    // Gone when run_job returns, so a warning is shown with the normal cursor.
    const WaitCursor wait;
    // Kept by name: looked up now, so a changed printer list never prints elsewhere.
    const std::unique_ptr<QPrinter> printer = make_printer(job.printer_name);
    if (!printer)
        return Outcome::no_printer;
    printer->setDocName(QStringLiteral("Lunaro Data Print"));
    // Declared after the printer and so destroyed before it, while its device still exists.
    QPainter painter;
    if (!painter.begin(printer.get()))
        return Outcome::refused;
    // Copied out of the target, which goes out of scope with the canvas before the painter is
    // ended.
    bool refused = false;
    {
        Canvas canvas(painter);
        PrintTarget target(canvas, *printer);
        renderer(target);
        refused = target.refused();
    }
    if (refused) {
        // Aborted before the painter ends, so that the part already drawn is discarded and not
        // finished as a normal job.
        printer->abort();
        painter.end();
        return Outcome::refused;
    }
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        return Outcome::refused;
    return Outcome::printed;
}

} // namespace

bool print_document(_Prw_Dat& job, const PrintRenderer& renderer, QWidget* parent)
{
    switch (run_job(job, renderer)) {
    case Outcome::printed: return true;
    case Outcome::no_printer: show_warning(parent, text_now(no_printer_text)); return false;
    case Outcome::refused: show_warning(parent, text_now(refused_text)); return false;
    }
    return false;
}

bool print_document(_Prw_Dat& job, const FirstPageDrawer& first_page, QWidget* parent)
{
    // The page argument 0 is not used: a print range starts at job.page_first.
    return print_document(
        job,
        [&](PrintTarget& target) { render_print_pages(target, job, 0, render_print_range, first_page); },
        parent);
}
