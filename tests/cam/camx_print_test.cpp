// The cam printout through a test printer writing a PDF: the graph page and
// the table pages, a range without the graph, the preview, and the printer
// and data checks.
#include "support/tool_output.h"
#include "app/modal.h"
#include "cam/camx_print.h"
#include "cam_graph_fixture.h"
#include "link/records/drive_image.h"
#include "print/print_job.h"
#include "print/print_list.h"
#include "print/print_preview.h"
#include "print/print_range_dialog.h"
#include "scope/form_oscx_set_print.h"
#include "widgets/ui_language.h"
#include "support/test_time.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

namespace {

// Runs whole print commands without a user: a test printer writes to a PDF in a temporary folder,
// and on_dialog answers each modal dialog in turn. A test that sets no on_dialog has its dialogs
// rejected. dialog_count shows how many were opened and boxes what the message boxes said.
class CamxPrint : public CamGraphFixture {
protected:
    CamxPrint()
    {
        set_ui_language(1);
        use_test_printers({{QStringLiteral("Test PDF"), pdf}});
        set_modal_message_hook([this](const MessageRequest& request) {
            boxes << request.text;
            return int(QMessageBox::Ok);
        });
        set_dialog_hook([this](QDialog& dialog) {
            ++dialog_count;
            return on_dialog ? on_dialog(dialog) : int(QDialog::Rejected);
        });
    }
    ~CamxPrint() override
    {
        // These hooks capture the fixture, so they go before its members do.
        set_dialog_hook({});
        set_modal_message_hook({});
        use_system_printers();
    }

    void take(std::uint16_t count)
    {
        cam_edit.num_punti = count;
        for (std::uint16_t i = 0; i < count; ++i)
            cam_edit.valori[i] = std::uint16_t(1000 + 37 * i);
        // The same values go into the table and the graph, as the print command takes both. Point
        // i is 1000 + 37 * i, so point 255 is 10435 and nothing wraps.
        load(std::vector<std::uint16_t>(cam_edit.valori, cam_edit.valori + count));
    }
    // The print-extent dialog left with Print, then the page range first..last
    // (0: all pages).
    void answer_print(std::uint32_t first = 0, std::uint32_t last = 0)
    {
        // first and last are captured by copy, because the dialogs open after this method has
        // returned. One function answers both dialogs and tells them apart by their type.
        on_dialog = [=](QDialog& dialog) {
            if (auto* extent = dynamic_cast<TForm_Oscx_Set_Print*>(&dialog)) {
                extent->BitBtn_print->click();
                return extent->result();
            }
            auto* range = dynamic_cast<TForm_printer_data*>(&dialog);
            EXPECT_NE(range, nullptr);
            // A fatal gtest assertion cannot be used in a function that returns a value, so a
            // wrong dialog is recorded above and then rejected here.
            if (range == nullptr)
                return int(QDialog::Rejected);
            if (first != 0) {
                range->RadioButtonl_page_interval->setChecked(true);
                range->Memo_page_start->setText(QString::number(first));
                range->Memo_page_end->setText(QString::number(last));
            }
            range->BitBtn_printClick();
            return range->result();
        };
    }
    QString pages() { return tool_output(QStringLiteral("pdfinfo"), {pdf}); }
    QString text_of_page(int page)
    {
        const QString n = QString::number(page);
        // The same number for first and last page limits the text to one page, and the final dash
        // sends it to standard output.
        return tool_output(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf,
                                                      QStringLiteral("-")});
    }
    // The pattern runs to the line end, so that looking for 1 page does not match a count of 12.
    bool has_pages(int n) { return pages().contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(n))); }

    QTemporaryDir dir;
    // Stays declared after dir, because its initialiser needs the folder to exist.
    QString pdf = dir.filePath(QStringLiteral("cam.pdf"));
    cam_table cam_edit{};
    QStringList boxes;
    std::function<int(QDialog&)> on_dialog;
    int dialog_count = 0;
};

} // namespace

TEST_F(CamxPrint, SixteenPointsPrintAGraphPageAndATablePage)
{
    take(16);
    answer_print();
    camx_print_command(nullptr, cam_edit, *graph, 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    // The print extent first, then the page range.
    EXPECT_EQ(dialog_count, 2);
    ASSERT_TRUE(has_pages(2)) << pages().toStdString();
    EXPECT_EQ(prw_cam.margin_x_mm, 15);
    const QString first = text_of_page(1), second = text_of_page(2);
    EXPECT_TRUE(first.contains(QStringLiteral("DRIVE ZEK"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("CAM"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Pag.: 1"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Pag.: 2"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("Cam Table"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("1555"))) << second.toStdString(); // point 15
    EXPECT_FALSE(second.contains(QStringLiteral("File:")));
    // The heading of the graph page is not repeated on the table page.
    EXPECT_FALSE(second.contains(QStringLiteral("DRIVE ZEK")));
}

TEST_F(CamxPrint, ARangeFromPageTwoLeavesTheGraphOut)
{
    take(256);
    // Preparing a job without printing it shows that 256 points fill at least three pages, so the
    // range 2 to 2 leaves out pages on both sides.
    _Prw_Dat probe{};
    read_system_printers(probe);
    camprn_prepare_job(probe, cam_edit, *graph);
    ASSERT_GE(probe.page_count, 3u);
    answer_print(2, 2);
    camx_print_command(nullptr, cam_edit, *graph, 0);
    ASSERT_TRUE(has_pages(1)) << pages().toStdString();
    const QString text = text_of_page(1);
    // The page keeps its number from the full job although it is the only one in the PDF.
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("DRIVE ZEK"))) << text.toStdString();
}

TEST_F(CamxPrint, NoPrinterOrNoDataWarnsAndOpensNothing)
{
    use_test_printers({});
    take(16);
    // Any dialog that opened would be answered with Print, so the zero count and the absent PDF
    // below show that the checks come before the dialogs.
    answer_print();
    camx_print_command(nullptr, cam_edit, *graph, 0);
    camx_print_command(nullptr, cam_edit, *graph, 1);
    use_test_printers({{QStringLiteral("Test PDF"), pdf}});
    // cam_edit still holds 16 points; the emptied graph alone is enough for the warning.
    graph->cmxgraph_clear();
    camx_print_command(nullptr, cam_edit, *graph, 1);
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("No Printer Present !"), QStringLiteral("No Printer Present !"),
                                  QStringLiteral("No Data to print!")}));
    EXPECT_EQ(dialog_count, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(CamxPrint, PreviewFreesThePrintListHoweverItCloses)
{
    take(16);
    const std::pair<const char*, std::function<void(TForm_print_preview&)>> ways[] = {
        {"close button", [](TForm_print_preview& p) { p.BitBtn_close->click(); }},
        {"window frame", [](TForm_print_preview& p) { p.close(); }},
        {"escape", [](TForm_print_preview& p) { p.reject(); }},
    };
    for (const auto& entry : ways) {
        const char* way = entry.first;
        const auto& close_it = entry.second;
        bool previewed = false;
        // The captures by reference hold because the dialogs run inside camx_print_command below,
        // while this round's locals are alive.
        on_dialog = [&](QDialog& dialog) {
            if (auto* extent = dynamic_cast<TForm_Oscx_Set_Print*>(&dialog)) {
                extent->BitBtn_preview->click();
                return extent->result();
            }
            auto* preview = dynamic_cast<TForm_print_preview*>(&dialog);
            if (preview == nullptr)
                return int(QDialog::Rejected);
            previewed = true;
            preview->show();
            EXPECT_GT(print_list_count(), 16u) << way; // the title, the header and a cell a point
            EXPECT_GT(print_pages_count(), 0u) << way;
            close_it(*preview);
            return preview->result();
        };
        camx_print_command(nullptr, cam_edit, *graph, 1);
        EXPECT_TRUE(previewed) << way;
        // Both lists were filled while the preview was open, so a count of 0 here means that this
        // way of closing freed them.
        EXPECT_EQ(print_list_count(), 0u) << way;
        EXPECT_EQ(print_pages_count(), 0u) << way;
    }
}

TEST_F(CamxPrint, PreviewShowsTheGraphPageAndPrintsFromItsButton)
{
    take(16);
    // Printing the whole graph must set automatic in the print view only and leave this 0 on the
    // screen.
    view().automatic = 0; // zoomed on the screen
    bool previewed = false;
    on_dialog = [&](QDialog& dialog) {
        if (auto* extent = dynamic_cast<TForm_Oscx_Set_Print*>(&dialog)) {
            extent->RadioButton_grafico_completo->click();
            extent->BitBtn_preview->click();
            return extent->result();
        }
        // Reached from within the preview branch below: the preview's Print button opens this
        // dialog while that branch is still running.
        if (auto* range = dynamic_cast<TForm_printer_data*>(&dialog)) {
            range->BitBtn_printClick();
            return range->result();
        }
        auto* preview = dynamic_cast<TForm_print_preview*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr)
            return int(QDialog::Rejected);
        previewed = true;
        // The global pointer names the preview while it is open and must be null again once the
        // command returns.
        EXPECT_EQ(Form_Camx_print_preview, preview);
        preview->show();
        // The pages are rendered from the event loop, so the print view is read only after the
        // first rendering.
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->render_count() > 0; }, patient_ms()));
        EXPECT_EQ(graph->print_view.automatic, 1); // the whole cam
        EXPECT_EQ(view().automatic, 0);            // the screen's view untouched
        // Print comes before close, because closing frees the print list.
        preview->BitBtn_print->click();
        preview->BitBtn_close->click();
        return preview->result();
    };
    camx_print_command(nullptr, cam_edit, *graph, 1);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(Form_Camx_print_preview, nullptr);
    EXPECT_TRUE(has_pages(2)) << pages().toStdString();
}
