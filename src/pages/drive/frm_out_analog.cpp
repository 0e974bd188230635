/*
 * Describes the page as a table of two groups, each with one radio item over its own bits of the
 * image, and hands it to a plain ParamPage. Both offer the same signal list.
 */
#include "pages/drive/frm_out_analog.h"

#include "pages/texts/out_analog_texts.h"

namespace {

// The outputs' signals change only with the power stage off.
const PageItem out_analog_items[] = {
    group("GroupBox_out_analog1", out_analog_texts::out_1),
    radio(out_analog_1, "out_analog_1", Access::stopped_only, Caption(), out_analog_texts::signal_items),
    end_group(),
    group("GroupBox_out_analog2", out_analog_texts::out_2),
    radio(out_analog_2, "out_analog_2", Access::stopped_only, Caption(), out_analog_texts::signal_items),
    end_group(),
};

} // namespace

ParamPage Frame_out_analog("Frame_out_analog", {313, 313}, out_analog_items);
