// The scope printout through the test printers: the printer and data checks,
// the print-extent dialog, the page printed to a PDF, its preview, and the
// whole recording printed whatever the zoom.
#include "support/tool_output.h"
#include "app/app_fixture.h"

#include "app/files/settings_file.h"
#include "app/form_main.h"
#include "app/main_hooks.h"
#include "print/print_pages.h"
#include "print/print_preview.h"
#include "scope/capture/scope_file.h"
#include "scope/diagramx.h"
#include "scope/form_oscx.h"
#include "scope/form_oscx_load_dat.h"
#include "scope/form_oscx_set_print.h"
#include "scope/oscx_print.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

} // namespace

// A viewer holding a recording of a few samples, and a test printer writing
// a PDF. The print-extent dialog and the preview answer through `on_dialog`.
class OscxPrintTest : public ScriptedAppFixture {
protected:
    // The dialog hook and the test printer are in place before the recording is opened. A failed
    // ASSERT here makes GoogleTest skip the test body, so each test can count on a loaded chart.
    void SetUp() override
    {
        ScriptedAppFixture::SetUp();
        set_ui_language(1);
        use_test_printers({{QStringLiteral("Test PDF"), pdf}});
        // Each dialog is counted before it is answered, so a test can prove that none opened. With
        // no handler set, the dialog counts as cancelled.
        set_dialog_hook([this](QDialog& dialog) {
            dialog_count++;
            return on_dialog ? on_dialog(dialog) : int(QDialog::Rejected);
        });
        _Set_Dat defaults{};
        set_dat_fill_defaults(defaults, 1);
        std::vector<scope_point> samples;
        // Four channels with different slopes: sample 49 holds 49, -49, 24.5 and 51.
        for (int i = 0; i < 50; ++i)
            samples.push_back({double(i), -double(i), 0.5 * i, 100.0 - i});
        const QString path = dir.filePath(QStringLiteral("rec.qvz"));
        // A true result means failure, hence ASSERT_FALSE.
        ASSERT_FALSE(write_scope_file(fs_path(path), defaults.scope, samples));
        // The path has to be queued before the open command runs, which takes it as the chosen
        // file.
        paths = {path};
        viewer.BitBtn_openClick();
        ASSERT_EQ(chart().diagram_sample_count(), 50u);
    }

    // The printers and the language outlive the fixture, so they are put back here; some tests
    // switch to language 0.
    void TearDown() override
    {
        use_system_printers();
        set_ui_language(1);
        ScriptedAppFixture::TearDown();
    }

    Diagramx& chart() { return *viewer.viewer_chart; }
    bool pdf_written() const { return QFileInfo::exists(pdf); }

    // Built from the inherited `dir`, which exists before this class's members, so SetUp can
    // already pass it to the test printer.
    QString pdf = dir.filePath(QStringLiteral("scope.pdf"));
    TForm_Oscx_load_dat viewer;
    std::function<int(QDialog&)> on_dialog;
    int dialog_count = 0;
};

// The first two commands have a recording but no printer, the last two a printer but an empty
// chart. Each must add one warning, in that order.
TEST_F(OscxPrintTest, NoPrinterOrNoDataWarnsAndOpensNoDialog)
{
    set_ui_language(0);
    use_test_printers({});
    viewer.BitBtn_printClick();
    viewer.BitBtn_previewClick();
    TForm_Oscx_load_dat empty;
    use_test_printers({{QStringLiteral("Test PDF"), pdf}});
    empty.BitBtn_printClick(); // disabled on the screen, refused here as well
    oscx_print_command(nullptr, *empty.viewer_chart, 1);
    // Fatal, because the loop below indexes four messages.
    ASSERT_EQ(messages.size(), 4u);
    const char* expected[] = {"Nessuna Stampante Rilevata !", "Nessuna Stampante Rilevata !",
                              "Nessun dato da stampare!", "Nessun dato da stampare!"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(messages[i].text, expected[i]);
        EXPECT_EQ(messages[i].title, "Attenzione");
        EXPECT_EQ(messages[i].icon, QMessageBox::Warning);
    }
    // Zero shows that the refusal comes before the extent dialog, not after it.
    EXPECT_EQ(dialog_count, 0);
    EXPECT_FALSE(pdf_written());
}

TEST_F(OscxPrintTest, PrintsOnePortraitA4PageToPdf)
{
    set_ui_language(0);
    // Starts at the opposite value, so the 0 read inside the dialog proves that opening it resets
    // the choice to the visible chart.
    print_whole_chart = 1;
    on_dialog = [&](QDialog& dialog) {
        auto* extent = dynamic_cast<TForm_Oscx_Set_Print*>(&dialog);
        EXPECT_NE(extent, nullptr);
        if (extent == nullptr)
            return int(QDialog::Rejected);
        EXPECT_EQ(print_whole_chart, 0);
        EXPECT_TRUE(extent->RadioButton_grafico_visualiz->isChecked());
        EXPECT_FALSE(extent->BitBtn_print->isHidden());
        EXPECT_TRUE(extent->BitBtn_preview->isHidden());
        EXPECT_EQ(extent->ComboBox_list_printer->currentText(), "Test PDF");
        EXPECT_EQ(extent->RadioButton_grafico_visualiz->text(), "Grafico Visulizzato");
        // The click leaves its result in the dialog, and the handler passes that on as the
        // dialog's answer.
        extent->BitBtn_print->click();
        return extent->result();
    };
    viewer.Menu_Stampa->trigger();
    EXPECT_EQ(dialog_count, 1);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_EQ(prw_scope.margin_x_mm, 13);
    EXPECT_EQ(prw_scope.margin_y_mm, 13);

    const QString info = tool_output(QStringLiteral("pdfinfo"), {pdf});
    // The newline in the pattern ends the number: "Pages: 1" matches, "Pages: 12" does not.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Lunaro Data Print")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)")).match(info);
    // Without a match both captures would be empty and convert to 0, so the comparison below would
    // say nothing about the orientation.
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_LT(size.captured(1).toDouble(), size.captured(2).toDouble()); // portrait
    // The "-" makes pdftotext write to standard output instead of a file.
    const QString text = tool_output(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const char* piece : {"Ore: ", "Data: ", "DRIVE ZEK", "CH 1", "CH 2", "CH 3", "CH 4"})
        EXPECT_TRUE(text.contains(QLatin1String(piece))) << piece << "\n" << text.toStdString();
    // A printout of one page carries no page number.
    EXPECT_FALSE(text.contains(QStringLiteral("Pag.:"))) << text.toStdString();
}

TEST_F(OscxPrintTest, CancelPrintsNothing)
{
    on_dialog = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    viewer.BitBtn_printClick();
    EXPECT_EQ(dialog_count, 1);
    EXPECT_FALSE(pdf_written());
}

TEST_F(OscxPrintTest, PreviewShowsOnePageAndItsPrintButtonPrintsIt)
{
    bool previewed = false;
    // One handler serves both dialogs: the extent dialog comes first, and its preview button leads
    // to the preview, which makes the count of 2 checked at the end.
    on_dialog = [&](QDialog& dialog) {
        if (auto* extent = dynamic_cast<TForm_Oscx_Set_Print*>(&dialog)) {
            EXPECT_TRUE(extent->BitBtn_print->isHidden());
            EXPECT_FALSE(extent->BitBtn_preview->isHidden());
            extent->RadioButton_grafico_completo->click();
            // The radio button changes the global at once, before the preview button is clicked.
            EXPECT_EQ(print_whole_chart, 1);
            extent->BitBtn_preview->click();
            return extent->result();
        }
        auto* preview = dynamic_cast<TForm_print_preview*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr)
            return int(QDialog::Rejected);
        previewed = true;
        EXPECT_EQ(Form_Oscx_print_preview, preview);
        // The button may be hidden itself or through a parent; isVisibleTo covers the second case
        // even before the preview is shown.
        EXPECT_TRUE(preview->BitBtn_prn_next_pg->isHidden() || !preview->BitBtn_prn_next_pg->isVisibleTo(preview));
        preview->show();
        // Rendering happens in the event loop, so the test waits for a first render before it
        // prints.
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->render_count() > 0; }, patient_ms()));
        EXPECT_EQ(preview->status_printer->text(), " Printer:Test PDF");
        preview->BitBtn_print->click();
        // The link dialogs close it as they close the scope's other windows.
        EXPECT_TRUE(close_secondary_windows());
        EXPECT_FALSE(preview->isVisible());
        return preview->result();
    };
    // close_secondary_windows reaches the preview through these hooks; they are cleared after the
    // command so that later tests start without them.
    install_oscx_hooks();
    viewer.Menu_AnteprimadiStampa->trigger();
    main_hooks = {};
    EXPECT_TRUE(previewed);
    EXPECT_EQ(dialog_count, 2);
    // The global pointer is valid only while the preview is open, and must be null again
    // afterwards.
    EXPECT_EQ(Form_Oscx_print_preview, nullptr);
    const QString info = tool_output(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
}

TEST_F(OscxPrintTest, WholeChartPrintsEverySampleWhateverTheZoom)
{
    _Prw_Dat job{};
    read_system_printers(job);
    // At 96 dpi an A4 page is about 794 x 1123 pixels, so the 800 x 1130 image below holds it. The
    // value is set after the printer is read and before the set-up uses the job.
    job.dpi = 96;
    oscx_print_setup(job);
    chart().view.automatic = 0; // zoomed on the screen
    // With 0 the print view keeps the screen's zoom, with 1 it turns automatic. Rendering works on
    // `print_view`, so `view` must still read 0 after both passes.
    for (const std::uint8_t whole : {0, 1}) {
        print_whole_chart = whole;
        QImage page(800, 1130, QImage::Format_RGB32);
        page.fill(Qt::white);
        Canvas canvas(page);
        PrintTarget target(canvas);
        oscx_render_page(target, job, chart());
        EXPECT_EQ(chart().print_view.automatic, whole) << int(whole);
        EXPECT_EQ(chart().print_view.background, 0xFFFFFFu);
        EXPECT_EQ(chart().view.automatic, 0) << "the screen's view stays as it was";
    }
}
