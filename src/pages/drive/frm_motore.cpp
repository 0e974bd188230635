/*
 * Lays out the motor's values as a table of items bound to words of the drive image, and adds two
 * pole combo boxes by hand. build makes the boxes, refreshed fills them and selects the item for
 * the stored word, relabelled sets their titles and access_applied their access. A user's choice
 * goes the other way: ComboBox_poliChange writes the word into drive_image and sends it. These
 * steps share no widget pointers but find the boxes by the object names in pole_lists, so build
 * has to come first.
 */
#include "pages/drive/frm_motore.h"

#include "pages/texts/motor_texts.h"
#include "widgets/page_access.h"
#include "widgets/ui_language.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const Text4 tab_1 = {"Set Dati I", "Data Set I", "Serié Données I", "Veri Ata I"};
const Text4 tab_2 = {"Set Dati II", "Data Set II", "Serié Données II", "Veri Ata II"};
using namespace motor_texts;

using M = _Dati_Motor;
// Member pointer to the motor record inside the drive image. Paired with a member of M it names
// one word without fixing the set, so one table serves whichever set a frame shows.
constexpr auto motor = &_Dati_Drive::motor;

// The motor's identity, its resistance and its inductance may change while the
// drive runs; everything else only with the power stage off.
const PageItem motore_items[] = {
    group("GroupBox_dati_motore", group_title),
    tabs("PageControl_motor_BR"),
    tab("TabSheet_dati_motor_BR_1", tab_1),
    //     image field               name                dec min  max    access                label       unit
    field({motor, &M::BR_id_motor}, "BR_id_motor", 0, 0, 255, Access::always, id_motor),
    field({motor, &M::BR_vel_nom}, "BR_vel_nom", 0, 0, 9999, Access::stopped_only, vel_nom, " [rpm]"),
    field({motor, &M::BR_corr_nom}, "BR_corr_nom", 2, 0, 60000, Access::stopped_only, corr_nom, " [A]"),
    field({motor, &M::BR_corr_picco}, "BR_corr_picco", 2, 0, 60000, Access::stopped_only, corr_picco, " [A]"),
    field({motor, &M::BR_corr_stallo}, "BR_corr_stallo", 2, 0, 60000, Access::stopped_only, corr_stallo, " [A]"),
    field({motor, &M::BR_volt_nom}, "BR_volt_nom", 0, 100, 500, Access::stopped_only, volt_nom, " [V]"),
    end_tab(),
    tab("TabSheet_dati_motor_BR_2", tab_2),
    field({motor, &M::BR_resist_fase}, "BR_resist_fase", 2, 1, 65000, Access::always, resist_fase, " [Ohm]"),
    field({motor, &M::BR_indutt_sincrona}, "BR_indutt_sincrona", 1, 1, 65000, Access::always, indutt_sincrona,
          " [mH]"),
    field({motor, &M::BR_I2t_time}, "BR_I2t_time", 0, 1, 3000, Access::stopped_only, i2t_time, " [s]"),
    field({motor, &M::resolver_offset}, "resolver_offset", 2, 0, 36000, Access::stopped_only, offset, " [°]"),
    end_tab(),
    end_tabs(),
    end_group(),
};

// The two pole lists at the top of the second tab. An item shows a number of
// poles; the word stores pole pairs, item index + 1.
struct PoleList {
    const char* group;
    const char* combo;
    const Text4* title;
    uint16_t _Dati_Motor::*word;
    // Also the number of items in the list: 18 pole pairs give the entries 2 to 36, 4 give 2 to 8.
    int pole_pairs_max;
};
const PoleList pole_lists[2] = {
    {"GroupBox_BR_poli_motore", "ComboBox_BR_poli_motore", &poli_motore, &M::BR_poli_motore, 18},
    {"GroupBox_BR_poli_resolver", "ComboBox_BR_poli_resolver", &poli_resolver, &M::BR_poli_resolver, 4},
};

// findChild returns null for an unknown name and the callers use the result directly, so the name
// must match one already given to a widget of the frame.
template <typename T>
T* child(const PageFrame& frame, const char* name)
{
    return frame.findChild<T*>(QLatin1String(name));
}

QStringList pole_items(int pole_pairs_max)
{
    QStringList items;
    for (int k = 1; k <= pole_pairs_max; ++k)
        items << QString::number(2 * k);
    return items;
}

} // namespace

TFrame_motore Frame_motore;

TFrame_motore::TFrame_motore()
    : ParamPage("Frame_motore", {380, 380}, motore_items)
{
}

void TFrame_motore::build(PageFrame& frame)
{
    const uint8_t set = frame.set();
    auto* lists = new QWidget;
    auto* row = new QHBoxLayout(lists);
    row->setContentsMargins(4, 0, 4, 4);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* box = new QGroupBox;
        box->setObjectName(QLatin1String(pole_lists[i].group));
        auto* combo = new QComboBox(box);
        combo->setObjectName(QLatin1String(pole_lists[i].combo));
        (new QVBoxLayout(box))->addWidget(combo);
        row->addWidget(box);
        // activated fires for the user's choice but not for setCurrentIndex, so refreshed can
        // refill the box without sending anything. The lambda keeps the set number and finds the
        // frame again through it.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [this, set, i](int index) { ComboBox_poliChange(set, i, index); });
    }
    // Position 0 puts the lists above the tab's fields, and the layout makes the tab their parent
    // and owner. The cast needs the tab's layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(child<QWidget>(frame, "TabSheet_dati_motor_BR_2")->layout())->insertWidget(0, lists);
}

void TFrame_motore::refreshed(PageFrame& frame)
{
    const _Dati_Motor& record = drive_image[frame.set()].motor;
    for (const PoleList& list : pole_lists) {
        auto* combo = child<QComboBox>(frame, list.combo);
        combo->clear();
        combo->addItems(pole_items(list.pole_pairs_max));
        // A word without an item shows no item selected.
        const int index = int(record.*list.word) - 1;
        // Stored 3 selects item 2, shown as 6 poles. Stored 0 gives -1, and 19 in the motor list
        // gives 18, past the last index 17, so neither selects an item.
        combo->setCurrentIndex(index >= 0 && index < list.pole_pairs_max ? index : -1);
    }
}

void TFrame_motore::relabelled(PageFrame& frame)
{
    const uint8_t language = ui_language();
    for (const PoleList& list : pole_lists)
        child<QGroupBox>(frame, list.group)->setTitle(text_in(*list.title, language));
}

void TFrame_motore::sheet_shown(PageFrame& frame, const PageItem&)
{
    refreshed(frame);
}

void TFrame_motore::access_applied(PageFrame& frame, const Access3& flags)
{
    for (const PoleList& list : pole_lists)
        apply_access(child<QGroupBox>(frame, list.group), {child<QComboBox>(frame, list.combo)},
                     flags.stopped_only, flags.stopped_only_colour);
}

void TFrame_motore::ComboBox_poliChange(uint8_t set, std::size_t list, int index)
{
    PageFrame* page = frame(set);
    if (!page_ready() || page == nullptr || index < 0)
        return;
    PageFrame::Busy busy(page);
    uint16_t& word = drive_image[set].motor.*pole_lists[list].word;
    // Item 2, shown as 6 poles, stores 3. The image is changed before send_field gets the word's
    // address.
    word = static_cast<uint16_t>(index + 1);
    send_field(*page, &word, 2, Access::stopped_only);
}

void frm_motore_refresh(uint8_t set)
{
    Frame_motore.refresh(set);
}
