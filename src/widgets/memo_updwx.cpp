/*
 * Implements the spin editor around one path: the memo's text is parsed to a raw integer, checked,
 * copied into the bound variable, shown again and reported. Leaving the field, Enter and the
 * arrows each take that path, but treat a refused value differently. Limits, candidates and the
 * variable share the same raw unit; the decimals matter only when converting to and from text. The
 * bound variable is not owned and must outlive the editor or be replaced through rebind.
 */
#include "widgets/memo_updwx.h"

#include "widgets/field_look.h"
#include "widgets/field_messages.h"
#include "widgets/message_box.h"
#include "widgets/number_text.h"
#include "widgets/spin_arrows.h"
#include "widgets/ui_language.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

namespace {

// Digits of a limit as the editor's width counts them.
int limit_digits(double limit)
{
    // One less than the digit count, as size_controls adds 1: 3000 gives 3, hence four digits.
    // Zero and negative limits have no logarithm and count as 1.
    return limit > 0 ? static_cast<int>(std::floor(std::log10(limit))) : 1;
}

} // namespace

template <typename T>
MemoUpDwx<T>::MemoUpDwx(QWidget* parent, T* value, uint16_t set_index, double max, double min,
                        unsigned decimals, int width, int height, ChangeHook on_change)
    : parent_(parent)
    , set_index_(set_index)
    , value_(value)
    , max_(max)
    , min_(min)
    , on_change_(std::move(on_change))
    , scale_(scale_of(decimals))
    , decimals_(usable_decimals(decimals))
{
    updown_ = new SpinArrows(parent);
    memo_ = new_number_memo(parent);
    // Arrows at the right, the memo to their left.
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    // A host with a layout of its own keeps it; the controls join it only if it is a box layout,
    // since the cast gives null for other kinds.
    if (!parent->layout()) {
        layout = new QHBoxLayout(parent);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
    }
    if (layout) {
        layout->addWidget(memo_, 0, Qt::AlignVCenter);
        layout->addWidget(updown_, 0, Qt::AlignVCenter);
    }
    size_controls(width, height);
    MemoFilter::attach(memo_, this, updown_, nullptr);
    setup_range();
}

template <typename T>
MemoUpDwx<T>::~MemoUpDwx()
{
    // The host may have deleted its children already; the QPointers are then null and the deletes
    // do nothing.
    delete memo_.data();
    delete updown_.data();
}

template <typename T>
void MemoUpDwx<T>::size_controls(int width, int height)
{
    const QFontMetrics metrics(memo_->font());
    const int cw = metrics.horizontalAdvance(u'0') + 5;
    int w = (std::max(limit_digits(max_), limit_digits(min_)) + 1) * cw;
    // Half a digit's width makes room for the minus sign.
    if (max_ < 0 || min_ < 0)
        w += cw / 2;
    const int h = height > 0 ? height : metrics.height() + 6;
    memo_->setFixedSize(width > 0 ? width : w, h);
    updown_->setFixedHeight(h);
}

template <typename T>
void MemoUpDwx<T>::init_checks(Validator validator, bool zero_excluded)
{
    validator_ = std::move(validator);
    zero_excluded_ = zero_excluded;
}

template <typename T>
void MemoUpDwx<T>::attach_grid(QTableWidget* grid, int fixed_cols, int fixed_rows)
{
    grid_ = grid;
    fixed_cols_ = fixed_cols;
    fixed_rows_ = fixed_rows;
}

template <typename T>
void MemoUpDwx<T>::cover(const QRect& cell)
{
    parent_->setGeometry(cell);
    parent_->setAutoFillBackground(true);
    const QMargins margins = parent_->layout() != nullptr ? parent_->layout()->contentsMargins() : QMargins();
    const int height = std::max(cell.height() - margins.top() - margins.bottom(), 1);
    const int arrows = updown_->sizeHint().width();
    // The arrows keep their preferred width and the memo takes the rest: a cell of 100 by 24 with
    // margins of 1 and arrows 16 wide leaves the memo 82 by 22. The lower bound of 1 keeps tiny
    // cells from giving a zero or negative size.
    memo_->setFixedSize(std::max(cell.width() - margins.left() - margins.right() - arrows, 1), height);
    updown_->setFixedSize(arrows, height);
}

// Only the variable, its limits and decimals change; set index, validator, zero rule and change
// hook carry over. Text still being edited is not stored into the old variable, so take it first
// if it matters.
template <typename T>
void MemoUpDwx<T>::rebind(T* value, unsigned decimals, double max, double min)
{
    value_ = value;
    max_ = max;
    min_ = min;
    decimals_ = usable_decimals(decimals);
    scale_ = scale_of(decimals_);
    setup_range();
}

template <typename T>
QString MemoUpDwx<T>::text_of(double raw) const
{
    return format_raw(static_cast<int64_t>(raw), decimals_);
}

template <typename T>
void MemoUpDwx<T>::show_value()
{
    show_number(memo_, text_of(stored()));
}

template <typename T>
void MemoUpDwx<T>::setup_range()
{
    setup_number_memo(memo_, static_cast<int64_t>(min_), static_cast<int64_t>(max_), decimals_, stored());
}

template <typename T>
double MemoUpDwx<T>::parse_text() const
{
    return static_cast<double>(take_text(memo_->text(), decimals_, minus_allowed(), stored()));
}

template <typename T>
bool MemoUpDwx<T>::text_taken() const
{
    return number_text_taken(memo_->text(), decimals_, minus_allowed());
}

template <typename T>
bool MemoUpDwx<T>::value_rejected(double v) const
{
    // parse_text returns a number whatever the text is, so the text itself is checked too and can
    // be refused even when that number lies within the limits.
    if (v < min_ || v > max_ || (zero_excluded_ && v == 0) || !text_taken())
        return true;
    // Runs before the store, so the validator can still read the old value through the variable
    // pointer.
    return validator_ && validator_(value_, v, set_index_, max_, min_);
}

template <typename T>
void MemoUpDwx<T>::fire_change()
{
    // Edits of any set other than 0 are stored without a report.
    if (on_change_ && set_index_ == 0)
        on_change_(value_, static_cast<int>(sizeof(T)));
}

// The zero message, else the range message (for Enter when a caption is
// given), else nothing: the validator refuses silently.
template <typename T>
void MemoUpDwx<T>::show_rejection(double v, const QString* enter_caption) const
{
    const uint8_t language = ui_language();
    if (zero_excluded_ && v == 0)
        show_warning(memo_, zero_message(language));
    else if (v < min_ || v > max_ || !text_taken())
        show_warning(memo_, enter_caption
                                ? range_enter_message(language, *enter_caption, text_of(min_), text_of(max_))
                                : range_exit_message(language, text_of(min_), text_of(max_)));
}

template <typename T>
void MemoUpDwx<T>::memo_enter()
{
    set_edit_look(memo_, true);
}

// Leaving the field settles the edit either way: a good value is stored, a refused one gives its
// message and the stored value returns to the memo. The change hook runs in both cases, so after a
// refusal it reports the unchanged variable.
template <typename T>
void MemoUpDwx<T>::memo_exit()
{
    double v = parse_text();
    if (value_rejected(v)) {
        show_rejection(v, nullptr);
        v = static_cast<double>(stored());
    } else {
        store(v);
    }
    fire_change();
    show_number(memo_, text_of(v));
    set_edit_look(memo_, false);
    flash_taken(memo_, flash_exit_ms);
}

template <typename T>
void MemoUpDwx<T>::commit_enter(const QString& caption)
{
    const double v = parse_text();
    if (value_rejected(v)) {
        show_rejection(v, &caption);
        // Unlike on exit, the refused text and the edit look stay, so that the entry can be
        // corrected.
        return;
    }
    show_number(memo_, text_of(v));
    store(v);
    flash_taken(memo_, flash_enter_ms);
}

template <typename T>
void MemoUpDwx<T>::enter_pressed(QLineEdit*, const QString&)
{
    commit_enter(caption_);
    // Runs after a refusal too, with the variable still holding its old value.
    fire_change();
}

template <typename T>
void MemoUpDwx<T>::updown_step(int direction)
{
    if (memo_->isEnabled() && memo_->isVisible())
        memo_->setFocus(Qt::OtherFocusReason);
    if (!has_edit_look(memo_))
        set_edit_look(memo_, true);
    // Steps start from the text shown, so digits typed but not yet taken count.
    double v = parse_text();
    // A step that would land on an excluded zero jumps over it: in a range spanning zero, up from
    // -1 gives 1 and down from 1 gives -1.
    if (direction == SpinArrows::up && v < max_)
        v += zero_excluded_ && v + 1 == 0 ? 2 : 1;
    else if (direction == SpinArrows::down && v > min_)
        v -= zero_excluded_ && v - 1 == 0 ? 2 : 1;
    // Also pulls in a typed number beyond the limits: with max 3000, a parsed 5000 becomes 3000 on
    // either arrow. Needs min_ not above max_.
    v = std::clamp(v, min_, max_);
    // A step the validator refuses falls back to the stored value without a message.
    if (validator_ && validator_(value_, v, set_index_, max_, min_))
        v = static_cast<double>(stored());
    store(v);
    show_number(memo_, text_of(v));
    fire_change();
    flash_taken(memo_, flash_step_ms);
}

template <typename T>
void MemoUpDwx<T>::edit_withdrawn(QLineEdit*)
{
    // Drops the typed text for the stored value; nothing is stored or reported.
    show_value();
    set_edit_look(memo_, false);
}

template <typename T>
bool MemoUpDwx<T>::tab_pressed(QLineEdit*, bool back)
{
    if (!grid_)
        return false;
    // Takes the value before the cell changes, while the editor is still bound to the variable of
    // the old cell.
    memo_exit();
    const int last_col = grid_->columnCount() - 1;
    const int last_row = grid_->rowCount() - 1;
    // Without a current cell the grid reports -1, which this lifts to the first selectable column
    // and row.
    int col = std::max(grid_->currentColumn(), fixed_cols_);
    int row = std::max(grid_->currentRow(), fixed_rows_);
    // Walks row by row and wraps at both ends. With 5 columns and 3 rows, one of each fixed, Tab
    // goes from row 1, column 4 to row 2, column 1, and from row 2, column 4 to row 1, column 1;
    // Shift+Tab retraces the same path.
    if (back) {
        if (col - 1 >= fixed_cols_) {
            --col;
        } else {
            col = last_col;
            row = row - 1 >= fixed_rows_ ? row - 1 : last_row;
        }
    } else {
        if (col + 1 <= last_col) {
            ++col;
        } else {
            col = fixed_cols_;
            row = row + 1 <= last_row ? row + 1 : fixed_rows_;
        }
    }
    grid_->setCurrentCell(row, col);
    return true;
}

// The member bodies are visible only here, so another value type needs its instantiation here and
// its extern line in the header, or it will not link.
template class MemoUpDwx<uint16_t>;
template class MemoUpDwx<int16_t>;
template class MemoUpDwx<int32_t>;
