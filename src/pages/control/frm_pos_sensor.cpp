/*
 * Offers the choice of position sensor with two pulse counts, and keeps the rest of the drive
 * image consistent with them. A refresh or a change of the sensor type enables or greys the pulse
 * fields. A change of the reference pulse count in the live image limits the offsets stored
 * elsewhere in that image.
 */
#include "pages/control/frm_pos_sensor.h"

#include "app/page_frame.h"
#include "pages/texts/pos_sensor_texts.h"
#include "widgets/canvas.h"

#include <QLabel>
#include <algorithm>

namespace {

using namespace pos_sensor_texts;

// Every control only with the power stage off.
const PageItem sensor_items_rows[] = {
    group("GroupBox_pos_sensor", title),
    combo(type_pos_sensor, "type_pos_sensor", Access::stopped_only, sensor_type, sensor_items),
    field(&_Dati_Drive::imp_encod_ext_rif, "imp_encod_ext_rif", 0, 100, 65535, Access::stopped_only,
          reference_pulses),
    field(&_Dati_Drive::imp_encod_ext_mis, "imp_encod_ext_mis", 0, 100, 65535, Access::stopped_only,
          measured_pulses),
    end_group(),
};

// The pulse fields count only with the external encoder.
void apply_sensor_rule(PageFrame& frame)
{
    const bool encoder = read_bits(drive_image[frame.set()], type_pos_sensor) == 1;
    for (const char* name : {"imp_encod_ext_rif", "imp_encod_ext_mis"}) {
        const QString suffix = QLatin1String(name);
        for (const QString& prefix : {QStringLiteral("Memo_"), QStringLiteral("UpDown_")})
            if (auto* control = frame.findChild<QWidget*>(prefix + suffix))
                control->setEnabled(encoder);
        // The caption is greyed through its palette and not disabled, so its text colour is
        // exactly the one chosen here.
        if (auto* caption = frame.findChild<QLabel*>(QStringLiteral("Panel_") + suffix)) {
            QPalette palette = caption->palette();
            palette.setColor(QPalette::WindowText, bgr_color(encoder ? color_black : color_grey));
            caption->setPalette(palette);
        }
    }
}

} // namespace

PositionSensorPage Frame_pos_sensor;

PositionSensorPage::PositionSensorPage()
    : ParamPage("Frame_pos_sensor", {314, 313}, sensor_items_rows)
{
}

void PositionSensorPage::refreshed(PageFrame& frame)
{
    apply_sensor_rule(frame);
}

void PositionSensorPage::changed(PageFrame& frame, const PageItem& item)
{
    // The limit follows an edit of the reference count in the live image only; another image keeps
    // its offsets.
    if (item.named("type_pos_sensor"))
        apply_sensor_rule(frame);
    else if (item.named("imp_encod_ext_rif") && frame.set() == image_live)
        clamp_target_offsets(drive_image[image_live]);
}

void clamp_target_offsets(_Dati_Drive& image)
{
    const uint16_t pulses = image.imp_encod_ext_rif;
    // No pulses counted: N - 1 would wrap to the top of the word.
    if (read_bits(image, type_pos_sensor) == 0 || pulses == 0)
        return;
    // Offsets count from zero within a turn: with 4096 pulses the highest is 4095, so a stored
    // 5000 becomes 4095.
    const uint16_t top = static_cast<uint16_t>(pulses - 1);
    for (position_target& target : image.quote_select)
        target.offset = std::min(target.offset, top);
    for (position_target& target : image.quote_cicliche)
        target.offset = std::min(target.offset, top);
    image.offset_fc = std::min(image.offset_fc, top);
    // This offset is signed, and a negative one stays as it is. The cast below cannot overflow:
    // the count is no higher than a positive 16-bit offset here.
    if (image.offset_without_fc >= 0 && image.offset_without_fc >= pulses)
        image.offset_without_fc = static_cast<int16_t>(top);
}
