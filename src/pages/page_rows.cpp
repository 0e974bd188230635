// Building a frame's controls from the page's table.
#include "pages/page_pattern.h"

#include "pages/page_caption.h"

#include "widgets/drawn_grid.h"
#include "widgets/memo_updwx.h"
#include "widgets/number_memo.h"
#include "widgets/number_text.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"
#include "widgets/text_room.h"
#include "widgets/value_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

constexpr int row_height = 43;
constexpr int memo_width = 90;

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

// A row of a fixed height: its caption on the left, its controls right after
// it (end_row keeps them there however wide the page is).
QHBoxLayout* new_row(QBoxLayout* column, QWidget*& row)
{
    row = new QWidget;
    row->setFixedHeight(row_height);
    auto* layout = new QHBoxLayout(row);
    // Its column keeps it off the frame around it.
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
    return layout;
}

void end_row(QHBoxLayout* row)
{
    row->addStretch(1);
}

// A column of rows, in `host` or (without one) to be placed in another layout.
QVBoxLayout* new_column(QWidget* host = nullptr)
{
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    return column;
}

// The page's outer column: the panel keeps at least its declared height and
// grows where its rows need more, so that no row is ever squeezed; it is as
// wide as its rows, so that the page scrolls sideways only to show a control.
QVBoxLayout* new_page_column(QWidget* panel, QSize declared)
{
    auto* outer = new QGridLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setRowMinimumHeight(0, declared.height());
    QVBoxLayout* column = new_column();
    outer->addLayout(column, 0, 0);
    return column;
}

// A tab control that tells where its pages start. Sheets (no tab bar) draw
// no frame, the group around them is their frame, and ask for the room of
// their pages alone, not of the hidden tab bar.
class PageTabs : public QTabWidget
{
public:
    explicit PageTabs(bool sheets)
        : sheets_(sheets)
    {
        if (sheets) {
            tabBar()->hide();
            setDocumentMode(true);
        }
    }
    int page_left() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).left();
    }
    QSize sizeHint() const override { return sheets_ ? pages()->sizeHint() : QTabWidget::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return sheets_ ? pages()->minimumSizeHint() : QTabWidget::minimumSizeHint();
    }

private:
    const QWidget* pages() const { return findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly); }
    bool sheets_;
};

// A group box; a flat one draws its title alone, in every style.
class PageGroup : public QGroupBox
{
protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!isFlat()) {
            QGroupBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }
};

// Reports a widget's focus coming and going.
class FocusWatch : public QObject
{
public:
    FocusWatch(QWidget* watched, std::function<void(bool)> report)
        : QObject(watched)
        , report_(std::move(report))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            report_(event->type() == QEvent::FocusIn);
        return false;
    }

private:
    std::function<void(bool)> report_;
};

// Until its first placement an editor edits a value of its own.
template <typename T>
T* parked()
{
    static T value{};
    return &value;
}

template <typename T>
std::unique_ptr<MemoUpDwx<T>> make_editor(QWidget* host, uint8_t set, std::function<void(const void*, int)> stored)
{
    return std::make_unique<MemoUpDwx<T>>(host, parked<T>(), set, 0, 0, 0, 0, 0,
                                          [stored](T* value, int size) { stored(value, size); });
}

} // namespace

int ParamPage::least_bar_width(const QScrollBar* bar)
{
    constexpr int least_travel = 100;
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // The arrows and the thumb take what the travel leaves; a wider bar has a longer thumb only
    // where its range is short.
    constexpr int most = 4 * least_travel;
    const QStyle* style = bar->style();
    for (int width = least_travel; width < most; ++width) {
        option.rect = QRect(0, 0, width, bar->sizeHint().height());
        const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
        const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        if (groove.width() - thumb.width() >= least_travel)
            return width;
    }
    return most;
}

int ParamPage::page_left(const QTabWidget* tabs)
{
    return static_cast<const PageTabs*>(tabs)->page_left();
}

void ParamPage::build_rows(PageFrame& frame)
{
    const uint8_t set = frame.set();
    rows_[set].clear();
    rows_[set].resize(items_.size());
    std::vector<QBoxLayout*> columns{new_page_column(frame.panel(), panel_)};
    std::vector<std::size_t> open_tabs; // the tabs rows being filled, innermost last
    std::vector<std::size_t> open_tab;  // the tab rows being filled

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PageItem& item = items_[i];
        Row& row = rows_[set][i];
        QBoxLayout* column = columns.back();
        QWidget* line = nullptr;
        switch (item.kind) {
        case ItemKind::group: {
            auto* box = named(new PageGroup, QLatin1String(item.name));
            column->addWidget(box);
            row.caption = line = box;
            columns.push_back(new_column(box));
            row.inner = columns.back();
            break;
        }
        case ItemKind::side_by_side: {
            line = new QWidget;
            column->addWidget(line);
            auto* beside = new QHBoxLayout(line);
            beside->setContentsMargins(0, 0, 0, 0);
            columns.push_back(beside);
            row.inner = beside;
            break;
        }
        case ItemKind::end_group:
            if (columns.size() > 1) {
                columns.back()->addStretch(1);
                columns.pop_back();
            }
            break;
        case ItemKind::field:
            line = build_field(set, i, column);
            break;
        case ItemKind::combo:
            line = build_combo(set, i, column);
            break;
        case ItemKind::radio:
            line = build_radio(set, i, column);
            break;
        case ItemKind::check:
        case ItemKind::command_check:
            line = build_switch(set, i, column);
            break;
        case ItemKind::slider:
            line = build_slider(set, i, column);
            break;
        case ItemKind::value:
            line = build_value(set, i, column);
            break;
        case ItemKind::button:
            row.button = named(new QPushButton, QLatin1String(item.name));
            line = row.button;
            column->addWidget(row.button);
            QObject::connect(row.button, &QPushButton::clicked, row.button, [this, set, i] { button_clicked(set, i); });
            break;
        case ItemKind::tabs:
            row.tabs = named(new PageTabs(item.hidden_tabs), QLatin1String(item.name));
            line = row.tabs;
            column->addWidget(row.tabs);
            open_tabs.push_back(i);
            QObject::connect(row.tabs, &QTabWidget::currentChanged, row.tabs, [this, set, i] { tab_changed(set, i); });
            break;
        case ItemKind::tab: {
            if (open_tabs.empty())
                break;
            Row& owner = rows_[set][open_tabs.back()];
            auto* sheet = named(new QWidget, QLatin1String(item.name));
            row.caption = line = sheet;
            row.owner = open_tabs.back();
            owner.tabs->addTab(sheet, QString());
            owner.tab_rows.push_back(i);
            columns.push_back(new_column(sheet));
            // Without a frame of its own a sheet's rows line up with the rows around it.
            if (items_[row.owner].hidden_tabs)
                columns.back()->setContentsMargins(0, 0, 0, 0);
            row.inner = columns.back();
            open_tab.push_back(i);
            break;
        }
        case ItemKind::end_tab:
            if (!open_tab.empty()) {
                rows_[set][open_tab.back()].end = i;
                open_tab.pop_back();
                columns.back()->addStretch(1);
                columns.pop_back();
            }
            break;
        case ItemKind::end_tabs:
            if (!open_tabs.empty())
                open_tabs.pop_back();
            break;
        case ItemKind::grid:
            line = build_grid(frame, i, column);
            break;
        case ItemKind::timer:
            build_timer(frame, i);
            break;
        }
        row.line = line;
        row.column = column;
    }
    while (!columns.empty()) {
        columns.back()->addStretch(1);
        columns.pop_back();
    }
    flatten_lone_frames(set);
}

void ParamPage::flatten_lone_frames(uint8_t set)
{
    const std::vector<Row>& rows = rows_[set];
    const auto framed = [&](std::size_t i) {
        const ItemKind kind = items_[i].kind;
        return kind == ItemKind::group || kind == ItemKind::radio || (kind == ItemKind::tabs && !items_[i].hidden_tabs);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool tab_page = items_[i].kind == ItemKind::tab && !items_[rows[i].owner].hidden_tabs;
        if (items_[i].kind != ItemKind::group && !tab_page)
            continue;
        std::vector<std::size_t> held;
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j].line != nullptr && rows[j].column == rows[i].inner && items_[j].kind != ItemKind::tab)
                held.push_back(j);
        if (held.size() != 1 || !framed(held.front()))
            continue;
        // A box around one other box only frames it twice: the outer one's title heads the box it
        // holds; a tab page's frame is the tab control's, so the group it holds shows its title alone.
        const Row& flat = tab_page ? rows[held.front()] : rows[i];
        if (auto* box = qobject_cast<QGroupBox*>(flat.caption))
            box->setFlat(true);
        // Without a frame to keep them from, the rows stand right under the title.
        if (flat.inner != nullptr) {
            const QMargins margins = flat.inner->contentsMargins();
            flat.inner->setContentsMargins(0, margins.top(), 0, margins.bottom());
        }
    }
}

QWidget* ParamPage::build_field(uint8_t set, std::size_t i, QBoxLayout* column)
{
    const PageItem& item = items_[i];
    Row& row = rows_[set][i];
    QWidget* line = nullptr;
    QHBoxLayout* layout = new_row(column, line);
    row.caption = named(new QLabel(line), control_name("Panel_", item.name));
    row.memo = named(new_number_memo(line), control_name("Memo_", item.name));
    row.memo->setFixedWidth(memo_width);
    row.arrows = named(new SpinArrows(line), control_name("UpDown_", item.name));
    row.arrows->setFixedHeight(row.memo->sizeHint().height());
    layout->addWidget(row.caption);
    layout->addWidget(row.memo);
    layout->addWidget(row.arrows);
    if (item.send_button != nullptr) {
        // Taking the focus on a click, the button lets the memo store typed text first.
        row.button = named(new QPushButton(line), QLatin1String(item.send_button));
        row.button->setIcon(row.button->style()->standardIcon(QStyle::SP_ArrowRight));
        row.button->setFocusPolicy(Qt::StrongFocus);
        row.button->setEnabled(set == live_set);
        layout->addWidget(row.button);
        QObject::connect(row.button, &QPushButton::clicked, row.button, [this, set, i] { send_clicked(set, i); });
    }
    end_row(layout);
    return line;
}

QWidget* ParamPage::build_combo(uint8_t set, std::size_t i, QBoxLayout* column)
{
    const PageItem& item = items_[i];
    Row& row = rows_[set][i];
    QWidget* line = nullptr;
    QHBoxLayout* layout = new_row(column, line);
    row.caption = named(new QLabel(line), control_name("Panel_", item.name));
    row.combo = named(new QComboBox(line), control_name("ComboBox_", item.name));
    layout->addWidget(row.caption);
    layout->addWidget(row.combo);
    end_row(layout);
    QObject::connect(row.combo, &QComboBox::activated, row.combo,
                     [this, set, i](int index) { choice_chosen(set, i, index); });
    return line;
}

QWidget* ParamPage::build_radio(uint8_t set, std::size_t i, QBoxLayout* column)
{
    Row& row = rows_[set][i];
    auto* box = named(new PageGroup, control_name("RadioGroup_", items_[i].name));
    column->addWidget(box);
    row.caption = box;
    row.buttons = new QButtonGroup(box);
    QObject::connect(row.buttons, &QButtonGroup::idClicked, box,
                     [this, set, i](int index) { choice_chosen(set, i, index); });
    new QGridLayout(box);
    return box;
}

QWidget* ParamPage::build_switch(uint8_t set, std::size_t i, QBoxLayout* column)
{
    const PageItem& item = items_[i];
    Row& row = rows_[set][i];
    QWidget* line = nullptr;
    QHBoxLayout* layout = nullptr;
    if (QLabel* panel = host_panel(set, i)) {
        // The panel holds the switch where it would show its text.
        layout = new QHBoxLayout(panel);
        layout->setContentsMargins(panel->indent(), 0, panel->indent(), 0);
        row.box = named(new PageCheck(panel), QLatin1String(item.name));
        row.onoff = named(new QLabel(panel), QLatin1String(item.onoff));
    } else {
        layout = new_row(column, line);
        row.box = named(new PageCheck(line), QLatin1String(item.name));
        row.onoff = named(new QLabel(line), QLatin1String(item.onoff));
    }
    row.caption = row.box;
    layout->addWidget(row.box);
    layout->addWidget(row.onoff);
    end_row(layout);
    if (item.kind == ItemKind::check)
        QObject::connect(row.box, &QCheckBox::clicked, row.box, [this, set, i] { switch_clicked(set, i); });
    else
        QObject::connect(row.box, &QCheckBox::clicked, row.box, [this, set, i] { command_clicked(set, i); });
    return line;
}

QWidget* ParamPage::build_slider(uint8_t set, std::size_t i, QBoxLayout* column)
{
    const PageItem& item = items_[i];
    Row& row = rows_[set][i];
    QWidget* line = nullptr;
    QHBoxLayout* layout = new_row(column, line);
    row.caption = named(new QLabel(line), control_name("Label_", item.name));
    row.bar = named(new QScrollBar(Qt::Horizontal, line), control_name("ScrollBar_", item.name));
    row.bar->setRange(static_cast<int>(item.min), static_cast<int>(item.max));
    row.bar->setSingleStep(1);
    row.bar->setPageStep(10);
    // The arrow keys go the way the bar grows, as on a slider.
    row.bar->setInvertedControls(false);
    row.bar->setFocusPolicy(Qt::StrongFocus);
    // The page's columns widen the bar into the room its line leaves.
    row.bar->setMinimumWidth(least_bar_width(row.bar));
    row.onoff = named(new QLabel(line), control_name("Panel_", item.name));
    set_value_panel_look(row.onoff);
    // As wide as a field, or as the widest value the bar can show.
    const QString unit = QString::fromUtf8(item.unit);
    const QStringList limits = {format_raw(item.min, item.decimals) + unit, format_raw(item.max, item.decimals) + unit};
    row.onoff->setFixedWidth(std::max(value_width, widest_text_width(row.onoff, limits)));
    row.onoff->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(row.caption);
    layout->addWidget(row.bar, 1);
    layout->addWidget(row.onoff);
    // Only the user's actions move the value; setValue reports none.
    QObject::connect(row.bar, &QScrollBar::actionTriggered, row.bar, [this, set, i](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            slider_moved(set, i);
    });
    new FocusWatch(row.bar, [this, set, i](bool in) {
        if (PageFrame* page = this->frame(set); page != nullptr && page_ready_)
            focused(*page, items_[i], in);
    });
    return line;
}

QWidget* ParamPage::build_value(uint8_t set, std::size_t i, QBoxLayout* column)
{
    Row& row = rows_[set][i];
    QWidget* line = nullptr;
    QHBoxLayout* layout = new_row(column, line);
    row.caption = new QLabel(line);
    row.onoff = named(new QLabel(line), QLatin1String(items_[i].name));
    set_value_panel_look(row.onoff);
    if (items_[i].words)
        row.onoff->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A panel of one line, as high as its text, not as the row; its column gives its width.
    row.onoff->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(row.caption);
    layout->addWidget(row.onoff);
    end_row(layout);
    return line;
}

QWidget* ParamPage::build_grid(PageFrame& frame, std::size_t i, QBoxLayout* column)
{
    const uint8_t set = frame.set();
    const PageItem& item = items_[i];
    Row& row = rows_[set][i];
    auto* line = new QWidget;
    auto* holder = new QHBoxLayout(line);
    holder->setContentsMargins(0, 0, 0, 0);
    row.grid = named(new DrawnGrid(item.widths, item.rows, item.row_height, line), QLatin1String(item.name));
    row.grid->set_fixed(item.fixed_cols, item.fixed_rows);
    row.grid->set_row_select(item.whole_rows);
    holder->addWidget(row.grid);
    holder->addStretch(1);
    column->addWidget(line);
    row.grid->set_draw_cell([this, set, i](Canvas& canvas, int col, int line_, const CanvasRect& rect) {
        if (PageFrame* page = this->frame(set))
            draw_cell(*page, items_[i], canvas, col, line_, rect);
    });
    QObject::connect(row.grid, &DrawnGrid::cell_chosen, row.grid, [this, set, i](int col, int line_) {
        PageFrame* page = this->frame(set);
        if (page != nullptr && page_ready_) {
            PageFrame::Busy busy(page);
            // A click on the selected cell edits it too.
            place_editors(set, i, true);
            cell_chosen(*page, items_[i], col, line_);
        }
    });
    // Editors follow the selection, never a repaint.
    QObject::connect(row.grid, &QTableWidget::currentCellChanged, row.grid, [this, set, i] {
        if (page_ready_)
            place_editors(set, i, true);
    });
    row.line = line;
    build_editors(frame, i);
    return line;
}

void ParamPage::build_timer(PageFrame& frame, std::size_t i)
{
    const uint8_t set = frame.set();
    Row& row = rows_[set][i];
    row.timer = new QTimer(&frame);
    QObject::connect(row.timer, &QTimer::timeout, row.timer, [this, set] {
        PageFrame* page = this->frame(set);
        if (page != nullptr && page_ready_) {
            PageFrame::Busy busy(page);
            follow_command_states(set);
            tick(*page);
        }
    });
}

// A switch that shows a command's state shows it as it changes, also when
// the link changes it: at once, not at the next refresh, which may wait
// behind a message.
void ParamPage::follow_command_states(uint8_t set)
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Row& row = rows_[set][i];
        if (items_[i].kind != ItemKind::command_check || row.box == nullptr || row.box->isChecked() == items_[i].state())
            continue;
        NotReady filling(*this);
        load_row(set, i);
    }
}

void ParamPage::build_editors(PageFrame& frame, std::size_t item)
{
    const uint8_t set = frame.set();
    const PageItem& decl = items_[item];
    Row& row = rows_[set][item];
    for (const EditorHost& host : decl.hosts) {
        Editor editor;
        editor.host = named(new QWidget(row.line), QLatin1String(host.name));
        editor.host->hide();
        auto stored = [this, set, item](const void* value, int size) { editor_stored(set, item, value, size); };
        switch (host.kind) {
        case FieldKind::s16:
            editor.editor = make_editor<int16_t>(editor.host, set, stored);
            break;
        case FieldKind::s32:
        case FieldKind::u32:
            editor.editor = make_editor<int32_t>(editor.host, set, stored);
            break;
        case FieldKind::u16:
            editor.editor = make_editor<uint16_t>(editor.host, set, stored);
            break;
        }
        if (decl.walk)
            std::visit([&](auto& e) { e->attach_grid(row.grid, decl.fixed_cols, decl.fixed_rows); }, editor.editor);
        row.editors.push_back(std::move(editor));
    }
}
