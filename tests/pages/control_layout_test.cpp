// Where the diagrams put their blocks, hit testing, and the pictures' bitmaps;
// the option tool bars above the diagrams.
#include "page_test_support.h"
#include "page_windows.h"

#include "app/app_fixture.h"
#include "app/files/settings_file.h"
#include "app/form_load_data_drive.h"
#include "app/form_main.h"
#include "app/page_frame.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "pages/control/block_layout.h"
#include "pages/control/block_pictures.h"
#include "pages/control/control_pages.h"
#include "support/layout_checks.h"
#include "widgets/text4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QScrollArea>
#include <QtEndian>
#include <algorithm>

namespace {

// Expected top-left corner of one block in diagram coordinates. The block member is an index into
// the blocks table, not a position in the list that layout_blocks returns.
struct Place {
    int block;
    int x;
    int y;
};

// The blocks table is global: layout_blocks writes the positions for one image set into it and
// returns the list of blocks to draw. The tests therefore read coordinates from the table and
// membership from the returned list, and a later layout of the same set overwrites the coordinates
// of an earlier one.
class ControlLayout : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        init_all_defaults(drive_image[image_live]);
        init_all_defaults(drive_image[image_file]);
    }

    // Compares the coordinates last laid out for this set. It does not tell whether a block is in
    // the current list; a test that needs this has to look at the list itself.
    static void expect_places(uint8_t set, std::initializer_list<Place> places)
    {
        for (const Place& p : places) {
            EXPECT_EQ(blocks[size_t(p.block)].block_x[set], p.x) << "block " << p.block;
            EXPECT_EQ(blocks[size_t(p.block)].block_y[set], p.y) << "block " << p.block;
        }
    }
};

TEST_F(ControlLayout, FactoryDefaultsGiveTheKnownSpeedAndPositionerDiagrams)
{
    // The places below hold for these two values: in 0x2010 the bits for ramps (0x0002), notch
    // (0x0008) and Iq filter (0x0200) are clear, so the row has none of these blocks. The
    // assertions stop the test if the defaults change.
    ASSERT_EQ(drive_image[image_live].rif_aux_vel, 0);
    ASSERT_EQ(drive_image[image_live].drive_option_bits, 0x2010);
    const BlockList speed = layout_blocks(0, image_live);
    expect_places(image_live, {{blk_aux_speed, 0, 0}, {blk_node_a, 46, 121}, {blk_main_speed, 0, 170},
                               {blk_speed_limit, 135, 93}, {blk_node_b, 235, 121}, {blk_speed_regulator, 278, 95},
                               {blk_current_limit, 393, 93}, {blk_node_c, 493, 121},
                               {blk_current_regulator, 536, 95}, {blk_power, 536, 200}, {blk_motor, 389, 200},
                               {blk_sensor, 272, 218}});
    // The current regulator starts at 536 and is 90 wide, which gives 626; the main speed selector
    // starts at 170 and is 130 high, which gives 300. The bounds are taken before the next layout,
    // which moves blocks that this list shares with the positioner.
    const CanvasRect bounds = blocks_bounds(speed, image_live);
    EXPECT_EQ(bounds.width(), 626);
    EXPECT_EQ(bounds.height(), 300);
    EXPECT_EQ(speed.size(), 12u);

    // Node B goes from 235 to 303 in the same set, so the speed list no longer matches the
    // coordinates in the table after this call.
    layout_blocks(2, image_live);
    expect_places(image_live, {{blk_position, 0, 0}, {blk_node_p, 145, 36}, {blk_position_regulator, 188, 10},
                               {blk_node_b, 303, 36}, {blk_speed_regulator, 346, 10}, {blk_current_limit, 461, 8},
                               {blk_node_c, 561, 36}, {blk_current_regulator, 604, 10}, {blk_power, 604, 145},
                               {blk_motor, 457, 145}, {blk_sensor, 277, 99}});
}

TEST_F(ControlLayout, RampsAndFiltersShiftTheRowAndTheAuxInputCanDropNodeA)
{
    drive_image[image_live].drive_option_bits |= 0x0002; // ramps
    BlockList list = layout_blocks(0, image_live);
    // The ramps push what follows them 91 to the right: the speed limit goes from 135 to 226 and
    // the total width from 626 to 717.
    expect_places(image_live, {{blk_ramps, 126, 93}, {blk_speed_limit, 226, 93}});
    EXPECT_EQ(blocks_bounds(list, image_live).width(), 717);

    drive_image[image_live].drive_option_bits = 0x2018; // notch, no ramps
    layout_blocks(0, image_live);
    // The notch takes the old place of node C at 493, and node C moves on by 100 to 593.
    expect_places(image_live, {{blk_notch, 493, 93}, {blk_node_c, 593, 121}});

    drive_image[image_live].drive_option_bits = 0x2218; // notch and Iq filter
    layout_blocks(0, image_live);
    // The second filter adds another 100: node C stands at 493 + 200 = 693 and the power stage at
    // 536 + 200 = 736.
    expect_places(image_live, {{blk_iq_filter, 593, 93}, {blk_node_c, 693, 121}, {blk_power, 736, 200}});

    drive_image[image_live].rif_aux_vel = 2;
    list = layout_blocks(0, image_live);
    // Looked up in the list, because the table keeps its entry for node A even when the block is
    // not drawn.
    EXPECT_EQ(std::count(list.begin(), list.end(), &blocks[blk_node_a]), 0);
}

TEST_F(ControlLayout, EachImageSetKeepsItsOwnPositions)
{
    // The ramps put the file diagram's speed limit at 226 and its current regulator at 536 + 91 =
    // 627. If the sets shared coordinates, the live layout that follows would overwrite these
    // before they are tested.
    drive_image[image_file].drive_option_bits |= 0x0002;
    const BlockList file = layout_blocks(0, image_file);
    layout_blocks(1, image_live); // torque moves node C, the regulator and the power stage
    EXPECT_EQ(block_at(file, image_file, 226 + 10, 93 + 10), &blocks[blk_speed_limit]);
    EXPECT_EQ(block_at(file, image_file, 627 + 45, 95 + 35), &blocks[blk_current_regulator]);
}

// A block is hit strictly between its borders. The speed limit runs from 135 to 210, so 136 and
// 209 hit while 135 and 210 miss. The aux speed block starts at the origin, so there 0 misses and
// 1 hits.
TEST_F(ControlLayout, BlockAtIsStrictlyInsideAndNeverBelowOne)
{
    const BlockList list = layout_blocks(0, image_live);
    struct Case {
        int x, y;
        const block_rec* expected;
    } cases[] = {
        {1, 1, &blocks[blk_aux_speed]},
        {0, 5, nullptr},
        {5, 0, nullptr},
        {135, 100, nullptr}, // left border of the speed limit
        {136, 100, &blocks[blk_speed_limit]},
        {209, 100, &blocks[blk_speed_limit]},
        {210, 100, nullptr}, // right border
        {136, 93, nullptr},  // top border
        {300, 60, nullptr},  // between blocks
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_at(list, image_live, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(ControlLayout, EveryPictureIsATwentyFourBitBitmapOfItsSize)
{
    const QSize sizes[pic_count] = {{51, 25}, {51, 26}, {50, 27}, {47, 27}, {55, 53}, {56, 28}, {47, 30}, {66, 94}};
    for (int i = 0; i < pic_count; ++i) {
        const QByteArray& bytes = block_bitmap(i);
        // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP. The fields
        // read below lie inside them, so a shorter array must stop the test here.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        // BMP numbers are little-endian whatever the host: the file size is at offset 2 and the
        // bits per pixel at offset 28.
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
        // BMP rows are padded to a multiple of four bytes. A width of 51 takes 153 bytes, rounded
        // up to 156, so the 51 x 25 picture has 54 + 156 * 25 = 3954 bytes.
        const int stride = (sizes[i].width() * 3 + 3) & ~3;
        EXPECT_EQ(bytes.size(), 54 + stride * sizes[i].height()) << i;
        EXPECT_EQ(decode_block_bitmap(bytes, quint32(bytes.size())).size(), sizes[i]) << i;
    }
    for (const block_rec& block : blocks) {
        if (block.block_kind == BlockKind::picture) {
            EXPECT_EQ(block.block_data_size, quint32(block_bitmap(block.picture).size()));
        }
    }
    // 40 bytes end inside the 54-byte headers, so there is no pixel data to decode.
    EXPECT_TRUE(decode_block_bitmap(block_bitmap(pic_motor), 40).isNull()) << "a cut bitmap is no picture";
}

// ---- the option tool bars ---------------------------------------------------------

class ControlToolBar : public AppFixture
{
protected:
    // The pages are installed and the queue lock is created before a test opens a page; emptying
    // the queue removes frames left over from earlier.
    void SetUp() override
    {
        AppFixture::SetUp();
        install_pages();
        queue_lock_create();
        queue_clear();
    }
    // Puts back the global language and both images, which the tests change and which outlive the
    // fixture. The base fixture is torn down last.
    void TearDown() override
    {
        queue_clear();
        set_ui_language(saved_language);
        drive_image[image_live] = saved_live;
        drive_image[image_file] = saved_file;
        AppFixture::TearDown();
    }

    // Member initialisers run when the fixture is constructed, before SetUp, so these copies hold
    // the state from before the test.
    uint8_t saved_language = ui_language();
    _Dati_Drive saved_live = drive_image[image_live];
    _Dati_Drive saved_file = drive_image[image_file];
};

// In both windows that show pages, at the size the program opens at, in
// every language, with the switches off and on: on the Speed, Position and
// Eletric Axis tool bars each state stands nearer its own switch than the
// next option, and a line of the bar is as high as the tallest control it holds.
TEST_F(ControlToolBar, EachStateStandsByItsOwnSwitchAndALineIsAsHighAsWhatItHolds)
{
    PageWindows page_windows;
    const auto windows = page_windows.all();
    const ControlPage* const pages[] = {&Frame_control_speed, &Frame_control_position, &Frame_control_axis_eletric};
    // Aux speed, ramps, notch and Iq filters: all off, then all on.
    const uint16_t option_bits[] = {0x0000, 0x020B};
    const layout_check::QuietPopupNotes quiet;
    QStringList faults;
    int seen = 0; // switches checked
    for (const PageWindows::Window& window : windows) {
        window.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.form));
        window.form->resize(default_window_width, default_window_height);
        // The pages are created below through their ops rather than through the tree, so the page
        // that the tree holds for this set is dropped first.
        tree_drop_page(window.set);
        for (const uint16_t on : option_bits)
            for (uint8_t language = 0; language < 4; ++language) {
                set_ui_language(language);
                drive_image[window.set].drive_option_bits = on;
                for (const page_record& record : page_records) {
                    if (std::find(std::begin(pages), std::end(pages), record.ops) == std::end(pages))
                        continue;
                    record.ops->create(window.set, window.area);
                    layout_check::settle();
                    layout_check::Checker checker;
                    checker.where = QStringLiteral("%1, switches %2, language %3, \"%4\"")
                                        .arg(QLatin1String(window.name))
                                        .arg(on, 4, 16, QLatin1Char('0'))
                                        .arg(language)
                                        .arg(text_in(*record.caption, 1));
                    QWidget* bar = window.area->widget()->findChild<QWidget*>(QStringLiteral("ToolBar"));
                    ASSERT_NE(bar, nullptr) << checker.where.toStdString();
                    const std::vector<QWidget*> controls = layout_check::collect(bar);
                    checker.check_controls(bar, controls);
                    for (const QWidget* w : controls)
                        seen += qobject_cast<const QCheckBox*>(w) != nullptr ? 1 : 0;
                    for (int k = 0; k < bar->layout()->count(); ++k) {
                        const QWidget* option = bar->layout()->itemAt(k)->widget();
                        int tallest = 0;
                        // Direct children alone count: the inner parts of a control have heights
                        // of their own that say nothing about the line.
                        for (const QWidget* w : option->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                            tallest = std::max(tallest, w->sizeHint().height());
                        // Extra height is the fault here: if the tallest control asks for 24 and
                        // the option is 30 high, the line has been stretched.
                        if (option->height() > tallest)
                            checker.faults << checker.where
                                                  + QStringLiteral(": the line of %1 is %2 px high for %3 px of controls")
                                                        .arg(layout_check::describe(option->findChild<QWidget*>()))
                                                        .arg(option->height())
                                                        .arg(tallest);
                    }
                    faults << checker.faults;
                    record.ops->destroy(window.set);
                    // Widgets released with deleteLater go away when this event is delivered.
                    // Delivering it here keeps an old tool bar from still being there when the
                    // next page is measured.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            }
    }
    // Two windows, two switch states, four languages and 4 + 2 + 2 switches on the three pages
    // make 128. The exact count shows that no page was skipped.
    EXPECT_EQ(seen, 2 * 2 * 4 * (4 + 2 + 2));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// On the Position and Eletric Axis tool bars, in both windows that show
// pages, from 700 to 1280 px wide (or as narrow as the window goes) and in
// every language, a list's caption stands nearer its own list than the
// option before it, so that it reads with its list.
TEST_F(ControlToolBar, EachListsCaptionStandsByItsOwnList)
{
    PageWindows page_windows;
    const auto windows = page_windows.all();
    const ControlPage* const pages[] = {&Frame_control_position, &Frame_control_axis_eletric};
    const layout_check::QuietPopupNotes quiet;
    QStringList faults;
    int seen = 0; // lists checked with an option before them on their line
    for (const PageWindows::Window& window : windows) {
        window.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.form));
        tree_drop_page(window.set);
        for (const int width : {700, 800, 1024, 1280})
            for (uint8_t language = 0; language < 4; ++language) {
                set_ui_language(language);
                window.form->resize(width, default_window_height);
                for (const page_record& record : page_records) {
                    if (std::find(std::begin(pages), std::end(pages), record.ops) == std::end(pages))
                        continue;
                    record.ops->create(window.set, window.area);
                    layout_check::settle();
                    layout_check::Checker checker;
                    checker.where = QStringLiteral("%1 at %2 px, language %3, \"%4\"")
                                        .arg(QLatin1String(window.name))
                                        .arg(window.form->width())
                                        .arg(language)
                                        .arg(text_in(*record.caption, 1));
                    QWidget* bar = window.area->widget()->findChild<QWidget*>(QStringLiteral("ToolBar"));
                    ASSERT_NE(bar, nullptr) << checker.where.toStdString();
                    const std::vector<QWidget*> controls = layout_check::collect(bar);
                    for (QWidget* w : controls)
                        if (auto* list = qobject_cast<QComboBox*>(w)) {
                            checker.check_caption(bar, list, controls);
                            // A switch with the same top as the list is on the same line of the
                            // bar. A list on a line without a switch is checked too, but not
                            // counted.
                            seen += std::any_of(controls.begin(), controls.end(), [list, bar](const QWidget* c) {
                                return qobject_cast<const QCheckBox*>(c) != nullptr
                                       && layout_check::rect_in(c, bar).top() == layout_check::rect_in(list, bar).top();
                            }) ? 1 : 0;
                        }
                    faults << checker.faults;
                    record.ops->destroy(window.set);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            }
    }
    // A lower bound of 32, not an exact count, because how many lists share a line with a switch
    // depends on where the bar wraps.
    EXPECT_GE(seen, 2 * 2 * 4 * 2) << "lists stand beside the switches on wide windows";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
