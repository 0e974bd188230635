#pragma once
// The access code dialog: opens the service access level.
#include "app/access_code.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QTimer>

#include <chrono>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm_Password : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Password(QWidget* parent = nullptr);
    ~TForm_Password() override;

    void BitBtn_okClick();

    QLabel* Label_password;
    QLineEdit* Password;
    // Shown while a typed code is being checked.
    QLabel* Label_checking;
    QPushButton* BitBtn_ok;
    QPushButton* BitBtn_cancel;
    // Runs while a refused code holds the entry; its interval is the wait.
    QTimer Timer_retry;

    // The end of the wait: the edit and OK take input again.
    void retry_allowed();

    // A typed code is being checked; its answer is still to come.
    bool checking() const { return check_watcher != nullptr; }

    // Closing the dialog while a code is checked drops the check's answer.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void hold_entry(std::chrono::milliseconds wait);
    void start_check(const QString& text);
    void check_finished();
    void show_checking(bool on);
    void answer(const QString& text, bool accepted);

    ServiceCodeCheck running_check;
    QFutureWatcher<bool>* check_watcher = nullptr;
};

// The dialog while it exists, else null.
extern TForm_Password* Form_Password;
