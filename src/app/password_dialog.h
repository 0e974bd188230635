#pragma once
// The access code dialog: opens the service access level.
#include <QDialog>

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

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
};

// The dialog while it exists, else null.
extern TForm_Password* Form_Password;
