#pragma once
// The splash window: the logo for 2 s at start-up.
#include <QDialog>

class QLabel;
class QTimer;

class TForm_Splash : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Splash(QWidget* parent = nullptr);

    QLabel* Image_about;
    QTimer* Timer_check;

protected:
    void showEvent(QShowEvent* event) override;
};
