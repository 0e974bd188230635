#include "pages/drive/frm_test_i2t.h"

#include "link/frames.h"
#include "link/tx_queue.h"
#include "link/tx_thread.h"
#include "pages/texts/test_i2t_texts.h"

namespace {

using namespace test_i2t_texts;
const Text4 enable_test = {"Abilita Test I2t", "Enable I2t Test", "Activer Test I2t", "I2t Test Enable"};

constexpr uint8_t i2t_start = 3; // sub-command 8
constexpr int follow_ms = 30; // the switch follows the test as the main window's monitor does

bool test_on()
{
    return i2t_test_on.load() != 0;
}

// The test's values can be changed while the drive runs; the test is switched
// only with the power stage off.
const PageItem test_i2t_items[] = {
    group("GroupBox_test_I2t", test_title),
    // The groups are named by their current's caption, in the language shown.
    group("GroupBox_corrente_alta", high_current),
    //     image field                         name                 dec min max     access          label         unit
    field(&_Dati_Drive::I2t_time_corr_high, "I2t_time_corr_high", 0, 1, 1000, Access::always, high_time, " [s]"),
    field(&_Dati_Drive::I2t_corr_high, "I2t_corr_high", 2, 1, 60000, Access::always, high_current, " [A]"),
    end_group(),
    group("GroupBox_corrente_bassa", low_current),
    field(&_Dati_Drive::I2t_time_corr_low, "I2t_time_corr_low", 0, 1, 1000, Access::always, low_time, " [s]"),
    field(&_Dati_Drive::I2t_corr_low, "I2t_corr_low", 2, 1, 60000, Access::always, low_current, " [A]"),
    end_group(),
    command_check(test_on, "CheckBox_test_I2t", "Panel_test_I2t_on_off", Access::stopped_only, enable_test)
        .service_live(),
    end_group(),
    timer(follow_ms),
};

} // namespace

TFrame_test_I2t Frame_test_I2t;

TFrame_test_I2t::TFrame_test_I2t()
    : ParamPage("Frame_test_I2t", {314, 321}, test_i2t_items)
{
}

bool TFrame_test_I2t::clicked(PageFrame&, const PageItem&, bool on)
{
    // The switch follows the user even when the command cannot be queued: the
    // link stops the test and clears the flag whenever it connects anew.
    i2t_test_on = on ? 1 : 0;
    // Its start is as stopped-only as the switch and never goes after a link
    // loss. Its end is a release: after a loss it goes to whatever drive
    // answers, once with the end the program sends there by itself.
    if (on)
        send_start_order(i2t_start, Start::i2t_test);
    else
        send_release_sub8(order_i2t_off);
    return true;
}
