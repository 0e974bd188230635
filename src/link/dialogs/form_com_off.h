#pragma once
// The incompatible-drive window: the drive's data version is newer than the
// program's. It tells the user to look for an update and offers only to
// disconnect; however it is closed, the drive is disconnected.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class Stbarx;

class TForm_com_off : public QDialog {
    Q_OBJECT
public:
    // `disconnect_drive` stops the link; the main window passes its own.
    explicit TForm_com_off(std::function<void()> disconnect_drive, QWidget* parent = nullptr);
    ~TForm_com_off() override;

    void BitBtn_disconnectClick();
    // Opens the edition's web site in the desktop's browser (http and https only).
    void Label_sito_internetClick();

    // Every way of closing the window ends here: it disconnects the drive.
    void done(int result) override;

    QWidget* Panel_exit;
    QPushButton* BitBtn_disconnect;
    QPlainTextEdit* RichEdit_indirizzo_ditta;
    QLabel* Label_Internet_Site;
    QLabel* Label_sito_internet;
    QGroupBox* GroupBox_attenzione;
    QTextEdit* RichEdit_dialog;
    QWidget* PanelCom_off_Stb;
    Stbarx* stbar_com_off; // repainted with the other secondary bars

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void com_off_relabel();

    std::function<void()> disconnect_drive_;
};

// The window while it exists (the main window's timers ask whether it is open).
extern TForm_com_off* Form_com_off;
