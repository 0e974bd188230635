#pragma once
// The installed printers, kept by name. Tests swap the system's list for
// named test printers that write PDF files (A4, no unprintable border), so
// that printing is tested where no print system is installed.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPrinter;

// What the page geometry takes from a printer, in its device pixels at its
// minimum margins.
struct PrinterCaps {
    int dpi = 0;      // horizontal resolution, used for both axes
    int paper_w = 0;  // physical paper size
    int paper_h = 0;
    int page_w = 0;   // printable area
    int page_h = 0;
    int offset_x = 0; // printable area's corner on the paper
    int offset_y = 0;
};

// An A4 page at 360 dpi: what the layout takes when the printer is not installed.
PrinterCaps a4_360_caps();

// Names in the system's order.
QStringList printer_names();
// The system's default printer, else the first; empty without printers.
QString default_printer_name();
bool printer_installed(const QString& name);

// The caps of the named printer; the A4-at-360-dpi record when it is not installed.
PrinterCaps printer_caps(const QString& name);
PrinterCaps printer_caps(const QPrinter& printer);

// A portrait printer for the name, at its minimum margins, painting from the
// printable area's corner; null when the name is not installed. Each job
// takes its own, so no system setting changes.
std::unique_ptr<QPrinter> make_printer(const QString& name);

struct TestPrinter {
    QString name;
    QString pdf_path; // where a job on it is written
};
// From now on the printers are these (an empty list: no printer at all).
void use_test_printers(const std::vector<TestPrinter>& printers);
// Back to the system's printers.
void use_system_printers();
