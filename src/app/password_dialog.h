#pragma once
// The access code dialog: opens the service access level.
#include <QDialog>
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
    QPushButton* BitBtn_ok;
    QPushButton* BitBtn_cancel;
    // Runs while a refused code holds the entry; its interval is the wait.
    QTimer Timer_retry;

    // The end of the wait: the edit and OK take input again.
    void retry_allowed();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void hold_entry(std::chrono::milliseconds wait);
};

// The dialog while it exists, else null.
extern TForm_Password* Form_Password;
