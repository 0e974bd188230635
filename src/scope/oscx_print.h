#pragma once
// The printout of the scope chart: one portrait page with the time and date
// header, the title "DRIVE ZEK", the chart in a framed box, the legend of the
// four channels and a footer rule. The scope window and the scope viewer
// print and preview their charts with it, on the job prw_scope.
#include <cstdint>

class Canvas;
class Diagramx;
struct CanvasRect;
class PrintTarget;
class QWidget;
class TForm_print_preview;
struct _Prw_Dat;

// The scope's preview while it is open.
extern TForm_print_preview* Form_Oscx_print_preview;

// The print (preview 0) or preview (1) command of a window showing `chart`:
// the printer and data checks and the print-extent dialog, then the page
// printed or previewed.
void oscx_print_command(QWidget* parent, Diagramx& chart, std::uint8_t preview);

// The job's time and date of now and its 13 mm margins: set before a
// preview and before printing, so that a printed page equals its preview.
void oscx_print_setup(_Prw_Dat& job);

// Draws the page on the target: on a preview image at the job's dpi from its
// paper corner, on a printer sheet at the printer's resolution. The chart is
// drawn with a copy of its view, automatic with print_whole_chart 1.
void oscx_render_page(PrintTarget& target, _Prw_Dat& job, Diagramx& chart);
// The chart drawn 3 mm inside a black frame: the visible part, or the whole
// recording while print_whole_chart is 1.
void draw_framed_chart(Canvas& canvas, Diagramx& chart, const CanvasRect& box, int dpi);

// Prints the page on the job's printer; false, after a warning, when nothing
// was printed.
bool oscx_print_chart(_Prw_Dat& job, Diagramx& chart, QWidget* parent = nullptr);

// Opens the one-page preview modally; its print button prints the same chart.
void oscx_show_print_preview(_Prw_Dat& job, Diagramx& chart, QWidget* parent = nullptr);
