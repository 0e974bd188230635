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

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <map>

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
