// The drive group: data monitor, drive size, control type, digital inputs
// and analog outputs.
#include "print/param_sections.h"

#include "pages/texts/control_type_texts.h"
#include "pages/drive/drive_size.h"
#include "pages/texts/input_texts.h"
#include "pages/texts/monitor_dati_texts.h"
#include "pages/texts/out_analog_texts.h"
#include "pages/texts/setup_avanzato_texts.h"
#include "pages/texts/taglia_drive_texts.h"
#include "print/param_shared.h"
#include "print/print_list.h"
#include "widgets/input_config.h"
#include "widgets/ui_language.h"

namespace {

const Text4 group_title = {"Azionamento", "Drive", "Variateur", "Sürücü"};
using namespace input_texts;
const Text4 contact = {"Contatto", "Contact", "Contact", "Bağlantı"};
// Picked by the value of the contact bits: 0 prints 0 V, 1 prints 24 V.
const Text4 contact_options[] = {same4("0 V"), same4("24 V")};
const Text4 outputs_title = {"Uscite Analogiche", "Analog Outs", "Sorties Analogiques", "Analog Çıkış"};

const ParamRow control_rows[] = {
    choice("-T-", control_type_texts::control_set_label, &_Dati_Drive::type_control,
           control_type_texts::control_type_names),
};

// Printed for bus type 2. The enable row, the two limit rows and the home row read the image; the
// remaining inputs show dashes.
const ParamRow canopen_inputs[] = {
    on_off("I.1000", enable_input_power, input_0_enable),
    choice("I.1001", type_limit_cw, fine_corsa_CW_volt, contact_options, color_black),
    choice("I.2001", type_limit_ccw, fine_corsa_CCW_volt, contact_options, color_black),
    dashes("I.3000", generic_input, color_green),
    dashes("I.4000", generic_input, color_green),
    dashes("I.5000", generic_input, color_green),
    choice("I.6001", type_home, fine_corsa_Home_volt, contact_options, color_black),
    dashes("I.7000", generic_input, color_green),
    dashes("I.8000", generic_input, color_green),
};

// Printed for bus type 3. No row here reads a value from the image: each shows the input's role
// and dashes.
const ParamRow profibus_inputs[] = {
    dashes("I.1000", generic_input, color_green),  dashes("I.1000", type_limit_cw, color_green),
    dashes("I.2000", type_limit_ccw, color_green), dashes("I.3000", generic_input, color_green),
    dashes("I.4000", generic_input, color_green),  dashes("I.5000", generic_input, color_green),
    dashes("I.6000", type_home, color_green),      dashes("I.7000", generic_input, color_green),
    dashes("I.8000", generic_input, color_green),
};

// Stands apart from the input tables, as print_inputs adds it after whichever of them it printed.
// One decimal: a stored 25 prints as 2.5 ms.
const ParamRow filter_row = number("I.F000", filter_time, &_Dati_Drive::input_time_flt, 1, "ms");

const ParamRow output_rows[] = {
    choice("O.0000", out_analog_texts::out_1, out_analog_1, out_analog_texts::signal_items),
    choice("O.0001", out_analog_texts::out_2, out_analog_2, out_analog_texts::signal_items),
};
const ParamBlock output_blocks[] = {{outputs_title, output_rows}};

// The inputs of a drive without field bus or under Modbus: each input with an
// enable bit prints it (the limit inputs their contact too), the others dashes.
struct InputRows {
    const char* code;
    // Used twice: as the input's index in input_function_names and as its bit position in the
    // availability mask.
    int input;
    // A null word means that the input has no enable bit, and its row is dashes whatever the mask
    // says.
    ImageBits enable;
    const char* contact_code; // null: no contact row
    ImageBits contact;
};
// Inputs 5 and 6 have an empty enable, so they print dashes in every configuration. Input 0 is not
// listed: print_local_inputs writes its dashes row itself, ahead of the loop.
const InputRows local_inputs[] = {
    {"I.1000", 1, input_1_enable, "I.1001", fine_corsa_CW_volt},
    {"I.2000", 2, input_2_enable, "I.2001", fine_corsa_CCW_volt},
    {"I.3000", 3, input_3_enable, nullptr, {}},
    {"I.4000", 4, input_4_enable, nullptr, {}},
    {"I.5000", 5, {}, nullptr, {}},
    {"I.6000", 6, {}, nullptr, {}},
    {"I.7000", 7, input_7_enable, nullptr, {}},
    {"I.8000", 8, input_8_enable, nullptr, {}},
};

// Gathers one input's name from a table ordered by configuration, language and input into a
// four-language text. Neither index is checked: config has to come from input_config_of, and input
// runs from 0 to 8 here.
Text4 function_name(int config, int input)
{
    Text4 name;
    for (int l = 0; l < 4; ++l)
        name[l] = input_function_names[config][l][input];
    return name;
}

void print_local_inputs(const _Dati_Drive& image, int config)
{
    const std::uint32_t avail = input_avail_mask[config];
    print_row(dashes("I.0000", function_name(config, 0), color_green), image);
    for (const InputRows& in : local_inputs) {
        const Text4 label = function_name(config, in.input);
        // Either reason is enough for dashes: no enable bit, or a clear bit in the mask. With a
        // mask of 0x06 inputs 1 and 2 pass (0x02 and 0x04), while input 3 tests 0x08 and gets
        // dashes.
        if (in.enable.word == nullptr || !(avail & (1u << in.input))) {
            print_row(dashes(in.code, label, color_black), image);
            continue;
        }
        print_row(on_off(in.code, label, in.enable), image);
        // The contact row is printed even when the enable row above it reads off.
        if (in.contact_code != nullptr)
            print_row(choice(in.contact_code, contact, in.contact, contact_options, color_black), image);
    }
}

void print_inputs(const _Dati_Drive& image)
{
    const int config = input_config_of(image);
    print_block_title(text_now(group_title_prefix) + QString::fromUtf8(input_config_names[ui_language() & 3][config]));
    switch (image.bus_control_type) {
    case 0:
    case 1:
        print_local_inputs(image, config);
        break;
    case 2:
        print_rows(canopen_inputs, image);
        break;
    case 3:
        print_rows(profibus_inputs, image);
        break;
    // An unknown bus type prints no inputs, yet the title above and the filter row below still
    // appear.
    default:
        break;
    }
    print_row(filter_row, image);
}

} // namespace

// Replaces an index beyond the configuration tables with 0, so that the result can index
// input_avail_mask, input_function_names and input_config_names directly.
std::uint16_t input_config_of(const _Dati_Drive& image)
{
    const std::uint16_t config = input_mode_index(image);
    return config < input_config_count ? config : 0;
}

// Gives the table's name without a unit, or the bare number for a size past the table's end.
// print_drive_data adds the ampere sign, and only to a size found in the table.
QString drive_size_text(std::uint16_t size)
{
    return size < drive_size.size() ? QString::fromUtf8(drive_size[size].name) : int_to_str(size);
}

void print_drive_data(const _Dati_Drive& image)
{
    print_group_title(group_title);

    print_block_title(text_now(monitor_dati_texts::title));
    // The monitored item is part of the code: value 3 prints as D.0003, followed by that item's
    // name.
    add_row_text(QStringLiteral("D.000") + int_to_str(image.monitor_dati), text_now(monitor_dati_texts::title), color_green,
                 option_text(monitor_dati_texts::items, image.monitor_dati));

    print_block_title(text_now(drive_size_title));
    const std::uint16_t size = image.taglia_corrente;
    add_row_text(QStringLiteral("D.0008"), text_now(setup_avanzato_texts::current_size), color_green,
                 size < drive_size.size() ? drive_size_text(size) + QStringLiteral(" A") : int_to_str(size));
    print_row(choice("D.0009", setup_avanzato_texts::voltage_size, type_tens_rete, taglia_drive_texts::mains_items),
              image);

    print_block_title(text_now(control_type_texts::control_set_label));
    print_rows(control_rows, image);
    print_inputs(image);
    print_blocks(output_blocks, image);

    print_advanced_setup(image);
}
