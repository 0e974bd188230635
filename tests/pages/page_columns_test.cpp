// The columns of a page's groups, on a small page of their own: fields and
// lists of groups alike share one edge however deep the groups nest; in rows
// side by side a line without a switch still puts its list under the other
// lines' lists, and a button opening a line stands in the caption column;
// the columns are as wide as their widest cell in any language, so that no
// edge moves when the language changes. On a page of tabs and sheets the
// first field or list after a caption starts at one edge on the whole page,
// whichever sheet a list brings to the front, and no frame holds only
// another frame.
#include "page_test_support.h"

#include "app/page_frame.h"
#include "pages/page_pattern.h"
#include "support/layout_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <map>
#include <memory>
#include <span>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using D = _Dati_Drive;

const Text4 outer = {"Esterno", "Outer", "Extérieur", "Dış"};
const Text4 inner = {"Interno", "Inner", "Intérieur", "İç"};
const Text4 short_caption = {"A", "A", "A", "A"};
const Text4 list_caption = {"Lista", "List", "Liste", "Çok uzun bir liste başlığı"};
const Text4 deep_caption = {"Profondo", "Deep", "Profond", "Derin"};
const Text4 outer_caption = {"Campo esterno molto lungo", "Outer field", "Champ", "Alan"};
const Text4 lines = {"Righe", "Lines", "Lignes", "Satırlar"};
const Text4 first = {"I.0", "I.0", "I.0", "I.0"};
const Text4 second = {"I.1", "I.1", "I.1", "I.1"};
const Text4 load = {"Go", "Go", "Go", "Go"};
const Text4 switch_caption = {"Interruttore", "Switch", "Interrupteur", "Anahtar"};
const Text4 no_caption = {"", "", "", ""};
const Text4 items[] = {{"Uno", "One", "Un", "Bir"}, {"Due lungo", "Two", "Deux", "İki çok uzun öğe"}};

QString short_text(uint8_t, uint8_t language)
{
    return QString::fromUtf8(language == 2 ? "Court" : "Short");
}
QString long_text(uint8_t, uint8_t language)
{
    return QString::fromUtf8(language == 3 ? "Çok uzun bir değer metni" : "Long");
}

const PageItem column_items[] = {
    group("GroupBox_outer", outer),
    group("GroupBox_inner", inner),
    field(&D::r_notch, "short", 0, 0, 9999, Access::always, short_caption),
    combo(whole_word(&D::vel_emerg_modo), "list", Access::always, list_caption, items),
    end_group(),
    group("GroupBox_inner2", inner),
    field(&D::vel_emerg_decel, "deep", 0, 0, 9999, Access::always, deep_caption),
    end_group(),
    field(&D::vel_emerg_lim_torque, "outer_field", 0, 0, 300, Access::always, outer_caption),
    end_group(),

    group("GroupBox_lines", lines),
    side_by_side(),
    value("Panel_v0", first, short_text),
    check({&D::bus_control_type, 0, 1}, "CheckBox_s0", "Panel_s0", Access::always, switch_caption),
    combo(whole_word(&D::cam_hp_modo), "l0", Access::always, no_caption, items),
    end_group(),
    side_by_side(),
    value("Panel_v1", second, long_text),
    combo(whole_word(&D::cam_hp_modo), "l1", Access::always, no_caption, items),
    end_group(),
    side_by_side(),
    button("BitBtn_lead", load, Access::always),
    value("Panel_v2", no_caption, short_text),
    end_group(),
    end_group(),
};

const Text4 sheet_items[] = {{"Vuoto", "Empty", "Vide", "Boş"}, {"Campi", "Fields", "Champs", "Alanlar"}};

const PageItem sheet_items_page[] = {
    group("GroupBox_kind", outer),
    combo(whole_word(&D::cam_hp_modo), "kind", Access::always, short_caption, sheet_items),
    sheets("PageControl_kind", whole_word(&D::cam_hp_modo)),
    tab("TabSheet_empty", sheet_items[0], {0}),
    end_tab(),
    tab("TabSheet_fields", sheet_items[1], {1}),
    group("GroupBox_in_sheet", inner),
    field(&D::r_notch, "in_sheet", 0, 0, 9999, Access::always, outer_caption),
    end_group(),
    end_tab(),
    end_tabs(),
    end_group(),
    group("GroupBox_around_tabs", lines),
    tabs("PageControl_tabs"),
    tab("TabSheet_group", first, {}),
    group("GroupBox_alone", inner),
    field(&D::vel_emerg_decel, "in_tab", 0, 0, 9999, Access::always, deep_caption),
    end_group(),
    end_tab(),
    tab("TabSheet_field", second, {}),
    field(&D::vel_emerg_lim_torque, "in_tab2", 0, 0, 300, Access::always, short_caption),
    end_tab(),
    end_tabs(),
    end_group(),
};

class ColumnPage : public PageTest
{
protected:
    ParamPage page{"Frame_columns_test", {300, 200}, column_items};

    void TearDown() override
    {
        page.destroy(image_file);
        PageTest::TearDown();
    }

    // The left edge of `name` in the page.
    int edge(const char* name) const
    {
        const QWidget* w = control<QWidget>(name);
        return w->mapTo(page.frame(image_file), QPoint(0, 0)).x();
    }
};

TEST_F(ColumnPage, CellsOfAColumnShareOneEdgeInEveryLanguage)
{
    page.create(image_file, area);
    std::map<std::string, int> first_edges;
    for (uint8_t language = 0; language < 4; ++language) {
        SCOPED_TRACE(int(language));
        set_ui_language(language);
        page.set_language(image_file);
        page.frame(image_file)->adjustSize();
        QCoreApplication::sendPostedEvents();
        const std::map<std::string, int> edges = {
            {"fields", edge("Memo_short")},       {"list", edge("ComboBox_list")},
            {"deep", edge("Memo_deep")},          {"outer", edge("Memo_outer_field")},
            {"value 0", edge("Panel_v0")},        {"value 1", edge("Panel_v1")},
            {"value after a button", edge("Panel_v2")}, {"switch", edge("CheckBox_s0")},
            {"list 0", edge("ComboBox_l0")},      {"list 1", edge("ComboBox_l1")},
        };
        // Fields and lists of groups alike, nested or not.
        EXPECT_EQ(edges.at("list"), edges.at("fields"));
        EXPECT_EQ(edges.at("deep"), edges.at("fields"));
        EXPECT_EQ(edges.at("outer"), edges.at("fields"));
        // Rows side by side.
        EXPECT_EQ(edges.at("value 1"), edges.at("value 0"));
        EXPECT_EQ(edges.at("value after a button"), edges.at("value 0"));
        EXPECT_EQ(edges.at("list 1"), edges.at("list 0"));
        EXPECT_GT(edges.at("list 0"), edges.at("switch"));
        // One width for the values of a column, holding the longest text of any language.
        const auto* v0 = control<QLabel>("Panel_v0");
        const auto* v1 = control<QLabel>("Panel_v1");
        EXPECT_EQ(v0->width(), v1->width());
        EXPECT_GE(v1->contentsRect().width(), v1->fontMetrics().horizontalAdvance(long_text(0, 3)));
        EXPECT_EQ(control<QComboBox>("ComboBox_l0")->width(), control<QComboBox>("ComboBox_l1")->width());
        // No edge moves with the language.
        if (first_edges.empty())
            first_edges = edges;
        for (const auto& [name, x] : edges)
            EXPECT_EQ(x, first_edges.at(name)) << name;
    }
}

} // namespace

namespace {

class SheetPage : public PageTest
{
protected:
    ParamPage page{"Frame_sheets_test", {300, 200}, sheet_items_page};

    void TearDown() override
    {
        page.destroy(image_file);
        PageTest::TearDown();
    }

    // The left edge of `name` in the page, with `sheet` in front.
    int edge_with(const char* name, uint16_t sheet)
    {
        drive_image[image_file].cam_hp_modo = sheet;
        page.refresh(image_file);
        layout_check::settle();
        const QWidget* w = control<QWidget>(name);
        return w->mapTo(page.frame(image_file), QPoint(0, 0)).x();
    }
};

TEST_F(SheetPage, FieldsOfEverySheetAndTabStandOnThePagesOneEdge)
{
    page.create(image_file, area);
    for (uint8_t language = 0; language < 4; ++language) {
        SCOPED_TRACE(int(language));
        set_ui_language(language);
        page.set_language(image_file);
        const int edge = edge_with("ComboBox_kind", 0);
        // Choosing the sheet moves neither the list nor the sheet's field off the edge.
        EXPECT_EQ(edge_with("Memo_in_sheet", 1), edge);
        EXPECT_EQ(edge_with("ComboBox_kind", 1), edge);
        control<QTabWidget>("PageControl_tabs")->setCurrentIndex(0);
        EXPECT_EQ(edge_with("Memo_in_tab", 1), edge);
        control<QTabWidget>("PageControl_tabs")->setCurrentIndex(1);
        EXPECT_EQ(edge_with("Memo_in_tab2", 1), edge);
    }
}

TEST_F(SheetPage, NoFrameHoldsOnlyAnotherFrame)
{
    page.create(image_file, area);
    // Sheets draw no frame: an empty one shows nothing, the group around them frames them.
    EXPECT_TRUE(control<QTabWidget>("PageControl_kind")->documentMode());
    EXPECT_FALSE(control<QGroupBox>("GroupBox_kind")->isFlat());
    EXPECT_FALSE(control<QGroupBox>("GroupBox_in_sheet")->isFlat());
    // A group around tabs alone heads them with its title; a group alone in a tab page is framed by the tab control.
    EXPECT_TRUE(control<QGroupBox>("GroupBox_around_tabs")->isFlat());
    EXPECT_FALSE(control<QTabWidget>("PageControl_tabs")->documentMode());
    EXPECT_TRUE(control<QGroupBox>("GroupBox_alone")->isFlat());
}

} // namespace

// A page drawn narrower than its captions: each caption, a label or a check
// box, wraps onto a second line within its row, the page keeps one field
// edge in every language, and a slider's bar takes the room a wide page
// leaves.
namespace {

const Text4 long_caption = {"Una didascalia davvero molto lunga", "A caption that is very long indeed",
                            "Une légende vraiment très longue", "Gerçekten çok uzun bir başlık metni"};
const Text4 long_switch = {"Un interruttore dal nome molto lungo", "A switch with a very long name",
                           "Un interrupteur au nom très long", "Çok uzun adlı bir anahtar düğmesi"};

const PageItem narrow_items[] = {
    group("GroupBox_narrow", outer),
    field(&D::r_notch, "long", 0, 0, 9999, Access::always, long_caption),
    check({&D::bus_control_type, 0, 1}, "CheckBox_long", "Panel_long_on_off", Access::always, long_switch),
    slider(&D::vel_emerg_decel, "bar", 0, 0, 9999, Access::always, short_caption),
    end_group(),
};

// A page of `width`, shown in the test window.
struct DrawnPage {
    ParamPage page;
    explicit DrawnPage(int width) : page("Frame_narrow_test", {width, 200}, narrow_items) {}
};

class NarrowPage : public PageTest
{
protected:
    void TearDown() override
    {
        if (shown)
            shown->page.destroy(image_file);
        PageTest::TearDown();
    }

    void show(DrawnPage& drawn, uint8_t language)
    {
        shown = &drawn;
        set_ui_language(language);
        drawn.page.create(image_file, area);
        drawn.page.set_language(image_file);
        layout_check::settle();
    }

    int x_of(const char* name) const
    {
        return control<QWidget>(name)->mapTo(shown->page.frame(image_file), QPoint(0, 0)).x();
    }

    DrawnPage* shown = nullptr;
};

TEST_F(NarrowPage, CaptionsWrapOntoASecondLineWhereThePageIsDrawnNarrower)
{
    struct Case {
        int drawn;
        bool wraps;
    };
    const Case cases[] = {{200, true}, {900, false}};
    std::map<int, int> edges; // by drawn width
    for (const Case& c : cases) {
        DrawnPage drawn(c.drawn);
        for (uint8_t language = 0; language < 4; ++language) {
            SCOPED_TRACE(testing::Message() << "drawn " << c.drawn << ", language " << int(language));
            show(drawn, language);
            auto* label = control<QLabel>("Panel_long");
            auto* box = control<QCheckBox>("CheckBox_long");
            EXPECT_EQ(label->wordWrap(), c.wraps);
            // The label shows its text whole on as many lines as its row holds.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_LE(label->heightForWidth(label->width()), label->parentWidget()->height());
            // The check box beside its box: narrower than its caption on one line only where it wraps.
            const int one_line = box->fontMetrics().horizontalAdvance(box->text());
            EXPECT_EQ(box->width() < one_line, c.wraps) << box->width() << " for " << one_line;
            EXPECT_LE(box->height(), box->parentWidget()->height());
            // One field edge in every language.
            const auto [edge, fresh] = edges.try_emplace(c.drawn, x_of("Memo_long"));
            EXPECT_EQ(x_of("Memo_long"), edge->second);
            EXPECT_EQ(x_of("Panel_long_on_off"), edge->second);
            EXPECT_EQ(x_of("ScrollBar_bar"), edge->second);
            // A wide page's bar reaches its drawn width; a narrow page is no wider than its captions allow.
            const int width = shown->page.frame(image_file)->panel()->width();
            if (!c.wraps)
                EXPECT_EQ(width, c.drawn);
            shown->page.destroy(image_file);
            shown = nullptr;
        }
    }
    EXPECT_LT(edges.at(200), edges.at(900));
}

} // namespace

// A switch declared to stand in the panel before it does so only after a
// value row; as a page's first row, or after another switch, it keeps a
// line of its own. Whatever lies before the page's table is not the page's:
// the table stands right after memory that may not be read, so that a look
// before its first row stops the test in any build.
namespace {

const PageItem stray_switch_items[] = {
    check({&D::bus_control_type, 0, 1}, "CheckBox_first", "Panel_first", Access::always, switch_caption)
        .in_panel_before(),
    check({&D::bus_control_type, 1, 1}, "CheckBox_after_switch", "Panel_after_switch", Access::always,
          switch_caption)
        .in_panel_before(),
    value("Panel_host", first, short_text),
    check({&D::bus_control_type, 2, 1}, "CheckBox_in_host", "Panel_in_host", Access::always, switch_caption)
        .in_panel_before(),
};

// A copy of a table at the start of a page of memory whose page before may
// not be read.
class FencedTable
{
public:
    explicit FencedTable(std::span<const PageItem> items)
        : size_(items.size())
    {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        mapped_ = page + (size_ * sizeof(PageItem) + page - 1) / page * page;
        base_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base_ == MAP_FAILED || ::mprotect(base_, page, PROT_NONE) != 0)
            throw std::system_error(errno, std::generic_category(), "fenced table");
        first_ = reinterpret_cast<PageItem*>(static_cast<char*>(base_) + page);
        std::uninitialized_copy(items.begin(), items.end(), first_);
    }
    ~FencedTable()
    {
        std::destroy_n(first_, size_);
        ::munmap(base_, mapped_);
    }
    FencedTable(const FencedTable&) = delete;
    FencedTable& operator=(const FencedTable&) = delete;

    std::span<const PageItem> items() const { return {first_, size_}; }

private:
    std::size_t size_;
    std::size_t mapped_ = 0;
    void* base_ = nullptr;
    PageItem* first_ = nullptr;
};

class StraySwitchPage : public PageTest
{
protected:
    FencedTable table{stray_switch_items};
    ParamPage page{"Frame_stray_switch_test", {300, 200}, table.items()};

    void TearDown() override
    {
        page.destroy(image_file);
        PageTest::TearDown();
    }
};

TEST_F(StraySwitchPage, ASwitchStandsOnlyInAValuePanel)
{
    page.create(image_file, area);
    layout_check::settle();
    const auto* host = control<QLabel>("Panel_host");
    EXPECT_EQ(control<QCheckBox>("CheckBox_in_host")->parentWidget(), host);
    for (const char* own_line : {"CheckBox_first", "CheckBox_after_switch"}) {
        const QWidget* line = control<QCheckBox>(own_line)->parentWidget();
        EXPECT_EQ(qobject_cast<const QLabel*>(line), nullptr) << own_line;
        EXPECT_TRUE(control<QCheckBox>(own_line)->isVisible()) << own_line;
    }
}

} // namespace
