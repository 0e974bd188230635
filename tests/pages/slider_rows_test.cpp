// The pages whose words are set with a bar (ramps, notch filter, the electric
// axis's internal ratios), on every tab and sheet and in every language: the
// value beside each bar is a box whose four edges show on the tab page, as
// high as a field, its number where a field's number stands, and the bar
// gives its thumb room enough to be set.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "support/layout_checks.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <cstring>
#include <set>

namespace {

// Fewer pixels of travel and one pixel moves the value by more than a
// hundredth of its range.
constexpr int least_travel = 100;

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
    static QStringList check_bars(QWidget* page, std::set<QString>& seen)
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
            faults << layout_check::value_box_faults(panel);
        }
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
