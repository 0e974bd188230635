#pragma once
// The resolver calibration window: starts the drive's own calibration, follows
// it on a turning dial while the drive moves the rotor, and at the end takes
// the motor's pole pairs and the resolver offset into the live image (the
// motor page shows them). Modal; one at a time.
#include "widgets/text4.h"

#include <QDialog>
#include <QImage>
#include <cstdint>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class Stbarx;

// The window's state, main thread only.
extern std::uint8_t tar_resolv_running;    // from Start until the end, an abort or Stop
extern std::uint8_t tar_resolv_online;     // the window has seen the link up; reacts once to its loss
extern std::uint8_t tar_resolv_blink;      // pointer shown in the first phase
extern std::uint8_t tar_resolv_last_code;  // state code last seen
extern std::uint8_t tar_resolv_last_poles; // pole pairs last shown

// A run the window followed when the link went: the drive is asked about it
// once it is known again, by the window or, the window closed, by the main
// window.
enum class Lost_Run : std::uint8_t {
    none,
    running,     // it ran: it may go on, or have finished, meanwhile
    unconfirmed, // its start went out unanswered: the drive may have it
};

// The drive's angle (65536 a turn) in 0.01 degree, truncated: 35999 for 65535.
std::uint16_t resolver_offset_of(std::uint16_t angle);
// The angle in degrees as the window shows it: "359.99 °" for 65535.
QString resolver_angle_text(std::uint16_t angle);

class TForm_tar_resolv : public QDialog {
    Q_OBJECT
public:
    explicit TForm_tar_resolv(QWidget* parent = nullptr); // FormCreate
    ~TForm_tar_resolv() override;

    // The window's texts in the language of the program.
    void tar_resolv_set_language();

    void BitBtn_startClick();
    void BitBtn_stopClick();
    // Every tick of Timer_monitor_seriale.
    void tar_resolv_monitor();

    // FormClose: a running calibration is stopped first; closing is always
    // allowed. What the window still owes the drive's return (a question
    // about a run lost with the link) passes to the main window.
    void done(int result) override;

    // The message shown (all its lines).
    QString message() const;
    // The dial as last drawn.
    const QImage& dial() const { return dial_image; }

    QGroupBox* GroupBox_taratura_resolver;
    QLabel* Image_rotor;
    QLabel* Panel_str_position;
    QLabel* Panel_posizione;
    QLabel* Panel_str_coppie;
    QLabel* Panel_poli_motore;
    QLabel* Panel_str_Offset;
    QLabel* Panel_offset_resolv;
    QPushButton* BitBtn_start;
    QPushButton* BitBtn_stop;
    QPushButton* BitBtn_close;
    QProgressBar* ProgressBar_tar_resolv;
    QTextEdit* RichEdit_taratura;
    QWidget* PanelTar_ResolvStb;
    Stbarx* status_bar = nullptr; // from creation until the window closes
    QTimer* Timer_monitor_seriale;

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    struct Look;
    void form_close();
    void write_message(std::initializer_list<QString> lines, const Look& look);
    void show_dial(std::uint16_t angle, std::uint8_t mode);
    void show_no_values();
    void forget_results();
    void finish(std::uint16_t angle, std::uint8_t pole_pairs);
    void abort_run();
    void show_not_started(const Text4& first, const Text4& second);
    void fit_message();
    void follow_start_fate();
    void link_gone();
    bool ask_lost_run();
    void hand_on_lost_run();
    void step_progress(std::uint32_t now);
    void follow_first_phases(std::uint8_t phase, std::uint16_t angle, std::uint32_t now);

    QImage dial_image;
    std::uint32_t dial_drawn = 0xFFFFFFFF; // angle and mode last drawn
    std::uint32_t blink_tick = 0;
    std::uint32_t progress_tick = 0;
    // Start was pressed and the drive has not yet answered it: answers to
    // requests queued before belong to the run before and are not read.
    bool start_pending = false;
    // Asked about once the drive is known again; the window shows what it reports.
    Lost_Run lost_run = Lost_Run::none;
    bool state_asked = false; // the request is queued; its answer not read yet
};

extern TForm_tar_resolv* Form_tar_resolv;

// The main window's resolver command, after the warning: the window shown
// modally, then freed.
void open_resolver_calibration();

// A fresh start: no run is handed on by a closed window.
void forget_handed_run();
