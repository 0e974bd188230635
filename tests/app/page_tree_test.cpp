// The page tree: what it lists by access level, image set and control type,
// and how it moves the selection before it rebuilds.
#include "app_fixture.h"

#include "app/form_main.h"
#include "app/page_frame.h"
#include "app/page_tree.h"
#include "app/password_dialog.h"
#include "link/records/drive_image.h"
#include "widgets/ui_language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <memory>

namespace {

QStringList texts_of_top(const QTreeWidget& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

// Gives the first top node with this text, or null when there is none. Only the top level is
// searched, and the text depends on the language.
QTreeWidgetItem* top_node(const QTreeWidget& tree, const QString& text)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->text(0) == text)
            return tree.topLevelItem(i);
    return nullptr;
}

// A missing node gives an empty list, just like a node without children, so a test that expects no
// children has to check separately that the node exists.
QStringList children_of(const QTreeWidget& tree, const QString& text)
{
    QStringList texts;
    const QTreeWidgetItem* node = top_node(tree, text);
    for (int i = 0; node != nullptr && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Finds a node by the address of its record and not by its text, so it works at any depth and in
// any language. It returns null when the record has no node.
QTreeWidgetItem* node_with_record(QTreeWidget& tree, int record)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (node_record(*it) == &page_records[record])
            return *it;
    return nullptr;
}

// The order counts, since lists are compared item by item.
const QStringList advanced_children = {"Speed Regulator", "Current Regulator", "Position Reg. - Alarm",
                                       "Alarm Memory",    "Alarm Mode",        "Limit",
                                       "Notch Filter",    "Iq Filter",         "Field bus",
                                       "Motor brake"};

// A window of each image set: a tree and the scroll area its pages go to.
struct TreeWindow {
    QTreeWidget tree;
    QScrollArea area;
};

class PageTree : public AppFixture
{
protected:
    // These copies are taken when the fixture is constructed, before SetUp changes the globals,
    // and TearDown writes them back.
    uint8_t saved_language = ui_language();
    uint16_t saved_types[2] = {drive_image[0].type_control, drive_image[1].type_control};
    uint8_t saved_sel = image_sel.load();

    void SetUp() override
    {
        AppFixture::SetUp();
        set_ui_language(1);
        // Type 0 gives the "Speed" subtree, so every test starts from the same tree whatever the
        // images held before.
        drive_image[0].type_control = 0;
        drive_image[1].type_control = 0;
    }
    void TearDown() override
    {
        // The windows go first, while the language, the control types and the selected image still
        // have the values their pages were working with.
        windows[0].reset();
        windows[1].reset();
        set_ui_language(saved_language);
        drive_image[0].type_control = saved_types[0];
        drive_image[1].type_control = saved_types[1];
        image_sel = saved_sel;
        AppFixture::TearDown();
    }

    // The tree reads the language, access code and control type as they are now, so a test sets
    // them beforehand. The reference stays valid until the same set is opened again or TearDown
    // runs.
    QTreeWidget& open(uint8_t set)
    {
        windows[set] = std::make_unique<TreeWindow>();
        tree_connect(&windows[set]->tree, set, &windows[set]->area);
        return windows[set]->tree;
    }

    // Changes the current item as a click on the node would. The window must be open, and a record
    // that is not in the tree would clear the current item.
    void select(uint8_t set, int record)
    {
        windows[set]->tree.setCurrentItem(node_with_record(windows[set]->tree, record));
    }

    std::unique_ptr<TreeWindow> windows[2];
};

TEST_F(PageTree, WithoutTheServiceCodeTheServicePagesAreMissing)
{
    const QTreeWidget& tree = open(0);
    const QStringList top = {"Data Monitor", "Motor Data",           "Control Set",   "Speed",
                             "Analog Outs",  "Digital Input",        "Modbus Digital Input", "Advanced Setup"};
    EXPECT_EQ(texts_of_top(tree), top);
    EXPECT_EQ(children_of(tree, "Advanced Setup"), advanced_children);
    EXPECT_EQ(children_of(tree, "Speed"), (QStringList{"Main Speed", "Aux Speed", "Ramps", "Emergency"}));
    // The top page is selected and shown.
    EXPECT_EQ(current_record(0), &page_records[0]);
    EXPECT_NE(windows[0]->area.widget(), nullptr);
}

TEST_F(PageTree, WithTheServiceCodeTheReservedSetupComesLast)
{
    // Has to be set before the tree is opened, because the reserved pages are expected as soon as
    // it is built.
    access_code = test_service_code;
    const QTreeWidget& tree = open(0);
    EXPECT_EQ(texts_of_top(tree).last(), QStringLiteral("Reserved Setup"));
    // The eight top nodes seen without the code, plus the reserved one.
    EXPECT_EQ(texts_of_top(tree).size(), 9);
    EXPECT_EQ(children_of(tree, "Reserved Setup"),
              (QStringList{"I2t Test", "Voltage Threshold", "Braking Resistor"}));
    EXPECT_EQ(children_of(tree, "Advanced Setup"), advanced_children);
}

TEST_F(PageTree, TheFileSetHasNoAlarmMemory)
{
    const QTreeWidget& tree = open(1);
    // Built from the list of the live set, so the nine remaining pages must also keep their order.
    QStringList expected = advanced_children;
    expected.removeAll(QStringLiteral("Alarm Memory"));
    EXPECT_EQ(children_of(tree, "Advanced Setup"), expected);
}

TEST_F(PageTree, TheControlTypeChoosesTheSubtree)
{
    struct Case {
        uint16_t type;
        const char* head; // after "Control Set"; empty: none
        QStringList children;
    };
    // Type 7 stands for a value without a subtree: "Analog Outs" then follows "Control Set"
    // directly.
    const Case cases[] = {
        {0, "Speed", {"Main Speed", "Aux Speed", "Ramps", "Emergency"}},
        {1, "Torque", {}},
        {2, "Position", {"Selection Pos.", "Cyclic Positions", "Home Position", "Pos Parameters", "Pos. Sensor"}},
        {3, "Eletric Axis", {"Set Eletric Axis", "Type Ratio"}},
        {4, "Eletronic Cam", {"Data Engaging", "Data Disengaging", "Home Position", "Setting"}},
        {7, "", {}},
    };
    for (uint8_t set = 0; set < 2; ++set) {
        const QTreeWidget& tree = open(set);
        for (const Case& c : cases) {
            // The same tree is rebuilt for each case, so the subtree of the previous type must
            // also have been taken out.
            drive_image[set].type_control = c.type;
            tree_build_control_pages(set);
            const QStringList top = texts_of_top(tree);
            // If "Control Set" were missing, indexOf would give -1 and this would pick the first
            // node, so the comparison fails without reading outside the list.
            const QString after = top.value(top.indexOf(QStringLiteral("Control Set")) + 1);
            const QString head = QString::fromUtf8(c.head);
            EXPECT_EQ(after, head.isEmpty() ? QStringLiteral("Analog Outs") : head) << set << " type " << c.type;
            // Seven top nodes are fixed and the control type adds one more. A leftover head from
            // the case before would raise the count.
            EXPECT_EQ(top.size(), head.isEmpty() ? 7 : 8) << set << " type " << c.type;
            if (!head.isEmpty()) {
                EXPECT_EQ(children_of(tree, head), c.children) << set << " type " << c.type;
                EXPECT_TRUE(top_node(tree, head)->isExpanded());
            }
        }
    }
}

TEST_F(PageTree, SelectingTheShownNodeAgainKeepsItsPage)
{
    open(0);
    select(0, 27);
    ASSERT_EQ(current_record(0), &page_records[27]);
    QWidget* shown = windows[0]->area.widget();
    ASSERT_NE(shown, nullptr);
    // Asks for the page of the node already selected. The widget must be the very same object, as
    // a new page would lose what the user had entered.
    tree_show_page(0, &windows[0]->area);
    EXPECT_EQ(windows[0]->area.widget(), shown);
    select(0, 28);
    EXPECT_EQ(current_record(0), &page_records[28]);
    EXPECT_NE(windows[0]->area.widget(), shown);
}

TEST_F(PageTree, AControlTypeChangeMovesTheSelectionFirst)
{
    // Both windows show "Ramps"; the file set is selected, as while the drive
    // data window is open, and the live image's control type changes.
    open(0);
    open(1);
    select(0, 6);
    select(1, 6);
    // The rebuild below is for set 0 while set 1 is selected, so it must go by its argument and
    // not by image_sel.
    image_sel = 1;
    QWidget* file_page = windows[1]->area.widget();
    // "Ramps" belongs to "Speed", which type 2 replaces with "Position". The selected node is
    // about to disappear, so the selection has to move to "Control Set", which stays.
    drive_image[0].type_control = 2;
    tree_build_control_pages(0);

    EXPECT_EQ(windows[0]->tree.currentItem(), node_with_record(windows[0]->tree, record_control_set));
    EXPECT_EQ(current_record(0), &page_records[record_control_set]);
    EXPECT_NE(windows[0]->area.widget(), nullptr);
    EXPECT_EQ(children_of(windows[0]->tree, "Position"),
              (QStringList{"Selection Pos.", "Cyclic Positions", "Home Position", "Pos Parameters", "Pos. Sensor"}));
    EXPECT_EQ(top_node(windows[0]->tree, "Speed"), nullptr);
    // The file window keeps its page.
    EXPECT_EQ(current_record(1), &page_records[6]);
    EXPECT_EQ(windows[1]->area.widget(), file_page);
}

TEST_F(PageTree, ALanguageChangeRelabelsEveryNodeWithoutRebuilding)
{
    QTreeWidget& tree = open(0);
    // The pointer is kept to show later that the node is the same object with a new text, not a
    // new node in its place.
    QTreeWidgetItem* ramps = node_with_record(tree, 6);
    const int count = [&] {
        int n = 0;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            ++n;
        return n;
    }();
    set_ui_language(0);
    tree_set_language(0);
    EXPECT_EQ(ramps, node_with_record(tree, 6));
    EXPECT_EQ(ramps->text(0), QStringLiteral("Rampe"));
    EXPECT_EQ(node_with_record(tree, 27)->text(0), QString::fromUtf8("Reg. Velocità"));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Monitor Dati"));
    // The second argument is the language, here Turkish. The labels follow it although the
    // language of the program is still 0.
    tree_relabel(0, 3);
    EXPECT_EQ(node_with_record(tree, 1)->text(0), QStringLiteral("Motor Verisi"));
    int after = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++after;
    EXPECT_EQ(after, count);
}

TEST_F(PageTree, TheAccessCodeAddsTheReservedSetupToTheMainTree)
{
    TForm_main form;
    // Plays the user at the password dialog: it types the code, presses OK and returns the result.
    // The cast to a reference throws if some other dialog turns up.
    set_dialog_hook([](QDialog& dialog) {
        auto& password = dynamic_cast<TForm_Password&>(dialog);
        password.Password->setText(test_service_code);
        press_access_ok(password);
        return password.result();
    });
    form.Menu_PasswordClick();
    ASSERT_TRUE(service_access_open());
    const QTreeWidget& tree = *form.TreeView_menu;
    EXPECT_EQ(texts_of_top(tree).last(), QStringLiteral("Reserved Setup"));
    EXPECT_EQ(children_of(tree, "Reserved Setup"),
              (QStringList{"I2t Test", "Voltage Threshold", "Braking Resistor"}));
    EXPECT_TRUE(top_node(tree, "Reserved Setup")->isExpanded());
    // Accepting the code again adds nothing.
    add_reserved_pages();
    EXPECT_EQ(texts_of_top(tree).count(QStringLiteral("Reserved Setup")), 1);
}

TEST_F(PageTree, AFrameIsKeptWhileItsBoxIsOpenOrItsHandlerRuns)
{
    auto* frame = new PageFrame("Frame_test", 0);
    // A QPointer becomes null when its object is destroyed, so it can be tested after the frame
    // has gone.
    QPointer<PageFrame> watch(frame);
    {
        PageFrame::Busy busy(frame);
        frame->retire();
        // No event loop runs in the test, so pending deletions are carried out only by such a
        // call. The frame survives it because Busy is still in scope.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watch);
    }
    // Busy has ended, so the retired frame no longer has a reason to stay and this pass deletes
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);

    auto* boxed = new PageFrame("Frame_test", 0);
    QPointer<PageFrame> watch_boxed(boxed);
    // The box is a child of the frame's panel, so deleting the frame would also destroy the box
    // while the user still has it open.
    auto* box = new QDialog(boxed->panel());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    boxed->retire();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch_boxed);
    EXPECT_TRUE(box->isVisible());
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first pass deletes the closed box. The second covers a deletion of the frame that is
    // requested only as a result of that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch_boxed);
}

} // namespace
