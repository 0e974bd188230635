#pragma once
// What the drive send window and the motor send window share: the panel that
// names what is sent, the warning text with its state line, the icon panel
// with the progress gauge, the status bar, and the monitor step that follows
// the transfer the window started.
#include "app/reading_time.h"
#include "app/send_transfer.h"
#include "widgets/text4.h"

#include <QDialog>
#include <QStyle>

#include <optional>
#include <utility>
#include <vector>

class CGauge;
class QAbstractButton;
class QFrame;
class QGroupBox;
class QLabel;
class QTextEdit;
class QPushButton;
class QTimer;
class Stbarx;

class Send_Window : public QDialog {
    Q_OBJECT
public:
    ~Send_Window() override;

    // The caller's lines: a line of six blanks, then the warning in bold red.
    // The window rewrites the second line with the state of the transfer.
    void write_warning(const QString& warning);
    // The second line of the text.
    QString state_line() const;

    // Closes the window (modal result 1); a running transfer goes on.
    void BitBtn_closeClick() { done(1); }
    void done(int result) override;

    QFrame* Panel_str_speed;
    QLabel* Panel_dat_send;
    QGroupBox* GroupBox_attenzione;
    QFrame* Panel_cornice_testo;
    QTextEdit* RichEdit_dialog;
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel_CGauge_dat_check;
    CGauge* CGauge_dat_check;
    QPushButton* BitBtn_close;
    QWidget* status_host;
    Stbarx* status_bar = nullptr; // from creation until the window closes
    QTimer* Timer_monitor_seriale;

protected:
    // The window's controls by their names; the button panel and the status
    // bar host are named by the subclass. The timer ticks every period_ms.
    Send_Window(QWidget* parent, const char* name, const char* button_panel_name, const char* status_host_name,
                int period_ms);

    // The send buttons that follow the link and the power stage.
    virtual std::vector<QAbstractButton*> send_buttons() const = 0;
    // The texts of the send buttons in the language of the program.
    virtual void set_button_texts() = 0;

    // Places an icon on Panel2.
    QLabel* add_icon(QStyle::StandardPixmap icon, const char* name);
    // Places a send button on the button panel, left of BitBtn_close.
    void add_send_button(QPushButton* button, const char* name);

    // The common steps of a send button: false (nothing shown changes) when
    // the transfer did not start.
    bool start_transfer(Send_Job job, QAbstractButton* button);

    // One tick: the link and power-stage rules for the send buttons, then the
    // progress of the running transfer and its end.
    void monitor_step();

    void showEvent(QShowEvent* event) override;

    QWidget* Panel_buttons;
    // What the main window names the transfer by when it tells its stop or
    // cut for the window; none: what the window's top panel names.
    const Text4* told_as = nullptr;

private:
    void set_state_line(const QString& text, std::uint32_t color);
    void fit_text();
    // The transfer was stopped or cut: why, and how far the drive got.
    void show_untold();
    void follow_return_drive();
    QString tell_name() const;
    void update_send_buttons();
    void set_send_buttons_enabled(bool enabled);
    void FormClose();

    bool running = false;  // a transfer started here has not yet been seen to end
    bool link_seen = true; // the link allowed block writes at the last tick
    // The stop or cut the state line tells, by its transfer's number, and
    // when it appeared: until it has been read, closing hands it on.
    std::optional<std::pair<std::uint32_t, Xfer_Untold>> shown_untold;
    Return_Drive shown_found = Return_Drive::unknown; // what the shown tell says of the drive answering
    Shown_Tell shown_tell;
};
