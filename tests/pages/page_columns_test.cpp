// The columns of a page's groups, on a small page of their own: fields and
// lists of groups alike share one edge however deep the groups nest; in rows
// side by side a line without a switch still puts its list under the other
// lines' lists, and a button opening a line stands in the caption column;
// the columns are as wide as their widest cell in any language, so that no
// edge moves when the language changes.
#include "page_test_support.h"

#include "app/page_frame.h"
#include "pages/page_pattern.h"

#include <QComboBox>
#include <QLabel>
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
