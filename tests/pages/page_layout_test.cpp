// Every page, each of its tabs and sheets, in every language and at two
// window sizes, opened in the main window as a technician sees it: every
// visible control lies whole inside its group or tab page, no two overlap,
// none is smaller than it asks to be, a list's closed box and its drop-down
// hold its longest item, no text is wider than the control that draws it,
// and a click at a control's centre reaches it.
#include "page_test_support.h"

#include "app/app_fixture.h"
#include "app/form_main.h"
#include "app/page_frame.h"
#include "app/page_tree.h"
#include "support/layout_checks.h"
#include "widgets/text4.h"

#include <QScrollArea>
#include <QTabWidget>
#include <vector>

namespace {

class PageLayout : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        install_pages();
        queue_lock_create();
        queue_clear();
    }
    void TearDown() override
    {
        queue_clear();
        set_ui_language(saved_language);
        AppFixture::TearDown();
    }

    uint8_t saved_language = ui_language();
};

using namespace layout_check;

struct Checker : layout_check::Checker {
    QScrollArea* area;

    // A click at the control's centre (in view) reaches the control.
    void check_reached(QWidget* w)
    {
        area->ensureWidgetVisible(w, 0, 0);
        QWidget* viewport = area->viewport();
        const QRect seen = rect_in(w, viewport).intersected(viewport->rect());
        if (seen.isEmpty()) {
            fault(w, QStringLiteral("cannot be scrolled into view"));
            return;
        }
        QWidget* window = w->window();
        QWidget* hit = window->childAt(viewport->mapTo(window, seen.center()));
        if (hit != w && (hit == nullptr || !w->isAncestorOf(hit)))
            fault(w, QStringLiteral("a click at its centre reaches %1")
                         .arg(hit != nullptr ? describe(hit) : QStringLiteral("nothing")));
    }

    void check_page(QWidget* frame)
    {
        const std::vector<QWidget*> controls = collect(frame);
        check_controls(frame, controls);
        for (QWidget* w : controls)
            check_reached(w);
    }
};

TEST_F(PageLayout, EveryControlOfEveryPageIsWholeAndReachable)
{
    TForm_main form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Geometry is all this test looks at: nothing needs painting.
    form.setUpdatesEnabled(false);
    const QuietPopupNotes quiet;
    tree_drop_page(image_live);
    QScrollArea* area = form.ScrollBox_Menu;
    QStringList faults;
    const QSize sizes[] = {{800, 560}, {1280, 1000}};
    for (const QSize size : sizes) {
        form.resize(size);
        for (uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            for (int record = 0; record < page_record_count; ++record) {
                PageOps* ops = page_records[record].ops;
                ops->create(image_live, area);
                settle();
                auto* frame = qobject_cast<PageFrame*>(area->widget());
                if (frame == nullptr) {
                    faults << QStringLiteral("record %1: no page").arg(record);
                    continue;
                }
                const QString page = text_in(*page_records[record].caption, 1);
                const QString at = QStringLiteral("%1x%2, language %3, \"%4\"")
                                       .arg(size.width()).arg(size.height()).arg(language).arg(page);
                Checker checker;
                checker.where = at;
                checker.area = area;
                checker.check_page(frame);
                // Each tab and sheet in turn.
                for (QTabWidget* tabs : frame->findChildren<QTabWidget*>()) {
                    const int shown = tabs->currentIndex();
                    for (int k = 0; k < tabs->count(); ++k) {
                        if (k == shown)
                            continue;
                        tabs->setCurrentIndex(k);
                        settle();
                        // Sheets have no tab text: their name tells them apart.
                        const QString tab = tabs->tabText(k).isEmpty() ? tabs->widget(k)->objectName()
                                                                       : tabs->tabText(k);
                        checker.where = at + QStringLiteral(", tab \"%1\"").arg(tab);
                        if (tabs->isVisible())
                            checker.check_page(frame);
                    }
                    tabs->setCurrentIndex(shown);
                }
                faults << checker.faults;
                ops->destroy(image_live);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
