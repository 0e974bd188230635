/*
 * Runs a parameter page from its table of rows, for two image sets that each have their own frame,
 * row widgets and field bindings. A row's index in the table is also its index in rows_, bindings_
 * and shown_. create() builds a frame once, then loads the values, the texts and, on the live
 * page, the access. User actions go the other way: a handler writes the image, calls the page's
 * hook and passes the word to send_field, which sends for the live set only. Loading runs under a
 * NotReady guard, and the click and choice handlers return while page_ready_ is false, so that
 * filling a control is not taken for an edit.
 */
#include "pages/page_pattern.h"

#include "app/access_code.h"
#include "link/frames.h"
#include "pages/page_caption.h"
#include "widgets/canvas.h"
#include "widgets/drawn_grid.h"
#include "widgets/memo_updwx.h"
#include "widgets/live_edit.h"
#include "widgets/number_memo.h"
#include "widgets/number_text.h"
#include "widgets/onoff_label.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"
#include "widgets/word_captions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Every page names the words of its value and whole-word choice rows, for
// the messages that list words.
void name_page_words(std::span<const PageItem> items)
{
    // The image serves only to turn each row's field into an address for word_index; no value is
    // read here.
    _Dati_Drive& image = drive_image[image_live];
    for (const PageItem& item : items) {
        const bool value_row = item.kind == ItemKind::field || item.kind == ItemKind::slider;
        // A choice narrower than 16 bits shares its word with other settings, so its caption would
        // not name the whole word.
        const bool word_choice =
            (item.kind == ItemKind::combo || item.kind == ItemKind::radio) && item.bits.width == 16;
        int w = -1;
        if (value_row)
            w = word_index(item.field.in(image), item.field.size());
        else if (word_choice)
            w = word_index(&(image.*item.bits.word));
        // The size is in bytes and the count in words: a 32-bit field gives 4 / 2 = 2. A caption
        // made by a function passes an empty Text4, since only the fixed text is handed over.
        name_words(w, value_row ? int(item.field.size() / 2) : 1, item.text.text);
    }
}

bool permitted(Access access, const Access3& flags)
{
    switch (access) {
    case Access::always:
        return flags.always;
    case Access::stopped_only:
        return flags.stopped_only;
    case Access::not_while_running:
        return flags.not_while_running;
    case Access::unlocked:
        return true;
    }
    // Reached only by a value outside the enumeration, which permits nothing.
    return false;
}

QColor colour_of(Access access, const Access3& flags)
{
    switch (access) {
    case Access::always:
        return flags.always_colour;
    case Access::stopped_only:
        return flags.stopped_only_colour;
    case Access::not_while_running:
        return flags.not_while_running_colour;
    case Access::unlocked:
        return access_colour(true);
    }
    return flags.always_colour;
}

// Reports every key pressed in a widget, ahead of the widget's other filters
// (the memo's key filter takes many keys for itself).
class KeyWatch : public QObject
{
public:
    // Keeps one watch per widget, so load_field may call this on every load without piling up
    // filters. On a later call the new report is dropped and the first one stays in force, so a
    // report must not depend on anything that changes between loads.
    static void ahead(QWidget* widget, std::function<void()> report)
    {
        // The class has no Q_OBJECT, so the watch is found by its object name and then cast. No
        // other direct child of the widget may carry this name.
        const QString name = QStringLiteral("key_watch");
        auto* watch = static_cast<KeyWatch*>(widget->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
        if (watch == nullptr) {
            watch = new KeyWatch(widget, std::move(report));
            watch->setObjectName(name);
        }
        // The filter installed last runs first; installing again moves it to the front.
        widget->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            report_();
        // The key is only observed: false lets it go on to the remaining filters and to the
        // widget.
        return false;
    }

private:
    // The widget is the parent and deletes the watch with itself. The constructor is private, so
    // that ahead() stays the only way to make one.
    KeyWatch(QObject* parent, std::function<void()> report)
        : QObject(parent)
        , report_(std::move(report))
    {
    }
    std::function<void()> report_;
};

// The least list width; a list grows beyond it to hold its longest item.
constexpr int combo_width = 120;
// Taken from Text4 itself, so the loops that measure texts cover each language it holds.
constexpr uint8_t language_count = std::tuple_size_v<Text4>;

template <typename Binding, typename T>
std::unique_ptr<Binding> make_binding(T* value, const PageItem& item)
{
    using Limit = typename Binding::limit_type;
    // The upper limit comes before the lower one, as in the calls of init and rebind further down.
    // Swapping them would compile without an error.
    return std::make_unique<Binding>(value, static_cast<Limit>(item.max), static_cast<Limit>(item.min),
                                     item.decimals);
}

} // namespace

ParamPage::ParamPage(const char* frame_name, QSize panel, std::span<const PageItem> items, Owner owner)
    : frame_name_(frame_name)
    , panel_(panel)
    , items_(items)
    , owner_(owner)
{
    // Done at construction, so the words have their names before a frame exists.
    name_page_words(items);
}

ParamPage::~ParamPage() = default;

PageFrame* ParamPage::frame(uint8_t set) const
{
    // Null for a set above 1 and for a set without a frame, so callers test the result before they
    // use the rows.
    return set < 2 ? frames_[set].data() : nullptr;
}

// ---- bindings ----

void ParamPage::make_bindings()
{
    // Both sets are made together on the first call and then kept, so later calls cost nothing and
    // the bindings keep their addresses.
    if (!bindings_[0].empty())
        return;
    for (uint8_t set = 0; set < 2; ++set) {
        bindings_[set].resize(items_.size());
        // Sized before the loop below, because a binding may keep the address of an entry.
        // Resizing shown_ later would leave such bindings pointing at freed memory.
        shown_[set].assign(items_.size(), Shown{});
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const PageItem& item = items_[i];
            // Other kinds leave their slot at monostate; the slot still exists, so that a
            // binding's index equals its row's index.
            if (item.kind != ItemKind::field)
                continue;
            // A field shown as another value edits that value beside the image.
            void* value = item.to_shown != nullptr ? static_cast<void*>(&shown_[set][i])
                                                   : item.field.in(drive_image[set]);
            AnyBinding& slot = bindings_[set][i];
            // The pointer is untyped until here, so the kind has to match the variable behind it.
            // A shown value uses the kind of the word it stands for.
            switch (item.field.kind) {
            case FieldKind::u16:
                slot = make_binding<Dato_usn_short>(static_cast<uint16_t*>(value), item);
                break;
            case FieldKind::s16:
                slot = make_binding<Dato_short>(static_cast<int16_t*>(value), item);
                break;
            case FieldKind::u32:
                slot = make_binding<Dato_usn_long>(static_cast<uint32_t*>(value), item);
                break;
            case FieldKind::s32:
                slot = make_binding<Dato_long>(static_cast<int32_t*>(value), item);
                break;
            }
            std::visit(
                [this, set, i](auto& binding) {
                    // The visitor is compiled for monostate too, which has no send member; the
                    // compile-time test leaves the assignment out for it.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(binding)>, std::monostate>)
                        binding->send = [this, set, i](const void* field, unsigned size) {
                            // The set and row index are captured rather than a widget, so the
                            // callback stays usable when the frame is built again.
                            field_stored(set, i, field, size);
                            return true;
                        };
                },
                slot);
        }
    }
}

ParamPage::AnyBinding* ParamPage::binding_of(uint8_t set, std::size_t item)
{
    // Makes the bindings on first use, so callers need no set-up call.
    make_bindings();
    return &bindings_[set][item];
}

// ---- the six operations ----

void ParamPage::create(uint8_t set, QWidget* parent)
{
    if (set > 1)
        return;
    NotReady filling(*this);
    // A frame that still exists is used again: its rows are not rebuilt, only placed in the new
    // parent and loaded afresh.
    if (!frames_[set]) {
        frames_[set] = new PageFrame(frame_name_, set);
        // Set before refresh, which passes it to front_tab and clears it when done.
        fresh_[set] = true;
        build_rows(*frames_[set]);
        build(*frames_[set]);
    }
    frames_[set]->place_in(parent);
    refresh(set);
    // Fills the choice lists and selects from the image again, so the refresh before it does not
    // need filled lists.
    set_language(set);
    // Access follows the image shown: the live page takes the drive's state,
    // the file page stays editable.
    if (set == live_set)
        set_access(get_access_state(live_set));
}

void ParamPage::destroy(uint8_t set)
{
    if (set > 1)
        return;
    if (set == live_set && owner_ != Owner::none)
        withdraw_window_frames(owner_);
    if (PageFrame* old = frames_[set]) {
        // A retired frame may live on under a box of its own: its ticks end now.
        for (Row& row : rows_[set])
            if (row.timer != nullptr)
                row.timer->stop();
        old->retire();
    }
    // From here frame() gives null, so refresh and set_language return before they reach the
    // cleared rows. The bindings are kept; load_field sets them up on the new widgets when a frame
    // is made again.
    frames_[set] = nullptr;
    rows_[set].clear();
}

bool ParamPage::get_size(uint8_t set, uint32_t& height, uint32_t& width) const
{
    // Without a frame the result is false and height and width are left as they were.
    const PageFrame* page = frame(set);
    if (page == nullptr)
        return false;
    // Before its first layout the panel has no size of its own yet: it takes at least what its rows need.
    // The page's size is at least its declared size, however narrow its rows.
    const QSize size = page->panel()->size().expandedTo(page->panel()->minimumSizeHint()).expandedTo(panel_);
    height = static_cast<uint32_t>(size.height());
    width = static_cast<uint32_t>(size.width());
    return true;
}

void ParamPage::refresh(uint8_t set)
{
    PageFrame* page = frame(set);
    if (page == nullptr)
        return;
    NotReady filling(*this);
    // All rows are loaded, including those on tabs that are not in front.
    load_rows(set, 0, items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PageItem& decl = items_[i];
        Row& row = rows_[set][i];
        if (decl.kind == ItemKind::tabs)
            front_tab(set, i, fresh_[set]);
        // Decided again at every refresh, so a change of the service access shows at the next one.
        // The file page never shows such a row.
        if (decl.service_only_live)
            row.line->setVisible(set == live_set && service_access_open());
        // A running timer is left alone: starting it again would restart its interval, and
        // refreshes that come faster than the interval would keep it from ever ticking.
        if (row.timer != nullptr && !row.timer->isActive())
            row.timer->start(static_cast<int>(decl.max));
    }
    // Cleared only after the loop, so that each tab control of a new frame gets its first choice
    // of tab.
    fresh_[set] = false;
    refreshed(*page);
}

void ParamPage::set_language(uint8_t set)
{
    if (frame(set) == nullptr)
        return;
    NotReady filling(*this);
    const uint8_t language = ui_language();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        relabel_row(set, i, language);
        make_room(set, i);
    }
    relabelled(*frames_[set]);
    // Needs the room values that make_room has just set for all rows, and may still widen a value
    // row, so the columns are aligned after it.
    make_panel_room(set);
    align_columns(set);
}

void ParamPage::set_access(uint8_t state)
{
    PageFrame* live = frame(live_set);
    if (live == nullptr)
        return;
    // Always the live state, whatever image another window shows; this also
    // notes the page access word.
    access_flags2(state, live_set);
    // Stored before the rows are treated, because the grid case reaches editable(), which reads
    // it. It is kept afterwards for cells selected between two access changes.
    live_access_ = std::make_unique<Access3>(access_flags3(state, live_set));
    for (std::size_t i = 0; i < items_.size(); ++i)
        apply_row_access(i, *live_access_);
    access_applied(*live, *live_access_);
}

void ParamPage::show_values(uint8_t set)
{
    if (frame(set) == nullptr)
        return;
    // Touches only the value rows, so a field the user is typing in is not disturbed as it would
    // be by refresh.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == ItemKind::value)
            show_value_row(set, i);
}

void ParamPage::send_field(const PageFrame& frame, const void* field, unsigned size, Access access)
{
    // An edit of the file image stays in the image. Of the access classes only stopped_only is
    // passed on as such; not_while_running and unlocked are sent as Word_Class::always.
    if (frame.set() == live_set)
        send_live_edit(frame.window(), field, size,
                       access == Access::stopped_only ? Word_Class::stopped_only : Word_Class::always);
}

// ---- loading ----

void ParamPage::load_rows(uint8_t set, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        load_row(set, i);
}

void ParamPage::load_row(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    switch (decl.kind) {
    case ItemKind::field:
        load_field(set, item);
        break;
    case ItemKind::combo:
    case ItemKind::radio:
        select_choice(set, item);
        break;
    case ItemKind::check:
        set_onoff_label(row.box, row.onoff, read_bits(drive_image[set], decl.bits) != 0);
        break;
    case ItemKind::command_check:
        set_onoff_label(row.box, row.onoff, decl.state());
        break;
    case ItemKind::slider:
        load_slider(set, item);
        break;
    case ItemKind::value:
        show_value_row(set, item);
        break;
    case ItemKind::grid:
        // Without focus, so that a refresh does not pull the cursor out of another control.
        place_editors(set, item, false);
        row.grid->viewport()->update();
        break;
    // The remaining kinds show no value of their own; refresh takes care of the tab in front and
    // of the timers.
    default:
        break;
    }
}

void ParamPage::load_field(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    const _Dati_Drive& image = drive_image[set];
    // The shown values exist with the bindings, also when a page's first field is shown.
    make_bindings();
    // The binding already points at this entry, so filling it is enough for show_value below to
    // display it.
    if (decl.to_shown != nullptr) {
        Shown& shown = shown_[set][item];
        const int64_t value = decl.to_shown(image, read_field(decl.field, image));
        // The value is narrowed to the field's kind, so to_shown has to return one that fits:
        // 70000 in a u16 would be kept as 70000 - 65536 = 4464.
        switch (decl.field.kind) {
        case FieldKind::u16:
            shown.u16 = static_cast<uint16_t>(value);
            break;
        case FieldKind::s16:
            shown.s16 = static_cast<int16_t>(value);
            break;
        case FieldKind::u32:
            shown.u32 = static_cast<uint32_t>(value);
            break;
        case FieldKind::s32:
            shown.s32 = static_cast<int32_t>(value);
            break;
        }
    }
    std::visit(
        [&](auto& binding) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(binding)>, std::monostate>) {
                // Worked out at every load, since the limits may depend on other words of the
                // image. The binding keeps its variable and gets new limits before the editor is
                // set up with them.
                if (decl.range != nullptr) {
                    using Limit = typename std::decay_t<decltype(*binding)>::limit_type;
                    const RawRange range = decl.range(image);
                    binding->init(binding->value(), static_cast<Limit>(range.max), static_cast<Limit>(range.min),
                                  decl.decimals);
                }
                binding->setup_edit(row.memo, row.arrows, row.caption);
                binding->show_value(row.memo);
            }
        },
        *binding_of(set, item));
    // In the file image a shown value is written back after every key, whatever the memo makes of it.
    if (decl.to_shown != nullptr && set == file_set)
        KeyWatch::ahead(row.memo, [this, set, item] {
            if (page_ready_)
                write_back(set, item);
        });
}

void ParamPage::load_slider(uint8_t set, std::size_t item)
{
    // A stored value out of range shows at the nearest limit and is kept.
    rows_[set][item].bar->setValue(static_cast<int>(read_field(items_[item].field, drive_image[set])));
    show_slider_value(set, item);
}

void ParamPage::show_slider_value(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    // The text is made from the bar's position, not from the word. With limits of 8000 to 9900 and
    // a stored 9950 it shows 9900, while the image keeps 9950.
    row.onoff->setText(format_raw(row.bar->value(), decl.decimals) + QString::fromUtf8(decl.unit));
}

void ParamPage::show_value_row(uint8_t set, std::size_t item)
{
    rows_[set][item].onoff->setText(items_[item].value_text(set, ui_language()));
}

int ParamPage::item_of(uint8_t set, std::size_t item) const
{
    const PageItem& decl = items_[item];
    const _Dati_Drive& image = drive_image[set];
    // With a conversion the whole word is passed, whatever bits the row declares.
    if (decl.to_item != nullptr)
        return decl.to_item(image.*decl.bits.word);
    // With first = 1, a stored 3 is item 2 and a stored 0 gives -1, which is no item.
    return static_cast<int>(read_bits(image, decl.bits)) - decl.first;
}

void ParamPage::select_choice(uint8_t set, std::size_t item)
{
    const Row& row = rows_[set][item];
    // A value without an item shows no item selected.
    const int index = item_of(set, item);
    if (row.combo != nullptr) {
        // The upper bound is tested as well, since a stored value may lie beyond the end of the
        // list.
        row.combo->setCurrentIndex(index >= 0 && index < row.combo->count() ? index : -1);
    } else if (row.buttons != nullptr) {
        QAbstractButton* button = row.buttons->button(index);
        if (button != nullptr) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = row.buttons->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so the rule is
            // lifted for this one step.
            row.buttons->setExclusive(false);
            checked->setChecked(false);
            row.buttons->setExclusive(true);
        }
    }
}

QStringList ParamPage::choice_items(const PageItem& item, uint8_t, uint8_t language) const
{
    QStringList texts;
    // The set is not used: the declared texts are the same for both images. A row declared without
    // items gives an empty list.
    for (const Text4& text : item.items)
        texts << text_in(text, language);
    return texts;
}

void ParamPage::fill_choice(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    const QStringList texts = choice_items(decl, set, ui_language());
    if (row.combo != nullptr) {
        // Clearing also loses the selection; select_choice at the end restores it from the image.
        row.combo->clear();
        row.combo->addItems(texts);
    } else if (row.buttons != nullptr) {
        auto* layout = static_cast<QGridLayout*>(row.caption->layout());
        // Copied before buttons are added, so the loop at the end looks only at the earlier ones
        // and can delete from the group while it runs.
        const QList<QAbstractButton*> buttons = row.buttons->buttons();
        // Items fill the columns one after the other.
        const int per_column = (static_cast<int>(texts.size()) + decl.radio_columns - 1) / decl.radio_columns;
        // Five items in two columns give (5 + 2 - 1) / 2 = 3 per column: items 0 to 2 go down the
        // first column, 3 and 4 down the second. A button that already exists keeps its cell and
        // only gets a new text.
        for (int k = 0; k < texts.size(); ++k) {
            QAbstractButton* button = row.buttons->button(k);
            if (button == nullptr) {
                button = new QRadioButton(row.caption);
                row.buttons->addButton(button, k);
                layout->addWidget(button, k % per_column, k / per_column);
            }
            button->setText(texts[k]);
        }
        for (QAbstractButton* extra : buttons)
            if (row.buttons->id(extra) >= texts.size())
                delete extra;
    }
    // Needed for both kinds: the combo has lost its selection, and the checked radio button may
    // have been deleted.
    select_choice(set, item);
}

void ParamPage::front_tab(uint8_t set, std::size_t item, bool new_frame)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    switch (decl.front) {
    case Front::user:
        return;
    case Front::first:
        // Applies at every refresh, so a tab the user chose does not survive one.
        row.tabs->setCurrentIndex(0);
        return;
    case Front::word: {
        const int value = static_cast<int>(read_bits(drive_image[set], decl.bits));
        // tab_rows maps a tab's position to its row in the table. If two tabs list the same value,
        // the first one wins.
        for (std::size_t k = 0; k < row.tab_rows.size(); ++k)
            if (items_[row.tab_rows[k]].values.has(value)) {
                row.tabs->setCurrentIndex(static_cast<int>(k));
                return;
            }
        // A value on no tab keeps the one shown; a new frame shows the last.
        if (new_frame)
            row.tabs->setCurrentIndex(row.tabs->count() - 1);
        return;
    }
    }
}

void ParamPage::front_followers(uint8_t set, const ImageBits* word)
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PageItem& decl = items_[i];
        if (decl.kind != ItemKind::tabs || decl.front != Front::word)
            continue;
        // A null word means all followers. Otherwise both the word and the shift must agree, so
        // tabs that follow other bits of the same word are left alone.
        if (word == nullptr || (decl.bits.word == word->word && decl.bits.shift == word->shift))
            front_tab(set, i, false);
    }
}

// ---- texts ----

void ParamPage::relabel_row(uint8_t set, std::size_t item, uint8_t language)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    const QString text = decl.text.in(set, language);
    switch (decl.kind) {
    case ItemKind::group:
        static_cast<QGroupBox*>(row.caption)->setTitle(text);
        break;
    case ItemKind::radio:
        static_cast<QGroupBox*>(row.caption)->setTitle(text);
        // The item texts change with the language too, and filling them also selects the stored
        // item again.
        fill_choice(set, item);
        break;
    case ItemKind::field:
        static_cast<QLabel*>(row.caption)->setText(text + QString::fromUtf8(decl.unit));
        if (row.button != nullptr)
            row.button->setToolTip(text_in(decl.send_hint, language));
        break;
    case ItemKind::combo:
        static_cast<QLabel*>(row.caption)->setText(text);
        fill_choice(set, item);
        break;
    case ItemKind::check:
        row.box->setText(text);
        // The On/Off label speaks the language too.
        set_onoff_label(row.box, row.onoff, read_bits(drive_image[set], decl.bits) != 0);
        break;
    case ItemKind::command_check:
        row.box->setText(text);
        // The label follows the box as it stands; the state function is not asked here, only when
        // the row is loaded.
        set_onoff_label(row.box, row.onoff, row.box->isChecked());
        break;
    case ItemKind::slider:
        static_cast<QLabel*>(row.caption)->setText(text);
        break;
    case ItemKind::value:
        static_cast<QLabel*>(row.caption)->setText(text);
        show_value_row(set, item);
        break;
    case ItemKind::button:
        row.button->setText(text);
        break;
    case ItemKind::tab: {
        // A tab's text belongs to the tab control, so the row goes through its owner and looks up
        // the position of its page there.
        const Row& owner = rows_[set][row.owner];
        owner.tabs->setTabText(owner.tabs->indexOf(row.caption), text);
        break;
    }
    default:
        break;
    }
}

// ---- room ----

void ParamPage::make_room(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    Row& row = rows_[set][item];
    QStringList captions;
    // Each language is measured, not just the current one, so the room does not depend on the
    // language in use.
    for (uint8_t language = 0; language < language_count; ++language)
        captions << decl.text.in(set, language) + QString::fromUtf8(decl.unit);
    QStringList shown; // what the value, state or list shows, in every language
    // A caption is measured on one line; where the page is narrow, its column wraps it.
    set_caption_wrap(row.caption, false);
    switch (decl.kind) {
    case ItemKind::field:
    case ItemKind::slider:
        row.room = widest_text_width(row.caption, captions);
        break;
    case ItemKind::combo:
        row.room = widest_text_width(row.caption, captions);
        for (uint8_t language = 0; language < language_count; ++language)
            shown << choice_items(decl, set, language);
        // The list is measured in all languages together: if its longest item needs 95 the result
        // is 120, if it needs 150 the result is 150.
        row.control_room = std::max(combo_width, list_width(row.combo, shown));
        break;
    case ItemKind::value:
        row.room = widest_text_width(row.caption, captions);
        for (uint8_t language = 0; language < language_count; ++language) {
            // The text of the moment is always measured. Without value_texts, a longer text that
            // the image brings later is not allowed for.
            shown << decl.value_text(set, language);
            if (decl.value_texts != nullptr)
                shown << decl.value_texts(language);
        }
        // The text keeps the field's margin on both sides, whichever side it is read from; the
        // panel's own least width, which a label's hint includes, is measured anew.
        row.onoff->setMinimumWidth(0);
        row.control_room = std::max(value_width, widest_text_width(row.onoff, shown) + row.onoff->indent());
        break;
    case ItemKind::check:
    case ItemKind::command_check:
        row.room = widest_text_width(row.box, captions);
        for (uint8_t language = 0; language < language_count; ++language)
            shown << onoff_text(true, language) << onoff_text(false, language);
        row.control_room = widest_text_width(row.onoff, shown);
        break;
    case ItemKind::button:
        // A button's caption is its own text: no caption column to wrap.
        row.button->setMinimumWidth(button_text_width(row.button, captions));
        return;
    default:
        return;
    }
    // Reached only by rows with a caption beside a control; buttons and the kinds under default
    // have returned already.
    row.least = two_line_width(row.caption, captions);
}

QLabel* ParamPage::host_panel(uint8_t set, std::size_t item) const
{
    // The first row is ruled out before the row ahead of it is read. A null result means that the
    // switch keeps a line of its own.
    if (item == 0 || !items_[item].in_panel || items_[item - 1].kind != ItemKind::value)
        return nullptr;
    return rows_[set][item - 1].onoff;
}

void ParamPage::make_panel_room(uint8_t set)
{
    std::vector<Row>& rows = rows_[set];
    const auto in_panel = [&](std::size_t i) { return host_panel(set, i) != nullptr; };
    int box_width = 0;
    int state_width = 0;
    // The widest box and label must be known before a width is set, hence one pass to measure and
    // a second to apply.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (in_panel(i)) {
            box_width = std::max(box_width, rows[i].room);
            state_width = std::max(state_width, rows[i].control_room);
        }
    // Every check box as wide as the widest caption: the On/Off labels of all panels share one edge.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!in_panel(i))
            continue;
        rows[i].box->setMinimumWidth(box_width);
        Row& host = rows[i - 1]; // the value row host_panel found
        const QLayout* inside = host.onoff->layout();
        const QMargins margins = inside->contentsMargins();
        // With a frame of 1, margins of 4 and 4, a box of 90, a spacing of 6 and a state label of
        // 30, the panel needs 2 + 8 + 90 + 6 + 30 = 136.
        const int needed = host.onoff->frameWidth() * 2 + margins.left() + margins.right() + box_width
                           + inside->spacing() + state_width;
        // Only ever raised, so a panel whose own text needs more keeps that width.
        host.control_room = std::max(host.control_room, needed);
    }
}

// ---- access ----

void ParamPage::apply_row_access(std::size_t item, const Access3& flags)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[live_set][item];
    const bool enabled = permitted(decl.access, flags);
    const QColor colour = colour_of(decl.access, flags);
    switch (decl.kind) {
    case ItemKind::field:
        apply_access(row.caption, {row.memo, row.arrows}, enabled, colour);
        // The send button belongs to the connected class.
        if (row.button != nullptr)
            row.button->setEnabled(flags.always);
        break;
    case ItemKind::combo:
        apply_access(row.caption, {row.combo}, enabled, colour);
        break;
    case ItemKind::radio:
    case ItemKind::check:
    case ItemKind::command_check:
        // Here the caption widget is also what gets enabled or disabled. Disabling a group box
        // disables the radio buttons inside it as well.
        apply_access(row.caption, {row.caption}, enabled, colour);
        break;
    case ItemKind::slider:
        apply_access(row.caption, {row.bar}, enabled, colour);
        break;
    case ItemKind::button:
        // A button has no separate caption to colour.
        apply_access(nullptr, {row.button}, enabled, colour);
        break;
    // Visibility is asked relative to the parent, so an editor on a tab that is not in front still
    // counts as shown and keeps its text.
    case ItemKind::grid:
        // An editor already shown keeps what the user is typing.
        if (!enabled)
            drop_editors(live_set, item);
        else if (std::none_of(row.editors.begin(), row.editors.end(),
                              [](const Editor& e) { return e.host->isVisibleTo(e.host->parentWidget()); }))
            place_editors(live_set, item, false);
        break;
    default:
        break;
    }
}

// ---- grid editors ----

bool ParamPage::editable(uint8_t set, std::size_t item) const
{
    if (set != live_set)
        return true;
    // Until set_access has run there are no flags and the live grid is not editable. create()
    // refreshes before that, so a new live frame gets its editors from set_access.
    return live_access_ != nullptr && permitted(items_[item].access, *live_access_);
}

void ParamPage::place_editors(uint8_t set, std::size_t item, bool focus)
{
    PageFrame* page = frame(set);
    Row& row = rows_[set][item];
    if (page == nullptr || row.editors.empty())
        return;
    const PageItem& decl = items_[item];
    const int col = row.grid->currentColumn();
    const int line = row.grid->currentRow();
    // Starts with host -1, which equals no index below, so every editor is hidden when the cell is
    // a header, the page hides its editors or access is missing.
    GridEdit edit;
    if (editable(set, item) && !editors_hidden(*page, decl) && col >= decl.fixed_cols && line >= decl.fixed_rows)
        edit = decl.edit(set, col, line);
    for (std::size_t k = 0; k < row.editors.size(); ++k) {
        Editor& editor = row.editors[k];
        if (static_cast<int>(k) != edit.host) {
            // Hidden first, so that losing the focus takes nothing typed.
            editor.host->hide();
            // Puts the stored value back into the memo, so a half-typed text does not reappear
            // when the editor is shown again.
            std::visit([](auto& e) { e->show_value(); }, editor.editor);
            continue;
        }
        // The grid's position is added to get from the grid's coordinates to those of its parent.
        const QRect cell = row.grid->cell_rect(col, line).translated(row.grid->pos());
        std::visit(
            [&](auto& e) {
                using T = std::remove_pointer_t<decltype(e->value())>;
                // The cast trusts the page's function: the variable it returns must be of the type
                // that the chosen host edits. Rebinding comes before show_value, which would
                // otherwise display the previous cell's variable.
                e->rebind(static_cast<T*>(edit.value), edit.decimals, edit.max, edit.min);
                e->show_value();
                // The cell's lines stay in sight.
                e->cover(cell.adjusted(2, 2, 0, 0));
                editor.host->show();
                editor.host->raise();
                if (focus)
                    e->memo()->setFocus(Qt::OtherFocusReason);
            },
            editor.editor);
    }
}

void ParamPage::drop_editors(uint8_t set, std::size_t item)
{
    for (Editor& editor : rows_[set][item].editors) {
        // Hides all editors whatever the current cell is, and in the same order as place_editors:
        // first out of sight, then back to the stored value.
        editor.host->hide();
        std::visit([](auto& e) { e->show_value(); }, editor.editor);
    }
}

// ---- the user's actions ----

void ParamPage::field_stored(uint8_t set, std::size_t item, const void* field, unsigned size)
{
    PageFrame* page = frame(set);
    if (page == nullptr)
        return;
    PageFrame::Busy busy(page);
    const PageItem& decl = items_[item];
    _Dati_Drive& image = drive_image[set];
    if (decl.to_shown != nullptr) {
        // The declared word takes the shown value back and is what is sent.
        write_back(set, item);
        // The binding reported the address of the shown value, which lies outside the image, so
        // both address and size are replaced by those of the declared field.
        field = decl.field.in(image);
        size = decl.field.size();
    }
    // The hook runs before anything is sent, and also for a field with a send button, whose value
    // stays in the image until send_clicked.
    changed(*page, decl);
    if (decl.send_button == nullptr)
        send_field(*page, field, size, decl.access);
}

void ParamPage::write_back(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Shown& shown = shown_[set][item];
    int64_t value = 0;
    switch (decl.field.kind) {
    case FieldKind::u16:
        value = shown.u16;
        break;
    case FieldKind::s16:
        value = shown.s16;
        break;
    case FieldKind::u32:
        value = shown.u32;
        break;
    case FieldKind::s32:
        value = shown.s32;
        break;
    }
    _Dati_Drive& image = drive_image[set];
    // The reverse of the conversion in load_field. The function also gets the image, so the result
    // may depend on other words.
    write_field(decl.field, image, decl.shown_to_word(image, value));
}

void ParamPage::send_clicked(uint8_t set, std::size_t item)
{
    PageFrame* page = frame(set);
    if (!page_ready_ || page == nullptr)
        return;
    PageFrame::Busy busy(page);
    const ImageField& field = items_[item].field;
    // Sends what the image holds at this moment, not the text in the memo; field_stored has put it
    // there earlier.
    send_field(*page, field.in(drive_image[set]), field.size(), items_[item].access);
}

void ParamPage::choice_chosen(uint8_t set, std::size_t item, int index)
{
    PageFrame* page = frame(set);
    // A negative index means that no item is selected, so there is nothing to store.
    if (!page_ready_ || page == nullptr || index < 0)
        return;
    const PageItem& decl = items_[item];
    if (decl.only_if_changed && index == item_of(set, item)) {
        // Nothing to store or send; the tabs that follow the word still show its tab.
        front_followers(set, &decl.bits);
        return;
    }
    PageFrame::Busy busy(page);
    // Called before the write, so the hook still finds the old value in the image.
    choosing(*page, decl, index);
    _Dati_Drive& image = drive_image[set];
    uint16_t& word = image.*decl.bits.word;
    // A conversion returns the complete new word. Otherwise only the declared bits change: item 2
    // with first = 1 writes 3 there.
    if (decl.to_word != nullptr)
        word = decl.to_word(word, index);
    else
        write_bits(image, decl.bits, static_cast<unsigned>(index + decl.first));
    changed(*page, decl);
    // The whole 16-bit word is sent, even when the choice covers only a few of its bits.
    send_field(*page, &word, 2, decl.access);
    // Runs after the write, because front_tab reads the image, and checks all followers rather
    // than only those of this word.
    front_followers(set);
}

void ParamPage::switch_clicked(uint8_t set, std::size_t item)
{
    PageFrame* page = frame(set);
    if (!page_ready_ || page == nullptr)
        return;
    PageFrame::Busy busy(page);
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    _Dati_Drive& image = drive_image[set];
    // The click has already changed the box, so its new state is what goes into the bit.
    write_bits(image, decl.bits, get_onoff_label(row.box, row.onoff) ? 1u : 0u);
    changed(*page, decl);
    send_field(*page, &(image.*decl.bits.word), 2, decl.access);
    front_followers(set);
}

void ParamPage::command_clicked(uint8_t set, std::size_t item)
{
    PageFrame* page = frame(set);
    if (!page_ready_ || page == nullptr)
        return;
    PageFrame::Busy busy(page);
    const Row& row = rows_[set][item];
    const bool on = row.box->isChecked();
    // Nothing is written to the image or sent from here. The box has already flipped, so after a
    // refusal !on is the state before the click.
    if (clicked(*page, items_[item], on))
        set_onoff_label(row.box, row.onoff, on);
    else
        set_onoff_label(row.box, row.onoff, !on);
}

void ParamPage::button_clicked(uint8_t set, std::size_t item)
{
    PageFrame* page = frame(set);
    if (!page_ready_ || page == nullptr)
        return;
    PageFrame::Busy busy(page);
    // The result is not used, as a button has no state to put back.
    clicked(*page, items_[item], true);
}

void ParamPage::slider_moved(uint8_t set, std::size_t item)
{
    PageFrame* page = frame(set);
    const Row& row = rows_[set][item];
    // The position the action leads to; nothing when it stays.
    const int position = row.bar->sliderPosition();
    if (!page_ready_ || page == nullptr || position == row.bar->value())
        return;
    PageFrame::Busy busy(page);
    const PageItem& decl = items_[item];
    _Dati_Drive& image = drive_image[set];
    // Written only when the position moves, so a stored value outside the limits survives an
    // action that leaves the bar at its end.
    write_field(decl.field, image, position);
    // Made from the position, because value() still holds the old one here and show_slider_value
    // would display that.
    row.onoff->setText(format_raw(position, decl.decimals) + QString::fromUtf8(decl.unit));
    changed(*page, decl);
    send_field(*page, decl.field.in(image), decl.field.size(), decl.access);
}

void ParamPage::tab_changed(uint8_t set, std::size_t item)
{
    PageFrame* page = frame(set);
    const Row& row = rows_[set][item];
    const int index = row.tabs->currentIndex();
    if (!page_ready_ || page == nullptr || index < 0)
        return;
    PageFrame::Busy busy(page);
    // The index counts tabs, while tab_rows gives the matching row of the table.
    const std::size_t tab = row.tab_rows[static_cast<std::size_t>(index)];
    {
        // The guard ends with this block, so sheet_shown runs after the loading is over.
        NotReady filling(*this);
        // The end is exclusive: a tab in row 4 whose end is 9 loads rows 5 to 8, so that the tab
        // comes up with the image's present values.
        load_rows(set, tab + 1, rows_[set][tab].end);
    }
    sheet_shown(*page, items_[tab]);
}

void ParamPage::editor_stored(uint8_t set, std::size_t item, const void* value, int size)
{
    PageFrame* page = frame(set);
    if (page == nullptr)
        return;
    PageFrame::Busy busy(page);
    changed(*page, items_[item]);
    // The address comes from the editor and may be any cell's variable; the access class is that
    // of the grid's row, so all its cells share one.
    send_field(*page, value, static_cast<unsigned>(size), items_[item].access);
}
