#include "pages/control/pos_test_runner.h"

#include "app/form_main.h"
#include "app/main_commands.h"
#include "app/drive_holds.h"
#include "app/monitor_panels.h"
#include "app/owed_restores.h"
#include "app/page_tree.h"
#include "link/dialogs/form_dattxrx.h"
#include "link/expired_frames.h"
#include "link/frames.h"
#include "link/held_frames.h"
#include "link/power_gate.h"
#include "link/records/drive_image.h"
#include "link/records/settings_record.h"
#include "link/frame_n.h"
#include "link/tx_queue.h"
#include "link/unsent_frames.h"
#include "widgets/status_painters.h"
#include "widgets/word_captions.h"

#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <vector>
#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr std::uint16_t alarm_position_error = 1u << 12; // alarm 13
constexpr std::uint32_t alarm_out_of_range = 1u << 18;   // alarm 19, "Fuori Quota"
constexpr std::uint16_t status_target_reached = 1u << 4;
constexpr std::array<int, 7> test_inputs = {0, 3, 4, 5, 6, 7, 8};
constexpr std::uint16_t coil_home = 3;
constexpr std::uint16_t coil_reset = 4;
constexpr int input_reset = 4;
constexpr int input_start = 5;
constexpr int input_speed_select = 8;

struct Test_Saved {
    std::uint16_t type_control, rif_pos_type, input_src_bits, io_option_bits, drive_option_bits,
        pos_option_bits, type_profilo, k_pos, jerk_pos;
    position_target target0;
    std::uint16_t vel_main_jog, accel_cw, accel_ccw, decel_cw, decel_ccw, pos_cycle_bits, bus_control_type;
};

// The drive the words were read from: its versions and its image as last
// known while the test held it (the words the test changes aside), or, for
// an owed restore, as the program knew it until the views last took another
// image.
struct Test_Drive {
    std::uint8_t version = 0, release = 0;
    _Dati_Drive image{};
};

Test_Saved test_saved{};
Test_Drive test_drive{};
bool saved = false;
// Restore windows showing, and a close of the main window waiting for them.
int restore_windows_shown = 0;
bool close_waits = false;

// The unit of words the configuration last went as, and the words it writes.
std::uint32_t config_unit = 0;
std::vector<int> config_words;

// The words the test writes that no page names as a whole word, named here as
// the technician knows them; a message lists them so.
const Text4 input_sources_name = {"Sorgenti Ingressi", "Input Sources", "Sources Entrées", "Giriş Kaynakları"};
const Text4 drive_options_name = {"Opzioni Drive", "Drive Options", "Options Drive", "Sürücü Seçenekleri"};
const Text4 io_options_name = {"Opzioni Ingressi/Uscite", "Input/Output Options", "Options Entrées/Sorties",
                               "Giriş/Çıkış Seçenekleri"};
const Text4 cycle_options_name = {"Opzioni Ciclo Quote", "Target Cycle Options", "Options Cycle Cotes",
                                  "Pozisyon Döngü Seçenekleri"};
// Selection target 0, row 1 of the selection targets page, by its column.
const Text4 target0_names[] = {
    {"Quote Selezione 1 Giri", "Selection Pos. 1 Revolut.", "Cotes Sélection 1 Tours", "Pozisyon Seçimi 1 Devir"},
    {"Quote Selezione 1 Offset", "Selection Pos. 1 Offset", "Cotes Sélection 1 Offset", "Pozisyon Seçimi 1 Ofset"},
    {"Quote Selezione 1 Velocità", "Selection Pos. 1 Speed", "Cotes Sélection 1 Vitesse", "Pozisyon Seçimi 1 Hız"},
    {"Quote Selezione 1 Accel.", "Selection Pos. 1 Accel.", "Cotes Sélection 1 Accél.",
     "Pozisyon Seçimi 1 Hızlan."},
    {"Quote Selezione 1 Decel.", "Selection Pos. 1 Decel.", "Cotes Sélection 1 Décél.", "Pozisyon Seçimi 1 Yavaş."},
};

_Dati_Drive& live() { return drive_image[image_live]; }

// The main window's displays of the input functions and the operating mode
// redraw at its next tick.
void mark_displays_stale()
{
    inputs_shown = std::uint16_t(~stato_drive.load().inputs);
    operating_mode_shown = 0xFF;
    redraw_input_captions();
}

bool set_and_send(std::uint16_t& word, std::uint16_t value)
{
    word = value;
    return send_bus_register(&word, test_word_class(word));
}

// The register-written words of the restore in their order, with their saved
// values; w544 (no register) follows them by parameter write.
std::vector<std::pair<std::uint16_t*, std::uint16_t>> restore_words(_Dati_Drive& d, const Test_Saved& s)
{
    return {{&d.type_control, s.type_control},
            {&d.rif_pos_type, s.rif_pos_type},
            {&d.input_src_bits, s.input_src_bits},
            {&d.io_option_bits, s.io_option_bits},
            {&d.drive_option_bits, s.drive_option_bits},
            {&d.pos_option_bits, s.pos_option_bits},
            {&d.type_profilo, s.type_profilo},
            {&d.k_pos, s.k_pos},
            {&d.jerk_pos, s.jerk_pos},
            {reinterpret_cast<std::uint16_t*>(&d.quote_select[0].turns), std::uint16_t(s.target0.turns)},
            {&d.quote_select[0].offset, s.target0.offset},
            {&d.quote_select[0].speed, s.target0.speed},
            {&d.quote_select[0].accel, s.target0.accel},
            {&d.quote_select[0].decel, s.target0.decel},
            {&d.vel_main_jog, s.vel_main_jog},
            {&d.accel_cw, s.accel_cw},
            {&d.accel_ccw, s.accel_ccw},
            {&d.decel_cw, s.decel_cw},
            {&d.decel_ccw, s.decel_ccw},
            {&d.pos_cycle_bits, s.pos_cycle_bits}};
}

int word_of(const _Dati_Drive& image, const void* field)
{
    return word_index_at(std::size_t(static_cast<const std::uint8_t*>(field)
                                     - reinterpret_cast<const std::uint8_t*>(&image)));
}

// The words the test changes and gives back, and the drive's own alarm
// history index (a drive that logged an alarm meanwhile is still the same drive).
bool is_test_word(int w)
{
    static const std::vector<int> words = [] {
        _Dati_Drive scratch{};
        std::vector<int> found;
        for (const auto& [word, value] : restore_words(scratch, Test_Saved{}))
            found.push_back(word_of(scratch, word));
        found.push_back(word_of(scratch, &scratch.bus_control_type));
        found.push_back(word_of(scratch, &scratch.alarm_hist_index));
        return found;
    }();
    return std::find(words.begin(), words.end(), w) != words.end();
}

// The image is that of the test's drive: the same versions, and every
// parameter word the test does not change as it was.
bool is_test_drive(const _Dati_Drive& image, const Test_Drive& drive)
{
    return drive_version.load() == drive.version && drive_release.load() == drive.release
        && same_drive_image(image, drive.image, is_test_word);
}

// Named before main, as the pages name theirs, so every message names them alike.
const bool test_words_named = [] {
    static _Dati_Drive scratch{};
    name_words(word_of(scratch, &scratch.input_src_bits), 1, input_sources_name);
    name_words(word_of(scratch, &scratch.drive_option_bits), 1, drive_options_name);
    name_words(word_of(scratch, &scratch.io_option_bits), 1, io_options_name);
    name_words(word_of(scratch, &scratch.pos_cycle_bits), 1, cycle_options_name);
    const int target0 = word_of(scratch, &scratch.quote_select[0]);
    for (int k = 0; k < 5; ++k)
        name_words(target0 + k, 1, target0_names[k]);
    return true;
}();

// The saved words as owed to the drive they were read from, in their order:
// the register words, then w544 by parameter write.
Owed_Drive test_debt(bool drive_shown)
{
    _Dati_Drive& d = live();
    // The drive shown holds what the program knows it holds; another is known
    // by the image the test last knew its drive by. Words answered since the
    // last tick are the drive's already: a Disconnect and a close within one
    // tick must not owe the drive what it had before them.
    if (drive_shown)
        follow_settled_words();
    Owed_Drive debt{test_drive.version, test_drive.release, drive_shown ? drive_holds_now() : test_drive.image, {},
                    drive_shown};
    for (auto [word, value] : restore_words(d, test_saved))
        debt.words.push_back({word_of(d, word), value, test_word_class(*word), false});
    debt.words.push_back({word_of(d, &d.bus_control_type), test_saved.bus_control_type, Word_Class::stopped_only, true});
    return debt;
}

// The words the queued frames of a unit write.
std::vector<int> queued_unit_words(std::uint32_t unit)
{
    std::vector<int> words;
    queue_for_each([unit, &words](const _Tx_Msg& msg) {
        if (unit != 0 && msg.unit == unit)
            for (int w : written_words(msg))
                words.push_back(w);
    });
    return words;
}

// Writes a restore to the drive shown and follows it in the transfer window.
bool write_restore(const std::function<bool()>& queue)
{
    const bool queued = queue();
    mark_displays_stale();
    refresh_current_page(image_sel.load());
    tree_build_control_pages(image_sel.load());
    {
        const Restore_Window_Shown progress;
        show_data_transfer();
    }
    return follow_sent_restore(queued);
}

// The test configuration, the test's own frames: a loss or the window's
// close takes them out of the queue. One unit: the power stage on holds
// what is left of it aside until it is off, so it is never half applied.
void queue_test_config()
{
    const Owned_Frames test_frames(Owner::position_test);
    const Frame_Unit unit;
    config_unit = unit.id();
    _Dati_Drive& d = live();
    set_and_send(d.type_control, 2);
    set_and_send(d.input_src_bits, d.input_src_bits | 0xFFC3);
    const std::uint16_t io_options = d.io_option_bits | 0x30A0;
    set_and_send(d.drive_option_bits, d.drive_option_bits | 0x0082);
    set_and_send(d.rif_pos_type, 0);
    set_and_send(d.pos_option_bits, std::uint16_t((d.pos_option_bits | 0x0002) & ~0x0414));
    set_and_send(d.type_profilo, set_dat.test_profile);
    set_and_send(d.k_pos, set_dat.test_k_pos);
    set_and_send(d.vel_main_jog, set_dat.test_jog_speed);
    set_and_send(d.accel_cw, set_dat.test_jog_accel);
    set_and_send(d.accel_ccw, set_dat.test_jog_accel);
    set_and_send(d.decel_cw, set_dat.test_jog_decel);
    set_and_send(d.decel_ccw, set_dat.test_jog_decel);
    set_and_send(d.pos_cycle_bits, std::uint16_t(d.pos_cycle_bits & ~0x0001));
    d.bus_control_type = 1; // no Modbus register
    send_param(&d.bus_control_type, 2, Word_Class::stopped_only);
    mark_displays_stale();
    set_and_send(d.io_option_bits, io_options);
    config_words = queued_unit_words(config_unit);
}

bool contains(const std::vector<int>& words, int w)
{
    return std::find(words.begin(), words.end(), w) != words.end();
}

} // namespace

// The control type, the reference type, the input sources, the option bits,
// the profile type and the cycle bits (w544 goes by parameter write).
Word_Class test_word_class(const std::uint16_t& word)
{
    const _Dati_Drive& d = live();
    const std::uint16_t* const stopped_only[] = {&d.type_control,     &d.rif_pos_type,    &d.input_src_bits,
                                                 &d.drive_option_bits, &d.io_option_bits, &d.pos_option_bits,
                                                 &d.type_profilo,     &d.pos_cycle_bits};
    return std::find(std::begin(stopped_only), std::end(stopped_only), &word) != std::end(stopped_only)
        ? Word_Class::stopped_only
        : Word_Class::always;
}

bool pos_test_link_runs()
{
    return port_open.load() && tx_state.load() == thread_run;
}

bool pos_test_drive_ready()
{
    return pos_test_link_runs() && link_flags.A.test(flag_a::drive_answers)
        && link_flags.A.test(flag_a::full_access) && link_flags.B.test(flag_b::image_taken)
        && image_sel.load() == image_live;
}

void save_test_params()
{
    // What the drive is still owed from an earlier test is what this one gives back.
    _Dati_Drive d = live();
    take_over_debt_shown(d);
    test_saved = {d.type_control,  d.rif_pos_type,  d.input_src_bits, d.io_option_bits,  d.drive_option_bits,
                  d.pos_option_bits, d.type_profilo, d.k_pos,         d.jerk_pos,        d.quote_select[0],
                  d.vel_main_jog,  d.accel_cw,      d.accel_ccw,      d.decel_cw,        d.decel_ccw,
                  d.pos_cycle_bits, d.bus_control_type};
    test_drive = {drive_version.load(), drive_release.load(), d};
    test_drive.image = live();
    saved = true;
}

bool test_params_saved() { return saved; }

void keep_test_drive_image()
{
    test_drive.image = live();
}

bool test_drive_versions_answer()
{
    return drive_version.load() == test_drive.version && drive_release.load() == test_drive.release;
}

bool test_drive_shown()
{
    return saved && pos_test_drive_ready() && is_test_drive(live(), test_drive);
}

void apply_test_config()
{
    queue_test_config();
    show_data_transfer();
}

void take_back_test_frames()
{
    // Writes answered since the last tick are the drive's already.
    follow_settled_words();
    std::vector<int> unsent;
    std::vector<int> on_the_wire;
    queue_remove_if([&unsent, &on_the_wire](const _Tx_Msg& msg) {
        if (msg.owner != Owner::position_test)
            return false;
        for (int w : written_words(msg))
            (msg.given ? on_the_wire : unsent).push_back(w);
        return true;
    });
    // A word another frame still writes keeps its value on its way.
    const std::vector<int> queued = queued_words();
    std::erase_if(unsent, [&](int w) { return contains(on_the_wire, w) || contains(queued, w); });
    put_back_drive_values(unsent);
    note_words_unsure(on_the_wire);
}

bool test_config_waits()
{
    return unit_state(config_unit) == Unit_State::aside;
}

Restore_Result restore_test_params(bool drive_held)
{
    if (!saved)
        return Restore_Result::restored;
    saved = false;
    const bool drive_shown = drive_held || is_test_drive(live(), test_drive);
    if (!pos_test_drive_ready() || !drive_shown) {
        owe_restore(test_debt(drive_shown));
        return pos_test_drive_ready() ? Restore_Result::other_drive : Restore_Result::no_drive;
    }
    // Whether the power stage is off is the link's to judge, on a status
    // requested after the releases queued before the restore: a drive keeps
    // it on while it ramps the motor down, and the restore then waits aside.
    const Owed_Drive debt = test_debt(true);
    return write_restore([&debt] { return send_restore(debt); }) ? Restore_Result::restored
                                                                 : Restore_Result::no_drive;
}

bool restore_may_go()
{
    return power_status_fresh() && !fresh_power_stage_on();
}

bool write_owed_test_restore()
{
    if (chosen_debt() == nullptr || !pos_test_drive_ready() || !restore_may_go())
        return false;
    return write_restore(send_chosen_debt);
}

Restore_Window_Shown::Restore_Window_Shown()
{
    ++restore_windows_shown;
}

Restore_Window_Shown::~Restore_Window_Shown()
{
    if (--restore_windows_shown > 0 || !std::exchange(close_waits, false) || Form_main == nullptr)
        return;
    // Looked at once the restore the window wrote is on its way.
    QTimer::singleShot(0, Form_main, [] {
        if (Form_main == nullptr)
            return;
        // Its frames still going out: the close waits for them as for those
        // of a closing test, and is made again once they are gone.
        if (restore_on_its_way() && !restore_waits_aside()) {
            start_timed_op();
            app.timed_op_state = 1;
            app.close_requested = 1;
            return;
        }
        Form_main->close();
    });
}

bool quit_waits_for_restore_window()
{
    close_waits = close_waits || restore_windows_shown > 0;
    return restore_windows_shown > 0;
}

void forget_test_params()
{
    saved = false;
    forget_owed_restores();
}

QString test_words_not_restored()
{
    std::vector<int> words = owed_words_named();
    if (words.empty() && saved)
        for (const Owed_Word& w : test_debt(true).words)
            words.push_back(w.word);
    return named_words(words).join(QStringLiteral(", "));
}

Owed_Listing test_words_on_drive()
{
    const std::vector<int> waiting = queued_unit_words(config_unit);
    const _Dati_Drive& holds = drive_holds_now();
    Owed_Listing on_drive{test_drive.version, test_drive.release, {}};
    for (const Owed_Word& w : test_debt(false).words) {
        const bool written = contains(config_words, w.word) || image_word(holds, w.word) != w.value;
        if (written && !contains(waiting, w.word))
            on_drive.words.push_back(w.word);
    }
    return on_drive;
}

bool test_input_down(int n)
{
    const bool coil = (virtual_inputs & (1u << n)) != 0;
    return coil || (Form_main != nullptr && Form_main->SpeedButton_input[n]->isChecked());
}

void put_test_input(int n, bool down)
{
    if (Form_main == nullptr)
        return;
    Form_main->SpeedButton_input[n]->setChecked(down);
    Form_main->SpeedButton_inputClick(n);
}

bool release_test_inputs()
{
    bool forced = false;
    for (int n : test_inputs)
        forced = forced || (virtual_inputs & (1u << n)) != 0;
    // The coil writes need the link and full access; without them a forced
    // input stays on in the drive.
    const bool can_send = pos_test_link_runs() && link_flags.A.test(flag_a::full_access);
    for (int n : test_inputs)
        put_test_input(n, false);
    return can_send || !forced;
}

std::uint16_t next_test_index(std::uint16_t index)
{
    if ((stato_drive.load().alarms & alarm_out_of_range) != 0)
        return index;
    const std::uint16_t count = std::min<std::uint16_t>(set_dat.test_count, 30);
    const position_target& target = live().quote_select[0];
    std::uint16_t i = index;
    for (unsigned tries = 0; tries <= count; ++tries) {
        if (i >= count)
            i = 0;
        const pos_test_entry& entry = set_dat.test_list[i];
        if (std::int16_t(entry.turns) != target.turns || std::uint16_t(entry.offset) != target.offset)
            return i;
        ++i;
    }
    return no_test_index;
}

bool test_entry_in_range(const pos_test_entry& entry)
{
    const long long values[6] = {entry.turns,        entry.offset,       entry.speed,
                                 entry.acceleration, entry.deceleration, entry.jerk};
    for (int i = 0; i < 6; ++i)
        if (values[i] < pos_test_entry_ranges[i].min || values[i] > pos_test_entry_ranges[i].max)
            return false;
    return true;
}

bool write_test_entry(std::uint16_t index)
{
    const pos_test_entry& entry = set_dat.test_list[index];
    // A value is never cut to fit its word: an entry out of range stays off the drive.
    if (!test_entry_in_range(entry))
        return false;
    position_target& target = live().quote_select[0];
    target.turns = std::int16_t(entry.turns);
    send_bus_register(&target.turns);
    set_and_send(target.offset, std::uint16_t(entry.offset));
    set_and_send(target.speed, std::uint16_t(entry.speed));
    set_and_send(target.accel, std::uint16_t(entry.acceleration));
    set_and_send(target.decel, std::uint16_t(entry.deceleration));
    set_and_send(live().jerk_pos, std::uint16_t(entry.jerk));
    return true;
}

void start_test_entry(std::uint16_t index)
{
    // The entry before it has reached the drive: what the drive holds of its
    // words is known before they are on their way again (a close may take
    // this entry back).
    follow_settled_words();
    const Owned_Frames test_frames(Owner::position_test);
    write_test_entry(index);
    put_test_input(input_start, true);
}

std::uint32_t counted_alarms(const _Stato_Drive& status)
{
    std::uint32_t alarms = status.alarms;
    if ((status.alarm_kinds & alarm_position_error) == 0)
        alarms &= ~std::uint32_t(alarm_position_error);
    return alarms;
}

std::int64_t test_target()
{
    const position_target& target = live().quote_select[0];
    return std::int64_t(target.turns) * 65536 + target.offset;
}

std::int64_t test_position(const _Stato_Drive& status)
{
    return std::int64_t(status.pos_turns) * 65536 + status.pos_in_turn;
}

bool test_target_reached(std::uint16_t status_now, std::uint16_t status_prev, std::int64_t distance)
{
    if ((status_now & status_target_reached) == 0)
        return false;
    if ((status_prev & status_target_reached) == 0)
        return true;
    return distance < test_near_target && distance > -test_near_target;
}

void pulse_coil_reset()
{
    if (!pos_test_link_runs())
        return;
    send_modbus_write_coil(coil_reset, coil_off);
    send_modbus_write_coil(coil_reset, coil_on);
    test_pause_ms(20);
    send_modbus_write_coil(coil_reset, coil_off);
    virtual_inputs &= std::uint16_t(~(1u << coil_reset));
    if (Form_main != nullptr)
        Form_main->SpeedButton_input[input_reset]->setChecked(false);
}

void set_home_pulse()
{
    if (!pos_test_link_runs())
        return;
    if (test_input_down(input_start)) {
        put_test_input(input_start, false);
        test_pause_ms(20);
    }
    if (test_input_down(input_speed_select)) {
        put_test_input(input_speed_select, false);
        test_pause_ms(40);
    }
    send_modbus_write_coil(coil_home, coil_off);
    send_modbus_write_coil(coil_home, coil_off);
    send_modbus_write_coil(coil_home, coil_on);
    test_pause_ms(20);
    send_modbus_write_coil(coil_home, coil_off);
    virtual_inputs &= std::uint16_t(~(1u << coil_home));
}

void test_pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
