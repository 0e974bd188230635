/*
 * Shows the ramp rates as sliders on three tabs and paints a picture of the resulting profile
 * above them. Events of the page end in two steps: take_direction copies the rates of one
 * direction from the drive image into preview_, then draw paints that copy with the jerk and the S
 * enable read from the image at that moment. Because preview_ outlives the event, the jerk slider
 * and the S tab can repaint the direction last taken. The order matters: draw alone would show the
 * old rates.
 */
#include "pages/drive/frm_rampe.h"

#include "app/page_frame.h"
#include "pages/control/control_pages.h"
#include "pages/drive/ramp_preview.h"
#include "pages/texts/rampe_texts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <string_view>

namespace {

using namespace rampe_texts;
const Text4 accel_cw = {"Accel. cw", "Accel. cw", "Accél. cw", "Hızlan. cw"};
const Text4 decel_cw = {"Decel. cw", "Decel. cw", "Décél. cw", "Yavaş. cw"};
const Text4 accel_ccw = {"Accel. ccw", "Accel. ccw", "Accél. ccw", "Hızlan. ccw"};
const Text4 decel_ccw = {"Decel. ccw", "Decel. ccw", "Décél. ccw", "Yavaş. ccw"};
const Text4 type_s = {"Tipo S", "Type S", "Type S", "Tip S"};
const Text4 cw = {"CW", "CW", "CW", "CW"};
const Text4 ccw = {"CCW", "CCW", "CCW", "CCW"};

constexpr QSize picture_size(290, 130);

// The rates can be changed while the drive runs; the enables only stopped.
const PageItem rampe_items[] = {
    group("GroupBox_rampe", ramps),
    tabs("PageControl_rampe", Front::first),
    tab("TabSheet_rampe_CW", cw),
    slider(&_Dati_Drive::accel_cw, "accel_cw", 0, 1, 60000, Access::always, accel_cw, " rpm/s"),
    slider(&_Dati_Drive::decel_cw, "decel_cw", 0, 1, 60000, Access::always, decel_cw, " rpm/s"),
    end_tab(),
    tab("TabSheet_rampe_CCW", ccw),
    slider(&_Dati_Drive::accel_ccw, "accel_ccw", 0, 1, 60000, Access::always, accel_ccw, " rpm/s"),
    slider(&_Dati_Drive::decel_ccw, "decel_ccw", 0, 1, 60000, Access::always, decel_ccw, " rpm/s"),
    end_tab(),
    tab("TabSheet_rampe_S", type_s),
    slider(&_Dati_Drive::jerk, "jerk", 0, 2, 60000, Access::always, jerk, " rpm/s²"),
    check({&_Dati_Drive::drive_option_bits, 2, 1}, "CheckBox_enable_rampe_S", "Panel_enable_rampe_S_on_off",
          Access::stopped_only, enable_s),
    end_tab(),
    end_tabs(),
    end_group(),
    check({&_Dati_Drive::drive_option_bits, 1, 1}, "CheckBox_enable_rampe", "Panel_enable_rampe_on_off",
          Access::stopped_only, enable_ramps),
};

// The highlight of a bar: the acceleration, the deceleration or the jerk phases.
RampHighlight highlight_of(const PageItem& item)
{
    if (item.named("jerk"))
        return highlight_jerk;
    // Sorts by the start of the name, so accel_cw and accel_ccw highlight the acceleration and
    // whatever else comes here counts as deceleration. The callers pass sliders only, and the jerk
    // is handled above.
    return std::string_view(item.name).starts_with("accel") ? highlight_accel : highlight_decel;
}

// The direction a bar belongs to; 0 for the jerk, which keeps the one drawn.
uint8_t direction_of(const PageItem& item)
{
    if (item.named("accel_cw") || item.named("decel_cw"))
        return 1;
    if (item.named("accel_ccw") || item.named("decel_ccw"))
        return 2;
    return 0;
}

} // namespace

RampsPage Frame_rampe;

RampsPage::RampsPage()
    : ParamPage("Frame_rampe", {320, 420}, rampe_items)
{
}

// Null both when the set has no frame and when build has not put the label in, so callers must
// test the result.
QLabel* RampsPage::picture(uint8_t set) const
{
    PageFrame* page = frame(set);
    return page != nullptr ? page->findChild<QLabel*>(QStringLiteral("Image_ramp")) : nullptr;
}

void RampsPage::build(PageFrame& frame)
{
    auto* box = frame.findChild<QGroupBox*>(QStringLiteral("GroupBox_rampe"));
    auto* column = box != nullptr ? qobject_cast<QVBoxLayout*>(box->layout()) : nullptr;
    if (column == nullptr)
        return;
    auto* image = new QLabel(box);
    image->setObjectName(QStringLiteral("Image_ramp"));
    image->setFixedSize(picture_size);
    // Index 0 places the picture above the tab control, so it stays in view whichever tab is in
    // front.
    column->insertWidget(0, image, 0, Qt::AlignHCenter);
}

void RampsPage::take_direction(uint8_t set, uint8_t dir)
{
    const _Dati_Drive& image = drive_image[set];
    // A direction other than 2 is taken as 1. The rates are copies, so a later change of the image
    // reaches the picture only through another call.
    preview_[set] = dir == 2 ? Preview{2, image.accel_ccw, image.decel_ccw} : Preview{1, image.accel_cw, image.decel_cw};
}

void RampsPage::draw(uint8_t set, uint8_t highlight)
{
    QLabel* label = picture(set);
    if (label == nullptr)
        return;
    const _Dati_Drive& image = drive_image[set];
    const Preview& p = preview_[set];
    // The new image starts with undefined pixels and takes the fixed size of the label; the
    // picture relies on draw_ramp_preview to paint it.
    QImage drawing(label->size(), QImage::Format_RGB32);
    // Mask 0x0004 is bit 2 of the option word, the same bit the check box for the S ramps edits.
    // The two must be kept in step.
    draw_ramp_preview(drawing, p.acc, p.dec, image.jerk, highlight, p.dir, (image.drive_option_bits & 0x0004) != 0);
    label->setPixmap(QPixmap::fromImage(drawing));
}

void RampsPage::refreshed(PageFrame& frame)
{
    // A reload goes back to direction 1 and drops the highlight, whatever was drawn before.
    take_direction(frame.set(), 1);
    draw(frame.set(), highlight_none);
}

void RampsPage::sheet_shown(PageFrame& frame, const PageItem& tab)
{
    const uint8_t set = frame.set();
    if (tab.named("TabSheet_rampe_CW"))
        take_direction(set, 1);
    else if (tab.named("TabSheet_rampe_CCW"))
        take_direction(set, 2);
    // The S tab matches neither name above, so it repaints the direction already held in preview_.
    draw(set, highlight_none);
}

void RampsPage::focused(PageFrame& frame, const PageItem& item, bool in)
{
    if (item.kind != ItemKind::slider)
        return;
    const uint8_t set = frame.set();
    // Only a slider gaining focus switches the direction. One losing focus just has its highlight
    // removed, and the jerk slider returns 0 and leaves the direction alone.
    if (in && direction_of(item) != 0)
        take_direction(set, direction_of(item));
    draw(set, in ? highlight_of(item) : highlight_none);
}

void RampsPage::changed(PageFrame& frame, const PageItem& item)
{
    const uint8_t set = frame.set();
    if (item.kind == ItemKind::slider) {
        // Taking the direction again refreshes the copied rates. Moving decel_ccw, for example,
        // gives 2, reloads both ccw rates and draws with the deceleration highlighted.
        if (direction_of(item) != 0)
            take_direction(set, direction_of(item));
        draw(set, highlight_of(item));
    } else if (item.named("CheckBox_enable_rampe_S")) {
        // No rate has changed here; draw reads the new state of the S bit from the image itself.
        draw(set, highlight_none);
    } else if (item.named("CheckBox_enable_rampe")) {
        // The diagram shows or hides its Ramps block by this bit.
        control_speed_redraw(set);
    }
}
