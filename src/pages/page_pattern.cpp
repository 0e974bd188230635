#include "pages/page_pattern.h"

#include "link/frames.h"
#include "widgets/number_memo.h"
#include "widgets/onoff_label.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"
#include "widgets/ui_language.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int row_height = 43;
constexpr int memo_width = 90;
constexpr int combo_width = 120;

QString control_name(const char* prefix, const char* name)
{
    return QLatin1String(prefix) + QLatin1String(name);
}

template <typename T>
T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A row of a fixed height: its caption on the left, its controls on the right.
QHBoxLayout* new_row(QVBoxLayout* column, QWidget*& row)
{
    row = new QWidget;
    row->setFixedHeight(row_height);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    column->addWidget(row);
    return layout;
}

QVBoxLayout* new_column(QWidget* host)
{
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(0);
    return column;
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
    }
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
    }
    return flags.always_colour;
}

template <typename Binding, typename T>
std::unique_ptr<Binding> make_binding(T* value, const PageItem& item)
{
    using Limit = typename Binding::limit_type;
    return std::make_unique<Binding>(value, static_cast<Limit>(item.max), static_cast<Limit>(item.min),
                                     item.decimals);
}

} // namespace

// ---- the table's rows ----

PageItem group(const char* name, const Text4& title)
{
    return {.kind = ItemKind::group, .name = name, .text = title};
}

PageItem end_group()
{
    return {.kind = ItemKind::end_group, .name = "", .text = {}};
}

PageItem field(ImageField field, const char* name, uint8_t decimals, int64_t min, int64_t max, Access access,
               const Text4& label, const char* unit)
{
    return {.kind = ItemKind::field, .name = name, .text = label, .access = access, .field = field, .unit = unit,
            .decimals = decimals, .min = min, .max = max};
}

PageItem combo(ImageBits bits, const char* name, Access access, const Text4& label, std::span<const Text4> items,
               int first)
{
    return {.kind = ItemKind::combo, .name = name, .text = label, .access = access, .bits = bits, .items = items,
            .first = first};
}

PageItem radio(ImageBits bits, const char* name, Access access, const Text4& title, std::span<const Text4> items,
               int first)
{
    return {.kind = ItemKind::radio, .name = name, .text = title, .access = access, .bits = bits, .items = items,
            .first = first};
}

PageItem check(ImageBits bit, const char* check_name, const char* onoff_name, Access access, const Text4& caption)
{
    return {.kind = ItemKind::check, .name = check_name, .text = caption, .access = access, .bits = bit,
            .onoff = onoff_name};
}

// ---- the page ----

ParamPage::ParamPage(const char* frame_name, QSize panel, std::span<const PageItem> items)
    : frame_name_(frame_name)
    , panel_(panel)
    , items_(items)
{
}

ParamPage::~ParamPage() = default;

PageFrame* ParamPage::frame(uint8_t set) const
{
    return set < 2 ? frames_[set].data() : nullptr;
}

void ParamPage::make_bindings()
{
    if (!bindings_[0].empty())
        return;
    for (uint8_t set = 0; set < 2; ++set) {
        bindings_[set].resize(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const PageItem& item = items_[i];
            if (item.kind != ItemKind::field)
                continue;
            void* value = item.field.in(drive_image[set]);
            AnyBinding& slot = bindings_[set][i];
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
            // The file image is never sent.
            if (set != live_set)
                std::visit([](auto& binding) { binding->send = nullptr; }, slot);
        }
    }
}

ParamPage::AnyBinding* ParamPage::binding_of(uint8_t set, std::size_t item)
{
    make_bindings();
    return &bindings_[set][item];
}

void ParamPage::create(uint8_t set, QWidget* parent)
{
    if (set > 1)
        return;
    NotReady filling(*this);
    if (!frames_[set]) {
        frames_[set] = new PageFrame(frame_name_, set);
        build_rows(*frames_[set]);
        build(*frames_[set]);
    }
    frames_[set]->place_in(parent);
    refresh(set);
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
    if (PageFrame* old = frames_[set])
        old->retire();
    frames_[set] = nullptr;
    rows_[set].clear();
}

bool ParamPage::get_size(uint8_t set, uint32_t& height, uint32_t& width) const
{
    const PageFrame* page = frame(set);
    if (page == nullptr)
        return false;
    height = static_cast<uint32_t>(page->panel()->height());
    width = static_cast<uint32_t>(page->panel()->width());
    return true;
}

void ParamPage::build_rows(PageFrame& frame)
{
    const uint8_t set = frame.set();
    rows_[set].assign(items_.size(), Row{});
    frame.panel()->setFixedSize(panel_);
    std::vector<QVBoxLayout*> columns{new_column(frame.panel())};

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PageItem& item = items_[i];
        Row& row = rows_[set][i];
        QVBoxLayout* column = columns.back();
        QWidget* line = nullptr;
        switch (item.kind) {
        case ItemKind::group: {
            auto* box = named(new QGroupBox, QLatin1String(item.name));
            column->addWidget(box);
            row.caption = box;
            columns.push_back(new_column(box));
            break;
        }
        case ItemKind::end_group:
            if (columns.size() > 1) {
                columns.back()->addStretch(1);
                columns.pop_back();
            }
            break;
        case ItemKind::field: {
            QHBoxLayout* layout = new_row(column, line);
            row.caption = named(new QLabel(line), control_name("Panel_", item.name));
            row.memo = named(new_number_memo(line), control_name("Memo_", item.name));
            row.memo->setFixedWidth(memo_width);
            row.arrows = named(new SpinArrows(line), control_name("UpDown_", item.name));
            row.arrows->setFixedHeight(row.memo->sizeHint().height());
            layout->addWidget(row.caption, 1);
            layout->addWidget(row.memo);
            layout->addWidget(row.arrows);
            break;
        }
        case ItemKind::combo: {
            QHBoxLayout* layout = new_row(column, line);
            row.caption = named(new QLabel(line), control_name("Panel_", item.name));
            row.combo = named(new QComboBox(line), control_name("ComboBox_", item.name));
            row.combo->setFixedWidth(combo_width);
            layout->addWidget(row.caption, 1);
            layout->addWidget(row.combo);
            QObject::connect(row.combo, &QComboBox::activated, row.combo,
                             [this, set, i](int index) { choice_chosen(set, i, index); });
            break;
        }
        case ItemKind::radio: {
            auto* box = named(new QGroupBox, control_name("RadioGroup_", item.name));
            column->addWidget(box);
            row.caption = box;
            row.buttons = new QButtonGroup(box);
            QObject::connect(row.buttons, &QButtonGroup::idClicked, box,
                             [this, set, i](int index) { choice_chosen(set, i, index); });
            new_column(box);
            break;
        }
        case ItemKind::check: {
            QHBoxLayout* layout = new_row(column, line);
            row.box = named(new QCheckBox(line), QLatin1String(item.name));
            row.onoff = named(new QLabel(line), QLatin1String(item.onoff));
            row.caption = row.box;
            layout->addWidget(row.box, 1);
            layout->addWidget(row.onoff);
            QObject::connect(row.box, &QCheckBox::clicked, row.box, [this, set, i] { switch_clicked(set, i); });
            break;
        }
        }
    }
    while (!columns.empty()) {
        columns.back()->addStretch(1);
        columns.pop_back();
    }
}

void ParamPage::refresh(uint8_t set)
{
    if (frame(set) == nullptr)
        return;
    NotReady filling(*this);
    for (std::size_t i = 0; i < items_.size(); ++i)
        load_row(set, i);
    refreshed(*frames_[set]);
}

void ParamPage::load_row(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    switch (decl.kind) {
    case ItemKind::field:
        std::visit(
            [&](auto& binding) {
                binding->setup_edit(row.memo, row.arrows, row.caption);
                binding->show_value(row.memo);
            },
            *binding_of(set, item));
        break;
    case ItemKind::combo:
    case ItemKind::radio:
        select_choice(set, item);
        break;
    case ItemKind::check:
        set_onoff_label(row.box, row.onoff, read_bits(drive_image[set], decl.bits) != 0);
        break;
    case ItemKind::group:
    case ItemKind::end_group:
        break;
    }
}

void ParamPage::select_choice(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    // A value without an item shows no item selected.
    const int index = static_cast<int>(read_bits(drive_image[set], decl.bits)) - decl.first;
    if (row.combo != nullptr) {
        row.combo->setCurrentIndex(index >= 0 && index < row.combo->count() ? index : -1);
    } else if (row.buttons != nullptr) {
        QAbstractButton* button = row.buttons->button(index);
        if (button != nullptr) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = row.buttons->checkedButton()) {
            row.buttons->setExclusive(false);
            checked->setChecked(false);
            row.buttons->setExclusive(true);
        }
    }
}

QStringList ParamPage::choice_items(const PageItem& item, uint8_t language) const
{
    QStringList texts;
    for (const Text4& text : item.items)
        texts << text_in(text, language);
    return texts;
}

void ParamPage::fill_choice(uint8_t set, std::size_t item)
{
    const PageItem& decl = items_[item];
    const Row& row = rows_[set][item];
    const QStringList texts = choice_items(decl, ui_language());
    if (row.combo != nullptr) {
        row.combo->clear();
        row.combo->addItems(texts);
    } else if (row.buttons != nullptr) {
        auto* column = static_cast<QVBoxLayout*>(row.caption->layout());
        const QList<QAbstractButton*> buttons = row.buttons->buttons();
        for (int k = 0; k < texts.size(); ++k) {
            QAbstractButton* button = row.buttons->button(k);
            if (button == nullptr) {
                button = new QRadioButton(row.caption);
                row.buttons->addButton(button, k);
                column->addWidget(button);
            }
            button->setText(texts[k]);
        }
        for (QAbstractButton* extra : buttons)
            if (row.buttons->id(extra) >= texts.size())
                delete extra;
    }
    select_choice(set, item);
}

void ParamPage::set_language(uint8_t set)
{
    if (frame(set) == nullptr)
        return;
    NotReady filling(*this);
    const uint8_t language = ui_language();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PageItem& decl = items_[i];
        const Row& row = rows_[set][i];
        const QString text = text_in(decl.text, language);
        switch (decl.kind) {
        case ItemKind::group:
        case ItemKind::radio:
            static_cast<QGroupBox*>(row.caption)->setTitle(text);
            if (decl.kind == ItemKind::radio)
                fill_choice(set, i);
            break;
        case ItemKind::field:
            static_cast<QLabel*>(row.caption)->setText(text + QString::fromUtf8(decl.unit));
            break;
        case ItemKind::combo:
            static_cast<QLabel*>(row.caption)->setText(text);
            fill_choice(set, i);
            break;
        case ItemKind::check:
            row.box->setText(text);
            // The On/Off label speaks the language too.
            set_onoff_label(row.box, row.onoff, read_bits(drive_image[set], decl.bits) != 0);
            break;
        case ItemKind::end_group:
            break;
        }
    }
    relabelled(*frames_[set]);
}

void ParamPage::set_access(uint8_t state)
{
    PageFrame* live = frame(live_set);
    if (live == nullptr)
        return;
    // Always the live state, whatever image another window shows; this also
    // notes the page access word.
    access_flags2(state, live_set);
    const Access3 flags = access_flags3(state, live_set);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PageItem& decl = items_[i];
        const Row& row = rows_[live_set][i];
        const bool enabled = permitted(decl.access, flags);
        const QColor colour = colour_of(decl.access, flags);
        switch (decl.kind) {
        case ItemKind::field:
            apply_access(row.caption, {row.memo, row.arrows}, enabled, colour);
            break;
        case ItemKind::combo:
            apply_access(row.caption, {row.combo}, enabled, colour);
            break;
        case ItemKind::radio:
        case ItemKind::check:
            apply_access(row.caption, {row.caption}, enabled, colour);
            break;
        case ItemKind::group:
        case ItemKind::end_group:
            break;
        }
    }
    access_applied(*live, flags);
}

void ParamPage::send_field(const PageFrame& frame, const void* field, unsigned size)
{
    if (frame.set() == live_set)
        send_param(field, size);
}

void ParamPage::choice_chosen(uint8_t set, std::size_t item, int index)
{
    PageFrame* page = frame(set);
    if (!page_ready_ || page == nullptr || index < 0)
        return;
    PageFrame::Busy busy(page);
    const PageItem& decl = items_[item];
    _Dati_Drive& image = drive_image[set];
    write_bits(image, decl.bits, static_cast<unsigned>(index + decl.first));
    send_field(*page, &(image.*decl.bits.word), 2);
    changed(*page, decl);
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
    write_bits(image, decl.bits, get_onoff_label(row.box, row.onoff) ? 1u : 0u);
    send_field(*page, &(image.*decl.bits.word), 2);
    changed(*page, decl);
}
