#pragma once
// The debug terminal: the text the drive prints, every key typed sent to the
// drive as a terminal character, six live values of the drive status, and the
// answers per second of the link on its status bar. Created at start-up, it
// lives for the whole run; its close button only hides it.
#include "widgets/stbarx.h"

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
struct _Stato_Drive;

class TForm_terminal : public QWidget {
    Q_OBJECT
public:
    // Builds the window and its status bar.
    explicit TForm_terminal(QWidget* parent = nullptr);
    ~TForm_terminal() override;

    // The texts of this window are the same in every language; its status
    // bar's painters speak the language, so the bar is drawn again.
    void set_language(int language);

    void SpeedButton8Click(); // hides the window
    void SpeedButton9Click(); // clears the text

    // One tick of the main timer while the window shows and the drive answers.
    void show_monitor_values(const _Stato_Drive& status);
    void append_drive_text(const std::string& text);

    QToolBar* ToolBar_terminal;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    QLabel* Panel_vel_disp;
    QLabel* Panel_corr_disp;
    QLabel* Panel_volt_disp;
    QLabel* Panel_axis_ratio;
    QLabel* Panel_giri_disp;
    QLabel* Panel_offset_giro_disp;
    QPlainTextEdit* RichEdit_ser_rx;
    QWidget* Panel_TerminalStb;
    Stbarx* stbar_terminal = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sends the typed characters to the drive; the text shows only what the drive prints.
    bool RichEdit_ser_rxKeyPress(const QString& typed);
};

extern TForm_terminal* Form_terminal;

// The rate panel of the terminal's status bar: "N°:" and the answers per second.
QString paint_link_panel(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
extern const stbar_panel terminal_status_panels[3];

// Set while the rate panel shows a measured rate.
extern bool rate_shown;

// Main timer, every tick: the drive's new text and the live values.
void terminal_refresh();
// Whether the terminal is open: the drive's text wakes nobody, so the main
// tick keeps its pace for it.
bool terminal_shown();
// Main timer, every tick: the answers per second, measured over at least 151 ms.
void update_answer_rate();
void update_answer_rate(std::uint32_t now);
