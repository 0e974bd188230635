#pragma once
// The parameter page pattern. A page declares its controls in one table (see
// page_items.h), top to bottom as the page shows them; the pattern turns the
// table into the two frames (live drive and file image), the field bindings,
// the handlers, and the six operations of the page record.
//
// Every edit changes the image of the frame's own set; only the live frame
// sends, and only what the user did: the controls report user actions alone,
// the page is not ready while it fills itself, and an access change never
// stores or sends anything.
//
// A page with more than rows (a drawing, a rule of its own) derives from
// ParamPage and overrides the hooks for what is its own.
#include "app/page_frame.h"
#include "app/page_record.h"
#include "link/tx_queue.h"
#include "pages/page_items.h"
#include "widgets/dato_user.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

class Canvas;
class DrawnGrid;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class SpinArrows;
struct Access3;
struct CanvasRect;
template <typename T>
class MemoUpDwx;

class ParamPage : public PageOps
{
public:
    // `frame_name` names the frames (`Frame_pid_vel`); `panel` is the size of `Panel_frm`.
    // What the page queues for its own use (its reads and polls) it queues
    // under Owned_Frames(`owner`): those frames leave the queue with its live frame.
    ParamPage(const char* frame_name, QSize panel, std::span<const PageItem> items, Owner owner = Owner::none);
    virtual ~ParamPage();
    ParamPage(const ParamPage&) = delete;
    ParamPage& operator=(const ParamPage&) = delete;

    void create(uint8_t set, QWidget* parent) override;
    void destroy(uint8_t set) override;
    void refresh(uint8_t set) override;
    void set_language(uint8_t set) override;
    void set_access(uint8_t state) override;
    bool get_size(uint8_t set, uint32_t& height, uint32_t& width) const override;

    // The size the page is drawn at (`Panel_frm`); its rows may ask for more.
    QSize panel_size() const { return panel_; }
    // The frame of a set; null while it does not exist.
    PageFrame* frame(uint8_t set) const;
    // Zero while the page fills its own controls; its handlers then do nothing.
    bool page_ready() const { return page_ready_; }
    // Shows the value rows of the frame of `set` again (a timer's tick).
    void show_values(uint8_t set);

    // The binding of the field `name` over the image of `set`, as its class
    // (null for another class), e.g. to change its range.
    template <typename Binding>
    Binding* binding(uint8_t set, const char* name);

protected:
    // Hooks for what a page adds; each gets the frame it concerns.
    // After the declared controls of a new frame exist.
    virtual void build(PageFrame&) {}
    // After refresh has loaded the declared controls (the page not ready yet).
    virtual void refreshed(PageFrame&) {}
    // After set_language has set the declared texts.
    virtual void relabelled(PageFrame&) {}
    // After set_access has applied the classes to the declared controls.
    virtual void access_applied(PageFrame&, const Access3&) {}
    // After the user's edit of a row was stored (also a refused entry, kept),
    // before it is sent.
    virtual void changed(PageFrame&, const PageItem&) {}
    // Before the item `index` the user chose is stored.
    virtual void choosing(PageFrame&, const PageItem&, int /*index*/) {}
    // The items of a choice of `set` in `language`; by default its declared items.
    virtual QStringList choice_items(const PageItem& item, uint8_t set, uint8_t language) const;
    // A tab or a sheet came to the front (its rows reloaded).
    virtual void sheet_shown(PageFrame&, const PageItem& /*tab*/) {}
    // A slider took (true) or lost the focus.
    virtual void focused(PageFrame&, const PageItem&, bool /*in*/) {}
    // A button (on true) or a command switch (on: its new state) was clicked;
    // a switch returning false goes back to its old state.
    virtual bool clicked(PageFrame&, const PageItem&, bool /*on*/) { return true; }
    // A timer row's tick.
    virtual void tick(PageFrame&) {}
    // Draws cell (col, row) of a grid.
    virtual void draw_cell(PageFrame&, const PageItem&, Canvas&, int /*col*/, int /*row*/, const CanvasRect&) {}
    // The user clicked a cell of a grid or pressed Enter on it.
    virtual void cell_chosen(PageFrame&, const PageItem&, int /*col*/, int /*row*/) {}
    // True hides a grid's editors (no cell can be edited), e.g. while the drive does not answer.
    virtual bool editors_hidden(const PageFrame&, const PageItem&) const { return false; }

    // Sends a field of the frame's image: only the live frame sends. A
    // stopped-only field's write is marked so for the queue.
    static void send_field(const PageFrame& frame, const void* field, unsigned size, Access access);

    // Keeps the page not ready while it lives (nests).
    class NotReady
    {
    public:
        explicit NotReady(ParamPage& page)
            : page_(page)
            , was_(page.page_ready_)
        {
            page_.page_ready_ = false;
        }
        ~NotReady() { page_.page_ready_ = was_; }
        NotReady(const NotReady&) = delete;
        NotReady& operator=(const NotReady&) = delete;

    private:
        ParamPage& page_;
        bool was_;
    };

private:
    // A value panel is at least as wide as a memo.
    static constexpr int value_width = 90;
    // The least width of a slider's bar: its thumb travels 100 px, so that one pixel moves the value
    // by no more than a hundredth of its range.
    static int least_bar_width(const QScrollBar* bar);

    using AnyBinding = std::variant<std::monostate, std::unique_ptr<Dato_usn_short>, std::unique_ptr<Dato_short>,
                                    std::unique_ptr<Dato_usn_long>, std::unique_ptr<Dato_long>>;
    using AnyEditor = std::variant<std::unique_ptr<MemoUpDwx<uint16_t>>, std::unique_ptr<MemoUpDwx<int16_t>>,
                                   std::unique_ptr<MemoUpDwx<int32_t>>>;
    // A value the binding edits beside the image (shown_in).
    union Shown {
        uint16_t u16;
        int16_t s16;
        uint32_t u32;
        int32_t s32;
    };
    struct Editor {
        QWidget* host = nullptr;
        AnyEditor editor;
    };

    // The controls of one row in one frame.
    struct Row {
        QWidget* line = nullptr;    // the row's own widget (hidden by service_live)
        QWidget* caption = nullptr; // the label, group box or check box that names the row
        QLineEdit* memo = nullptr;
        SpinArrows* arrows = nullptr;
        QComboBox* combo = nullptr;
        QButtonGroup* buttons = nullptr;
        QCheckBox* box = nullptr;
        QLabel* onoff = nullptr; // also a slider's or a value row's value panel
        QScrollBar* bar = nullptr;
        QPushButton* button = nullptr;
        QTabWidget* tabs = nullptr;
        DrawnGrid* grid = nullptr;
        QTimer* timer = nullptr;
        std::vector<Editor> editors;
        QBoxLayout* column = nullptr; // the column the row stands in
        QBoxLayout* inner = nullptr;  // group, side by side: the layout of its rows
        int room = 0;                 // the caption's width in its longest language
        int control_room = 0;         // a list's, value's or state's width in its longest language
        int least = 0;                // the caption's least width, on at most two lines
        std::size_t end = 0;               // tab: the index of its end_tab
        std::size_t owner = 0;             // tab: the index of its tabs row
        std::vector<std::size_t> tab_rows; // tabs: the index of each tab row
    };

    void make_bindings();
    AnyBinding* binding_of(uint8_t set, std::size_t item);
    void build_rows(PageFrame& frame);
    // A group that holds one framed control alone draws no frame of its own.
    void flatten_lone_frames(uint8_t set);
    // The controls of one row of `set` in `column`; each returns the row's own widget.
    QWidget* build_field(uint8_t set, std::size_t item, QBoxLayout* column);
    QWidget* build_combo(uint8_t set, std::size_t item, QBoxLayout* column);
    QWidget* build_radio(uint8_t set, std::size_t item, QBoxLayout* column);
    QWidget* build_switch(uint8_t set, std::size_t item, QBoxLayout* column);
    QWidget* build_slider(uint8_t set, std::size_t item, QBoxLayout* column);
    QWidget* build_value(uint8_t set, std::size_t item, QBoxLayout* column);
    QWidget* build_grid(PageFrame& frame, std::size_t item, QBoxLayout* column);
    void build_timer(PageFrame& frame, std::size_t item);
    void follow_command_states(uint8_t set);
    void build_editors(PageFrame& frame, std::size_t item);
    void load_rows(uint8_t set, std::size_t from, std::size_t to);
    void load_row(uint8_t set, std::size_t item);
    void load_field(uint8_t set, std::size_t item);
    void load_slider(uint8_t set, std::size_t item);
    void show_slider_value(uint8_t set, std::size_t item);
    void show_value_row(uint8_t set, std::size_t item);
    void front_tab(uint8_t set, std::size_t item, bool new_frame);
    // The tabs that follow a word show the tab of its value; with `word`, only those that follow it.
    void front_followers(uint8_t set, const ImageBits* word = nullptr);
    void select_choice(uint8_t set, std::size_t item);
    void fill_choice(uint8_t set, std::size_t item);
    int item_of(uint8_t set, std::size_t item) const;
    void apply_row_access(std::size_t item, const Access3& flags);
    void relabel_row(uint8_t set, std::size_t item, uint8_t language);
    // The caption's and the list's room for their texts in every language.
    void make_room(uint8_t set, std::size_t item);
    // The value panel of the row before a switch that stands in it; null for a switch on a line of
    // its own (the first row, or one after another kind of row).
    QLabel* host_panel(uint8_t set, std::size_t item) const;
    // The switches inside the value panels before them: one width for their
    // check boxes, and room for them in their panels.
    void make_panel_room(uint8_t set);
    // The rows of a group form columns (captions, then values, states and
    // lists); each column takes the width of its widest cell, so that its
    // cells share one left edge.
    // The column after the captions is one edge on the whole page, in
    // every group, tab and sheet whose left edge follows from the page's.
    struct ColumnLine;
    struct ColumnTable;
    void align_columns(uint8_t set);
    std::vector<ColumnTable> column_tables(uint8_t set);
    std::size_t assign_slots(std::vector<ColumnLine>& lines) const;
    void measure_table(uint8_t set, ColumnTable& table) const;
    void align_table(uint8_t set, ColumnTable& table);
    // The page's field edge at `edge`: the first slot of every table on it ends there.
    void put_edge(uint8_t set, std::vector<ColumnTable>& tables, int edge);
    // The width the page needs for its lines on the field edge.
    int edge_lines_width(uint8_t set, const std::vector<ColumnTable>& tables) const;
    // Slider bars take the room their lines leave in the page's drawn width.
    void widen_bars(uint8_t set, const std::vector<ColumnTable>& tables, int drawn);
    // How far right of the page's own rows the rows of `column` start; none
    // where that depends on another control's width (groups side by side).
    std::optional<int> column_left(uint8_t set, const QLayout* column) const;
    // How far right of a tab control's edge its pages start.
    static int page_left(const QTabWidget* tabs);
    void place_editors(uint8_t set, std::size_t item, bool focus);
    void drop_editors(uint8_t set, std::size_t item);
    bool editable(uint8_t set, std::size_t item) const;
    // User actions.
    void field_stored(uint8_t set, std::size_t item, const void* field, unsigned size);
    // A field shown as another value: its word takes the shown value back.
    void write_back(uint8_t set, std::size_t item);
    void send_clicked(uint8_t set, std::size_t item);
    void choice_chosen(uint8_t set, std::size_t item, int index);
    void switch_clicked(uint8_t set, std::size_t item);
    void command_clicked(uint8_t set, std::size_t item);
    void button_clicked(uint8_t set, std::size_t item);
    void slider_moved(uint8_t set, std::size_t item);
    void tab_changed(uint8_t set, std::size_t item);
    void editor_stored(uint8_t set, std::size_t item, const void* value, int size);

    const char* frame_name_;
    QSize panel_;
    std::span<const PageItem> items_;
    Owner owner_;
    bool page_ready_ = true;
    std::array<QPointer<PageFrame>, 2> frames_;
    std::array<std::vector<Row>, 2> rows_;
    std::array<std::vector<AnyBinding>, 2> bindings_; // per set, one per item (empty for other kinds)
    std::array<std::vector<Shown>, 2> shown_;         // per set, one per item
    std::array<bool, 2> fresh_{};                     // the frame not refreshed yet
    std::unique_ptr<Access3> live_access_;            // the classes the live frame applies
};

template <typename Binding>
Binding* ParamPage::binding(uint8_t set, const char* name)
{
    if (set > 1)
        return nullptr;
    make_bindings();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].kind != ItemKind::field || !items_[i].named(name))
            continue;
        auto* held = std::get_if<std::unique_ptr<Binding>>(&bindings_[set][i]);
        return held != nullptr ? held->get() : nullptr;
    }
    return nullptr;
}
