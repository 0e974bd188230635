#pragma once
// What the layout tests of the pages and of the windows look at, in one
// place: the visible controls of a page or window, each whole inside the
// group box or tab page that holds it, none smaller than it asks to be,
// no two overlapping, a list's closed box and drop-down holding its longest
// item, no text wider than the control that draws it, a field's arrows
// level with it, and a switch's state nearer its own box than the next control.
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;

namespace layout_check {

// The visible controls under `top`: group boxes and tab controls with what
// they hold (the shown tab page only), every other control whole.
std::vector<QWidget*> collect(QWidget* top);

// The group box or tab page a control lies in; `top` when none below it.
QWidget* holder_of(QWidget* control, QWidget* top);

// Class, name and text of a widget, for a fault's line.
QString describe(const QWidget* w);

// The widget's rectangle in the coordinates of `in`.
QRect rect_in(const QWidget* w, const QWidget* in);

struct Checker {
    QString where;
    QStringList faults;

    void fault(const QWidget* w, const QString& what);

    // No smaller than its minimum size hint, nor than its text's height for its width.
    void check_size(QWidget* w);
    // The closed box and the drop-down each hold the longest item.
    void check_list(QComboBox* list);
    // The text a label, field or tab draws fits the room the control gives it.
    void check_text(QWidget* w);
    // The state that follows a switch in its line ("On", "Off") stands
    // nearer the switch's own text than the control after it on that line,
    // so that it reads as that switch's.
    void check_state(QWidget* top, QAbstractButton* box, const std::vector<QWidget*>& controls);
    // A list's caption (the label before it in its line) stands nearer the
    // list than the control before the caption on that line, so that it
    // reads with its own list.
    void check_caption(QWidget* top, QComboBox* list, const std::vector<QWidget*>& controls);
    // Every control of `top`: inside its holder, large enough, its text
    // whole, lists whole, states by their own switches; no two overlapping.
    void check_controls(QWidget* top, const std::vector<QWidget*>& controls);
};

// Layouts settle through posted events, each level's posting the next: as
// deep as a window nests.
void settle();

// While it lives, the offscreen platform's notes on each drop-down (it
// cannot raise or grab one) are not printed.
class QuietPopupNotes {
public:
    QuietPopupNotes();
    ~QuietPopupNotes();
    QuietPopupNotes(const QuietPopupNotes&) = delete;
    QuietPopupNotes& operator=(const QuietPopupNotes&) = delete;
};

// Empty when the button draws a text, an icon or an arrow, or lets a picture
// under it show; else what a technician sees: a blank button (a name only a
// screen reader speaks does not count).
QString button_fault(const QAbstractButton* button);

// What keeps a read-only value from looking like a field that cannot be
// typed into: a height other than a field's, an edge that does not show
// against its ground or what holds it, or its number standing elsewhere than
// a field's.
QStringList value_box_faults(QLabel* panel);

} // namespace layout_check
