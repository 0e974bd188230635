#pragma once
// The cam printout, on the job prw_cam: page 1 the page header, a framed
// title box and the cam graph; the following pages the cam table, four pairs
// of index and value a line. Previewed and printed through the print engine,
// with the print-extent dialog of the chart printouts.
#include <cstdint>

class CMxGraph;
class Canvas;
struct PageFrame;
class PrintTarget;
class QWidget;
class TForm_print_preview;
struct _Prw_Dat;
struct cam_table;

// The cam's preview while it is open.
extern TForm_print_preview* Form_Camx_print_preview;

// The editor's print (preview 0) or preview (1) command: the printer and data
// checks and the print-extent dialog, then camx_print.
void camx_print_command(QWidget* parent, const cam_table& cam_edit, CMxGraph& graph, std::uint8_t preview);
// Prepares prw_cam for the table and the graph, then opens the preview or
// asks for the page range and prints.
void camx_print(std::uint8_t preview, const cam_table& cam_edit, CMxGraph& graph, QWidget* parent);
// The print list of the table, the job's time, date and 15 mm margins, and
// its pages counted at 96 dpi.
void camprn_prepare_job(_Prw_Dat& job, const cam_table& cam_edit, CMxGraph& graph);
// The page loop with page 1 the graph's (modes of render_print_pages).
std::uint32_t camprn_render_pages(PrintTarget& target, _Prw_Dat& job, std::uint32_t page, int mode, CMxGraph& graph);
// Page 1: header, footer with page 1, the title box and the graph in a frame,
// in its automatic view with print_whole_chart 1.
void camprn_draw_graph(PrintTarget& target, _Prw_Dat& job, const PageFrame& frame, CMxGraph& graph);
// The framed "DRIVE ZEK" box across the printable width; returns its height.
int camprn_draw_header(Canvas& canvas, const _Prw_Dat& job, int x, int y, int dpi);
// Pages page_first to page_last on the job's printer; false, after a
// warning, when nothing was printed.
bool camprn_print_job(_Prw_Dat& job, CMxGraph& graph, QWidget* parent = nullptr);
