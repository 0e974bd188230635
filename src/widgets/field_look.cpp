/*
 * Keeps the look of a field in two dynamic properties of the memo itself: whether it is being
 * edited, and the number of the running flash, 0 for none. Text colour follows from both, with the
 * flash going first.
 */
#include "widgets/field_look.h"

#include <QLineEdit>
#include <QTimer>

namespace {

const char* const editing_property = "lunaro_editing";
const char* const flash_property = "lunaro_flash";

// Disabled text keeps the style's grey, so only the enabled groups change.
void set_text_colour(QLineEdit* memo, const QColor& colour)
{
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Active, QPalette::Text, colour);
    palette.setColor(QPalette::Inactive, QPalette::Text, colour);
    memo->setPalette(palette);
}

QColor look_colour(const QLineEdit* memo)
{
    return has_edit_look(memo) ? QColor(Qt::blue) : QColor(Qt::black);
}

} // namespace

void set_edit_look(QLineEdit* memo, bool editing)
{
    memo->setProperty(editing_property, editing);
    QFont font = memo->font();
    font.setBold(editing);
    memo->setFont(font);
    // During a flash the red stays; the timer picks the colour from the look at its end.
    if (memo->property(flash_property).toInt() == 0)
        set_text_colour(memo, look_colour(memo));
}

bool has_edit_look(const QLineEdit* memo)
{
    return memo->property(editing_property).toBool();
}

void flash_taken(QLineEdit* memo, int ms)
{
    const int flash = memo->property(flash_property).toInt() + 1;
    memo->setProperty(flash_property, flash);
    set_text_colour(memo, Qt::red);
    // Paints at once, as a flash of 1 ms could end before a queued update.
    memo->repaint();
    QTimer::singleShot(ms, memo, [memo, flash] {
        // A second flash makes the number 2, so the first timer, holding 1, leaves the red alone.
        if (memo->property(flash_property).toInt() != flash)
            return;
        memo->setProperty(flash_property, 0);
        set_text_colour(memo, look_colour(memo));
    });
}
