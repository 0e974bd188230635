// Every page, each of its tabs and sheets, in every language and at two
// window sizes, opened in the main window as a technician sees it: every
// visible control lies whole inside its group or tab page, no two overlap,
// none is smaller than it asks to be, a list's closed box and its drop-down
// hold its longest item, no text is wider than the control that draws it,
// a click at a control's centre reaches it, and the lines of a group form
// columns: what follows each line's caption, and the n-th caption, value,
// state, list, field or switch of every line, start at one left edge.
// On the whole page, whichever tab or sheet is in front, the first field,
// list or value after a line's caption starts at one edge, the same in every
// language and at both sizes; no group is wider than what the page holds, and
// the page scrolls sideways only by as much as its controls lie beyond the
// view; no frame holds nothing or only one other frame. At the size the
// program opens at, a page drawn no wider than the view shows whole, with no
// sideways scroll range; and a page keeps its width on every tab and sheet.
#include "page_test_support.h"
#include "page_windows.h"

#include "app/app_fixture.h"
#include "app/form_load_data_drive.h"
#include "app/form_main.h"
#include "app/page_frame.h"
#include "app/page_tree.h"
#include "app/files/settings_file.h"
#include "pages/control/control_pages.h"
#include "pages/control/diagram_view.h"
#include "pages/page_pattern.h"
#include "support/layout_checks.h"
#include "widgets/flow_layout.h"
#include "widgets/text4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>
#include <optional>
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

// The line a control stands in: its row, or the rows side by side that hold
// it (a tool bar's, also where it wraps them onto further lines).
QWidget* line_of(QWidget* control, QWidget* holder)
{
    QWidget* line = control;
    for (QWidget* up = control->parentWidget(); up != nullptr && up != holder; up = up->parentWidget()) {
        if (qobject_cast<QHBoxLayout*>(up->layout()) == nullptr && dynamic_cast<FlowLayout*>(up->layout()) == nullptr)
            break;
        line = up;
    }
    return line;
}

// The kinds of cell a line holds; arrows and buttons go with the cell before them.
enum class Cell { caption, value, state, list, field, switch_, bar };

std::optional<Cell> cell_of(const QWidget* w, const QWidget* before)
{
    if (qobject_cast<const QComboBox*>(w) != nullptr)
        return Cell::list;
    if (qobject_cast<const QLineEdit*>(w) != nullptr)
        return Cell::field;
    if (qobject_cast<const QCheckBox*>(w) != nullptr)
        return Cell::switch_;
    if (qobject_cast<const QScrollBar*>(w) != nullptr)
        return Cell::bar;
    const auto* label = qobject_cast<const QLabel*>(w);
    if (label == nullptr)
        return std::nullopt;
    if (label->frameShape() != QFrame::NoFrame)
        return Cell::value;
    if (label->text().isEmpty())
        return std::nullopt; // nothing to see
    return qobject_cast<const QCheckBox*>(before) != nullptr ? Cell::state : Cell::caption;
}

// The right margins of the layouts from `layout` down to the one that holds `w`; none when none does.
std::optional<int> right_margins(const QLayout* layout, const QWidget* w)
{
    for (int k = 0; k < layout->count(); ++k) {
        QLayoutItem* item = layout->itemAt(k);
        if (item->widget() == w)
            return layout->contentsMargins().right();
        if (const QLayout* inner = item->layout())
            if (const std::optional<int> below = right_margins(inner, w))
                return layout->contentsMargins().right() + *below;
    }
    return std::nullopt;
}

struct Checker : layout_check::Checker {
    QScrollArea* area;
    // The page is drawn no wider than the view: it shows whole, with no sideways scroll range.
    bool fits = false;
    // The page's width as first seen; every tab and sheet keeps it.
    std::optional<int> page_width;
    // The page's field edge: its x on the page and the first control found on it.
    std::optional<std::pair<int, QString>> field_edge;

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
        check_width(controls);
        check_frames(frame, controls);
        check_controls(frame, controls);
        for (QWidget* w : controls)
            check_reached(w);
        check_columns(frame, controls);
        check_buttons(frame);
    }

    // No button a technician sees blank.
    void check_buttons(QWidget* frame)
    {
        for (const QAbstractButton* button : frame->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(frame))
                if (const QString blank = button_fault(button); !blank.isEmpty())
                    fault(button, blank);
    }

    // No group reaches beyond what the page's controls (a tab control: its widest page), with the
    // margins of the groups and layouts around them, need; a sideways scroll range no longer than
    // that need ends beyond the view, and none at all on a page drawn no wider than the view, whose
    // controls all end inside it.
    void check_width(const std::vector<QWidget*>& controls)
    {
        QWidget* page = area->widget();
        int right = 0;
        const QWidget* widest = nullptr; // the group that reaches furthest
        for (const QWidget* w : controls) {
            int end = rect_in(w, page).right() + 1;
            if (qobject_cast<const QGroupBox*>(w) != nullptr) {
                if (widest == nullptr || end > rect_in(widest, page).right() + 1)
                    widest = w;
                continue;
            }
            const QWidget* child = w;
            for (const QWidget* up = w->parentWidget(); up != nullptr && up != page; up = up->parentWidget()) {
                const int nested = up->layout() ? right_margins(up->layout(), child).value_or(0) : 0;
                end += up->contentsMargins().right() + nested;
                child = up;
            }
            right = std::max(right, end);
        }
        if (widest != nullptr && rect_in(widest, page).right() + 1 > right)
            fault(widest, QStringLiteral("ends at x %1, %2 px beyond what the page holds")
                              .arg(rect_in(widest, page).right() + 1).arg(rect_in(widest, page).right() + 1 - right));
        const int range = area->horizontalScrollBar()->maximum();
        const int view = area->viewport()->width();
        if (range > std::max(0, right - view))
            faults << QStringLiteral("%1: scrolls %2 px sideways, its controls and their margins end at x %3 "
                                     "in a view %4 wide")
                          .arg(where).arg(range).arg(right).arg(view);
        if (fits && range > 0)
            faults << QStringLiteral("%1: drawn no wider than its view (%2), scrolls %3 px sideways")
                          .arg(where).arg(view).arg(range);
        if (fits)
            for (const QWidget* w : controls)
                if (const int end = rect_in(w, area->viewport()).right() + 1; end > view)
                    fault(w, QStringLiteral("ends at x %1, past the right edge of a view %2 wide").arg(end).arg(view));
        const int width = static_cast<PageFrame*>(page)->panel()->width();
        if (!page_width)
            page_width = width;
        else if (width != *page_width)
            faults << QStringLiteral("%1: the page is %2 px wide, %3 on its first tab or sheet")
                          .arg(where).arg(width).arg(*page_width);
    }

    // A group box or tab control that draws a frame holds something, and more than one other frame.
    void check_frames(QWidget* frame, const std::vector<QWidget*>& controls)
    {
        const auto framed = [](const QWidget* w) {
            const auto* box = qobject_cast<const QGroupBox*>(w);
            const auto* tabs = qobject_cast<const QTabWidget*>(w);
            return (box != nullptr && !box->isFlat()) || (tabs != nullptr && !tabs->documentMode());
        };
        for (QWidget* w : controls) {
            if (!framed(w))
                continue;
            const auto* tabs = qobject_cast<const QTabWidget*>(w);
            const QWidget* inside = tabs != nullptr ? tabs->currentWidget() : w;
            std::vector<const QWidget*> held;
            for (QWidget* c : controls)
                if (qobject_cast<const QTabBar*>(c) == nullptr && holder_of(c, frame) == inside)
                    held.push_back(c);
            if (held.empty())
                fault(w, QStringLiteral("is a frame that holds nothing"));
            else if (held.size() == 1 && framed(held.front()))
                fault(w, QStringLiteral("is a frame that holds only %1").arg(describe(held.front())));
        }
    }

    // The first field, list or value after a line's caption stands on the page's field edge.
    void check_field_edge(QWidget* frame, QWidget* w)
    {
        const int x = rect_in(w, frame).x();
        if (!field_edge)
            field_edge = {x, where + QStringLiteral(": ") + describe(w)};
        else if (x != field_edge->first)
            fault(w, QStringLiteral("starts at x %1 on the page, its field edge at %2 (%3)")
                         .arg(x).arg(field_edge->first).arg(field_edge->second));
    }

    // In a group, the value column and the n-th cell of a kind in every line start at one left edge.
    void check_columns(QWidget* frame, const std::vector<QWidget*>& controls)
    {
        std::map<QWidget*, std::map<QWidget*, std::vector<QWidget*>>> lines; // by holder, by line
        for (QWidget* w : controls) {
            QWidget* holder = holder_of(w, frame);
            lines[holder][line_of(w, holder)].push_back(w);
        }
        for (auto& [group, by_line] : lines) {
            QWidget* holder = group;
            std::map<std::pair<Cell, int>, const QWidget*> first; // the first line's cell of each column
            for (auto& [line, cells] : by_line) {
                std::sort(cells.begin(), cells.end(), [holder](QWidget* a, QWidget* b) {
                    return rect_in(a, holder).x() < rect_in(b, holder).x();
                });
                std::map<Cell, int> count;
                const QWidget* before = nullptr;
                bool captioned = false;
                std::vector<Cell> seen;
                for (QWidget* w : cells) {
                    const std::optional<Cell> cell = cell_of(w, before);
                    before = w;
                    if (!cell)
                        continue;
                    seen.push_back(*cell);
                    // The value column: whatever comes first after the caption, field, list, value or state.
                    const bool value_column = !captioned && *cell != Cell::caption && *cell != Cell::switch_;
                    captioned = captioned || value_column;
                    if (value_column)
                        same_edge(holder, first, {Cell::caption, -1}, w);
                    if (value_column && seen.size() == 2 && seen.front() == Cell::caption
                        && (*cell == Cell::field || *cell == Cell::list || *cell == Cell::value))
                        check_field_edge(frame, w);
                    same_edge(holder, first, {*cell, count[*cell]++}, w);
                }
            }
        }
    }

    // `w` starts at the left edge of the first cell of its column, or is that first cell.
    void same_edge(QWidget* holder, std::map<std::pair<Cell, int>, const QWidget*>& first,
                   std::pair<Cell, int> column, QWidget* w)
    {
        const auto [at, fresh] = first.try_emplace(column, w);
        const int x = rect_in(w, holder).x();
        const int edge = rect_in(at->second, holder).x();
        if (!fresh && x != edge)
            fault(w, QStringLiteral("starts at x %1 in %2, its column at %3 (%4)")
                         .arg(x).arg(describe(holder)).arg(edge).arg(describe(at->second)));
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
    const QSize opening(default_window_width, default_window_height);
    const QSize sizes[] = {opening, {1280, 1000}};
    std::map<int, std::pair<int, QString>> field_edges; // by page record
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
                // At the size the program opens at, a page drawn no wider than the view shows whole.
                const auto* drawn = dynamic_cast<const ParamPage*>(ops);
                const int drawn_width = drawn != nullptr ? drawn->panel_size().width() : 0;
                checker.fits = size == opening && drawn_width > 0 && drawn_width <= area->viewport()->width();
                // The field edge stays where it is in every language and at every window size.
                if (const auto edge = field_edges.find(record); edge != field_edges.end())
                    checker.field_edge = edge->second;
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
                if (checker.field_edge)
                    field_edges.try_emplace(record, *checker.field_edge);
                ops->destroy(image_live);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// At the size the program opens at, the tree beside the pages shows every caption whole, whichever
// control type chooses its branch and whichever language is shown.
TEST_F(PageLayout, TheTreeShowsEveryCaptionWholeAtTheOpeningSize)
{
    TForm_main form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.resize(default_window_width, default_window_height);
    QTreeWidget* tree = form.TreeView_menu;
    QStringList faults;
    const uint16_t saved_type = drive_image[image_live].type_control;
    constexpr uint16_t control_types = 5;
    for (uint16_t type = 0; type < control_types; ++type) {
        drive_image[image_live].type_control = type;
        tree_build_control_pages(image_live);
        for (uint8_t language = 0; language < 4; ++language) {
            tree_set_language(language);
            tree->expandAll();
            settle();
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                const QRect item = tree->visualItemRect(*it);
                const int end = item.left() + tree->fontMetrics().horizontalAdvance((*it)->text(0));
                if (end > tree->viewport()->width())
                    faults << QStringLiteral("type %1, language %2: \"%3\" ends at x %4 in a tree %5 wide")
                                  .arg(type).arg(language).arg((*it)->text(0)).arg(end).arg(tree->viewport()->width());
            }
        }
    }
    drive_image[image_live].type_control = saved_type;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The drive data window opens at the same size and shows the same pages
// beside its own tree: a page drawn no wider than its view shows whole there
// too, in every language.
TEST_F(PageLayout, TheDriveDataWindowShowsEveryPageDrawnNarrowWholeAtTheOpeningSize)
{
    TForm_load_data_drive form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.setUpdatesEnabled(false);
    form.resize(default_window_width, default_window_height);
    const QuietPopupNotes quiet;
    tree_drop_page(image_file);
    QScrollArea* area = form.ScrollBox_Menu;
    QStringList faults;
    int fitting = 0;
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        for (int record = 0; record < page_record_count; ++record) {
            PageOps* ops = page_records[record].ops;
            ops->create(image_file, area);
            settle();
            const auto* drawn = dynamic_cast<const ParamPage*>(ops);
            if (auto* frame = qobject_cast<PageFrame*>(area->widget());
                frame != nullptr && drawn != nullptr && drawn->panel_size().width() > 0
                && drawn->panel_size().width() <= area->viewport()->width()) {
                ++fitting;
                Checker checker;
                checker.where = QStringLiteral("language %1, \"%2\"")
                                    .arg(language).arg(text_in(*page_records[record].caption, 1));
                checker.area = area;
                checker.fits = true;
                checker.check_width(layout_check::collect(frame));
                faults << checker.faults;
            }
            ops->destroy(image_file);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_GT(fitting, 4 * 20) << "most pages are drawn no wider than the view";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The control diagrams at the size the program opens at, in both windows that show pages and in
// every language: the diagram's box fills the page and is the one thing that scrolls, so the page
// area shows no bar of its own, the box's bars lie whole in the view, arrows included, and every
// control of the tool bar above it lies whole in the view, its text whole.
TEST_F(PageLayout, TheControlDiagramsScrollOnceWithTheirToolBarWhole)
{
    PageWindows page_windows;
    const auto windows = page_windows.all();
    const ControlPage* const diagram_pages[] = {&Frame_control_speed, &Frame_control_position,
                                                &Frame_control_axis_eletric};
    const QuietPopupNotes quiet;
    QStringList faults;
    int pages = 0;
    for (const PageWindows::Window& window : windows) {
        window.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.form));
        window.form->resize(default_window_width, default_window_height);
        tree_drop_page(window.set);
        QScrollArea* area = window.area;
        for (uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            for (const page_record& record : page_records) {
                if (std::find(std::begin(diagram_pages), std::end(diagram_pages), record.ops) == std::end(diagram_pages))
                    continue;
                record.ops->create(window.set, area);
                settle();
                ++pages;
                Checker checker;
                checker.where = QStringLiteral("%1, language %2, \"%3\"")
                                    .arg(QLatin1String(window.name)).arg(language).arg(text_in(*record.caption, 1));
                checker.area = area;
                QWidget* frame = area->widget();
                QWidget* view = area->viewport();
                if (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0)
                    checker.faults << checker.where + QStringLiteral(": the page area scrolls %1 px sideways, %2 px down")
                                                          .arg(area->horizontalScrollBar()->maximum())
                                                          .arg(area->verticalScrollBar()->maximum());
                auto* diagram = frame->findChild<DiagramView*>();
                ASSERT_NE(diagram, nullptr) << checker.where.toStdString();
                if (diagram->image().width() > diagram->viewport()->width() && !diagram->horizontalScrollBar()->isVisible())
                    checker.fault(diagram, QStringLiteral("hides part of its diagram with no bar to reach it"));
                std::vector<QWidget*> shown = {diagram};
                for (QScrollBar* bar : {diagram->horizontalScrollBar(), diagram->verticalScrollBar()})
                    if (bar->isVisible())
                        shown.push_back(bar);
                QWidget* tool_bar = frame->findChild<QWidget*>(QStringLiteral("ToolBar"));
                ASSERT_NE(tool_bar, nullptr) << checker.where.toStdString();
                const std::vector<QWidget*> tools = collect(tool_bar);
                checker.check_controls(tool_bar, tools);
                shown.insert(shown.end(), tools.begin(), tools.end());
                for (QWidget* w : shown)
                    if (!view->rect().contains(rect_in(w, view)))
                        checker.fault(w, QStringLiteral("at x %1 to %2, y %3 to %4 of a view %5x%6")
                                             .arg(rect_in(w, view).left()).arg(rect_in(w, view).right())
                                             .arg(rect_in(w, view).top()).arg(rect_in(w, view).bottom())
                                             .arg(view->width()).arg(view->height()));
                faults << checker.faults;
                record.ops->destroy(window.set);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    EXPECT_EQ(pages, 2 * 4 * 3);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
