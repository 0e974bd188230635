#pragma once
// The print preview: the pages of a printout one at a time, white paper on a
// grey desk, zoomed 20 % to 400 %, scroll bars when the paper is larger than
// the view, page navigation and a print button. The parameter list, the scope
// page and the cam pages each open one on their own job record and renderer.
#include "print/print_job.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class Canvas;
class PrintTarget;
class QLabel;
class QScrollBar;
class QSlider;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

// Draws page `page` on the target's canvas at the job's dpi, the paper's
// corner at the job's (origin_x, origin_y).
using PreviewRenderer = std::function<void(PrintTarget& target, std::uint32_t page)>;

struct PreviewSetup {
    _Prw_Dat* job = nullptr; // page_count set by a pagination, printer chosen
    PreviewRenderer render;
    // The print button; the preview stays open.
    std::function<void(QWidget* preview)> print;
    // Run once when the window closes, however it closes.
    std::function<void()> close;
    bool navigation = true;  // page buttons and keys; off: page 1 only
    QString printer_text;    // status panel 1
    QSize size{676, 609};    // inside the frame
};

// The open preview, if any.
class TForm_print_preview;
extern TForm_print_preview* Form_print_preview;

// "No Printer", or "Printer: " and the job's printer.
QString preview_printer_text(const _Prw_Dat& job);

// The resolution at which a 210 mm wide page fills an image `width` pixels
// wide, less 2; at least 1.
int preview_base_dpi(int width);

// The image the pages are painted on.
class PreviewImage : public QWidget {
public:
    using QWidget::QWidget;
    QImage bitmap;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TForm_print_preview : public QDialog {
public:
    explicit TForm_print_preview(PreviewSetup setup, QWidget* parent = nullptr);
    ~TForm_print_preview() override;

    void TrackBar_px_inchxChange();
    void BitBtn_widthClick();
    void BitBtn_heightClick();
    void BitBtn_prn_first_pgClick();
    void BitBtn_prn_prior_pgClick();
    void BitBtn_prn_next_pgClick();
    void BitBtn_prn_last_pgClick();
    void BitBtn_printClick();
    void Timer_monitorTimer();

    int base_dpi() const { return base_dpi_; }
    // Pages rendered since the window opened.
    int render_count() const { return render_count_; }

    QToolBar* ToolBar1;
    QSlider* TrackBar_px_inchx;
    QLabel* Panel_px_inchx;
    QToolButton* BitBtn_width;
    QToolButton* BitBtn_height;
    QToolButton* BitBtn_prn_first_pg;
    QToolButton* BitBtn_prn_prior_pg;
    QToolButton* BitBtn_prn_next_pg;
    QToolButton* BitBtn_prn_last_pg;
    QToolButton* BitBtn_print;
    QToolButton* BitBtn_close;
    QWidget* Panel_Img_preview;
    PreviewImage* Image_preview;
    QScrollBar* ScrollBar_X;
    QScrollBar* ScrollBar_Y;
    QWidget* Panel_scroll_pg_xy; // the corner between the bars
    QStatusBar* StatusBar_status;
    QLabel* status_page;
    QLabel* status_printer;
    QTimer* Timer_monitor;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drawn {
        QSize size;
        int origin_x = 0, origin_y = 0, dpi = 0;
        std::uint32_t page = 0;
        bool operator==(const Drawn&) const = default;
    };

    void preview_scroll_origin();
    void place_scroll_area();
    void draw_preview_paper(Canvas& canvas, int pw, int ph);
    QSize paper_size() const;

    PreviewSetup setup_;
    _Prw_Dat& job_;
    int base_dpi_ = 1;
    int render_count_ = 0;
    bool shown_ = false;
    bool closed_ = false;
    Drawn drawn_;
};
