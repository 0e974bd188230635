/*
 * Lets the user pick the drive's current size from a grid and load it into the drive image.
 * Selecting a row only updates the panels that show the selection. The load button or Enter in the
 * grid runs load_selected_size, which stores the row's index, redraws the panels and sends the
 * word. The selection itself is kept nowhere but in the grid's current row, while the stored size
 * lives in drive_image. Grid rows count from 1 below a header row, and the stored index counts
 * from 0.
 */
#include "pages/drive/frm_taglia_drive.h"

#include "pages/drive/drive_size.h"
#include "pages/texts/setup_avanzato_texts.h"
#include "pages/texts/taglia_drive_texts.h"
#include "widgets/canvas.h"
#include "widgets/drawn_grid.h"
#include "widgets/page_access.h"
#include "widgets/ui_language.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>

namespace {

using namespace taglia_drive_texts;
using setup_avanzato_texts::current_size;
const Text4 sizes_title = {"Lista Taglie Correnti", "Currents Sizes List", "Liste Type Courants", "Akım Boyut Listesi"};
const Text4 load_size = {"Imposta Taglia", "Set Currents Sizes ", "Select. Variateur", "Akım Boyutu Ata "};
const Text4 voltage_drive = {"Tensione Drive", "Voltage Drive", "Tension Variateur", "Voltaj Sürücüsü"};
// The unit belongs to the label, the same in every language.
const Text4 pwm_frequency = {"Frequenza PWM [Hz]", "Frequency PWM [Hz]", "Fréquence PWM [Hz]", "Frekans PWM [Hz]"};
const Text4 name_heading = {"Nome", "Name", "Nom", "İsim"};
const Text4 probe_heading = {"Sonda", "Probe", "Sonde", "Probe"};
constexpr uint16_t pwm_list[] = {10000, 5000};

const int size_widths[] = {32, 81, 65, 71, 72};
// One row more than there are sizes, for the header: row 0 holds the headings and row n shows
// drive_size[n - 1].
constexpr int size_rows = static_cast<int>(drive_size.size()) + 1;
constexpr const char* grid_name = "StringGrid_taglia_corrente";

// Null when the frame has no grid of this name; selected_row tests for that, while the page's
// methods count on the grid being there.
DrawnGrid* size_grid(const PageFrame& frame)
{
    return frame.findChild<DrawnGrid*>(QLatin1String(grid_name));
}

// " [ n° ] " for size number n (1..14).
QString size_number(int n)
{
    return QStringLiteral(" [ %1° ] ").arg(n);
}

QString stored_name(uint8_t set, uint8_t)
{
    // The stored index may lie outside the table, in which case the name and the number both show
    // dashes.
    const int index = drive_image[set].taglia_corrente;
    return index < static_cast<int>(drive_size.size()) ? QLatin1Char(' ') + QLatin1String(drive_size_name(index))
                                                       : QStringLiteral("-----");
}

QString stored_number(uint8_t set, uint8_t)
{
    const int index = drive_image[set].taglia_corrente;
    // The index counts from 0 and the number from 1, so a stored 0 reads as number 1.
    return index < static_cast<int>(drive_size.size()) ? size_number(index + 1) : QStringLiteral("-----");
}

int selected_row(uint8_t set)
{
    const PageFrame* frame = Frame_taglia_drive.frame(set);
    const DrawnGrid* grid = frame != nullptr ? size_grid(*frame) : nullptr;
    // Without a frame or grid the first size counts as selected, which gives selected_name a valid
    // index 0.
    return grid != nullptr ? grid->currentRow() : 1;
}

QString selected_name(uint8_t set, uint8_t)
{
    // Takes off the header row: row 5 names drive_size[4].
    return QLatin1Char(' ') + QLatin1String(drive_size_name(selected_row(set) - 1));
}

QString selected_number(uint8_t set, uint8_t)
{
    return size_number(selected_row(set));
}

// The size and the values that decide the power stage change only with the
// power stage off; the drive's I2t values at any time.
const PageItem taglia_drive_items[] = {
    group("GroupBox_lista_taglia_correnti", sizes_title),
    side_by_side(),
    value("Panel_nome_taglia_corrente", current_size, stored_name),
    value("Panel_num_taglia_corrente", Caption(), stored_number),
    end_group(),
    side_by_side(),
    button("BitBtn_carica_drive", load_size, Access::stopped_only),
    value("Panel_taglia_corrente_select", Caption(), selected_name),
    value("Panel_num_taglia_corrente_select", Caption(), selected_number),
    end_group(),
    grid(grid_name, size_widths, size_rows, 20, Access::stopped_only).fixed(0, 1).row_select(),
    end_group(),
    combo(type_tens_rete, "type_tens_rete", Access::stopped_only, voltage_drive, mains_items),
    //     image field                     name             dec min max   access          label          unit
    field(&_Dati_Drive::time_i2t_drive, "time_i2t_drive", 1, 1, 250, Access::always, i2t_time, " [s]"),
    field(&_Dati_Drive::lim_freq_I2t, "lim_freq_I2t", 2, 0, 1000, Access::always, i2t_frequency, " [Hz]"),
    combo(alarm_voltage_fault, "alarm_voltage_fault", Access::stopped_only, voltage_fault, fault_items),
    combo(freq_pwm, "freq_pwm", Access::stopped_only, pwm_frequency),
};

// Enter in the size grid loads the current size; a click only selects it.
class EnterLoads : public QObject
{
public:
    // The grid is the filter's parent, so it deletes the filter with itself and the caller need
    // not keep the pointer.
    EnterLoads(QWidget* grid, std::function<void()> load)
        : QObject(grid)
        , load_(std::move(load))
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main key and Key_Enter the one on the keypad; both load the size.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                load_();
        }
        // False passes the event on, so the grid still handles its own keys, including the Enter
        // that has just loaded a size.
        return false;
    }

private:
    std::function<void()> load_;
};

} // namespace

TFrame_taglia_drive Frame_taglia_drive;

TFrame_taglia_drive::TFrame_taglia_drive()
    : ParamPage("Frame_taglia_drive", {370, 377}, taglia_drive_items)
{
}

QString TFrame_taglia_drive::cell_text(int col, int row, uint8_t language)
{
    if (row == 0) {
        switch (col) {
        case 0:
            return QString::fromUtf8("N°");
        case 1:
            return text_in(name_heading, language);
        case 2:
            return text_in(probe_heading, language);
        case 3:
            return QStringLiteral("I(pk)");
        case 4:
            return QStringLiteral("I(Nom)");
        default:
            return {};
        }
    }
    // Rows outside the table give an empty text, which also keeps the index below within
    // drive_size.
    if (row < 1 || row > static_cast<int>(drive_size.size()))
        return {};
    const DriveSize& size = drive_size[static_cast<std::size_t>(row - 1)];
    // Currents are stored in hundredths of an ampere: 1050 becomes 10.50 A.
    const auto amperes = [](uint16_t hundredths) { return QString::number(hundredths * 0.01, 'f', 2) + " A"; };
    switch (col) {
    case 0:
        return row < 9 ? QStringLiteral("[ %1]").arg(row) : QStringLiteral("[%1]").arg(row);
    case 1:
        return QLatin1String(size.name);
    case 2:
        return amperes(size.probe);
    case 3:
        return amperes(size.peak);
    case 4:
        return amperes(size.nominal);
    default:
        return {};
    }
}

void TFrame_taglia_drive::build(PageFrame& frame)
{
    PageFrame* page = &frame;
    // The filter calls this straight from the grid's key event, so the test of page_ready and the
    // Busy guard are made here, before the load. The captured page must live as long as the grid,
    // which is its descendant.
    new EnterLoads(size_grid(frame), [this, page] {
        if (page_ready()) {
            PageFrame::Busy busy(page);
            load_selected_size(*page);
        }
    });
}

void TFrame_taglia_drive::access_applied(PageFrame& frame, const Access3& flags)
{
    // A disabled grid takes no key input, so this blocks loading by Enter as well as selecting
    // another row.
    size_grid(frame)->setEnabled(flags.stopped_only);
}

QStringList TFrame_taglia_drive::choice_items(const PageItem& item, uint8_t set, uint8_t language) const
{
    // A combo is recognised by its word and shift in the image, not by its name. Only the PWM
    // frequency gets its items here; the others go to the base class.
    if (item.bits.shift != freq_pwm.shift || item.bits.word != freq_pwm.word)
        return ParamPage::choice_items(item, set, language);
    QStringList texts;
    for (uint16_t hz : pwm_list)
        texts << QString::number(hz);
    return texts;
}

bool TFrame_taglia_drive::clicked(PageFrame& frame, const PageItem&, bool)
{
    // The table holds a single button, so the item needs no check.
    load_selected_size(frame);
    return true;
}

void TFrame_taglia_drive::load_selected_size(PageFrame& frame)
{
    const int row = size_grid(frame)->currentRow();
    // Row 0 is the header and a negative row means no selection; neither stands for a size, so
    // nothing is stored or sent.
    if (row < 1)
        return;
    uint16_t& word = drive_image[frame.set()].taglia_corrente;
    // Row 5 stores index 4. The image is written first because show_values reads the stored name
    // and number from it.
    word = static_cast<uint16_t>(row - 1);
    show_values(frame.set());
    send_field(frame, &word, 2, Access::stopped_only);
}

void TFrame_taglia_drive::cell_chosen(PageFrame& frame, const PageItem&, int, int)
{
    // Updates the panels of the selected size, which read the grid's current row. The image is
    // left alone and nothing is sent.
    show_values(frame.set());
}

void TFrame_taglia_drive::relabelled(PageFrame& frame)
{
    // The header speaks the new language.
    size_grid(frame)->viewport()->update();
}

void TFrame_taglia_drive::draw_cell(PageFrame& frame, const PageItem&, Canvas& canvas, int col, int row,
                                    const CanvasRect& rect)
{
    // The language is read at each paint, which is why relabelled only has to ask for a repaint.
    const QString text = cell_text(col, row, ui_language());
    QFont font(QStringLiteral("Arial"));
    // The sizes are those of a 96 ppi screen.
    if (row == 0) {
        font.setPixelSize(13);
        font.setBold(true);
        canvas.set_font(font);
        canvas.set_brush(color_button_face);
        canvas.fill_rect(rect);
        canvas.set_font_color(color_navy);
        draw_text_rect(canvas, rect, align_centre, text);
        // Header cells end here, so the selection colours below apply to size rows only.
        return;
    }
    // Compares the row alone, so the whole line is highlighted whichever cell was chosen.
    const bool selected = size_grid(frame)->currentRow() == row;
    font.setPixelSize(12);
    font.setBold(col == 1);
    canvas.set_font(font);
    canvas.set_brush(selected ? color_navy : color_white);
    canvas.fill_rect(rect);
    // Selection wins over the column: a selected row is white on navy throughout, otherwise the
    // name column is blue and the rest black.
    canvas.set_font_color(selected ? color_white : col == 1 ? color_blue : color_black);
    CanvasRect inside = rect;
    // Keeps the right-aligned text two pixels off the cell's edge; the background above has
    // already filled the full cell.
    inside.right -= 2;
    draw_text_rect(canvas, inside, align_right, text);
}
