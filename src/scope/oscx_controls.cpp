#include "scope/oscx_controls.h"

#include "link/records/scope_variables.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"

#include <QLabel>
#include <QLocale>
#include <cmath>

QString signal_name(std::uint8_t variable)
{
    return QString::fromUtf8(cmp_variable[variable < cmp_variable_count ? variable : 0].names[ui_language() & 3]);
}

QString signal_unit(std::uint8_t variable)
{
    return QString::fromUtf8(cmp_variable[variable < cmp_variable_count ? variable : 0].unit);
}

double scaled(std::int32_t value, std::uint8_t decimals)
{
    return value / std::pow(10.0, decimals);
}

QLabel* colour_disc(QWidget* parent)
{
    auto* shape = new QLabel(parent);
    shape->setFixedSize(14, 14);
    return shape;
}

void paint_disc(QLabel* shape, std::uint32_t colour)
{
    shape->setStyleSheet(
        QStringLiteral("background:%1;border:1px solid black;border-radius:7px").arg(bgr_color(colour).name()));
}

QLabel* readout_panel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(70);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    return label;
}

void set_text_colour(QWidget* widget, std::uint32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, bgr_color(colour));
    palette.setColor(QPalette::Text, bgr_color(colour));
    widget->setPalette(palette);
}

QString fixed_text(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}
