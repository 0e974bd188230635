// The control-type page and the option pages with the mouse on their
// diagrams: what a click stores and sends, what a double-click opens.
#include "page_test_support.h"

#include "app/block_page.h"
#include "app/form_main.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "pages/control/block_draw.h"
#include "pages/control/control_pages.h"
#include "pages/control/diagram_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Indexes into page_records. They are positions in that table, not values of type_control: type 1,
// for instance, leads to record 8.
constexpr int record_control_page = 2;
constexpr int record_speed = 3;
constexpr int record_position = 9;
constexpr int record_torque = 8;

// Opens the pages through their records and sends mouse events to the diagram, then reads the
// result in drive_image, in the global blocks table and in the frame queue. queued() hands over
// the waiting frames and empties the queue, so a comparison covers what was sent since the last
// call.
class ControlPages : public PageTest
{
protected:
    QScrollArea* file_area = new QScrollArea(&window);

    void SetUp() override
    {
        PageTest::SetUp();
        window.layout()->addWidget(file_area);
        file_area->setWidgetResizable(true);
        window.resize(900, 900);
        init_all_defaults(drive_image[image_live]);
        init_all_defaults(drive_image[image_file]);
        open_gates();
    }
    // The loop covers both sets of the three pages whether or not the test opened them, so destroy
    // has to accept a page that is not there. It runs before the base fixture is torn down.
    void TearDown() override
    {
        for (int record : {record_control_page, record_speed, record_position})
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        PageTest::TearDown();
    }

    // The cast is unchecked: it holds for records whose ops is a ControlPage, so other record
    // numbers must not be passed in.
    static ControlPage& page_of(int record) { return *static_cast<ControlPage*>(page_records[record].ops); }

    // Creates the page in the area of its set and redraws the diagram at once, so that the blocks
    // have coordinates for this set before a test aims at them. A null view is passed on to the
    // caller.
    DiagramView* show(int record, uint8_t set)
    {
        page_records[record].ops->create(set, set == image_live ? area : file_area);
        DiagramView* view = page_of(record).view(set);
        if (view != nullptr)
            view->redraw();
        return view;
    }

    // A point of the diagram in the view's image.
    static QPoint at(const DiagramView* view, int x, int y) { return view->diagram_offset() + QPoint(x, y); }
    static QWidget* surface(DiagramView* view) { return view->widget(); }

    // The move comes first, as with a real mouse, because the hovered block and option are set by
    // mouse moves.
    static void click(DiagramView* view, int x, int y)
    {
        QTest::mouseMove(surface(view), at(view, x, y));
        QTest::mouseClick(surface(view), Qt::LeftButton, {}, at(view, x, y));
    }

    // Double-clicks and answers what the block window showed: its page and size.
    struct Opened {
        // Stays null when the double-click opened no window, which is how the tests recognise an
        // inert block.
        const page_record* page = nullptr;
        QSize size;
    };
    // `closing` closes the window (by default its own close).
    static Opened double_click(DiagramView* view, int x, int y, void (*closing)(QDialog*) = [](QDialog* box) {
        box->close();
    })
    {
        // The block window is modal, so mouseDClick does not return until it has closed. The timer
        // therefore runs inside the dialog's own event loop, looks for the modal window every 5
        // ms, notes what it shows and closes it from there.
        Opened opened;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&opened, &watch, closing] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                watch.stop();
                // block_page is read while the window is up, because it goes back to null on
                // closing.
                opened = {block_page, box->size()};
                closing(box);
            }
        });
        watch.start();
        QTest::mouseMove(surface(view), at(view, x, y));
        QTest::mouseDClick(surface(view), Qt::LeftButton, {}, at(view, x, y));
        return opened;
    }
};

TEST_F(ControlPages, AClickOnAMainSpeedOptionStoresAndSendsIt)
{
    DiagramView* view = show(record_control_page, image_live);
    ASSERT_NE(view, nullptr);
    // The options of Main Speed (0, 170, 110 x 130) lie between rows 191 and 295, 20.8 each.
    struct Case {
        int y;
        uint16_t value;
    } cases[] = {{212, 1}, {211, 0}, {294, 4}};
    // The option is the distance from row 191 divided by 20.8, rounded down: 21 / 20.8 gives 1 for
    // row 212, 20 / 20.8 gives 0 for row 211 and 103 / 20.8 gives 4 for row 294.
    for (const Case& c : cases) {
        click(view, 50, c.y);
        EXPECT_EQ(drive_image[image_live].rif_main_vel, c.value) << c.y;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(1, c.value)}) << c.y;
    }
    // Checks the helper itself against literal bytes, so that the comparisons above do not rest on
    // word_write alone.
    EXPECT_EQ(word_write(1, 1), Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x79, 0x08}));
    // The title bar picks nothing.
    click(view, 50, 180);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ControlPages, TheTorqueSelectorWritesOnlyItsBit)
{
    drive_image[image_live].type_control = 1;
    DiagramView* view = show(record_control_page, image_live);
    click(view, 40, 30); // "Analog"
    // The default 0x2010 with bit 0x0010 cleared. The frame carries the whole word, so the other
    // bits have to survive the change.
    EXPECT_EQ(drive_image[image_live].drive_option_bits, 0x2000);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x20, 0x00, 0x00,
                                                  0x00, 0x11, 0x09})});
}

TEST_F(ControlPages, TheAuxReferenceTorqueLimitDropsNodeA)
{
    DiagramView* view = show(record_control_page, image_live);
    // Aux Speed (0, 0, 110 x 90): options between rows 21 and 85.
    click(view, 50, 75);
    EXPECT_EQ(drive_image[image_live].rif_aux_vel, 2);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(2, 2)});
    // The click itself has to redraw the diagram; the test asks for no redraw before it reads the
    // list.
    const BlockList& shown = view->shown_blocks();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &blocks[blk_node_a]), 0);
}

TEST_F(ControlPages, ChoosingTorqueInTheListSendsItAndRebuildsTheTree)
{
    QTreeWidget tree;
    tree_connect(&tree, image_live, area);
    QTreeWidgetItem* control_node = tree.findItems(QStringLiteral("Control Set"), Qt::MatchExactly).value(0);
    ASSERT_NE(control_node, nullptr);
    tree.setCurrentItem(control_node);
    auto* list = control<QComboBox>("ComboBox_type_control");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    // Discards the frames queued so far, so that the comparison below sees just those of the
    // choice.
    queued();
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits the
    // signal itself.
    list->activated(1);
    EXPECT_EQ(drive_image[image_live].type_control, 1);
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
                                                  0x00, 0x69, 0xC8})});
    // control_node is used again after the rebuild, so the rebuild has to keep that item alive;
    // the node of the torque page must now follow it directly.
    const int at = tree.indexOfTopLevelItem(control_node);
    EXPECT_EQ(node_record(tree.topLevelItem(at + 1)), &page_records[record_torque]);
    EXPECT_EQ(current_record(image_live), &page_records[record_control_page]) << "the page stays";
    EXPECT_EQ(page_of(record_control_page).view(image_live)->shown_blocks().front(), &blocks[blk_torque]);
    // The local tree is destroyed before the fixture's TearDown runs, so the page is dropped while
    // the tree still exists.
    tree_drop_page(image_live);
}

TEST_F(ControlPages, WithThePowerStageOnNothingIsPickedOrSent)
{
    set_power_stage(true);
    DiagramView* view = show(record_control_page, image_live);
    click(view, 50, 212);
    // -1 means that no option is hovered, and without one the click has nothing to store or send.
    EXPECT_EQ(blocks[blk_main_speed].hover_option[image_live], -1);
    EXPECT_EQ(view->hovered_block(), &blocks[blk_main_speed]) << "the block still gets its hover frame";
    EXPECT_EQ(surface(view)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(drive_image[image_live].rif_main_vel, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(control<QComboBox>("ComboBox_type_control")->isEnabled());

    page_records[record_control_page].ops->destroy(image_live);
    show(record_speed, image_live);
    for (const char* name : {"CheckBox_enable_aux_speed", "CheckBox_enable_rampe", "CheckBox_enable_filtro_notch",
                             "CheckBox_enable_FPB_iq"})
        EXPECT_FALSE(control<QCheckBox>(name)->isEnabled()) << name;

    // Power off again: the hovered selector picks from where the mouse is.
    set_power_stage(false);
    page_records[record_speed].ops->set_access(get_access_state(image_live));
    EXPECT_TRUE(control<QCheckBox>("CheckBox_enable_rampe")->isEnabled());
}

TEST_F(ControlPages, TheFileDiagramStoresInTheFileImageAndPicksItsOwnBlocks)
{
    // The live image controls torque and the file image speed, so the two views lay out the shared
    // blocks differently.
    drive_image[image_live].type_control = 1;
    DiagramView* live = show(record_control_page, image_live);
    DiagramView* file = show(record_control_page, image_file);
    ASSERT_NE(file, nullptr);
    click(file, 50, 212);
    EXPECT_EQ(drive_image[image_file].rif_main_vel, 1);
    EXPECT_EQ(drive_image[image_live].rif_main_vel, 0);
    EXPECT_TRUE(queued().empty());

    // The live page draws its torque diagram anew; the file view keeps its places.
    live->redraw();
    QTest::mouseMove(surface(file), at(file, 536 + 45, 95 + 35));
    EXPECT_EQ(file->hovered_block(), &blocks[blk_current_regulator]);
}

TEST_F(ControlPages, HoverHighlightsAndTheCursorFollowsTheOption)
{
    DiagramView* view = show(record_control_page, image_live);
    QTest::mouseMove(surface(view), at(view, 50, 212));
    EXPECT_EQ(blocks[blk_main_speed].hover_option[image_live], 1);
    EXPECT_EQ(surface(view)->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(surface(view), at(view, 300, 40)); // empty diagram
    EXPECT_EQ(view->hovered_block(), nullptr);
    // Leaving the block clears its option as well, so no stale option stays highlighted.
    EXPECT_EQ(blocks[blk_main_speed].hover_option[image_live], -1);
    EXPECT_EQ(surface(view)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlPages, ADoubleClickOpensTheBlocksPageInTheBlockWindow)
{
    DiagramView* view = show(record_control_page, image_live);
    // The motor page's panel is 380 x 380.
    const Opened motor = double_click(view, 389 + 45, 200 + 45);
    EXPECT_EQ(motor.page, &page_records[1]);
    // The window is larger than the 380 x 380 panel by 7 in width and by 64 + 28 in height, which
    // makes 387 x 472.
    EXPECT_EQ(motor.size, QSize(380 + 7, 64 + 380 + 28));
    EXPECT_EQ(block_page, nullptr) << "cleared when the window closes";
    EXPECT_TRUE(Form_block_dat.isNull());

    // Closing the secondary windows closes it too.
    EXPECT_EQ(double_click(view, 389 + 45, 200 + 45, [](QDialog*) { close_secondary_windows(); }).page,
              &page_records[1]);
    EXPECT_EQ(block_page, nullptr);

    for (QPoint inert : {QPoint(272 + 35, 218 + 27), QPoint(235 + 9, 121 + 9)}) // sensor picture, node B
        EXPECT_EQ(double_click(view, inert.x(), inert.y()).page, nullptr);
}

TEST_F(ControlPages, ThePositionSelectorOpensTheTargetsPageOfItsType)
{
    drive_image[image_live].type_control = 2;
    DiagramView* view = show(record_control_page, image_live);
    for (uint16_t type : {0, 1}) {
        // Changed without a redraw: the target page is chosen from the image at the moment of the
        // double-click, record 10 for type 0 and record 11 for type 1.
        drive_image[image_live].rif_pos_type = type;
        // On the title bar, so the click picks no option.
        EXPECT_EQ(double_click(view, 60, 10).page, &page_records[10 + type]) << type;
    }
}

TEST_F(ControlPages, TheSpeedPageSwitchesChangeTheDiagram)
{
    DiagramView* view = show(record_speed, image_live);
    ASSERT_NE(view, nullptr);
    control<QCheckBox>("CheckBox_enable_rampe")->click();
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x20, 0x12, 0x00,
                                                  0x00, 0xB1, 0x0C})});
    const BlockList& shown = view->shown_blocks();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &blocks[blk_ramps]), 1);

    // Another page changed w19: the redraw brings the boxes in line.
    drive_image[image_live].drive_option_bits |= 0x0008;
    EXPECT_EQ(control_speed_redraw(image_live), 1);
    EXPECT_TRUE(control<QCheckBox>("CheckBox_enable_filtro_notch")->isChecked());
    // Node C stands at 493 by default; the ramps shift it by 91 and the notch filter by 100, which
    // gives 684.
    EXPECT_EQ(blocks[blk_node_c].block_x[image_live], 493 + 91 + 100);
}

TEST_F(ControlPages, RedrawEntryPointsFindTheirPageOrTheControlTypePage)
{
    // A redraw function answers 1 when its own page or the control-type page (record 2) is open
    // for the set, and 0 otherwise. The speed redraw with the position page open, or the torque
    // redraw with the speed page open, gives 0.
    struct Case {
        uint8_t (*redraw)(uint8_t);
        int shown; // record shown, -1 none
        uint8_t expected;
    } cases[] = {
        {control_speed_redraw, -1, 0},       {control_position_redraw, -1, 0},
        {control_axis_redraw, -1, 0},        {torque_redraw_control_set, -1, 0},
        {control_speed_redraw, 2, 1},        {control_position_redraw, 2, 1},
        {control_axis_redraw, 2, 1},         {torque_redraw_control_set, 2, 1},
        {control_position_redraw, 9, 1},     {control_speed_redraw, 9, 0},
        {torque_redraw_control_set, 3, 0},
    };
    for (const Case& c : cases) {
        if (c.shown >= 0)
            show(c.shown, image_live);
        EXPECT_EQ(c.redraw(image_live), c.expected) << c.shown;
        EXPECT_EQ(c.redraw(image_file), 0) << "no file page";
        if (c.shown >= 0)
            page_records[c.shown].ops->destroy(image_live);
    }
    EXPECT_TRUE(queued().empty());
}

TEST_F(ControlPages, ThePositionListFollowsTheSelector)
{
    drive_image[image_live].type_control = 2;
    DiagramView* view = show(record_position, image_live);
    auto* list = control<QComboBox>("ComboBox_rif_pos_type");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), 0);
    click(view, 60, 70); // "Cyclic Pos." of Position (0, 0, 120 x 90)
    EXPECT_EQ(drive_image[image_live].rif_pos_type, 1);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(queued(), std::vector<Frame>{word_write(3, 1)});
}

} // namespace
