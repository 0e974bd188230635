/*
 * Prints through a test printer that writes a PDF, then reads that file back with pdfinfo and
 * pdftotext to check page counts, sizes and text. Most tests fill the print list, paginate it,
 * choose a page range and call print_document; others hand it their own renderer or first-page
 * drawer. The list, the counted pages and the set of known printers are shared outside the job, so
 * the fixture resets them around each test. Failures are judged by the return value, the captured
 * warnings and the cursor left behind.
 */
#include "support/tool_output.h"
#include "print_test_support.h"

#include "print/print_document.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A test printer writing a PDF into a scratch folder, and a job on it.
struct PdfPrinter : ::testing::Test {
    // Declared before pdf, whose initialiser builds its path from this folder; members are
    // initialised in declaration order.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    _Prw_Dat job{};
    CapturedWarnings warnings;

    void SetUp() override
    {
        // The second printer is listed like the first, but its file lies in a folder that is never
        // created, so a job on it fails only when printing starts.
        use_test_printers({{QStringLiteral("Test PDF"), pdf},
                           {QStringLiteral("Locked"), dir.filePath(QStringLiteral("missing/out.pdf"))}});
        // Comes after the test printers are installed, because it fills the job's printer count
        // and default name from whatever list is then in force.
        read_system_printers(job);
        job.dpi = 96;
        job.margin_x_mm = job.margin_y_mm = 15;
        // Fixed texts in place of the clock, so the header and footer checks can compare exact
        // strings.
        job.time_text = QStringLiteral("09:05:00");
        job.date_text = QStringLiteral("31/12/2026");
        clear_print_list();
        clear_print_pages();
    }
    void TearDown() override
    {
        // Puts the real printer list back, since the replacement would otherwise outlive this
        // fixture and reach later tests.
        use_system_printers();
        clear_print_list();
        clear_print_pages();
    }

    // Prints the inclusive range first to last. The range is set after paginating because
    // paginate_print leaves a range of its own: another test prints all pages straight after it
    // without setting one.
    bool print_pages(std::uint32_t first, std::uint32_t last)
    {
        paginate_print(job);
        job.page_first = first;
        job.page_last = last;
        return print_document(job);
    }

    QString info() { return tool_output(QStringLiteral("pdfinfo"), {pdf}); }
    // The page counts sheets in the PDF from 1, not printed page numbers: after printing pages 2
    // to 3, sheet 1 carries "Pag.: 2".
    QString text_of_page(int page)
    {
        const QString n = QString::number(page);
        // Equal -f and -l limit the extraction to one page, and the final dash sends the text to
        // standard output.
        return tool_output(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
                                                      QStringLiteral("-")});
    }
};

TEST_F(PdfPrinter, TheTestPrinterIsTheDefault)
{
    EXPECT_EQ(job.printer_count, 2);
    EXPECT_EQ(job.printer_name, QStringLiteral("Test PDF"));
    const PrinterCaps caps = printer_caps(job.printer_name);
    // The PDF printer has no unprintable border: the offset is zero and the printable width equals
    // the paper width. The width in dots divided by the dpi gives inches, about 8.27 for the 210
    // mm of A4.
    EXPECT_EQ(caps.offset_x, 0);
    EXPECT_EQ(caps.page_w, caps.paper_w);
    EXPECT_NEAR(double(caps.paper_w) / caps.dpi, 210 / 25.4, 0.01);
}

TEST_F(PdfPrinter, ARangeOfPagesWithHeaderAndFooter)
{
    add_rows(90);
    paginate_print(job);
    ASSERT_EQ(job.page_count, 3u);
    ASSERT_TRUE(print_pages(2, 3));
    EXPECT_TRUE(warnings.texts.isEmpty());

    const QString pdf_info = info();
    // The newline in the pattern ends the number, so 20 or more pages cannot pass for 2.
    EXPECT_TRUE(pdf_info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << pdf_info.toStdString();
    EXPECT_TRUE(pdf_info.contains(QRegularExpression(QStringLiteral("Title:\\s+Lunaro Data Print")))) << pdf_info.toStdString();
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)"))
                                             .match(pdf_info);
    ASSERT_TRUE(size.hasMatch()) << pdf_info.toStdString();
    EXPECT_LT(size.captured(1).toDouble(), size.captured(2).toDouble()); // portrait

    const QString page = text_of_page(1);
    EXPECT_TRUE(page.contains(QStringLiteral("Pag.: 2"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Ore: 09:05:00"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Data: 31/12/2026"))) << page.toStdString();
    // The title belongs to the first page, which is outside this range, and the file label needs a
    // file_text, which is empty here.
    EXPECT_FALSE(page.contains(QStringLiteral("DRIVE ZEK")));
    EXPECT_FALSE(page.contains(QStringLiteral("File:")));
    EXPECT_TRUE(text_of_page(2).contains(QStringLiteral("Pag.: 3")));
}

TEST_F(PdfPrinter, FirstPageTitleAndHeadersInEachLanguage)
{
    struct Case { std::uint8_t language; QStringList texts; } cases[] = {
        {0, {"DRIVE ZEK", "Codice", "Nome Parametro", "Valore", "Unità M.", "Ore:", "Data:", "Pag.: 1"}},
        {1, {"DRIVE ZEK", "Codex", "Parameter Name", "Value", "Unit", "Time:", "Date:"}},
        {2, {"DRIVE ZEK", "Code", "Nom Paramètre", "Valeur", "Unité", "Heure:"}},
        {3, {"SÜRÜCÜ ZEK", "Kod", "Parametre İsmi", "Değer", "Birim", "Zaman:", "Tarih:"}},
    };
    add_print_item({}, QStringLiteral("Gruppo"), {}, {}, align_centre, color_black, 0, 0, 0, print_kind_group);
    // The header item carries no text of its own; the column captions looked for below come from
    // the language in force when printing.
    add_print_item({}, {}, {}, {}, align_right, color_black, 0, 0, 0, print_kind_header);
    // The value is stored as an integer with a count of decimals: -5 with 1 decimal prints as
    // -0.5.
    add_row_value(QStringLiteral("E.200F/10"), QStringLiteral("Velocità massima"), QStringLiteral("rpm"), -5, 1);
    for (const Case& c : cases) {
        // Pinned for one pass of the loop; each pass prints over the same PDF.
        PinnedLanguage language(c.language);
        ASSERT_TRUE(print_pages(1, 1));
        const QString page = text_of_page(1);
        for (const QString& text : c.texts)
            EXPECT_TRUE(page.contains(text)) << int(c.language) << ": " << text.toStdString() << " in\n"
                                             << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("E.200F/10")));
        EXPECT_TRUE(page.contains(QStringLiteral("-0.5")));
    }
}

// Page starts (list positions) of a pagination at the dpi.
std::vector<std::uint32_t> page_starts(_Prw_Dat job, std::uint16_t dpi)
{
    // The job is a copy, so the caller keeps its own dpi and page count. The page list is shared,
    // however, and holds this pagination afterwards.
    job.dpi = dpi;
    paginate_print(job);
    std::vector<std::uint32_t> starts;
    for (std::uint32_t page = 1; page <= job.page_count; ++page)
        starts.push_back(position_of(find_print_page(page)));
    return starts;
}

void add_groups_with_arrays(int rows)
{
    // Row labels and cell values are unique across the groups, so a text found on a page
    // identifies one item. Group 2, for instance, has cells 5200 to 5229.
    for (int g = 0; g < 3; ++g) {
        add_print_item({}, QStringLiteral("Group"), {}, {}, align_centre, color_black, 0, 0, 0, print_kind_group);
        add_print_item({}, QStringLiteral("Section"), {}, {}, align_left, color_black, 0, 0, 0, print_kind_section);
        add_print_item({}, {}, {}, {}, align_right, color_black, 0, 0, 0, print_kind_header);
        for (int i = 0; i < rows; ++i)
            add_row_value({}, QStringLiteral("Row %1-%2").arg(g).arg(i), {}, i, 0);
        add_print_item({}, {}, {}, {}, align_right, color_black, 0, 0, 4, print_kind_array_header);
        for (std::uint32_t i = 0; i < 30; ++i)
            add_array_cell(std::int32_t(5000 + 100 * g + i), 0, i, 30, 4);
    }
}

TEST_F(PdfPrinter, PrintedPagesHoldWhatTheCountedPagesHold)
{
    // A list whose pages break elsewhere when counted at the printer's
    // resolution: printing still follows the pages counted for the preview.
    int rows = 0;
    bool differs = false;
    // Tries row counts with margins from 10 to 29 mm and stops at the first pair whose page starts
    // differ. Both loop conditions are tested before the list is rebuilt, so the list and
    // job.margin_y_mm still hold that pair afterwards.
    for (int r = 1; r < 60 && !differs; ++r)
        for (std::uint16_t margin = 10; margin < 30 && !differs; ++margin) {
            clear_print_list();
            add_groups_with_arrays(r);
            job.margin_y_mm = margin;
            differs = page_starts(job, 96) != page_starts(job, 1200);
            rows = r;
        }
    ASSERT_TRUE(differs) << "no list breaks differently at 96 and 1200 dpi";
    // The search left the shared page list at whichever resolution was counted last, so it is
    // counted again at the job's 96 dpi before printing.
    paginate_print(job);
    ASSERT_TRUE(print_document(job));
    const std::vector<std::uint32_t> starts = page_starts(job, 96);
    for (std::uint32_t page = 1; page <= job.page_count; ++page) {
        const QString text = text_of_page(int(page));
        std::uint32_t position = 0;
        // Walks the whole list for each page, counting positions as page_starts does. Titles and
        // headers advance the position but are not looked up, because their texts repeat in every
        // group.
        for (const print_item* item = print_list_head(); item; item = item->next, ++position) {
            QString shown;
            if (item->kind == print_kind_row)
                shown = item->text;
            else if (item->kind == print_kind_cell)
                shown = item->value;
            else
                continue;
            // A page holds the positions from its own start up to the next page's start, and the
            // last page runs to the end of the list. With starts 0, 40 and 85, page 2 holds 40 to
            // 84.
            const bool here = position >= starts[page - 1] && (page == job.page_count || position < starts[page]);
            // The word boundaries keep "Row 1-1" from being found inside "Row 1-12".
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(shown)));
            EXPECT_EQ(text.contains(word), here) << rows << " rows, page " << page << ": " << shown.toStdString();
        }
    }
}

TEST_F(PdfPrinter, TheFooterNamesTheFileOnlyWhenGiven)
{
    add_rows(2);
    ASSERT_TRUE(print_pages(1, 1));
    EXPECT_FALSE(text_of_page(1).contains(QStringLiteral("File:")));
    job.file_text = QStringLiteral("pressa.ivt");
    ASSERT_TRUE(print_pages(1, 1));
    EXPECT_TRUE(text_of_page(1).contains(QStringLiteral("File: pressa.ivt")));
}

TEST_F(PdfPrinter, AnyRendererPrintsItsPage)
{
    // This form of print_document takes a renderer in place of the list, so nothing is added or
    // paginated here.
    const bool printed = print_document(job, [&](PrintTarget& target) {
        const PageFrame frame = begin_print_page(target, job);
        EXPECT_EQ(frame.dpi, printer_caps(job.printer_name).dpi);
        // The layout follows begin_print_page because it needs the frame's resolution, and
        // precedes the title, which is drawn with the job's layout.
        calc_print_layout(job, float(frame.dpi), frame.printer_dpi);
        draw_doc_title(target.canvas(), job, float(frame.x), float(frame.y), true);
    });
    ASSERT_TRUE(printed);
    EXPECT_TRUE(info().contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    EXPECT_TRUE(text_of_page(1).contains(QStringLiteral("DRIVE ZEK")));
}

TEST_F(PdfPrinter, AGoneOrRefusingPrinterPrintsNothingAndSaysSo)
{
    struct Case { const char* printer; const char* warning; } cases[] = {
        {"Removed", "Nessuna Stampante Rilevata !"},
        {"Locked", "Stampa non riuscita: la stampante ha rifiutato il lavoro."},
    };
    PinnedLanguage italian(0);
    add_rows(2);
    for (const Case& c : cases) {
        // Captured warnings accumulate, and the comparisons below demand exactly one per case.
        warnings.texts.clear();
        warnings.titles.clear();
        job.printer_name = QString::fromUtf8(c.printer);
        EXPECT_FALSE(print_pages(1, 1)) << c.printer;
        EXPECT_EQ(warnings.texts, QStringList{QString::fromUtf8(c.warning)});
        EXPECT_EQ(warnings.titles, QStringList{QStringLiteral("Attenzione")});
        // The wait cursor must be gone after a failed job as well as after a good one.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(PdfPrinter, ARefusedSheetEndsThePageLoop)
{
    add_rows(200);
    paginate_print(job);
    ASSERT_GT(job.page_count, 3u);
    job.page_first = 1;
    job.page_last = job.page_count;
    // A printer that was never begun takes no new sheet.
    const std::unique_ptr<QPrinter> printer = make_printer(job.printer_name);
    // Drawing goes to an image, so page 1 can be rendered although the printer itself is not
    // active.
    QImage sheet(100, 100, QImage::Format_RGB32);
    Canvas canvas(sheet);
    PrintTarget target(canvas, *printer);
    // Page 1 uses the sheet already at hand. Page 2 needs a new one, which is refused, so the loop
    // ends there and returns 2 although the range goes beyond page 3.
    EXPECT_EQ(render_print_pages(target, job, 0, render_print_range), 2u);
    EXPECT_TRUE(target.refused());
    EXPECT_FALSE(target.new_sheet());
}

TEST_F(PdfPrinter, TheWaitCursorShowsWhilePrinting)
{
    // Starts as a different shape, so the test fails if no override cursor is set while the
    // renderer runs.
    Qt::CursorShape shape = Qt::ArrowCursor;
    ASSERT_TRUE(print_document(job, [&](PrintTarget&) {
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            shape = cursor->shape();
    }));
    EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PdfPrinter, ACamLikePrintoutDrawsItsOwnFirstPage)
{
    add_array(40, 4);
    const FirstPageDrawer graph = [](PrintTarget& target, _Prw_Dat& job, const PageFrame& frame) {
        calc_print_layout(job, float(frame.dpi), frame.printer_dpi);
        draw_page_header(target.canvas(), job, float(frame.x), float(frame.y), true);
        target.canvas().text_out(frame.x, frame.y + 300, QStringLiteral("GRAPH"));
    };
    // Pagination gets the same drawer as printing: page 1 is given over to it and the list starts
    // on page 2, which makes two pages of an array that needs one.
    paginate_print(job, graph);
    ASSERT_EQ(job.page_count, 2u);
    job.page_first = 1;
    job.page_last = 2;
    ASSERT_TRUE(print_document(job, graph));
    EXPECT_TRUE(info().contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString first = text_of_page(1), second = text_of_page(2);
    EXPECT_TRUE(first.contains(QStringLiteral("GRAPH")));
    EXPECT_FALSE(first.contains(QStringLiteral("Indice")));
    EXPECT_TRUE(second.contains(QStringLiteral("Pag.: 2")));
    EXPECT_TRUE(second.contains(QStringLiteral("139")));
    EXPECT_FALSE(second.contains(QStringLiteral("DRIVE ZEK")));
}

} // namespace
