// The preview window and the page-range dialog on a job of five pages.
#include "support/run_tool.h"
#include "print_test_support.h"

#include "app/modal.h"
#include "print/print_preview.h"
#include "print/print_range_dialog.h"
#include "widgets/ui_language.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <vector>

namespace {

// All three parts are equal, so the grey does not depend on the byte order that pixel returns.
constexpr std::uint32_t desk = 0xC0C0C0;

// The text of one page; "<...>" when there is no such page.
QString pdf_page_text(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    // The same number for -f and -l picks a single page, and the final dash sends the text to
    // standard output. The number counts the pages of the file from 1, not the page numbers
    // printed on them.
    const std::optional<std::string> text =
        run_tool({"pdftotext", "-f", n.toStdString(), "-l", n.toStdString(), pdf.toStdString(), "-"});
    if (!text)
        return QStringLiteral("<no page %1>").arg(page);
    return QString::fromStdString(*text);
}

std::uint32_t pixel(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    // Blue goes to the high byte and red to the low one, so pure red would read 0x0000FF. Alpha is
    // dropped, which is why white is compared as 0xFFFFFF.
    return std::uint32_t(qBlue(rgb)) << 16 | std::uint32_t(qGreen(rgb)) << 8 | std::uint32_t(qRed(rgb));
}

// Five pages of rows on a test printer; message boxes and dialogs answered
// by the tests.
struct PrintWindows : ::testing::Test {
    // Holds the PDF of the test printer and is deleted together with the fixture.
    QTemporaryDir dir;
    _Prw_Dat job{};
    // Filled by the message hook in the order the boxes are raised.
    std::vector<MessageRequest> messages;

    void SetUp() override
    {
        set_ui_language(0);
        use_test_printers({{QStringLiteral("Test PDF"), dir.filePath(QStringLiteral("out.pdf"))}});
        // Reads the test printer into the job, so it has to come after use_test_printers.
        read_system_printers(job);
        job.dpi = 96;
        job.margin_x_mm = job.margin_y_mm = 15;
        clear_print_list();
        // Adds five rows at a time and paginates again until the job has five pages. The limit of
        // 400 rows ends the loop if that count is never reached, so a test that relies on five
        // pages should assert it.
        for (int rows = 0; rows < 400 && job.page_count < 5; rows += 5) {
            add_rows(5);
            paginate_print(job);
        }
        // Answers a message box with Ok at once, so no test waits for a click. The hook captures
        // the fixture, and TearDown has to remove it before the fixture is gone.
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request);
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        set_modal_message_hook({});
        set_dialog_hook({});
        use_system_printers();
        clear_print_list();
        clear_print_pages();
        set_ui_language(0);
    }
};

// ---- page-range dialog ----------------------------------------------------

struct RangeCase {
    const char* from;
    const char* to;
    bool taken;
    // Compared just for an interval that is taken; the refused cases leave them at 0.
    std::uint32_t first, last;
};

TEST_F(PrintWindows, AnIntervalIsTakenOnlyWithinThePages)
{
    ASSERT_EQ(job.page_count, 5u);
    // With five pages, the refused cases are a reversed interval, a start below 1, an end above 5
    // and an empty field on either side. Equal ends are a valid interval of one page.
    const RangeCase cases[] = {
        {"2", "4", true, 2, 4}, {"5", "5", true, 5, 5}, {"1", "5", true, 1, 5}, {"4", "2", false, 0, 0},
        {"0", "3", false, 0, 0}, {"2", "6", false, 0, 0}, {"", "3", false, 0, 0}, {"2", "", false, 0, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        messages.clear();
        TForm_printer_data dialog(job);
        dialog.RadioButtonl_page_interval->setChecked(true);
        dialog.Memo_page_start->setText(QString::fromLatin1(c.from));
        dialog.Memo_page_end->setText(QString::fromLatin1(c.to));
        dialog.BitBtn_printClick();
        // The dialog is not run, so its result starts as Rejected, and a refused interval must
        // leave it that way.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.taken);
        if (c.taken) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(job.page_first, c.first);
            EXPECT_EQ(job.page_last, c.last);
        } else {
            // One message per refusal, even where a field is empty.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QStringLiteral("Intervallo di Stampa errato!"));
            EXPECT_EQ(messages[0].title, QStringLiteral("Attenzione"));
            EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        }
    }
}

TEST_F(PrintWindows, PageFieldsTakeDigitsOnlyAndOnlyForTheInterval)
{
    TForm_printer_data dialog(job);
    EXPECT_TRUE(dialog.RadioButton_pages_all->isChecked());
    EXPECT_EQ(dialog.Memo_page_start->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.Memo_page_end->text(), QStringLiteral("5"));
    EXPECT_FALSE(dialog.Memo_page_start->isEnabled());
    EXPECT_FALSE(dialog.Memo_page_end->isEnabled());

    // Comes before the typing because a disabled field ignores key events.
    dialog.RadioButtonl_page_interval->setChecked(true);
    EXPECT_TRUE(dialog.Memo_page_start->isEnabled());
    EXPECT_TRUE(dialog.Memo_page_end->isEnabled());
    dialog.Memo_page_start->clear();
    // Typed key by key, as a user would, so the filter sees each character. The digits that pass
    // are 1, 2, 1, 2, 3, 4 and so on, and the field is full after the sixth.
    QTest::keyClicks(dialog.Memo_page_start, QStringLiteral("a1-b2.x12345678"));
    EXPECT_EQ(dialog.Memo_page_start->text(), QStringLiteral("121234")); // six digits at most

    dialog.RadioButton_pages_all->setChecked(true);
    EXPECT_FALSE(dialog.RadioButtonl_page_interval->isChecked());
    EXPECT_FALSE(dialog.Memo_page_start->isEnabled());
}

TEST_F(PrintWindows, TheCurrentPageIsOfferedOnlyFromThePreview)
{
    job.preview = 0;
    {
        TForm_printer_data dialog(job);
        // isHidden tells whether the button itself was hidden. isVisible would be false for both
        // cases here, since the dialog is never shown.
        EXPECT_TRUE(dialog.RadioButtonl_page_current->isHidden());
        EXPECT_EQ(dialog.Panel_printer->text(), QStringLiteral(" Test PDF"));
    }
    job.preview = 1;
    job.page_current = 3;
    TForm_printer_data dialog(job);
    EXPECT_FALSE(dialog.RadioButtonl_page_current->isHidden());
    dialog.RadioButtonl_page_current->setChecked(true);
    dialog.BitBtn_printClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The current page becomes an interval of one page, 3 to 3.
    EXPECT_EQ(job.page_first, 3u);
    EXPECT_EQ(job.page_last, 3u);
}

TEST_F(PrintWindows, AllPagesAndTheTurkishTexts)
{
    set_ui_language(3);
    // Starts from a range other than the whole job, so the 1 to 5 expected at the end must have
    // been written by the dialog.
    job.page_first = job.page_last = 2;
    TForm_printer_data dialog(job);
    EXPECT_EQ(dialog.RadioButton_pages_all->text(), QStringLiteral("Tüm"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Yazdır"));
    dialog.RadioButtonl_page_interval->setChecked(true);
    dialog.Memo_page_end->setText(QStringLiteral("9"));
    dialog.BitBtn_printClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Yanlış Yazdırma Aralığı!"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Dikkat"));
    // The same dialog goes on after the refusal. The 9 is still in the end field, but it no longer
    // matters once all pages are chosen.
    dialog.RadioButton_pages_all->setChecked(true);
    dialog.BitBtn_printClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(job.page_first, 1u);
    EXPECT_EQ(job.page_last, 5u);
}

TEST_F(PrintWindows, PagesTwoToFourPrintWithoutTheFirstPagesTitle)
{
    // Stands in for the user: it fills in the dialog, presses print and hands back the result that
    // running the dialog would give. The cast to a reference throws if some other dialog turns up.
    set_dialog_hook([](QDialog& dialog) {
        auto& range = dynamic_cast<TForm_printer_data&>(dialog);
        range.RadioButtonl_page_interval->setChecked(true);
        range.Memo_page_start->setText(QStringLiteral("2"));
        range.Memo_page_end->setText(QStringLiteral("4"));
        range.BitBtn_printClick();
        return range.result();
    });
    print_chosen_range(job, nullptr);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QStringList pages;
    // The file has three pages, so its page 1 carries the printed number 2 and its page 3 the
    // number 4. Asking for a fourth must give the placeholder.
    for (int page = 1; page <= 4; ++page)
        pages << pdf_page_text(pdf, page);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pag.: 2"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Pag.: 4")));
    EXPECT_TRUE(pages[3].startsWith(QStringLiteral("<"))); // no fourth page
    // An empty text would pass this check as well; the page numbers found above show that real
    // text was read.
    for (const QString& page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("DRIVE ZEK")));
}

TEST_F(PrintWindows, CancelPrintsNothing)
{
    // Rejected is what a cancelled dialog returns; the output file must not even be created.
    set_dialog_hook([](QDialog&) { return int(QDialog::Rejected); });
    print_chosen_range(job, nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

// ---- preview ---------------------------------------------------------------

struct Preview : PrintWindows {
    int prints = 0;
    int closes = 0;
    // Declared after the counters, so it is destroyed before them and its callbacks can still
    // reach prints and closes.
    std::unique_ptr<TForm_print_preview> window;

    // Opens the window on the fixture's job. Changes to the job that the setup reads, such as the
    // printer count, must be made before the call. A failing ASSERT in here leaves this function
    // but not the test that called it.
    void open(QSize size = {502, 609}, bool navigation = true)
    {
        PreviewSetup setup;
        setup.job = &job;
        // Captures the fixture and reads its job at the moment of drawing, so it follows the zoom
        // and the page chosen meanwhile.
        setup.render = [this](PrintTarget& target, std::uint32_t page) {
            render_print_pages(target, job, page, render_one_page);
        };
        setup.print = [this](QWidget*) { ++prints; };
        setup.close = [this] { ++closes; };
        setup.navigation = navigation;
        setup.printer_text = preview_printer_text(job);
        setup.size = size;
        window = std::make_unique<TForm_print_preview>(std::move(setup));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Draws what changed, as the timer does.
    void tick() { window->Timer_monitorTimer(); }
    QSize paper() const
    {
        // Converts the paper from printer dots to pixels at the job's present resolution. Call it
        // again after a zoom, because an earlier result is then out of date. Multiplying first
        // matters: in whole numbers a small dpi divided by the printer's would be 0.
        const PrinterCaps caps = printer_caps(job.printer_name);
        return {caps.paper_w * job.dpi / caps.dpi, caps.paper_h * job.dpi / caps.dpi};
    }
    void zoom(int percent) { window->TrackBar_px_inchx->setValue(percent); }
};

TEST(PreviewBase, TheBaseFitsA210mmPageAndIsNeverZero)
{
    // A width of 210 mm is 479.5 pixels at 58 dpi and 653.1 at 79, which leaves about 22 pixels of
    // 502 and of 676 free beside the sheet. Widths too small for a sheet give 1, so later scaling
    // does not start from 0.
    EXPECT_EQ(preview_base_dpi(502), 58);
    EXPECT_EQ(preview_base_dpi(676), 79);
    EXPECT_EQ(preview_base_dpi(10), 1);
    EXPECT_EQ(preview_base_dpi(0), 1);
}

TEST_F(Preview, TheZoomScalesTheBaseResolution)
{
    open();
    ASSERT_EQ(window->base_dpi(), preview_base_dpi(502));
    EXPECT_EQ(job.dpi, 58);
    EXPECT_EQ(window->Panel_px_inchx->text(), QStringLiteral("100 %"));
    zoom(200);
    // 58 dpi at 200 % is 116.
    EXPECT_EQ(job.dpi, 116);
    EXPECT_EQ(window->Panel_px_inchx->text(), QStringLiteral("200 %"));
    EXPECT_EQ(window->status_printer->text(), QStringLiteral("Printer: Test PDF"));
}

TEST_F(Preview, PagesChangeByButtonsAndKeysWithinTheDocument)
{
    open();
    tick();
    EXPECT_EQ(window->status_page->text(), QStringLiteral("Pagina: 1 di 5"));
    window->BitBtn_prn_prior_pg->click();
    EXPECT_EQ(job.page_current, 1u);
    window->BitBtn_prn_next_pg->click();
    // The click moves the page number at once, but the status text is checked after a draw.
    tick();
    EXPECT_EQ(window->status_page->text(), QStringLiteral("Pagina: 2 di 5"));
    window->BitBtn_prn_last_pg->click();
    window->BitBtn_prn_next_pg->click();
    EXPECT_EQ(job.page_current, 5u);
    window->BitBtn_prn_first_pg->click();
    EXPECT_EQ(job.page_current, 1u);

    // Each key starts from the page the one before it reached, beginning at page 1, so the order
    // of the entries matters. PageDown on page 5 and PageUp on page 1 must stay there.
    const struct {
        Qt::Key key;
        std::uint32_t page;
    } keys[] = {{Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_End, 5}, {Qt::Key_PageDown, 5},
                {Qt::Key_PageUp, 4},   {Qt::Key_Home, 1},     {Qt::Key_PageUp, 1}};
    for (const auto& k : keys) {
        QTest::keyClick(window.get(), k.key);
        EXPECT_EQ(job.page_current, k.page) << k.key;
    }
    EXPECT_TRUE(window->isVisible()); // no key closed it

    set_ui_language(1);
    // The page change makes the view draw again, and the status text then comes out in the new
    // language.
    window->BitBtn_prn_last_pg->click();
    tick();
    EXPECT_EQ(window->status_page->text(), QStringLiteral("Page: 5 of 5"));
}

TEST_F(Preview, ASmallPaperLiesCentredOnTheDesk)
{
    open();
    zoom(20);
    tick();
    EXPECT_TRUE(window->ScrollBar_X->isHidden());
    EXPECT_TRUE(window->ScrollBar_Y->isHidden());
    EXPECT_TRUE(window->Panel_scroll_pg_xy->isHidden());
    const QImage& image = window->Image_preview->bitmap;
    EXPECT_EQ(image.size(), window->Panel_Img_preview->size());
    const QSize p = paper();
    // Half of the free space goes to the left and half above, which is the origin the page is
    // drawn from.
    const int x = (image.width() - p.width()) / 2, y = (image.height() - p.height()) / 2;
    EXPECT_EQ(int(job.origin_x), x);
    EXPECT_EQ(int(job.origin_y), y);
    EXPECT_EQ(pixel(image, 1, 1), desk);
    EXPECT_EQ(pixel(image, x, y), 0x000000u);                                // border
    // Five pixels above the lower edge lies within the 15 mm bottom margin, which is some 6 to 7
    // pixels at this zoom, so no printed row can cover the point.
    EXPECT_EQ(pixel(image, x + p.width() / 2, y + p.height() - 5), 0xFFFFFFu); // sheet
    EXPECT_EQ(pixel(image, x + p.width() + 1, y + p.height() / 2), 0x000000u); // shadow right
    // The shadow is shifted down as well as to the right, so beside the top of the sheet the desk
    // still shows.
    EXPECT_EQ(pixel(image, x + p.width() + 1, y + 1), desk);                   // not at the top
    EXPECT_EQ(pixel(image, x + p.width() / 2, y + p.height() + 2), 0x000000u); // shadow below
}

TEST_F(Preview, ALargePaperScrollsToItsRightEdge)
{
    open();
    zoom(400);
    EXPECT_FALSE(window->ScrollBar_X->isHidden());
    EXPECT_FALSE(window->ScrollBar_Y->isHidden());
    EXPECT_FALSE(window->Panel_scroll_pg_xy->isHidden());
    window->ScrollBar_X->setValue(window->ScrollBar_X->maximum());
    // At the end of the bar the origin is negative by just the part that does not fit, which puts
    // the right edge of the paper on the right edge of the view.
    EXPECT_EQ(int(job.origin_x) + paper().width(), window->Image_preview->width());
    window->ScrollBar_Y->setValue(window->ScrollBar_Y->maximum());
    EXPECT_EQ(int(job.origin_y) + paper().height(), window->Image_preview->height());
    // Back to a small paper, the bars go and the sheet is centred again.
    zoom(20);
    EXPECT_TRUE(window->ScrollBar_X->isHidden());
    // A positive origin means there is desk to the left of the sheet, so the scrolled position was
    // not kept.
    EXPECT_GT(job.origin_x, 0.0f);
}

TEST_F(Preview, FitHeightShowsTheWholeSheetHeight)
{
    open();
    // Starts from a zoom far too large, so that fitting has to change it.
    zoom(400);
    window->BitBtn_heightClick();
    // An A4 sheet is 678 pixels high at the 58 dpi base, more than the 609 of the whole window, so
    // the fit must go below 100 %.
    EXPECT_LT(window->TrackBar_px_inchx->value(), 100);
    // One pixel is allowed for rounding.
    EXPECT_LE(paper().height(), window->Image_preview->height() + 1);
    window->BitBtn_widthClick();
    EXPECT_LE(paper().width(), window->Panel_Img_preview->width());
}

TEST_F(Preview, OnlyAChangedViewIsRendered)
{
    open();
    tick();
    // Taken after a first tick because showing the window may already have drawn; the checks below
    // count from here.
    const int drawn = window->render_count();
    EXPECT_GE(drawn, 1);
    tick();
    tick();
    EXPECT_EQ(window->render_count(), drawn);
    window->BitBtn_prn_next_pg->click();
    tick();
    EXPECT_EQ(window->render_count(), drawn + 1);
    zoom(120);
    tick();
    EXPECT_EQ(window->render_count(), drawn + 2);
    window->resize(window->width() + 40, window->height());
    // A resize reaches the picture through events, so this waits until the bitmap has its new
    // width: the panel less the vertical bar, if that is shown.
    QTRY_COMPARE(window->Image_preview->bitmap.width(), window->Panel_Img_preview->width() -
                                                            (window->ScrollBar_Y->isHidden() ? 0 : window->ScrollBar_Y->width()));
    tick();
    // A draw during the wait would leave nothing for the tick, so the resize counts once either
    // way.
    EXPECT_EQ(window->render_count(), drawn + 3);
}

TEST_F(Preview, PrintKeepsItOpenAndCloseRunsOnce)
{
    open();
    window->BitBtn_print->click();
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closes, 0);
    window->BitBtn_close->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->BitBtn_close->text(), QStringLiteral("Chiudi"));
    // Closing and destroying the window must together run the close callback once, so the count is
    // read after both.
    window.reset();
    EXPECT_EQ(closes, 1);
}

TEST_F(Preview, WithoutNavigationOnlyPageOneShows)
{
    // Set before open, which takes the printer text from the job.
    job.printer_count = 0;
    EXPECT_EQ(preview_printer_text(job), QStringLiteral("No Printer"));
    open({777, 718}, false);
    EXPECT_TRUE(window->BitBtn_prn_next_pg->isHidden());
    // The job still has five pages; with navigation off the key must be ignored as well as the
    // button hidden.
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(job.page_current, 1u);
    EXPECT_EQ(window->status_printer->text(), QStringLiteral("No Printer"));
}

} // namespace
