/*
 * Turns rows of the cmp_variable table into signal names, units and titles, and builds the small
 * widgets that show a channel's colour and values. Lookups of a single signal follow the program's
 * language and fall back to row 0, while the list builders walk each row in each of its languages.
 * A disc is created blank, alone or inside a colour button, and shows a colour only after
 * paint_disc has given it a picture.
 */
#include "scope/oscx_controls.h"

#include "link/records/scope_variables.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"
#include "widgets/value_panel.h"

#include <QLabel>
#include <QLocale>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <cmath>

QString signal_name(std::uint8_t variable)
{
    // The mask keeps the language index within 0 to 3, whatever ui_language() gives.
    return QString::fromUtf8(cmp_variable[variable < cmp_variable_count ? variable : 0].names[ui_language() & 3]);
}

QString signal_unit(std::uint8_t variable)
{
    return QString::fromUtf8(cmp_variable[variable < cmp_variable_count ? variable : 0].unit);
}

namespace {

QString title_of(const char* name, const char* unit)
{
    return QString::fromUtf8(name) + QStringLiteral(" [") + QString::fromUtf8(unit) + QStringLiteral("]");
}

} // namespace

QString signal_title(std::uint8_t variable)
{
    const cmp_variable_row& row = cmp_variable[variable < cmp_variable_count ? variable : 0];
    return title_of(row.names[ui_language() & 3], row.unit);
}

QStringList signal_names()
{
    QStringList names;
    for (std::uint16_t k = 0; k < cmp_variable_count; ++k)
        for (const char* name : cmp_variable[k].names)
            names << QString::fromUtf8(name);
    return names;
}

QStringList signal_titles()
{
    QStringList titles;
    for (std::uint16_t k = 0; k < cmp_variable_count; ++k)
        for (const char* name : cmp_variable[k].names)
            titles << title_of(name, cmp_variable[k].unit);
    return titles;
}

double scaled(std::int32_t value, std::uint8_t decimals)
{
    // The power is a double, so the fraction survives: 1234 with 2 decimals gives 12.34.
    return value / std::pow(10.0, decimals);
}

namespace {
constexpr int disc_size = 14;
}

QLabel* colour_disc(QWidget* parent)
{
    auto* shape = new QLabel(parent);
    shape->setFixedSize(disc_size, disc_size);
    return shape;
}

// Drawn as a picture, the disc asks for no more room than its own.
void paint_disc(QLabel* shape, std::uint32_t colour)
{
    QImage disc(disc_size, disc_size, QImage::Format_ARGB32_Premultiplied);
    // The corners outside the circle stay transparent and let the button's face show through.
    disc.fill(Qt::transparent);
    {
        // The inner block destroys the canvas before the image is converted, so no painter is
        // still open on it.
        Canvas canvas(disc);
        canvas.painter().setRenderHint(QPainter::Antialiasing);
        canvas.set_pen(color_black);
        canvas.set_brush(colour);
        canvas.ellipse({0, 0, disc_size, disc_size});
    }
    shape->setPixmap(QPixmap::fromImage(disc));
}

QToolButton* colour_button(QWidget* parent, QLabel*& disc)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The size is fixed because the disc is placed once by hand: on a button 24 wide it starts at
    // (24 - 14) / 2 = 5.
    button->setFixedSize(button->sizeHint().expandedTo(QSize(disc_size, disc_size)));
    disc = colour_disc(button);
    disc->move((button->width() - disc_size) / 2, (button->height() - disc_size) / 2);
    disc->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

QLabel* readout_panel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    set_value_panel_look(label);
    label->setMinimumWidth(70);
    return label;
}

void set_text_colour(QWidget* widget, std::uint32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, bgr_color(colour));
    // Both roles are set because labels draw with WindowText and edit fields with Text.
    palette.setColor(QPalette::Text, bgr_color(colour));
    widget->setPalette(palette);
}

QString fixed_text(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}
