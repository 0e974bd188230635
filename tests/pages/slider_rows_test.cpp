// The pages whose words are set with a bar (ramps, notch filter, the electric
// axis's internal ratios), on every tab and sheet and in every language: the
// value beside each bar is a box whose four edges show on the tab page, as
// high as a field, its number where a field's number stands, and the bar
// gives its thumb room enough to be set.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "support/layout_checks.h"
#include "widgets/number_memo.h"

#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

using layout_check::describe;
using layout_check::rect_in;

// Apart by this much in grey, an edge shows; a lighter one melts into white.
constexpr int visible = 24;
// Fewer pixels of travel and one pixel moves the value by more than a
// hundredth of its range.
constexpr int least_travel = 100;

bool differs(QRgb a, QRgb b) { return std::abs(qGray(a) - qGray(b)) >= visible; }

// The rightmost column holding a dark (text) pixel inside `inner`.
int text_end(const QImage& image, const QRect& inner)
{
    for (int x = inner.right(); x >= inner.left(); --x)
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

int thumb_travel(const QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QStyle* style = bar->style();
    const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    return groove.width() - thumb.width();
}

class SliderRows : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        window.resize(800, 560);
        init_all_defaults(drive_image[image_live]);
        open_gates();
    }

    // The faults of every bar shown now on the page.
    QStringList check_bars(QWidget* page, std::set<QString>& seen)
    {
        QStringList faults;
        for (QScrollBar* bar : page->findChildren<QScrollBar*>(QRegularExpression(QStringLiteral("^ScrollBar_")))) {
            if (!bar->isVisible())
                continue;
            const QString name = bar->objectName().mid(int(std::strlen("ScrollBar_")));
            seen.insert(name);
            auto* panel = page->findChild<QLabel*>(QStringLiteral("Panel_") + name);
            if (panel == nullptr) {
                faults << name + QStringLiteral(": no value panel");
                continue;
            }
            if (thumb_travel(bar) < least_travel)
                faults << QStringLiteral("%1: the thumb travels %2 px").arg(name).arg(thumb_travel(bar));
            faults << check_panel(panel);
        }
        return faults;
    }

    QStringList check_panel(QLabel* panel)
    {
        QStringList faults;
        const QString name = describe(panel);
        std::unique_ptr<QLineEdit> field(new_number_memo(&window));
        field->setFont(panel->font());
        field->setText(panel->text());
        field->setFixedWidth(panel->width());
        field->show();
        field->adjustSize();
        if (panel->height() != field->height())
            faults << QStringLiteral("%1 is %2 px high, a field %3").arg(name).arg(panel->height()).arg(field->height());

        // The panel on the ground of what holds it, one pixel of that ground all round.
        QWidget* holder = panel->parentWidget();
        const QRect at = rect_in(panel, holder);
        const QImage shown = holder->grab(at.adjusted(-1, -1, 1, 1)).toImage();
        const QRgb outside = shown.pixel(0, 0);
        const QRgb inside = shown.pixel(4, shown.height() / 2);
        const int w = shown.width();
        const int h = shown.height();
        const std::pair<const char*, QPoint> edges[] = {
            {"top", {w / 4, 1}}, {"bottom", {w / 4, h - 2}}, {"left", {1, h / 2}}, {"right", {w - 2, h / 2}}};
        for (const auto& [side, point] : edges)
            if (!differs(shown.pixel(point), outside) || !differs(shown.pixel(point), inside))
                faults << QStringLiteral("%1: its %2 edge does not show").arg(name, QLatin1String(side));

        const QImage typed = field->grab().toImage();
        const QImage value = panel->grab().toImage();
        constexpr int frame = 3;
        const int panel_end = text_end(value, value.rect().adjusted(frame, frame, -frame, -frame));
        const int field_end = text_end(typed, typed.rect().adjusted(frame, frame, -frame, -frame));
        if (std::abs(panel_end - field_end) > 1)
            faults << QStringLiteral("%1: its number ends at x %2, a field's at %3").arg(name).arg(panel_end).arg(field_end);
        return faults;
    }
};

TEST_F(SliderRows, EveryValueBesideABarIsABoxLikeAFieldAndEveryBarCanBeSet)
{
    struct Case {
        int record;
        std::set<QString> bars;
    };
    const Case cases[] = {
        {6, {"accel_cw", "decel_cw", "accel_ccw", "decel_ccw", "jerk"}}, // ramps
        {33, {"r_notch"}},                                              // notch filter
        {17, {"axis_ratio_1", "axis_ratio_2", "axis_ratio_3", "axis_ratio_4"}}, // type ratio
    };
    for (const Case& c : cases) {
        for (uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            page_records[c.record].ops->create(image_live, area);
            layout_check::settle();
            QWidget* page = area->widget();
            ASSERT_NE(page, nullptr);
            std::set<QString> seen;
            QStringList faults = check_bars(page, seen);
            for (QTabWidget* tabs : page->findChildren<QTabWidget*>())
                for (int k = 0; k < tabs->count(); ++k) {
                    tabs->setCurrentIndex(k);
                    layout_check::settle();
                    faults << check_bars(page, seen);
                }
            faults.removeDuplicates();
            EXPECT_EQ(seen, c.bars) << "record " << c.record;
            EXPECT_TRUE(faults.isEmpty()) << "record " << c.record << ", language " << int{language} << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
            page_records[c.record].ops->destroy(image_live);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace
