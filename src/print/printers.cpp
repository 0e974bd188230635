/*
 * Finds printers by name and measures their pages, from the test list if one is set and otherwise
 * from the system through Qt. A printer's caps are taken from a QPrinter made for the purpose and
 * then kept by name. Reading the list of names or switching between test and system printers
 * empties that store, so the next request measures again.
 */
#include "print/printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <map>
#include <optional>

namespace {

// No value means the system's printers are used; a value holding an empty list means there is no
// printer at all.
std::optional<std::vector<TestPrinter>> test_printers;
// Reading a printer's caps asks the print system; the preview redraws often.
std::map<QString, PrinterCaps> caps_cache;

// Reads the optional without a check, so callers must first make sure that test printers are set.
// The pointer returned is good until the list is replaced.
const TestPrinter* find_test_printer(const QString& name)
{
    for (const TestPrinter& printer : *test_printers)
        if (printer.name == name)
            return &printer;
    return nullptr;
}

void set_minimum_margins(QPrinter& printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    layout.setMargins(layout.minimumMargins());
    printer.setPageLayout(layout);
    // With full page off, a painter starts at the corner of the printable area, the point that
    // offset_x and offset_y locate on the paper.
    printer.setFullPage(false);
}

} // namespace

PrinterCaps a4_360_caps()
{
    // 2976 pixels at 360 dpi are 210 mm and 4209 are 297 mm. Across, 42 + 2892 + 42 makes up the
    // paper width; down, 4209 - 42 - 3969 leaves 198 pixels at the bottom.
    return {360, 2976, 4209, 2892, 3969, 42, 42};
}

QStringList printer_names()
{
    caps_cache.clear();
    if (!test_printers)
        return QPrinterInfo::availablePrinterNames();
    QStringList names;
    for (const TestPrinter& printer : *test_printers)
        names << printer.name;
    return names;
}

QString default_printer_name()
{
    // This call empties the caps store as well, as any reading of the names does.
    const QStringList names = printer_names();
    const QString system_default = test_printers ? QString() : QPrinterInfo::defaultPrinterName();
    if (names.contains(system_default))
        return system_default;
    return names.isEmpty() ? QString() : names.first();
}

bool printer_installed(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (test_printers)
        return find_test_printer(name) != nullptr;
    return !QPrinterInfo::printerInfo(name).isNull();
}

std::unique_ptr<QPrinter> make_printer(const QString& name)
{
    if (!printer_installed(name))
        return nullptr;
    std::unique_ptr<QPrinter> printer;
    if (test_printers) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(find_test_printer(name)->pdf_path);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    }
    // Done for both kinds of printer, so the caps measured and the job printed later rest on the
    // same page layout.
    set_minimum_margins(*printer);
    return printer;
}

PrinterCaps printer_caps(const QPrinter& printer)
{
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    // Both rectangles are in device pixels, so the difference of their corners is the unprintable
    // border at the left and the top.
    return {printer.logicalDpiX(), paper.width(), paper.height(), page.width(), page.height(),
            page.left() - paper.left(), page.top() - paper.top()};
}

PrinterCaps printer_caps(const QString& name)
{
    if (const auto known = caps_cache.find(name); known != caps_cache.end())
        return known->second;
    const std::unique_ptr<QPrinter> printer = make_printer(name);
    const PrinterCaps caps = printer ? printer_caps(*printer) : a4_360_caps();
    caps_cache[name] = caps;
    return caps;
}

void use_test_printers(const std::vector<TestPrinter>& printers)
{
    test_printers = printers;
    caps_cache.clear();
}

void use_system_printers()
{
    test_printers.reset();
    caps_cache.clear();
}
