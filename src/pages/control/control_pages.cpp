#include "pages/control/control_pages.h"

#include "app/page_tree.h"
#include "pages/control/diagram_view.h"
#include "pages/texts/axis_el_type_ratio_texts.h"
#include "pages/texts/control_type_texts.h"
#include "widgets/flow_layout.h"
#include "widgets/link_view_state.h"
#include "widgets/page_access.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using namespace control_type_texts;
const Text4 aux_speed = {"Velocità Aux", "Aux Speed", "Vitesse Aux", "Aux Hız"};
const Text4 ramps = {"Rampe", "Ramps", "Rampes", "Rampalar"};
const Text4 notch_filter = {"Filtro Notch", "Notch Filter", "Filtre Notch", "Notch Filtre"};
const Text4 iq_filter = {"Filtro Iq", "Iq Filter", "Filtre Iq", "Iq Filtre"};
const Text4 type_label = {"Tipo", "Type", "Type", "Tip"};

constexpr ImageBits w19_bit(uint8_t n)
{
    return {&_Dati_Drive::drive_option_bits, n, 1};
}

// Choices and switches that change the diagram are made only with the power stage off.
const PageItem set_control_items[] = {
    combo(whole_word(&_Dati_Drive::type_control), "type_control", Access::stopped_only, control_set_label,
          control_type_names),
};

const PageItem notch_switch =
    check(w19_bit(3), "CheckBox_enable_filtro_notch", "Panel_dato_filtro_notch", Access::stopped_only, notch_filter);
const PageItem iq_switch =
    check(w19_bit(9), "CheckBox_enable_FPB_iq", "Panel_FPB_iq_on_off", Access::stopped_only, iq_filter);

const PageItem control_speed_items[] = {
    check(w19_bit(0), "CheckBox_enable_aux_speed", "Panel_dato_enable_aux_on_off", Access::stopped_only, aux_speed),
    check(w19_bit(1), "CheckBox_enable_rampe", "Panel_enable_rampe_on_off", Access::stopped_only, ramps),
    notch_switch,
    iq_switch,
};

const PageItem control_position_items[] = {
    notch_switch,
    iq_switch,
    combo(whole_word(&_Dati_Drive::rif_pos_type), "rif_pos_type", Access::stopped_only, type_label,
          position_type_names),
};

const PageItem control_axis_items[] = {
    notch_switch,
    iq_switch,
    combo({&_Dati_Drive::pos_option_bits, 7, 1}, "type_axis_ratio", Access::stopped_only, type_label,
          axis_el_type_ratio_texts::source_items),
};

// Options stand this many times further apart than a state from its own box.
constexpr int option_gap_factor = 3;

// The tool bar of a frame of a control page.
QWidget* tool_bar(const PageFrame& frame)
{
    return frame.panel()->findChild<QWidget*>(QStringLiteral("ToolBar"), Qt::FindDirectChildrenOnly);
}

// A list keeps the page's field edge, the same in every language; its
// caption's text stands by it, the room its column leaves lying before the
// caption, so that the caption reads with its own list and not with the
// option before it in the bar.
void stand_caption_by_list(QWidget* row)
{
    QLayoutItem* first = row->layout() != nullptr && row->layout()->count() > 0 ? row->layout()->itemAt(0) : nullptr;
    auto* caption = first != nullptr ? qobject_cast<QLabel*>(first->widget()) : nullptr;
    if (caption != nullptr && row->findChild<QComboBox*>() != nullptr)
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

uint8_t redraw_option_page(ControlPage& page, uint8_t set)
{
    if (page.redraw(set))
        return 1;
    return Frame_set_control.redraw(set) ? 1 : 0;
}

} // namespace

ControlPage Frame_set_control("Frame_set_control", set_control_items);
ControlPage Frame_control_speed("Frame_control_speed", control_speed_items);
ControlPage Frame_control_position("Frame_control_position", control_position_items);
ControlPage Frame_control_axis_eletric("Frame_control_axis_eletric", control_axis_items);

ControlPage::ControlPage(const char* frame_name, std::span<const PageItem> items)
    : ParamPage(frame_name, QSize(0, 0), items)
{
}

DiagramView* ControlPage::view(uint8_t set) const
{
    PageFrame* page = frame(set);
    return page != nullptr ? page->findChild<DiagramView*>() : nullptr;
}

bool ControlPage::redraw(uint8_t set)
{
    if (frame(set) == nullptr)
        return false;
    refresh(set);
    return true;
}

void ControlPage::build(PageFrame& frame)
{
    // The option rows go side by side in a tool bar, on further lines where
    // the page is narrower than they are: the diagram fills the rest and is
    // the one thing that scrolls.
    QFrame* panel = frame.panel();
    frame.layout()->setAlignment(panel, Qt::Alignment());
    // The pattern's column sits in the panel's outer grid.
    auto* column = static_cast<QVBoxLayout*>(panel->layout()->itemAt(0)->layout());
    auto* bar = new QWidget(panel);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto* bar_layout = new FlowLayout(bar);
    bar_layout->setSpacing(option_gap_factor * bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // A line of the bar is as high as what it holds, not a page row's pitch.
            row->setMinimumHeight(0);
            row->setMaximumHeight(QWIDGETSIZE_MAX);
            stand_caption_by_list(row);
            bar_layout->addWidget(row);
        }
        delete item;
    }
    column->addWidget(bar);
    column->addWidget(new DiagramView(frame.set(), panel), 1);
}

void ControlPage::set_language(uint8_t set)
{
    ParamPage::set_language(set);
    PageFrame* page = frame(set);
    if (page == nullptr)
        return;
    // A switch keeps the width the page's columns give its option, the same
    // in every language, but its state follows its own caption as the
    // language shown has it: the room left over lies towards the next option.
    // A list keeps the page's field edge.
    QLayout* options = tool_bar(*page)->layout();
    for (int k = 0; k < options->count(); ++k) {
        QWidget* option = options->itemAt(k)->widget();
        auto* box = option != nullptr ? qobject_cast<QAbstractButton*>(option->layout()->itemAt(0)->widget()) : nullptr;
        if (box == nullptr)
            continue;
        const int width = option->minimumSizeHint().width();
        box->setMinimumWidth(0);
        option->setMinimumWidth(width);
    }
}

void ControlPage::refreshed(PageFrame& frame)
{
    if (DiagramView* diagram = view(frame.set()))
        diagram->redraw();
}

void ControlPage::relabelled(PageFrame& frame)
{
    // Texts in the blocks follow the language.
    refreshed(frame);
}

void ControlPage::access_applied(PageFrame& frame, const Access3&)
{
    if (DiagramView* diagram = view(frame.set()))
        diagram->refresh_hover();
}

void ControlPage::changed(PageFrame& frame, const PageItem& item)
{
    const uint8_t set = frame.set();
    refreshed(frame);
    if (item.bits.word != &_Dati_Drive::type_control)
        return;
    if (set == live_set)
        control_type_shown = drive_image[live_set].type_control;
    tree_build_control_pages(set);
}

uint8_t control_speed_redraw(uint8_t set)
{
    return redraw_option_page(Frame_control_speed, set);
}

uint8_t control_position_redraw(uint8_t set)
{
    return redraw_option_page(Frame_control_position, set);
}

uint8_t control_axis_redraw(uint8_t set)
{
    return redraw_option_page(Frame_control_axis_eletric, set);
}

uint8_t torque_redraw_control_set(uint8_t set)
{
    return Frame_set_control.redraw(set) ? 1 : 0;
}

void redraw_after_filter_switch(uint8_t set)
{
    if (control_speed_redraw(set) == 0 && control_position_redraw(set) == 0)
        control_axis_redraw(set);
}

void control_position_sync_tipo(uint8_t set)
{
    Frame_control_position.redraw(set);
}

void control_axis_sync_tipo(uint8_t set)
{
    Frame_control_axis_eletric.redraw(set);
}
