/*
 * Turns the input configuration held in a drive image into what the two input pages show: the
 * group title, the function texts and the rows that hold them. Titles and texts are looked up from
 * the image of the given set on every call, so nothing is cached here. The panel names tie the
 * rows to the later recolouring, which finds the widgets by those same names.
 */
#include "pages/drive/input_rows.h"

#include "app/main_hooks.h"
#include "link/records/drive_image.h"
#include "pages/drive/frm_input.h"
#include "pages/drive/frm_input_modbus.h"
#include "pages/texts/input_texts.h"
#include "widgets/page_access.h"

namespace {

const char* const panel_names[input_count] = {"Panel_input_0", "Panel_input_1", "Panel_input_2", "Panel_input_3",
                                              "Panel_input_4", "Panel_input_5", "Panel_input_6", "Panel_input_7",
                                              "Panel_input_8", "Panel_input_9"};
const Text4 input_names[input_count] = {
    {"I.0", "I.0", "I.0", "I.0"}, {"I.1", "I.1", "I.1", "I.1"}, {"I.2", "I.2", "I.2", "I.2"},
    {"I.3", "I.3", "I.3", "I.3"}, {"I.4", "I.4", "I.4", "I.4"}, {"I.5", "I.5", "I.5", "I.5"},
    {"I.6", "I.6", "I.6", "I.6"}, {"I.7", "I.7", "I.7", "I.7"}, {"I.8", "I.8", "I.8", "I.8"},
    {"I.9", "I.9", "I.9", "I.9"},
};

int language_index(uint8_t language)
{
    // A number outside the four language columns, such as 7, falls back to column 1.
    return language < 4 ? language : 1;
}

} // namespace

QString input_group_title(uint8_t set, uint8_t language)
{
    const uint16_t config = input_mode_index(drive_image[set]);
    return text_in(input_texts::group_title_prefix, language)
           + QString::fromUtf8(input_config_names[language_index(language)][config]);
}

QString input_function_text(int n, uint8_t set, uint8_t language)
{
    const uint16_t config = input_mode_index(drive_image[set]);
    // The table is indexed by configuration, then language, then input.
    return QString::fromUtf8(input_function_names[config][language_index(language)][n]);
}

QStringList every_input_function(uint8_t language)
{
    QStringList all;
    for (const auto& config : input_function_names)
        for (const char* function : config[language_index(language)])
            all << QString::fromUtf8(function);
    return all;
}

// n indexes both name tables directly, so it must lie in 0 to input_count - 1.
PageItem input_function_row(int n, TextFn text)
{
    // The configuration may change under the page: its width and columns stay.
    return value(panel_names[n], input_names[n], text).in_words().showing(every_input_function);
}

void paint_function_panels(PageFrame& frame, const QColor& colour)
{
    // A panel the frame does not hold is skipped and the rest are still coloured.
    for (const char* name : panel_names)
        if (auto* panel = frame.findChild<QWidget*>(QLatin1String(name)))
            apply_access(panel, {}, true, colour);
}

void install_input_pages_refresh()
{
    main_hooks.refresh_input_pages = [] {
        for (ParamPage* page : {static_cast<ParamPage*>(&Frame_input), static_cast<ParamPage*>(&Frame_input_modbus)}) {
            page->refresh(live_set);
            // The texts depend on configuration and language together, so the language pass runs
            // again after the reload even when only the configuration changed.
            page->set_language(live_set);
        }
    };
}
