/*
 * Maps the columns of a target table to the fields of a target, gives each column its permitted
 * range and paints single cells. Columns 1 to 5 select turns, offset, speed, acceleration and
 * deceleration, and the same mapping serves reading, editing access and drawing. Row 0 and column
 * 0 hold labels and need no target.
 */
#include "widgets/target_grid.h"

#include "widgets/canvas.h"

namespace {

// Appended to the header labels without a blank.
const char* const header_units[] = {"", "", "", "[rpm]", "[rpm/s]", "[rpm/s]"};

QFont fixed_font()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    font.setBold(true);
    return font;
}

} // namespace

// The pointer carries no type, so the caller has to know the field's type. The mapping must stay
// the same as in target_value, or a cell would show one field and give access to another.
void* target_word(position_target& target, int col)
{
    switch (col) {
    case 1:
        return &target.turns;
    case 2:
        return &target.offset;
    case 3:
        return &target.speed;
    case 4:
        return &target.accel;
    default:
        return &target.decel;
    }
}

int target_value(const position_target& target, int col)
{
    switch (col) {
    case 1:
        return target.turns;
    case 2:
        return target.offset;
    case 3:
        return target.speed;
    case 4:
        return target.accel;
    default:
        return target.decel;
    }
}

TargetLimits target_limits(const _Dati_Drive& image, int col)
{
    switch (col) {
    case 1:
        return {-32768, 32767};
    case 2:
        // No pulses counted yet: the resolver's turn, never a wrapped -1.
        if (read_bits(image, type_pos_sensor) == 1 && image.imp_encod_ext_rif > 0)
            return {0, image.imp_encod_ext_rif - 1};
        return {0, 32767};
    case 3:
        return {1, 9999};
    default:
        return {1, 60000};
    }
}

void draw_target_cell(Canvas& canvas, const CanvasRect& rect, int col, int row, const position_target* target,
                      TargetCellLook look, std::uint8_t language)
{
    // Row 0 is tested first inside, so the corner cell shows its header label and not the number
    // 0.
    if (row == 0 || col == 0) {
        canvas.set_font(fixed_font());
        canvas.set_brush(color_button_face);
        canvas.fill_rect(rect);
        canvas.clear_brush();
        if (row == 0) {
            canvas.set_font_color(color_blue);
            const QString text = text_in(target_grid_headers[col], language) + QLatin1String(header_units[col]);
            draw_text_rect(canvas, rect, align_centre, text);
        } else {
            canvas.set_font_color(color_navy);
            const QString text = QString::number(row);
            canvas.text_rect(rect, rect.left + 5, rect.top + ((rect.height() - canvas.text_height(text)) >> 1), text);
        }
    } else {
        // Only the weight changes: face and size come from whatever font the canvas holds at the
        // time.
        QFont regular = canvas.font();
        regular.setBold(false);
        canvas.set_font(regular);
        canvas.set_brush(look.fill);
        canvas.fill_rect(rect);
        canvas.set_font_color(look.text);
        // Without a target the cell is filled but left empty.
        if (target != nullptr) {
            const CanvasRect inside{rect.left, rect.top, rect.right - 4, rect.bottom};
            draw_text_rect(canvas, inside, align_right, QString::number(target_value(*target, col)));
        }
    }
    // Only the font colour is put back; font and brush stay as this cell set them.
    canvas.set_font_color(color_black);
}
