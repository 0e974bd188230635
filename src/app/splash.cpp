/*
 * Shows a frameless, always-on-top dialog with the logo that closes itself: each show draws the
 * logo and starts a one-shot timer, whose timeout accepts the dialog.
 */
#include "app/splash.h"

#include "app/logo_view.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TForm_Splash::TForm_Splash(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , Image_about(new QLabel)
    , Timer_check(new QTimer(this))
{
    setObjectName(QStringLiteral("Form_Splash"));
    Image_about->setObjectName(QStringLiteral("Image_about"));
    Timer_check->setObjectName(QStringLiteral("Timer_check"));
    Image_about->setFixedSize(600, 340);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->addWidget(Image_about, 0, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    setFixedSize(628, 367);

    // Single shot, so one show leads to one accept; the clock starts in showEvent, not here.
    Timer_check->setInterval(2000);
    Timer_check->setSingleShot(true);
    connect(Timer_check, &QTimer::timeout, this, &QDialog::accept);
}

void TForm_Splash::showEvent(QShowEvent* event)
{
    show_logo(*Image_about);
    // A show while the timer still runs begins the 2 s again.
    Timer_check->start();
    QDialog::showEvent(event);
}
