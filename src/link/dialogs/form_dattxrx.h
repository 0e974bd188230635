#pragma once
// The data transfer progress window: after a caller has queued a batch of
// frames, a small modal window follows how far the transmit queue has been
// worked off, and closes itself when it is almost empty (frames held aside
// for the power stage apart) or the drive stops answering. And the mark of a timed operation, whose frames must still reach
// the drive before the program may close.
#include <QDialog>

class QProgressBar;
class QTimer;

class TForm_DatTxRx : public QDialog {
    Q_OBJECT
public:
    explicit TForm_DatTxRx(QWidget* parent = nullptr);

    void set_language(int language);
    // The bar's end := the frames going now; the timer runs.
    void start();
    // Every 30 ms: the bar follows the queue; closes below 5 frames going or
    // when the drive no longer answers.
    void Timer_comTimer();

    QProgressBar* ProgressBar_DatTxRx;
    QTimer* Timer_com;
};

// Shows the window modally over the frames queued now, until it closes.
void show_data_transfer();

// A timed operation starts now (the main window defers a close until it ends).
void start_timed_op();
