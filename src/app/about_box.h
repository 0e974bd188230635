#pragma once
// The about window: logo, version, the maker's address and web site.
#include <QDialog>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm_AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TForm_AboutBox(QWidget* parent = nullptr);

    // Opens the web address in the desktop's browser.
    void Label_sito_internetClick();

    QLabel* Image_about;
    QLabel* Panel_ver_ZEK_Lunaro;
    QPlainTextEdit* Memo_indirizzo_ditta;
    QLabel* Label_Internet_Site;
    QLabel* Label_sito_internet;
    QPushButton* BitBtn_ok;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
};

// The web address as a link: an http(s) address as given, anything else behind "http://".
QUrl web_site_url(const QString& address);
