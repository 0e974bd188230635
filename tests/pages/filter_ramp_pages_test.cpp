// The ramps, notch-filter and Iq-filter pages: their bars and switches, what
// they send, the ramp preview, and the diagram following their switches.
#include "page_test_support.h"

#include "app/block_page.h"
#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "pages/control/control_pages.h"
#include "pages/control/diagram_view.h"
#include "pages/drive/frm_rampe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Indexes into page_records; they have to match the order of that table, or the tests would open
// other pages.
constexpr int record_control_page = 2;
constexpr int record_ramps = 6;
constexpr int record_notch = 33;
constexpr int record_iq = 34;

class FilterRampPages : public PageTest
{
protected:
    // Both sets start from the defaults, which several expected frames rely on: an option word is
    // sent whole, so its untouched bits show up in the frame too.
    void SetUp() override
    {
        PageTest::SetUp();
        window.resize(900, 700);
        init_all_defaults(drive_image[image_live]);
        init_all_defaults(drive_image[image_file]);
        open_gates();
    }
    // Destroys these pages in both sets before the base class takes down its part. Most tests
    // create only one or two of them, so destroy must accept a set that has no page.
    void TearDown() override
    {
        for (int record : {record_control_page, record_ramps, record_notch, record_iq})
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        PageTest::TearDown();
    }

    void show(int record) { page_records[record].ops->create(image_live, area); }

    // Runs `inside` on the block window a double-click on diagram point (x, y) opens.
    static void in_block_window(DiagramView* view, QPoint p, const std::function<void(QDialog*)>& inside)
    {
        // The block window is modal, so the double-click does not return until it closes. The
        // timer has to be started first: it ticks inside the window's own event loop and finds the
        // window there.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Stopped before the callback runs, so that events handled inside it cannot start
                // it a second time.
                watch.stop();
                inside(box);
                // Closing the window ends its event loop and lets the double-click below return. A
                // failed ASSERT in the callback leaves only the callback, so this line still runs.
                box->close();
            }
        });
        watch.start();
        // The point is given in diagram coordinates; the offset turns it into a position on the
        // widget, which is what the mouse events take.
        const QPoint at = view->diagram_offset() + p;
        QTest::mouseMove(view->widget(), at);
        QTest::mouseDClick(view->widget(), Qt::LeftButton, {}, at);
    }

    // The layout follows the option bits in the image, so a test sets them before it calls this.
    DiagramView* show_diagram()
    {
        show(record_control_page);
        DiagramView* view = Frame_set_control.view(image_live);
        view->redraw();
        return view;
    }
};

TEST_F(FilterRampPages, TheNotchBarStepsByOneAndStopsAtItsLimits)
{
    // The numbers below are steps from this default; with another start they would all be off.
    ASSERT_EQ(drive_image[image_live].r_notch, 9500);
    show(record_notch);
    auto* bar = control<QScrollBar>("ScrollBar_r_notch");
    auto* value = control<QLabel>("Panel_r_notch");
    ASSERT_NE(bar, nullptr);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(value->text(), QStringLiteral("0.9501"));
    EXPECT_EQ(drive_image[image_live].r_notch, 9501);
    // 0x251D is 9501, the stored value, sent to word 13 (0x000D). The label shows the same number
    // divided by 10000.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x0D, 0x00, 0x02, 0x25, 0x1D, 0x00,
                                                  0x00, 0x7F, 0xC2})});
    // The order matters: Right is pressed while the bar stands at its upper limit and Left while
    // it stands at its lower one.
    struct Case {
        Qt::Key key;
        uint16_t stored;
        const char* shown;
    } cases[] = {{Qt::Key_End, 9900, "0.9900"}, {Qt::Key_Right, 9900, "0.9900"}, {Qt::Key_Home, 8000, "0.8000"},
                 {Qt::Key_Left, 8000, "0.8000"}};
    for (const Case& c : cases) {
        QTest::keyClick(bar, c.key);
        EXPECT_EQ(drive_image[image_live].r_notch, c.stored);
        EXPECT_EQ(value->text(), QLatin1String(c.shown));
    }
    // Four key presses give two frames, because a press against a limit changes nothing and sends
    // nothing.
    EXPECT_EQ(queued(), (std::vector<Frame>{word_write(13, 9900), word_write(13, 8000)}));
}

TEST_F(FilterRampPages, UntickingTheNotchInItsBlockWindowDropsTheBlock)
{
    drive_image[image_live].drive_option_bits = 0x2018;
    DiagramView* view = show_diagram();
    // With the notch in the path this node stands at 593. Once the block is gone it moves 100 to
    // the left, to 493, the place the block had.
    EXPECT_EQ(blocks[blk_node_c].block_x[image_live], 593);
    in_block_window(view, {493 + 37, 93 + 37}, [](QDialog* box) {
        EXPECT_EQ(block_page, &page_records[record_notch]);
        auto* check = box->findChild<QCheckBox*>(QStringLiteral("CheckBox_enable_filtro_notch"));
        ASSERT_NE(check, nullptr);
        check->click();
    });
    // Unticking clears 0x0008 alone: 0x2018 becomes 0x2010, and the whole word 19 (0x0013) is
    // sent.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x20, 0x10, 0x00,
                                                  0x00, 0x10, 0xCC})});
    EXPECT_EQ(blocks[blk_node_c].block_x[image_live], 493);
    EXPECT_EQ(blocks[blk_node_c].block_y[image_live], 121);
}

// The access state must reach a page inside the modal block window as well. The check box is
// locked both with the power on and with no access at all, and neither change may send a frame.
TEST_F(FilterRampPages, TheBlockWindowsPageFollowsTheAccessState)
{
    drive_image[image_live].drive_option_bits = 0x2018;
    DiagramView* view = show_diagram();
    in_block_window(view, {493 + 37, 93 + 37}, [](QDialog* box) {
        auto* check = box->findChild<QCheckBox*>(QStringLiteral("CheckBox_enable_filtro_notch"));
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isEnabled());
        set_access_current_page(access_connected | access_power_on);
        EXPECT_FALSE(check->isEnabled());
        set_access_current_page(0); // the link lost
        EXPECT_FALSE(check->isEnabled());
    });
    EXPECT_TRUE(queued().empty());
}

TEST_F(FilterRampPages, TheIqFilterRefusesTooLongATimeAndSwitchesOn)
{
    show(record_iq);
    auto* time = control<QLineEdit>("Memo_time_FPB_iq");
    ASSERT_NE(time, nullptr);
    const uint16_t before = drive_image[image_live].time_FPB_iq;
    type_into(time, QStringLiteral("30.01"));
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_EQ(drive_image[image_live].time_FPB_iq, before);
    EXPECT_EQ(warnings.size(), 1);
    // Empties the queue, so that the next check sees the check box's frame alone.
    queued();
    control<QCheckBox>("CheckBox_enable_FPB_iq")->click();
    // 0x2210 is 0x2010 with 0x0200 set: the filter's switch shares word 19 with the notch's, and
    // the other bits go out with it.
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x13, 0x00, 0x02, 0x22, 0x10, 0x00,
                                                  0x00, 0x11, 0x74})});
}

TEST_F(FilterRampPages, ARampBarStepSendsItsWordAndRedrawsThePreview)
{
    show(record_ramps);
    auto* bar = control<QScrollBar>("ScrollBar_accel_cw");
    ASSERT_NE(bar, nullptr);
    // Taken before the bar gets the focus, so the comparison covers the change from the focus as
    // well as from the step.
    const QImage before = Frame_rampe.picture(image_live)->pixmap().toImage();
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    // 0x03E9 is 1001, the new bar value, for word 38 (0x0026).
    EXPECT_EQ(queued(), std::vector<Frame>{Frame({0x01, 0x6E, 0x0A, 0x04, 0x00, 0x26, 0x00, 0x02, 0x03, 0xE9, 0x00,
                                                  0x00, 0xAE, 0x7A})});
    EXPECT_NE(Frame_rampe.picture(image_live)->pixmap().toImage(), before) << "the acceleration is highlighted";
}

// The bar cannot go below 1, so it shows 1 for a stored 0. Filling the bar must not count as an
// edit, or opening the page would overwrite the image and write to the drive.
TEST_F(FilterRampPages, AStoredZeroShowsTheBarsMinimumAndStays)
{
    drive_image[image_live].accel_cw = 0;
    show(record_ramps);
    EXPECT_EQ(control<QScrollBar>("ScrollBar_accel_cw")->value(), 1);
    EXPECT_TRUE(control<QLabel>("Panel_accel_cw")->text().startsWith(QStringLiteral("1 ")));
    EXPECT_EQ(drive_image[image_live].accel_cw, 0);
    EXPECT_TRUE(queued().empty());
}

TEST_F(FilterRampPages, TheCounterClockwiseTabDrawsDownwards)
{
    show(record_ramps);
    QLabel* picture = Frame_rampe.picture(image_live);
    const int hi = picture->height();
    // The same column is probed 15 pixels from the bottom and later 15 from the top: the black
    // line changes sides with the tab, and its old place must be free.
    EXPECT_EQ(QColor(picture->pixmap().toImage().pixel(100, hi - 15)), QColor(Qt::black));
    control<QTabWidget>("PageControl_rampe")->setCurrentIndex(1);
    const QImage ccw = picture->pixmap().toImage();
    EXPECT_EQ(QColor(ccw.pixel(100, 15)), QColor(Qt::black));
    EXPECT_NE(QColor(ccw.pixel(100, hi - 15)), QColor(Qt::black));
}

TEST_F(FilterRampPages, TheRampsBlockOpensItsPageSizedToIt)
{
    drive_image[image_live].drive_option_bits |= 0x0002;
    DiagramView* view = show_diagram();
    // Copied out inside the callback, because the window is closed by the time the size is
    // compared.
    QSize size;
    in_block_window(view, {126 + 37, 93 + 37}, [&size](QDialog* box) {
        EXPECT_EQ(block_page, &page_records[record_ramps]);
        size = box->size();
    });
    uint32_t h = 0;
    uint32_t w = 0;
    page_records[record_ramps].ops->create(image_live, area);
    // The height comes first here, then the width.
    page_records[record_ramps].ops->get_size(image_live, h, w);
    // The window adds 7 to the page's width and 64 + 28 = 92 to its height, so a page of 400 by
    // 300 would need a window of 407 by 392.
    EXPECT_EQ(size, QSize(int(w) + 7, 64 + int(h) + 28));
}

} // namespace
