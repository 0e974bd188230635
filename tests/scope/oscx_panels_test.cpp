// The scope window's status bar at the window's default size, the trigger
// tab's time scale, and the debug panel shown against the simulated drive.
#include "oscx_fixture.h"

#include "link/dialogs/form_terminal.h"
#include "link/records/drive_image.h"
#include "scope/drawn_image.h"
#include "scope/oscx_debug_panel.h"
#include "widgets/stbarx.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <optional>

using Bytes = SimDrive::Bytes;

namespace {

// Pixels darker than mid grey in a part of an image: drawn text and lines.
int ink(const QImage& image, QRect part)
{
    int n = 0;
    // Clipping keeps pixel() inside the image when a caller's box reaches past its edge. Coloured
    // lines count as ink too: qGray gives 87 for pure red and 20 for dark blue, both under 100.
    part &= image.rect();
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

QImage part_of(const QImage& image, QRect part)
{
    return image.copy(part);
}

} // namespace

TEST_F(OscxTest, DefaultSizeShowsEveryStatusBarPanelWhole)
{
    TForm_Oscx* window = open_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QWidget* host = window->PanelOscxStb;
    const Stbarx& bar = *window->stbar;
    ASSERT_EQ(bar.count(), 5);
    for (std::uint16_t i = 0; i < bar.count(); ++i)
        EXPECT_LE(bar.panel(i).left + bar.panel(i).width, host->width()) << "panel " << i;
    // The host itself is not under the state images nor past the window's edge.
    const QRect host_box(host->mapTo(window, QPoint(0, 0)), host->size());
    for (const QWidget* image : {static_cast<QWidget*>(window->Image_trigger_state),
                                 static_cast<QWidget*>(window->Image_buf_cmp),
                                 static_cast<QWidget*>(window->Image_stato_cmp)}) {
        // Both boxes are mapped to the window because the widgets may have different parents.
        // QRect::right() is left + width - 1, so an image at x 700 and 58 wide ends at 757, the
        // last column of a window 758 wide.
        const QRect box(image->mapTo(window, QPoint(0, 0)), image->size());
        EXPECT_FALSE(host_box.intersects(box)) << image->objectName().toStdString();
        EXPECT_LE(box.right(), window->width() - 1);
    }
    EXPECT_EQ(bar.panel_text(3), "Tc: 1 ms");
    EXPECT_GE(window->width(), 758);
    EXPECT_GE(window->height(), 642);
}

TEST_F(OscxTest, TimeScaleLabelsItsEndsAndFollowsTheWindowLength)
{
    TForm_Oscx* window = open_window();
    // A reference, so it shows the redrawn scale after a length change; the labels kept for
    // comparison further down are therefore copies.
    const QImage& scale = window->Image_time_set->image;
    // The scale runs between margins of 8 pixels: in an image 300 wide, w is 284 and the ends lie
    // at 8 and 292.
    const int w = scale.width() - 16;
    const QRect left_label(0, 27, 40, scale.height() - 27);
    const QRect right_label(scale.width() - 60, 27, 60, scale.height() - 27);
    // Above the labels, each end's tick ends in a navy head outlined in red.
    for (const int x : {8, 8 + w}) {
        EXPECT_EQ(QColor(scale.pixel(x, 23)), QColor(Qt::darkBlue)) << x;
        EXPECT_EQ(QColor(scale.pixel(x - 3, 21)), QColor(Qt::red)) << x;
    }
    EXPECT_GT(ink(scale, left_label), 5);
    EXPECT_GT(ink(scale, right_label), 5);
    const QImage zero = part_of(scale, left_label);
    const QImage long_window = part_of(scale, right_label);

    struct Case {
        int length;
        bool same_as_20000;
    };
    // The order matters: 10 has to change the right label before 20000 brings the opening picture
    // back. With 20000 first, that case would pass even if the call redrew nothing.
    for (const Case c : {Case{10, false}, Case{20000, true}}) {
        window->ScrollBar_time_data_setChange(c.length);
        EXPECT_EQ(part_of(scale, left_label), zero) << c.length;
        EXPECT_EQ(part_of(scale, right_label) == long_window, c.same_as_20000) << c.length;
        EXPECT_GT(ink(scale, right_label), 5) << c.length;
    }
}

// Follows the panel in both directions: a status set on the drive has to reach the labels, and a
// typed number has to reach the program's live image and then the drive's own word 58. The status
// is set before connecting, so the -1500 awaited below is there from the first status answer.
TEST_F(OscxTest, DebugPanelShownReadsTheStatusAndWritesWord58)
{
    TForm_Oscx* window = open_window();
    OscxDebugPanel& panel = *window->Panel_debug;
    EXPECT_FALSE(panel.isVisible());
    panel.show();
    sim_wire::Status status;
    status.status_word = 0x04A3; // generator on
    status.speed = -1500;
    status.current = 250;
    status.bus_voltage = 560;
    drive.set_status(status);
    connect_drive();
    // Only the speed is waited for; the other labels are checked at once, so they must be filled
    // by the time it shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.Panel_deb2->text() == "-1500"; }, link_wait_ms));
    EXPECT_EQ(panel.Panel_deb1->text(), "1,04A3");
    EXPECT_EQ(panel.Panel_deb3->text(), "250");
    EXPECT_EQ(panel.Panel_deb4->text(), "560");

    panel.BitBtn1->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& frame : drive.frames())
                if (frame.is_n(1) && frame.bytes.size() > 4 && frame.bytes[4] == 'L')
                    return true;
            return false;
        },
        link_wait_ms));

    // Typed keys: digits only, "-" negates what is shown, Enter sends.
    struct Case {
        const char* keys;
        const char* shown;
        std::int16_t sent;
    };
    // The minus key flips the sign of the whole number, so a second one undoes the first. The
    // limit applies after the sign: 99999 negated is -99999, which ends at -32768, whereas
    // limiting first would have given -32767.
    const Case cases[] = {
        {"12a3", "123", 123},
        {"-", "0", 0},            // an empty field
        {"45-", "-45", -45},
        {"45--", "45", 45},
        {"99999", "32767", 32767}, // beyond a signed word: its end, shown
        {"99999-", "-32768", -32768},
    };
    // Takes a fresh copy of the drive's image on every call, so it can be polled. Words are two
    // bytes, low byte first, and the cast restores the sign: -45 is stored as D3 FF, read as
    // 0xFFD3 and returned as -45.
    auto word_58_of_drive = [&] {
        const auto image = drive.image();
        const std::size_t at = image_header_size + 2 * 58;
        return static_cast<std::int16_t>(image[at] | image[at + 1] << 8);
    };
    // Neighbouring cases send different values, so the wait on the drive cannot be met by what the
    // case before left there.
    for (const Case& c : cases) {
        panel.Edit_deb1->clear();
        panel.Edit_deb1->setFocus();
        QTest::keyClicks(panel.Edit_deb1, QString::fromLatin1(c.keys));
        QTest::keyClick(panel.Edit_deb1, Qt::Key_Return);
        EXPECT_EQ(panel.Edit_deb1->text(), c.shown) << c.keys;
        EXPECT_EQ(drive_image[image_live].quote_select[0].turns, c.sent) << c.keys;
        EXPECT_TRUE(QTest::qWaitFor([&] { return word_58_of_drive() == c.sent; }, link_wait_ms)) << c.keys;
    }

    // A terminal window is made only if none exists yet, and the optional then destroys it when
    // the test ends; one that already existed is left alone.
    std::optional<TForm_terminal> terminal;
    if (Form_terminal == nullptr)
        terminal.emplace();
    // Hidden first, so that being visible afterwards can only come from the click.
    Form_terminal->hide();
    panel.BitBtn_Terminal->click();
    EXPECT_TRUE(Form_terminal->isVisible());
    EXPECT_EQ(panel.BitBtn_Terminal->toolTip(), "Terminal Debug");
}
