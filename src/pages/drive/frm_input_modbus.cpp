/*
 * Pairs each digital input with a list that chooses where the drive takes its state from. The
 * table gets its lists by calling source_list with the numbers 0 to 9, and the class itself adds
 * only the painting of the function panels.
 */
#include "pages/drive/frm_input_modbus.h"

#include "pages/drive/input_rows.h"
#include "pages/texts/input_modbus_texts.h"
#include "widgets/page_access.h"

namespace {

// The function panel to the left already names the input, so the list has no label.
const Text4 no_caption = {"", "", "", ""};

// This array and source_names run in parallel: entry n of both must belong to input n, or a list
// would edit another input's bits under its own name.
const ImageBits sources[] = {input_0_src, input_1_src, input_2_src, input_3_src, input_4_src,
                             input_5_src, input_6_src, input_7_src, input_8_src, input_9_src};
const char* const source_names[] = {"input_0_src", "input_1_src", "input_2_src", "input_3_src", "input_4_src",
                                    "input_5_src", "input_6_src", "input_7_src", "input_8_src", "input_9_src"};

// The source list of input n (ComboBox_input_n_src); set with the power stage off.
PageItem source_list(int n)
{
    // The number is not checked and must lie between 0 and 9; source_list(3), for example, joins
    // input_3_src with the name "input_3_src".
    return combo(sources[n], source_names[n], Access::stopped_only, no_caption, input_modbus_texts::source_items);
}

// One line an input: its function, then its source.
const PageItem input_modbus_items[] = {
    group("GroupBox_input_modbus", input_group_title),
    side_by_side(), input_function_row(0, configured_function<0>), source_list(0), end_group(),
    side_by_side(), input_function_row(1, configured_function<1>), source_list(1), end_group(),
    side_by_side(), input_function_row(2, configured_function<2>), source_list(2), end_group(),
    side_by_side(), input_function_row(3, configured_function<3>), source_list(3), end_group(),
    side_by_side(), input_function_row(4, configured_function<4>), source_list(4), end_group(),
    side_by_side(), input_function_row(5, configured_function<5>), source_list(5), end_group(),
    side_by_side(), input_function_row(6, configured_function<6>), source_list(6), end_group(),
    side_by_side(), input_function_row(7, configured_function<7>), source_list(7), end_group(),
    side_by_side(), input_function_row(8, configured_function<8>), source_list(8), end_group(),
    side_by_side(), input_function_row(9, configured_function<9>), source_list(9), end_group(),
    end_group(),
};

} // namespace

InputModbusPage::InputModbusPage()
    : ParamPage("Frame_input_modbus", {520, 560}, input_modbus_items)
{
}

void InputModbusPage::access_applied(PageFrame& frame, const Access3& flags)
{
    // The function panels get the stopped-only colour, so that they match the source lists on
    // their lines.
    paint_function_panels(frame, flags.stopped_only_colour);
}

InputModbusPage Frame_input_modbus;

void frm_input_modbus_refresh(uint8_t set)
{
    Frame_input_modbus.refresh(set);
}
