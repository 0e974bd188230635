/*
 * Builds the advanced setup page, where three text functions format the drive's size, voltage
 * class and version for read-only panels. On the live frame they give dashes while info_shown is
 * false. tick compares that flag with the state of the link and redraws the panels when they
 * differ. The resolution list is worked out from the motor data by resolutions_offered and filled
 * by choice_items.
 */
#include "pages/drive/frm_setup_avanzato.h"

#include "link/records/link_records.h"
#include "pages/drive/drive_size.h"
#include "pages/texts/setup_avanzato_texts.h"
#include "widgets/link_view_state.h"
#include "widgets/page_access.h"
#include "widgets/ui_language.h"

#include <algorithm>

namespace {

using namespace setup_avanzato_texts;
const QString no_data = QStringLiteral("-----");

// The live frame shows the drive's data only while it answers with valid data.
bool info_shown = true;

bool drive_online()
{
    return link_running() && link_flags.A.test(flag_a::full_access);
}

// Only the live set depends on the link; frames of another set keep showing what their image
// holds.
bool blanked(uint8_t set)
{
    return set == live_set && !info_shown;
}

QString size_text(uint8_t set, uint8_t)
{
    if (blanked(set))
        return no_data;
    // The stored size is an index into drive_size; one past the table's end shows dashes instead
    // of reading outside it.
    const int index = drive_image[set].taglia_corrente;
    return index < static_cast<int>(drive_size.size()) ? QLatin1Char(' ') + QLatin1String(drive_size_name(index))
                                                       : no_data;
}

QString voltage_text(uint8_t set, uint8_t)
{
    if (blanked(set))
        return no_data;
    return read_bits(drive_image[set], type_tens_rete) == 0 ? QStringLiteral(" 230 V") : QStringLiteral(" 460 V");
}

QString version_text(uint8_t set, uint8_t language)
{
    if (blanked(set))
        return no_data;
    // The release is padded to two digits: version 3 with release 5 reads 3.05.
    return text_in(version_word, language)
        + QStringLiteral(" %1.%2").arg(int(drive_version.load())).arg(int(drive_release.load()), 2, 10, QLatin1Char('0'));
}

// The resolution and the feedback direction change only with the power stage off.
const PageItem setup_avanzato_items[] = {
    value("Panel_nome_taglia_corrente", current_size, size_text),
    value("Panel_VerSF_ZEK", software, version_text),
    value("Panel_nome_taglia_tensione", voltage_size, voltage_text),
    combo(whole_word(&_Dati_Drive::risoluz_encoder), "risoluz_encoder", Access::stopped_only, precision),
    check(feedback_reverse, "CheckBox_feedback_reverse", "Panel_feedback_reverse_on_off", Access::stopped_only,
          reverse),
    timer(300),
};

} // namespace

TFrame_setup_avanzato Frame_setup_avanzato;

TFrame_setup_avanzato::TFrame_setup_avanzato()
    : ParamPage("Frame_setup_avanzato", {344, 321}, setup_avanzato_items)
{
}

int TFrame_setup_avanzato::resolutions_offered(const _Dati_Drive& image)
{
    // Takes the low byte of the word and raises 0 to 1, which keeps the divisions below from
    // dividing by zero.
    const int pole_pairs = std::max(image.motor.BR_poli_resolver & 0xFF, 1);
    const int speed = image.motor.BR_vel_nom;
    if (1000 / pole_pairs > speed)
        return 4;
    // With 1 pole pair, 900 rpm allows 4 resolutions, 3000 allows 3 and 4000 allows 2, since the
    // limit itself is excluded. With 3 pole pairs the limits drop to 333 and 1333.
    return 4000 / pole_pairs > speed ? 3 : 2;
}

QStringList TFrame_setup_avanzato::choice_items(const PageItem&, uint8_t set, uint8_t language) const
{
    QStringList texts;
    for (int k = 0; k < resolutions_offered(drive_image[set]); ++k)
        texts << text_in(resolutions[k], language);
    return texts;
}

void TFrame_setup_avanzato::tick(PageFrame& frame)
{
    if (frame.set() != live_set || drive_online() == info_shown)
        return;
    // Flipped before the redraw because the text functions read it through blanked.
    info_shown = !info_shown;
    show_values(live_set);
}
