#pragma once
// The rows of a parameter page's table: what each control edits, its access
// class and its texts. A row is made by one of the functions below and refined
// by its modifiers, so that a page is one table, one line a row:
//
//   slider(&_Dati_Drive::r_notch, "r_notch", 4, 8000, 9900, Access::always, title),
//   combo(whole_word(&_Dati_Drive::cam_hp_modo), "hp_modo", Access::stopped_only, label).convert(f, g),
#include "link/records/drive_image.h"
#include "link/records/image_field.h"
#include "widgets/text4.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

// Who may edit a control of the live page, by the page access state: always
// while connected, only with the power stage off, with the power stage off or
// the drive not running, or in every state and set, even offline.
enum class Access : uint8_t { always, stopped_only, not_while_running, unlocked };

// A caption: a text in four languages, or a function of the frame's set and
// the language (a text that follows the image).
using TextFn = QString (*)(uint8_t set, uint8_t language);
struct Caption {
    Text4 text{};
    TextFn fn = nullptr;

    Caption() = default;
    Caption(const Text4& t) : text(t) {}
    Caption(TextFn f) : fn(f) {}
    QString in(uint8_t set, uint8_t language) const;
};

// The values of a word for which a tab or a sheet is the front one.
struct TabValues {
    std::array<int, 4> values{};
    uint8_t count = 0;

    TabValues() = default;
    TabValues(std::initializer_list<int> list);
    bool has(int value) const;
};

// Which tab of a tab control is in front after a refresh: the one the user
// chose, the first one, or the one whose values hold the followed word's value.
enum class Front : uint8_t { user, first, word };

// A raw range computed from the frame's image.
struct RawRange {
    int64_t min;
    int64_t max;
};
using RangeFn = RawRange (*)(const _Dati_Drive& image);
// A field shown as a value other than its word: word to shown and back.
using ToShown = int64_t (*)(const _Dati_Drive& image, int64_t word);
using ToWord = int64_t (*)(const _Dati_Drive& image, int64_t shown);
// A choice over a whole word whose items are not its values: the item of a
// word (-1: none) and the word of an item (the other bits of `word` kept).
using ToItem = int (*)(uint16_t word);
using ItemToWord = uint16_t (*)(uint16_t word, int item);
// The state a command switch shows (not a field of the image).
using CommandState = bool (*)();
// Every text a value row may show in `language`, whatever the image holds.
using TextsFn = QStringList (*)(uint8_t language);

// A host panel floating over a grid with one spin editor of `kind` (u16, s16 or s32).
struct EditorHost {
    const char* name;
    FieldKind kind;
};
// What the editor over cell (col, row) of the frame's set edits: the host
// that shows it (-1: no editor over that cell), the variable, decimals, limits.
struct GridEdit {
    int host = -1;
    void* value = nullptr;
    uint8_t decimals = 0;
    double min = 0;
    double max = 0;
};
using GridEditFn = GridEdit (*)(uint8_t set, int col, int row);

enum class ItemKind : uint8_t {
    group, side_by_side, end_group, field, combo, radio, check, slider, value, button, command_check,
    tabs, tab, end_tab, end_tabs, grid, timer
};

// One row of a page's table; made by the functions below.
struct PageItem {
    ItemKind kind;
    // The control's name: group, tabs, tab, button, grid: the whole name;
    // field, combo, slider: the suffix of Panel_, Memo_, UpDown_, ComboBox_,
    // ScrollBar_; radio: the suffix of RadioGroup_; check: the check box;
    // value: the value panel.
    const char* name;
    Caption text; // label, title, caption or tab text
    Access access = Access::always;
    // numeric field and slider
    ImageField field{};
    const char* unit = ""; // appended to the label or the slider's value, the same in every language
    uint8_t decimals = 0;
    int64_t min = 0;
    int64_t max = 0; // timer: its interval in ms
    // choice, switch, sheets and followed tabs
    ImageBits bits{};
    std::span<const Text4> items{}; // choice items in four languages; empty: choice_items gives them
    int first = 0;                  // the value of item 0
    const char* onoff = nullptr;    // switch: its On/Off label
    // modifiers
    ToItem to_item = nullptr;
    ItemToWord to_word = nullptr;
    bool only_if_changed = false;
    int radio_columns = 1;
    const char* send_button = nullptr;
    Text4 send_hint{};
    RangeFn range = nullptr;
    ToShown to_shown = nullptr;
    ToWord shown_to_word = nullptr;
    bool service_only_live = false;
    // tabs and sheets
    Front front = Front::user;
    bool hidden_tabs = false; // sheets: no tab bar, the word chooses
    TabValues values{};       // tab: the followed word's values that front it
    // command switch
    CommandState state = nullptr;
    // value row
    TextFn value_text = nullptr;
    bool words = false; // a text, not a number
    TextsFn value_texts = nullptr;
    // switch
    bool in_panel = false;
    // grid
    std::span<const int> widths{};
    int rows = 0;
    int row_height = 0;
    int fixed_cols = 0;
    int fixed_rows = 0;
    bool whole_rows = false;
    std::span<const EditorHost> hosts{};
    GridEditFn edit = nullptr;
    bool walk = true;

    // Whether this is the row `other` (a hook tells its rows apart by name).
    bool named(std::string_view other) const { return std::string_view(name) == other; }

    // Choice over a whole word through two functions instead of item = value - first.
    PageItem convert(ToItem item_of, ItemToWord word_of) const;
    // Re-choosing the stored item stores and sends nothing.
    PageItem if_changed() const;
    // Radio buttons in `n` columns.
    PageItem columns(int n) const;
    // Field: stored on edit, sent only by the button `button` (tooltip `hint`).
    PageItem send_by(const char* button, const Text4& hint) const;
    // Field: its range from the frame's image before every setup.
    PageItem range_from(RangeFn fn) const;
    // Field: the binding edits a shown value kept beside the image.
    PageItem shown_in(ToShown shown_of, ToWord word_of) const;
    // Any row: shown only on the live frame at the service access level.
    PageItem service_live() const;
    // Value: shows words, read from the left, where a number stands at the right as in a field.
    PageItem in_words() const;
    // Value: its panel is as wide as the widest of `all` in any language.
    PageItem showing(TextsFn all) const;
    // Switch: the check box and its On/Off label stand inside the value panel of the row before it;
    // as a page's first row, or after a row of another kind, it keeps a line of its own.
    PageItem in_panel_before() const;
    // Tabs: the front follows the value of `word`.
    PageItem follow(ImageBits word) const;
    // Grid: the first `cols` columns and `rows_` rows are headers.
    PageItem fixed(int cols, int rows_) const;
    // Grid: selects whole rows instead of cells.
    PageItem row_select() const;
    // Grid: spin editors in floating hosts over the selected cell; with
    // `tab_walks` Tab and Shift+Tab in an editor walk the cells.
    PageItem editors(std::span<const EditorHost> hosts_, GridEditFn fn, bool tab_walks = true) const;
};

// A group box; the rows up to its end_group go inside it (groups nest).
PageItem group(const char* name, const Caption& title);
// Rows side by side up to end_group.
PageItem side_by_side();
PageItem end_group();
// A numeric field: raw range min..max shown with `decimals`; the caption is the label plus `unit`.
PageItem field(ImageField field, const char* name, uint8_t decimals, int64_t min, int64_t max, Access access,
               const Caption& label, const char* unit = "");
// A choice in a captioned combo box (Panel_<name>, ComboBox_<name>) or a
// titled radio group (RadioGroup_<name>); item k stands for the value first + k.
PageItem combo(ImageBits bits, const char* name, Access access, const Caption& label,
               std::span<const Text4> items = {}, int first = 0);
PageItem radio(ImageBits bits, const char* name, Access access, const Caption& title,
               std::span<const Text4> items = {}, int first = 0);
// A switch: the check box `check_name` with the On/Off label `onoff_name`.
PageItem check(ImageBits bit, const char* check_name, const char* onoff_name, Access access,
               const Caption& caption);
// A slider (ScrollBar_<name>, step 1, page 10) over a word with its value
// panel Panel_<name> (decimals and unit) and its title Label_<name>.
PageItem slider(ImageField field, const char* name, uint8_t decimals, int64_t min, int64_t max, Access access,
                const Caption& title, const char* unit = "");
// A read-only value: the label and the panel `name` showing `text` of the frame's set.
PageItem value(const char* name, const Caption& label, TextFn text);
// A push button; a click calls the page's `clicked`.
PageItem button(const char* name, const Caption& caption, Access access);
// A switch over a state outside the image: shows `state`, a click calls
// `clicked`, whose false puts the box and the label back.
PageItem command_check(CommandState state, const char* check_name, const char* onoff_name, Access access,
                       const Caption& caption);
// A tab control; its tabs up to end_tabs. Sheets: the tabs are hidden and the
// value of `word` chooses the one shown.
PageItem tabs(const char* name, Front front = Front::user);
PageItem sheets(const char* name, ImageBits word);
PageItem tab(const char* name, const Caption& text, TabValues values = {});
PageItem end_tab();
PageItem end_tabs();
// A drawn grid: column widths, rows, row height; the page draws its cells.
PageItem grid(const char* name, std::span<const int> widths, int rows, int row_height, Access access);
// A timer of each frame from its first refresh, calling the page's `tick`.
PageItem timer(int interval_ms);

// A whole word as a choice value.
constexpr ImageBits whole_word(uint16_t _Dati_Drive::*word)
{
    return {word, 0, 16};
}
