// Printing and previewing the parameter list from the main window and the
// drive data window, against the simulated drive, on PDF test printers.
#include "main_window_drive_fixture.h"

#include "app/files/data_files.h"
#include "app/form_load_data_drive.h"
#include "link/frames.h"
#include "link/records/drive_image.h"
#include "link/tx_queue.h"
#include "print/param_print_commands.h"
#include "print/print_list.h"
#include "print/print_preview.h"
#include "print/print_range_dialog.h"
#include "print/print_select_dialog.h"
#include "support/run_tool.h"
#include "widgets/field_test_support.h"
#include "widgets/ui_language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QToolButton>

namespace main_window_drive {
namespace {

// Byte offset 1086. The value stored there is two bytes wide, so a test that changes it must write
// this byte and the next one.
constexpr std::size_t history_index_at = 18 + 2 * 534; // in the simulated drive's wire image

// Runs the external pdftotext and returns its output. If the tool gives nothing, a marker string
// comes back instead, so a check for expected text fails and shows the reason. A check that text
// is absent would pass on the marker, so pair it with one that expects text.
QString pdf_text(const QString& pdf)
{
    const std::optional<std::string> text = run_tool({"pdftotext", "-layout", pdf.toStdString(), "-"});
    return text ? QString::fromStdString(*text) : QStringLiteral("<pdftotext failed>");
}

// Walks the global print list and keeps the group headings in list order. Closing the preview
// frees that list, so this has to be called while the preview is still open.
QStringList group_titles()
{
    QStringList titles;
    for (const print_item* item = print_list_head(); item; item = item->next)
        if (item->kind == print_kind_group)
            titles << item->text;
    return titles;
}

// The tests compare the order as well as the content. These nine headings come from the eight bits
// of mask 0x0FF, because the drive section alone gives both "Azionamento" and "Setup Avanzato".
const QStringList public_groups = {"Azionamento", "Setup Avanzato", "Motore",            "Velocità", "Coppia",
                                   "Posizionatore", "Asse Elettrico", "Camma Elettronica", "BUS"};

class PrintCommands : public MainWindowDriveTest {
protected:
    void SetUp() override
    {
        set_ui_language(0);
        // The process id in the name keeps test processes running at the same time from writing to
        // the same PDF.
        pdf = QDir::temp().filePath(QStringLiteral("lunaro-print-%1.pdf").arg(QCoreApplication::applicationPid()));
        // A PDF left by an earlier run would make the checks on the file's existence meaningless.
        QFile::remove(pdf);
        use_test_printers({{QStringLiteral("Test PDF"), pdf}});
        install_print_commands();
        MainWindowDriveTest::SetUp();
        // Set once more after the base SetUp, so the Italian texts expected below do not depend on
        // the language that step leaves.
        set_ui_language(0);
        // Plays the user for each dialog: it notes the dialog's kind in opened, runs the test's
        // handler if one is set, and returns the dialog's result. Without a handler, the sections
        // and range dialogs are accepted with their defaults.
        set_dialog_hook([this](QDialog& dialog) {
            if (auto* sections = dynamic_cast<TForm_Set_Print*>(&dialog)) {
                opened << QStringLiteral("sections");
                return on_sections ? on_sections(*sections) : accept(dialog);
            }
            if (auto* range = dynamic_cast<TForm_printer_data*>(&dialog)) {
                opened << QStringLiteral("range");
                return on_range ? on_range(*range) : accept_all(*range);
            }
            if (auto* preview = dynamic_cast<TForm_print_preview*>(&dialog)) {
                opened << QStringLiteral("preview");
                preview->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
                if (on_preview)
                    on_preview(*preview);
                // Clicked after the test's handler has run, so whatever the handler reads from the
                // print list is still there. The checks that the list is empty come after this
                // click.
                preview->BitBtn_close->click();
                return preview->result();
            }
            // An unexpected dialog is rejected and leaves "other" in opened, so a test comparing
            // that list fails instead of waiting for input.
            opened << QStringLiteral("other");
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The base goes first, then the process-wide state is cleared: printers, print list, pages
        // and file name would otherwise carry over into the next test.
        MainWindowDriveTest::TearDown();
        use_system_printers();
        clear_print_list();
        clear_print_pages();
        drive_file_name.clear();
        QFile::remove(pdf);
    }

    static int accept(QDialog& dialog)
    {
        dialog.accept();
        return dialog.result();
    }
    static int accept_all(TForm_printer_data& range)
    {
        range.BitBtn_printClick();
        return range.result();
    }
    // Sections by their boxes, "Stampa Tutto" unticked.
    static std::function<int(TForm_Set_Print&)> tick(std::vector<QCheckBox* TForm_Set_Print::*> boxes)
    {
        // The boxes are captured by value because the returned function runs long after tick has
        // ended. An empty vector leaves no section chosen, which gives mask 0.
        return [boxes](TForm_Set_Print& dialog) {
            // The all-sections box starts ticked, so one click unticks it. A click also fires the
            // clicked signal, which setChecked would not.
            dialog.CheckBox_set_all_print->click();
            for (auto box : boxes)
                (dialog.*box)->setChecked(true);
            return accept(dialog);
        };
    }
    QStringList warning_texts() const
    {
        QStringList texts;
        for (const MessageRequest& m : messages)
            texts << m.title + QStringLiteral(" | ") + m.text;
        return texts;
    }

    QString pdf;
    // Dialog kinds in the order they opened. It grows over the whole test, so a test that loops
    // must clear it each round.
    QStringList opened;
    std::function<int(TForm_Set_Print&)> on_sections;
    std::function<int(TForm_printer_data&)> on_range;
    // Runs while the preview is on screen, before the hook presses its close button.
    std::function<void(TForm_print_preview&)> on_preview;
};

TEST_F(PrintCommands, WithoutPrintersEveryCommandOnlyWarns)
{
    // The printer list is read again at each command, not only at start-up.
    EXPECT_EQ(prw_main.printer_count, 1);
    EXPECT_EQ(prw_main.printer_name, QStringLiteral("Test PDF"));
    use_test_printers({});
    TForm_load_data_drive editor;
    // The two main window handlers are called directly, so they run even if their buttons are
    // disabled; click() on a disabled button does nothing.
    const std::function<void()> commands[] = {
        [this] { form->BitBtn_printClick(); },   [this] { form->BitBtn_previewClick(); },
        [&] { editor.BitBtn_print->click(); },  [&] { editor.Menu_PrintPreview->trigger(); },
    };
    for (const auto& command : commands) {
        messages.clear();
        command();
        EXPECT_EQ(warning_texts(), QStringList{QStringLiteral("Attenzione | Nessuna Stampante Rilevata !")});
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCommands, SectionsPrintInTableOrderAndServiceDataOnlyWithTheCode)
{
    using S = TForm_Set_Print;
    // Worked masks: drive is 0x001, cam 0x020, motor 0x040, bus 0x080 and reserved 0x100, so motor
    // and cam give 0x060. Headings do not follow bit order: "Motore" comes before "Camma
    // Elettronica" although its bit is higher. The order of ticking does not matter either, as the
    // drive and motor case shows.
    const struct {
        const char* name;
        bool code;
        std::function<int(TForm_Set_Print&)> choose;
        std::uint16_t mask;
        QStringList groups;
    } cases[] = {
        {"all without the code", false, {}, 0x0FF, public_groups},
        {"all with the code", true, {}, 0x1FF, public_groups + QStringList{"Setup Riservato"}},
        {"motor and cam", true, tick({&S::CheckBox_dati_motore, &S::CheckBox_data_camma}), 0x060,
         {"Motore", "Camma Elettronica"}},
        {"drive and motor", false, tick({&S::CheckBox_dati_motore, &S::CheckBox_data_drive}), 0x041,
         {"Azionamento", "Setup Avanzato", "Motore"}},
        {"reserved and bus", true, tick({&S::CheckBox_data_drive_reserv, &S::CheckBox_data_bus}), 0x180,
         {"BUS", "Setup Riservato"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        access_code = c.code ? test_service_code : QString();
        bool reserved_offered = false;
        on_sections = [&](TForm_Set_Print& dialog) {
            // isHidden tells whether the box itself was hidden. isVisible would also be false just
            // because the dialog is not on screen.
            reserved_offered = !dialog.CheckBox_data_drive_reserv->isHidden();
            EXPECT_TRUE(dialog.CheckBox_set_all_print->isChecked());
            EXPECT_FALSE(dialog.CheckBox_data_speed->isEnabled());
            EXPECT_TRUE(dialog.BitBtn_print->isHidden());
            EXPECT_FALSE(dialog.BitBtn_preview->isHidden());
            EXPECT_EQ(dialog.ComboBox_list_printer->currentText(), QStringLiteral("Test PDF"));
            return c.choose ? c.choose(dialog) : accept(dialog);
        };
        QStringList groups;
        on_preview = [&](TForm_print_preview&) { groups = group_titles(); };
        form->BitBtn_previewClick();
        EXPECT_EQ(reserved_offered, c.code);
        EXPECT_EQ(prw_main.section_mask, c.mask);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(print_list_count(), 0u); // the preview's close freed it
    }
}

TEST_F(PrintCommands, NoSectionPreviewsOneBlankSheet)
{
    on_sections = tick({});
    QString status;
    bool blank = true;
    on_preview = [&](TForm_print_preview& preview) {
        // Called directly so that the page status is up to date without waiting for the timer.
        preview.Timer_monitorTimer();
        status = preview.status_page->text();
        const QImage& image = preview.Image_preview->bitmap;
        // Samples every third pixel from two pixels inside the print origin, across a strip 400
        // pixels wide, stopping 8 pixels short of the right and bottom edges. The mask drops the
        // alpha byte, so only the colour is compared with white.
        const int x0 = int(prw_main.origin_x) + 2, y0 = int(prw_main.origin_y) + 2;
        for (int y = std::max(y0, 0); y < image.height() - 8; y += 3)
            for (int x = std::max(x0, 0); x < image.width() - 8; x += 3)
                if (x < x0 + 400 && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    blank = false;
    };
    form->BitBtn_previewClick();
    EXPECT_EQ(opened, (QStringList{"sections", "preview"}));
    EXPECT_EQ(prw_main.section_mask, 0);
    EXPECT_EQ(status, QStringLiteral("Pagina: 1 di 1"));
    EXPECT_TRUE(blank);
}

TEST_F(PrintCommands, TheLiveListShowsTheHistoryAskedForAtTheCommand)
{
    connect_and_wait_live();
    // A file name left from earlier work. Printing the live list must clear it, and the PDF must
    // then carry no "File:" text.
    drive_file_name = fs::path(dir.path().toStdString()) / "old.ivt";
    // The drive's history changes after the image was read.
    SimDrive::Image image = drive.image();
    image[2] = 0x87;
    image[history_index_at] = 0;
    image[history_index_at + 1] = 0;
    drive.set_image(image);
    const Bytes history_request = {0x01, 0x6E, 0x02, 0x05, 0xA1, 0x66};
    on_sections = [&](TForm_Set_Print& dialog) {
        // The request has to go out while the sections dialog is open. Accepting only after the
        // answer has arrived makes sure the list is printed with the new history.
        EXPECT_TRUE(wait_until([&] {
            for (const SimDrive::Frame& frame : drive.frames())
                if (frame.bytes == history_request)
                    return true;
            return false;
        }));
        EXPECT_TRUE(wait_until([] { return link_flags.B.test(flag_b::alarm_hist_in); }));
        EXPECT_FALSE(dialog.BitBtn_print->isHidden());
        return accept(dialog);
    };
    form->BitBtn_print->click();
    EXPECT_EQ(opened, (QStringList{"sections", "range"}));
    EXPECT_TRUE(drive_file_name.empty());
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("MEM 1: AL - Errore Resolver"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("FA - [07]")));
    EXPECT_TRUE(text.contains(QStringLiteral("Versione 7.04")));
    EXPECT_FALSE(text.contains(QStringLiteral("File:")));
}

// The history request is the sections dialog's own: still queued when the
// dialog closes, printed or cancelled, it leaves the queue with it.
TEST_F(PrintCommands, TheHistoryRequestStillQueuedLeavesWithTheSectionsDialog)
{
    const struct {
        const char* what;
        bool print;
        QStringList opened;
    } cases[] = {
        {"cancelled", false, {"sections"}},
        {"printed", true, {"sections", "range"}},
    };
    connect_and_wait_live();
    const auto history_requests_queued = [] {
        std::size_t n = 0;
        queue_for_each([&n](const _Tx_Msg& msg) { n += msg.is_n_sub(sub::alarm_history) ? 1 : 0; });
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        // The drive busy and a write at the head of the queue: the request waits behind it.
        drive.set_busy(true);
        // Waits until the program itself has seen the busy status. Before that, the write could be
        // sent at once and the request would have nothing to wait behind.
        ASSERT_TRUE(wait_until([] { return (stato_drive.load().status & status_bit::busy) != 0; }));
        ASSERT_TRUE(send_param(&drive_image[image_live].rif_main_vel, 2));
        on_sections = [&](TForm_Set_Print& dialog) {
            EXPECT_EQ(history_requests_queued(), 1u);
            if (c.print)
                return accept(dialog);
            dialog.reject();
            return dialog.result();
        };
        form->BitBtn_print->click();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(history_requests_queued(), 0u);
        // Cleared before the drive is released, so the counts below cover only what is sent from
        // then on.
        drive.clear_frames();
        drive.set_busy(false);
        // The write going out proves that the queue is moving again. Only then does the absence of
        // a history request mean that it was removed and not merely delayed.
        ASSERT_TRUE(wait_until([this] { return count_of(sub::write_param) > 0; }));
        let_the_link_run();
        EXPECT_EQ(count_of(sub::alarm_history), 0u);
    }
}

TEST_F(PrintCommands, TheDriveDataWindowPrintsItsFileNamedInTheFooter)
{
    connect_and_wait_live();
    drive_file_name = fs::path(dir.path().toStdString()) / "Dati" / "pressa.ivt";
    TForm_load_data_drive editor;
    // Frames up to here belong to the connection, so only later ones are checked.
    const std::size_t frames_before = drive.frames().size();
    editor.Menu_Print->trigger();
    EXPECT_EQ(opened, (QStringList{"sections", "range"}));
    // Unlike the main window's live print, this command keeps the file name.
    EXPECT_EQ(drive_file_name.filename(), fs::path("pressa.ivt"));
    // One copy: the link keeps polling, so the drive's list grows while it is read.
    const std::vector<SimDrive::Frame> frames = drive.frames();
    for (std::size_t i = frames_before; i < frames.size(); ++i)
        EXPECT_FALSE(frames[i].is_n(5));
    const QString text = pdf_text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("File: pressa.ivt"))) << text.toStdString();
}

TEST_F(PrintCommands, ThePreviewPrintsFromItsListAndItsCloseFreesIt)
{
    std::uint32_t listed = 0, after_print = 0;
    bool open_after_print = false;
    on_range = [&](TForm_printer_data& range) {
        EXPECT_FALSE(range.RadioButtonl_page_current->isHidden());
        // The preview has moved on one page, so the current page is 2 and both ends of the printed
        // range become 2.
        range.RadioButtonl_page_current->setChecked(true);
        range.BitBtn_printClick();
        return range.result();
    };
    on_preview = [&](TForm_print_preview& preview) {
        listed = print_list_count();
        preview.BitBtn_prn_next_pg->click();
        // Opens the range dialog from within the preview's handler, so the hook runs nested and
        // opened ends with "range".
        preview.BitBtn_print->click();
        after_print = print_list_count();
        open_after_print = preview.isVisible();
    };
    // A click on a disabled button is ignored, and this test never connects to the drive.
    form->BitBtn_preview->setEnabled(true);
    form->BitBtn_preview->click();
    EXPECT_EQ(opened, (QStringList{"sections", "preview", "range"}));
    EXPECT_GT(listed, 0u);
    EXPECT_EQ(after_print, listed);
    EXPECT_TRUE(open_after_print);
    EXPECT_EQ(prw_main.page_first, 2u);
    EXPECT_EQ(prw_main.page_last, 2u);
    EXPECT_TRUE(pdf_text(pdf).contains(QStringLiteral("Pag.: 2")));
    EXPECT_EQ(print_list_count(), 0u);
}

TEST_F(PrintCommands, APrinterGoneBeforePrintingLeavesAWarningAndNoFile)
{
    CapturedWarnings warnings;
    on_sections = [&](TForm_Set_Print& dialog) {
        // Accepted while "Test PDF" still exists, then the printers are swapped, so the chosen one
        // is gone when printing starts.
        const int result = accept(dialog);
        use_test_printers({{QStringLiteral("Other"), pdf + QStringLiteral(".other")}});
        return result;
    };
    form->BitBtn_printClick();
    EXPECT_EQ(warnings.texts, QStringList{QStringLiteral("Nessuna Stampante Rilevata !")});
    EXPECT_FALSE(QFile::exists(pdf));
    // The job must not move to the remaining printer unasked.
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".other")));
}

TEST_F(PrintCommands, LinkDialogsAndTheCloseEndPrinting)
{
    bool closed_by_link = false;
    on_preview = [&](TForm_print_preview& preview) {
        EXPECT_TRUE(close_secondary_windows());
        // Read inside the handler, because the hook presses the close button afterwards and would
        // hide the preview anyway.
        closed_by_link = !preview.isVisible();
    };
    form->BitBtn_previewClick();
    EXPECT_TRUE(closed_by_link);
    // With the preview gone there is nothing left to close, and the call reports that with false.
    EXPECT_FALSE(close_secondary_windows());

    // One item and one page are added by hand, with no preview to free them, so only closing the
    // main window can empty both lists.
    add_print_item({}, QStringLiteral("left over"), {}, {}, 0, 0, 0, 0, 0, print_kind_group);
    add_print_page(print_list_head(), 1);
    form->close();
    EXPECT_EQ(print_list_count(), 0u);
    EXPECT_EQ(print_pages_count(), 0u);
}

} // namespace
} // namespace main_window_drive
