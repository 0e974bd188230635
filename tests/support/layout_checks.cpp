/*
 * Measures live Qt widgets and reports layout faults as lines of text instead of stopping at the
 * first. collect lists the visible controls under a widget, and Checker::check_controls takes that
 * list, runs the single checks on each control and then compares the controls in pairs. Faults
 * gather in the Checker's own list, and rect_in gives the checks common coordinates. button_fault
 * and value_box_faults stand apart from Checker and look at rendered pixels where properties
 * cannot tell. Widgets must be shown and laid out before they are measured, which is what settle
 * is for.
 */
#include "support/layout_checks.h"

#include "widgets/number_memo.h"
#include "widgets/spin_arrows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace layout_check {

namespace {

// QTabWidget keeps its pages in a QStackedWidget of its own, so a page is known by its parent and
// grandparent. A page of a free-standing stack does not count.
bool is_tab_page(const QWidget* w)
{
    const QWidget* stack = w->parentWidget();
    return stack != nullptr && qobject_cast<const QStackedWidget*>(stack) != nullptr
           && qobject_cast<const QTabWidget*>(stack->parentWidget()) != nullptr;
}

// Widgets that only hold controls; everything else is a control.
bool is_holder(const QWidget* w)
{
    // The exact class is compared, since a cast to QWidget or QFrame would also match every
    // control derived from them, such as a QLabel, which is a QFrame.
    const QMetaObject* type = w->metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject || is_tab_page(w)
           || qobject_cast<const QStackedWidget*>(w) != nullptr || qobject_cast<const QSplitter*>(w) != nullptr;
}

// Walks the tree depth first and puts a group box, tool bar or tab widget in the list before what
// it holds.
void collect_into(QWidget* w, std::vector<QWidget*>& controls)
{
    // Direct children only: the recursion decides which widgets are entered, so the inner parts of
    // a list or a spin field are not listed as controls.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child can be a window of its own, such as a dialog or a popup; it lies outside this
        // layout.
        if (!child->isVisible() || child->isWindow())
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            // The tab bar and the current page are reached by name here, so the stack between them
            // is never listed.
            controls.push_back(tabs);
            if (tabs->tabBar()->isVisible())
                controls.push_back(tabs->tabBar());
            if (QWidget* page = tabs->currentWidget())
                collect_into(page, controls);
            continue;
        }
        if (qobject_cast<QGroupBox*>(child) != nullptr || qobject_cast<QToolBar*>(child) != nullptr) {
            controls.push_back(child);
            collect_into(child, controls);
            continue;
        }
        // A plain widget without children is listed as a control itself. Hidden children count
        // here, so a holder whose children are all hidden adds nothing to the list.
        if (is_holder(child) && !child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
            collect_into(child, controls);
            continue;
        }
        controls.push_back(child);
    }
}

// The room a line edit gives its text.
int text_room(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    // initFrom does not fill in the frame width. The style takes it off the contents, so a
    // frameless edit must pass 0 to get its full room.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    constexpr int inner_margin = 2; // Qt's own, on each side of the text
    return contents.width() - margins.left() - margins.right() - 2 * inner_margin;
}

// The rightmost column inside `inner` holding a pixel of text: one that
// stands out from the ground, even in a greyed-out colour.
int text_end(const QImage& image, const QRect& inner)
{
    // The top left pixel of the inner area stands for the ground, so no text may reach that
    // corner. Only darker pixels count: on a ground of 255, grey 194 is ink and 195 is not. The
    // search runs from the right and gives -1 when it finds no ink.
    const int ground = qGray(image.pixel(inner.topLeft()));
    constexpr int ink = 60;
    for (int x = inner.right(); x >= inner.left(); --x)
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            if (ground - qGray(image.pixel(x, y)) > ink)
                return x;
    return -1;
}

// The label that follows `box` in the line its layout makes, when it shows a text.
QLabel* state_of(const QAbstractButton* box)
{
    // Only the parent's own layout is asked. A box that sits in a layout nested inside it has
    // index -1 there, and the result is null.
    const auto* line = qobject_cast<const QBoxLayout*>(box->parentWidget() ? box->parentWidget()->layout() : nullptr);
    if (line == nullptr)
        return nullptr;
    const int at = line->indexOf(box);
    // The label must be the very next item: a spacer in between has no widget, which gives null as
    // well.
    QLayoutItem* next = at >= 0 && at + 1 < line->count() ? line->itemAt(at + 1) : nullptr;
    auto* label = next != nullptr ? qobject_cast<QLabel*>(next->widget()) : nullptr;
    return label != nullptr && label->isVisible() && !label->text().isEmpty() ? label : nullptr;
}

// The label before `list` in the line its layout makes, when it shows a text: its caption.
QLabel* caption_of(const QComboBox* list)
{
    const auto* line = qobject_cast<const QBoxLayout*>(list->parentWidget() ? list->parentWidget()->layout() : nullptr);
    const int at = line != nullptr ? line->indexOf(list) : -1;
    // An index of 0 means nothing stands before the list, and -1 that it is not in this layout;
    // both give no caption.
    auto* label = at > 0 ? qobject_cast<QLabel*>(line->itemAt(at - 1)->widget()) : nullptr;
    return label != nullptr && label->isVisible() && !label->text().isEmpty() ? label : nullptr;
}

// A label that shows nothing is no control to read a state or a caption with.
bool blank(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    return label != nullptr && label->text().isEmpty() && label->frameShape() == QFrame::NoFrame
           && label->pixmap().isNull();
}

// The columns, in `label`'s own coordinates, where its one-line text begins and ends.
std::pair<int, int> text_span(const QLabel* label)
{
    // Follows QLabel's own placing of text: the margin comes off both sides, and the indent counts
    // from the edge the text is aligned to. The end returned is the column after the last one.
    const QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
    int indent = label->indent();
    // A negative indent asks QLabel to choose: half the width of an "x" when the label has a
    // frame, otherwise none.
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    const Qt::Alignment side = label->alignment() & Qt::AlignHorizontal_Mask;
    // In a room 100 wide from column 0, with indent 4 and a text of 30, left alignment gives 4 to
    // 34, right gives 66 to 96, and centre, which ignores the indent, gives 35 to 65.
    // QRect::right() is the last column inside, hence the + 1 there.
    int left = room.left() + indent;
    if (side & Qt::AlignRight)
        left = room.right() + 1 - indent - width;
    else if (side & Qt::AlignHCenter)
        left = room.left() + (room.width() - width) / 2;
    return {left, left + width};
}

} // namespace

std::vector<QWidget*> collect(QWidget* top)
{
    std::vector<QWidget*> controls;
    collect_into(top, controls);
    return controls;
}

QWidget* holder_of(QWidget* control, QWidget* top)
{
    // Splitters, stacks and plain widgets are passed over, as is the tab widget itself, so a tab
    // bar is measured against whatever holds its tab widget.
    for (QWidget* w = control->parentWidget(); w != nullptr && w != top; w = w->parentWidget())
        if (qobject_cast<QGroupBox*>(w) != nullptr || qobject_cast<QToolBar*>(w) != nullptr || is_tab_page(w))
            return w;
    return top;
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        text = box->title();
    else if (auto* list = qobject_cast<const QComboBox*>(w))
        text = list->currentText();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text();
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    // The three values go in through one arg call, so a "%1" inside a widget's text is not taken
    // for a place to fill.
    return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(w->metaObject()->className()), name, text);
}

// `in` must be an ancestor of `w`, as mapTo asks. Two rectangles can be compared only when both
// were taken in the same `in`.
QRect rect_in(const QWidget* w, const QWidget* in)
{
    return QRect(w->mapTo(in, QPoint(0, 0)), w->size());
}

void Checker::fault(const QWidget* w, const QString& what)
{
    faults << where + QStringLiteral(": ") + describe(w) + QStringLiteral(": ") + what;
}

void Checker::check_size(QWidget* w)
{
    // A widget without a hint reports -1 by -1; expandedTo lifts that to the minimum size, so such
    // a widget is held only to its set minimum.
    const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (w->width() < need.width() || w->height() < need.height())
        fault(w, QStringLiteral("%1x%2, smaller than the %3x%4 it needs")
                     .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height()));
    // Meant for wrapped labels, whose needed height grows as their width shrinks. check_text
    // leaves wrapped text to this test.
    if (w->hasHeightForWidth() && w->height() < w->heightForWidth(w->width()))
        fault(w, QStringLiteral("%1 high, its text needs %2").arg(w->height()).arg(w->heightForWidth(w->width())));
}

void Checker::check_list(QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    // The style says what the frame and the arrow leave for the text. The rest of the width is
    // added to the widest item below: a list 120 wide with a field of 95 and an item of 80 needs a
    // drop-down of 105.
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    int widest = 0;
    for (int k = 0; k < list->count(); ++k) {
        const int text = list->fontMetrics().horizontalAdvance(list->itemText(k));
        widest = std::max(widest, text);
        if (text > field.width())
            fault(list, QStringLiteral("item \"%1\" needs %2 pixels, its box shows %3")
                            .arg(list->itemText(k)).arg(text).arg(field.width()));
    }
    if (list->count() == 0)
        return;
    // The drop-down holds the longest item as the closed box would hold it.
    const int needed = widest + list->width() - field.width();
    // The drop-down gets its real width only when it is shown. The viewport is measured, not the
    // view, so that a scroll bar counts as lost room. hidePopup must follow, or the popup would
    // stay open over later checks.
    list->showPopup();
    const int shown = list->view()->viewport()->width();
    if (shown < needed)
        fault(list, QStringLiteral("its drop-down is %1 wide, its longest item needs %2").arg(shown).arg(needed));
    list->hidePopup();
}

void Checker::check_text(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // The width of the raw string means nothing for wrapped text or for markup, whose tags are
        // not drawn. Looking for '<' also catches labels that leave the format to Qt.
        if (label->wordWrap() || label->textFormat() == Qt::RichText || label->text().contains(QLatin1Char('<')))
            return;
        // An indent of -1 means that QLabel chooses, so it must not add a pixel of room.
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        const int text = label->fontMetrics().horizontalAdvance(label->text());
        if (text > room)
            fault(w, QStringLiteral("its text needs %1 pixels, it shows %2").arg(text).arg(room));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // A field holds the longest number it takes, in the bold of a field being edited.
        QFont bold = edit->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        constexpr int longest_number = 40;
        // With a maximum length of 6 the wider of "000000" and the present text is measured. A
        // field with a limit above 40, such as Qt's default of 32767, is judged by its present
        // text alone.
        QString longest = edit->text();
        if (edit->maxLength() <= longest_number)
            longest = std::max(longest, QString(edit->maxLength(), QLatin1Char('0')),
                               [&](const QString& a, const QString& b) {
                                   return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
                               });
        const int text = metrics.horizontalAdvance(longest);
        if (text > text_room(edit))
            fault(w, QStringLiteral("\"%1\" needs %2 pixels, it shows %3").arg(longest).arg(text).arg(text_room(edit)));
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        // A bar too narrow for its tabs scrolls them behind its arrows, or elides their texts.
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            if (arrow->isVisible())
                fault(w, QStringLiteral("%1 wide, scrolls its tabs").arg(bar->width()));
        // The style's space around a tab's text is part of what the tab needs; without it an
        // elided tab could pass.
        const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int k = 0; k < bar->count(); ++k) {
            if (!bar->isTabVisible(k))
                continue;
            const QRect tab = bar->tabRect(k);
            const int text = bar->fontMetrics().horizontalAdvance(bar->tabText(k)) + padding;
            // Two ways to lose text: the tab runs out of the bar, or it is narrower than its text
            // and padding. The width reported is the part inside the bar.
            if (!bar->rect().contains(tab) || tab.width() < text)
                fault(w, QStringLiteral("tab \"%1\" needs %2 pixels, it shows %3")
                             .arg(bar->tabText(k)).arg(text).arg(tab.intersected(bar->rect()).width()));
        }
    } else if (auto* arrows = qobject_cast<SpinArrows*>(w)) {
        // Arrows stand level with the field they step, as high as it.
        const QWidget* field = arrows->field();
        if (field != nullptr && field->isVisible()) {
            // The arrows and their field may have different parents, so both are taken in window
            // coordinates.
            const QRect mine = rect_in(arrows, arrows->window());
            const QRect its = rect_in(field, arrows->window());
            if (mine.top() != its.top() || mine.height() != its.height())
                fault(w, QStringLiteral("rows %1 to %2, its field %3 to %4")
                             .arg(mine.top()).arg(mine.bottom()).arg(its.top()).arg(its.bottom()));
        }
    } else if (auto* tools = qobject_cast<QToolBar*>(w)) {
        // Buttons that do not fit go behind the tool bar's extension arrow.
        for (QWidget* extension : tools->findChildren<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
            if (extension->isVisible())
                fault(w, QStringLiteral("hides buttons behind its extension arrow"));
    }
}

// Compares two gaps on the state's line: from the switch's text to the state's text, and from
// there to the next control. With the switch's text ending at 80, the state at 90 to 110 and the
// next control at 130, the gaps are 10 and 20 and it passes; a control at 118 leaves 8 and is a
// fault. Equal gaps are a fault too.
void Checker::check_state(QWidget* top, QAbstractButton* box, const std::vector<QWidget*>& controls)
{
    QLabel* state = state_of(box);
    if (state == nullptr)
        return;
    const QRect shown = rect_in(state, top);
    const auto [text_left, text_right] = text_span(state);
    // Where the switch's own text ends, on one line or broken onto two: from
    // the style's place for it and the font, so that no drawing is needed.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    int text_width = 0;
    // Broken text is as wide as its widest line, not as the sum of its lines.
    for (const QString& line : box->text().split(QLatin1Char('\n')))
        text_width = std::max(text_width, box->fontMetrics().horizontalAdvance(line));
    const int own = shown.left() + text_left - (rect_in(box, top).left() + contents.left() + text_width);
    const QWidget* next = nullptr;
    int next_gap = 0;
    for (QWidget* w : controls) {
        const QRect r = rect_in(w, top);
        // Left out are group boxes and other widgets around the state, controls that share no row
        // with it, and those that start before its text ends, which takes out the switch itself.
        if (w == state || blank(w) || w->isAncestorOf(state) || state->isAncestorOf(w) || r.bottom() < shown.top()
            || r.top() > shown.bottom() || r.left() < shown.left() + text_right)
            continue;
        const int gap = r.left() - (shown.left() + text_right);
        if (next == nullptr || gap < next_gap) {
            next = w;
            next_gap = gap;
        }
    }
    // A state with nothing after it on its line cannot be read as another control's.
    if (next != nullptr && own >= next_gap)
        fault(state, QStringLiteral("stands %1 px from its own switch %2 and %3 px from %4")
                         .arg(own).arg(describe(box)).arg(next_gap).arg(describe(next)));
}

// The mirror of check_state, looking left from the caption. check_controls does not run it, so a
// test that wants it calls it for each list.
void Checker::check_caption(QWidget* top, QComboBox* list, const std::vector<QWidget*>& controls)
{
    QLabel* caption = caption_of(list);
    if (caption == nullptr)
        return;
    const QRect shown = rect_in(caption, top);
    const auto [text_left, text_right] = text_span(caption);
    const int own = rect_in(list, top).left() - (shown.left() + text_right);
    // The nearest control that ends before the caption's text on its line: a
    // label where its text ends, any other where its box does.
    const QWidget* before = nullptr;
    int before_gap = 0;
    for (QWidget* w : controls) {
        const QRect r = rect_in(w, top);
        if (w == caption || w == list || blank(w) || w->isAncestorOf(caption) || caption->isAncestorOf(w)
            || r.bottom() < shown.top() || r.top() > shown.bottom())
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        // For a box ending in column 49 the gap counts from 50. If the caption's text runs from 70
        // to 110 and its list starts at 116, the gaps are 6 and 20, which passes.
        const int gap = shown.left() + text_left - (label != nullptr ? r.left() + text_span(label).second : r.right() + 1);
        // A negative gap means the control reaches past the start of the caption's text, so it
        // does not stand before it.
        if (gap >= 0 && (before == nullptr || gap < before_gap)) {
            before = w;
            before_gap = gap;
        }
    }
    if (before != nullptr && own >= before_gap)
        fault(caption, QStringLiteral("stands %1 px from its own list %2 and %3 px from %4")
                           .arg(own).arg(describe(list)).arg(before_gap).arg(describe(before)));
}

// `controls` should be what collect gave for the same `top`, because each position is mapped up to
// `top` or to a holder below it. The list is also handed to check_state, which searches it for
// neighbours.
void Checker::check_controls(QWidget* top, const std::vector<QWidget*>& controls)
{
    for (QWidget* w : controls) {
        QWidget* holder = holder_of(w, top);
        const QRect inner = holder->contentsRect();
        if (!inner.contains(rect_in(w, holder)))
            fault(w, QStringLiteral("at (%1,%2 %3x%4), outside %5 (%6x%7)")
                         .arg(rect_in(w, holder).x()).arg(rect_in(w, holder).y())
                         .arg(w->width()).arg(w->height()).arg(describe(holder))
                         .arg(inner.width()).arg(inner.height()));
        // A tab bar is judged by its tabs: its minimum is room for one tab and the scroll arrows.
        if (qobject_cast<QTabBar*>(w) == nullptr)
            check_size(w);
        check_text(w);
        if (auto* list = qobject_cast<QComboBox*>(w))
            check_list(list);
        if (auto* box = qobject_cast<QCheckBox*>(w))
            check_state(top, box, controls);
    }
    // Starting j after i meets each pair once, so an overlap is reported once, under the control
    // listed first.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            // A group box necessarily covers its contents, so a control and its ancestor are no
            // overlap.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // Controls that only touch pass: columns 0 to 49 and 50 to 99 share no pixel.
            if (rect_in(a, top).intersects(rect_in(b, top)))
                fault(a, QStringLiteral("overlaps ") + describe(b));
        }
}

namespace {
// One slot for the handler that was there before, so only one QuietPopupNotes may live at a time.
QtMessageHandler next_handler = nullptr;
void quiet_platform_notes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only messages with this beginning are dropped; others go on to the earlier handler
    // unchanged.
    if (!text.startsWith(QLatin1String("This plugin does not support")) && next_handler != nullptr)
        next_handler(type, context, text);
}
} // namespace

QuietPopupNotes::QuietPopupNotes()
{
    next_handler = qInstallMessageHandler(quiet_platform_notes);
}

QuietPopupNotes::~QuietPopupNotes()
{
    qInstallMessageHandler(next_handler);
}

void settle()
{
    // The number of rounds is fixed, so the loop ends even if some widget keeps posting events.
    // processEvents then handles what else is waiting, such as timers and paint requests.
    for (int level = 0; level < 20; ++level)
        QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

namespace {

// A flat button may lie over the picture it stands for (a colour disc): what
// the window shows in its place is more than one plain ground.
bool shows_through(const QAbstractButton* button)
{
    // The window is grabbed, not the button, since grabbing the button would leave out a picture
    // that lies beneath it.
    QWidget* window = button->window();
    const QImage shown = window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size())).toImage();
    const int ground = qGray(shown.pixel(0, 0));
    constexpr int seen = 40;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (std::abs(qGray(shown.pixel(x, y)) - ground) > seen)
                return true;
    return false;
}

} // namespace

QString button_fault(const QAbstractButton* button)
{
    // A check box or radio button always draws its box.
    if (qobject_cast<const QCheckBox*>(button) != nullptr || qobject_cast<const QRadioButton*>(button) != nullptr)
        return {};
    // First what the button has, then, for a tool button, what its style lets it draw. An
    // icon-only button without a picture still counts its text, while a text-only one with just an
    // icon has neither.
    bool picture = !button->icon().isNull();
    bool text = !button->text().isEmpty();
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        picture = picture || tool->arrowType() != Qt::NoArrow;
        // A tool button draws its picture only where its style leaves room
        // for one, and its text beside or in place of a picture.
        text = text && (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || !picture);
        picture = picture && tool->toolButtonStyle() != Qt::ToolButtonTextOnly;
    }
    // shows_through comes last because it renders the window, which is needed only when the
    // properties show nothing.
    if (picture || text || shows_through(button))
        return {};
    return QStringLiteral("draws neither text nor picture");
}

namespace {

// Apart by this much in grey, an edge shows; a lighter one melts into white.
bool differs(QRgb a, QRgb b)
{
    // Against white at 255, a grey of 231 shows and 232 does not.
    constexpr int visible = 24;
    return std::abs(qGray(a) - qGray(b)) >= visible;
}

} // namespace

QStringList value_box_faults(QLabel* panel)
{
    QStringList faults;
    const QString name = describe(panel);

    // The panel on the ground of what holds it, one pixel of that ground all round.
    QWidget* holder = panel->parentWidget();
    // The extra pixel all round moves the panel's edges to column and row 1 and to w - 2 and h -
    // 2. A panel of 80 by 22 gives an image of 82 by 24, with its right edge in column 80.
    const QImage shown = holder->grab(rect_in(panel, holder).adjusted(-1, -1, 1, 1)).toImage();
    const QRgb outside = shown.pixel(0, 0);
    // Three pixels in from the left edge, past the frame; the number must not reach this far left,
    // or its ink would be taken for the ground.
    const QRgb inside = shown.pixel(4, shown.height() / 2);
    const int w = shown.width();
    const int h = shown.height();
    const std::pair<const char*, QPoint> edges[] = {
        {"top", {w / 4, 1}}, {"bottom", {w / 4, h - 2}}, {"left", {1, h / 2}}, {"right", {w - 2, h / 2}}};
    // An edge must stand out from both sides: a line the colour of either ground would leave the
    // box without a visible border.
    for (const auto& [side, point] : edges)
        if (!differs(shown.pixel(point), outside) || !differs(shown.pixel(point), inside))
            faults << QStringLiteral("%1: its %2 edge does not show").arg(name, QLatin1String(side));

    // A field of the same font, width and text beside it, in a window of its own.
    std::unique_ptr<QLineEdit> field(new_number_memo(nullptr));
    // The field copies the panel's font, text and width, so any difference left in height or text
    // position comes from the panel's own style. The width is fixed before adjustSize, which then
    // settles the height.
    field->setFont(panel->font());
    field->setText(panel->text());
    field->setFixedWidth(panel->width());
    field->adjustSize();
    if (panel->height() != field->height())
        faults << QStringLiteral("%1 is %2 px high, a field %3").arg(name).arg(panel->height()).arg(field->height());
    const QImage typed = field->grab().toImage();
    const QImage value = panel->grab().toImage();
    constexpr int frame = 3;
    // Three pixels are cut from each side so that the frame is not taken for ink. Both images are
    // equally wide, so their columns compare directly; one pixel of difference is allowed, and two
    // empty boxes agree at -1.
    const int panel_end = text_end(value, value.rect().adjusted(frame, frame, -frame, -frame));
    const int field_end = text_end(typed, typed.rect().adjusted(frame, frame, -frame, -frame));
    if (std::abs(panel_end - field_end) > 1)
        faults << QStringLiteral("%1: its number ends at x %2, a field's at %3")
                      .arg(name).arg(panel_end).arg(field_end);
    return faults;
}

} // namespace layout_check
