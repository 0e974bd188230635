// The status panels the windows draw themselves (the scope's buffer and
// period, the terminal's answer rate, the compatibility windows' versions):
// in every language and state, each text stands whole in the room its panel
// asks for, the style's margin bare on both sides, as the shared painters' do.
#include "app/app_fixture.h"

#include "link/answer_scope.h"
#include "link/dialogs/com_window_common.h"
#include "link/dialogs/form_terminal.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "scope/oscx_indicators.h"
#include "support/status_panel_checks.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace {

class WindowStatusPainters : public ScriptedAppFixture {
protected:
    void TearDown() override
    {
        reset_records();
        set_ui_language(saved_language);
        ScriptedAppFixture::TearDown();
    }

    // What the painters read, as a fresh start has it.
    void reset_records()
    {
        reset_link_records();
        set_dat = saved_settings;
        drive_version = 0;
        capture_status = 0;
        oscx_blink = false;
    }

    std::uint8_t saved_language = ui_language();
    _Set_Dat saved_settings = set_dat;
};

void connect_widest()
{
    port_open = true;
    tx_state = thread_run;
    link_flags.A.set(flag_a::drive_answers | flag_a::full_access);
    link_flags.B.set(flag_b::image_taken);
    drive_version = 255;
    app.answers_per_second = 65535;
    set_dat.scope.period_index = 3;
}

struct PainterState {
    const char* what;
    std::function<void()> set_up;
};

const PainterState states[] = {
    {"link off", [] {}},
    {"no answer", [] { port_open = true; tx_state = thread_run; }},
    {"connected", connect_widest},
    {"buffer overflow, blink on",
     [] { connect_widest(); capture_status = capture_bit::ended; oscx_blink = true; }},
    {"capture restarted", [] { connect_widest(); link_flags.C.set(flag_c::capture_restarted); }},
};

struct Lamped {
    stbar_panel panel;
    bool lamp;
};

} // namespace

TEST_F(WindowStatusPainters, EveryTextKeepsTheMarginOnBothSidesInItsRoom)
{
    // Each panel as narrow as the bar lets it be: its room.
    const auto narrowest = [](stbar_panel panel) { panel.width = 1; return panel; };
    const Lamped own[] = {{narrowest(oscx_status_panels[oscx_buffer_panel]), true},
                          {narrowest(oscx_status_panels[oscx_buffer_panel + 1]), false},
                          {narrowest(terminal_status_panels[2]), true}};
    std::vector<stbar_panel> table;
    for (const Lamped& p : own)
        table.push_back(p.panel);
    QStringList faults;
    int drawn = 0;
    const auto check = [&](const Stbarx& bar, std::uint16_t index, bool lamp, const QString& where) {
        drawn += bar.panel_text(index).isEmpty() ? 0 : 1;
        for (const QString& fault : {left_margin_fault(bar, index), right_margin_fault(bar, index, lamp)})
            if (!fault.isEmpty())
                faults << where + QStringLiteral(": ") + fault;
    };
    for (std::uint8_t language = 0; language < 4; ++language)
        for (const PainterState& state : states) {
            reset_records();
            state.set_up();
            set_ui_language(language);
            const QString where = QStringLiteral("language %1, %2").arg(language).arg(QLatin1String(state.what));
            QWidget host;
            host.resize(800, 20);
            Stbarx bar(&host, table, false);
            for (std::uint16_t k = 0; k < bar.count(); ++k)
                check(bar, k, own[k].lamp, where);
            // Half of a host this narrow leaves each version panel its room.
            QWidget narrow_host;
            narrow_host.resize(4, 20);
            std::unique_ptr<Stbarx> versions(
                make_version_bar(&narrow_host, com_parz_paint_pc_version, com_parz_paint_drive_version));
            for (std::uint16_t k = 0; k < versions->count(); ++k)
                check(*versions, k, false, where + QStringLiteral(", versions"));
        }
    EXPECT_EQ(drawn, 4 * int(std::size(states)) * 5) << "every panel shows a text";
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
