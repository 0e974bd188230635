#pragma once
// The spin editor: a memo with arrows that it creates inside a host widget,
// bound to one integer variable, for values edited outside a page's fields
// (targets, test lists, debug values). Besides the range it can refuse zero
// and ask a caller's validator; after every exit, Enter and step it reports
// the variable through `on_change` (live image set only). It can float over
// the selected cell of a grid, with Tab and Shift+Tab walking the cells.
//
// Instances: MemoUpDwx<uint16_t>, MemoUpDwx<int16_t> and MemoUpDwx<int32_t>
// (the drive's 32-bit signed words).
#include "widgets/number_memo.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>

class QLineEdit;
class QRect;
class QTableWidget;
class QWidget;
class SpinArrows;

template <typename T>
class MemoUpDwx final : public NumberMemoHandler
{
public:
    // Called with the variable and its size (2 or 4) after a value has been
    // taken or shown again.
    using ChangeHook = std::function<void(T* value, int size)>;
    // True refuses the candidate: (variable, candidate, set index, max, min).
    using Validator = std::function<bool(T* value, double candidate, uint16_t set_index, double max, double min)>;

    // width and height above 0 replace the size computed from the limits.
    MemoUpDwx(QWidget* parent, T* value, uint16_t set_index, double max, double min, unsigned decimals,
              int width, int height, ChangeHook on_change);
    ~MemoUpDwx();
    MemoUpDwx(const MemoUpDwx&) = delete;
    MemoUpDwx& operator=(const MemoUpDwx&) = delete;

    // Sets the validator and the zero rule (the constructor sets none).
    void init_checks(Validator validator, bool zero_excluded);

    // With a grid, Tab takes the value and moves the grid's current cell;
    // the first fixed_cols columns and fixed_rows rows are never selected.
    void attach_grid(QTableWidget* grid, int fixed_cols = 0, int fixed_rows = 0);
    // Floating over a cell: the host takes `cell` (in its parent) and the memo
    // and its arrows fill it on the host's own background, so that nothing
    // of the cell's text shows between them.
    void cover(const QRect& cell);
    void rebind(T* value, unsigned decimals, double max, double min);
    void show_value();
    void setup_range();

    double parse_text() const;
    bool text_taken() const;
    bool value_rejected(double candidate) const;
    void fire_change();
    void commit_enter(const QString& caption);
    void memo_enter();
    void memo_exit();
    void updown_step(int direction);

    QLineEdit* memo() const { return memo_; }
    SpinArrows* updown() const { return updown_; }
    T* value() const { return value_; }
    // The text naming the field in the Enter message (the host's caption).
    void set_caption(const QString& caption) { caption_ = caption; }

private:
    unsigned memo_decimals() const override { return decimals_; }
    bool minus_allowed() const override { return min_ < 0; }
    void memo_entered(QLineEdit*) override { memo_enter(); }
    void memo_left(QLineEdit*) override { memo_exit(); }
    void enter_pressed(QLineEdit*, const QString& caption) override;
    void arrow_step(QLineEdit*, int direction) override { updown_step(direction); }
    bool tab_pressed(QLineEdit*, bool back) override;
    void edit_withdrawn(QLineEdit*) override;

    // The value may lie unaligned in a packed record: copied byte-wise.
    int64_t stored() const
    {
        T v;
        std::memcpy(&v, value_, sizeof v);
        return static_cast<int64_t>(v);
    }
    void store(double v)
    {
        const T stored_value = static_cast<T>(static_cast<int64_t>(v));
        std::memcpy(value_, &stored_value, sizeof stored_value);
    }
    QString text_of(double raw) const;
    void show_rejection(double candidate, const QString* enter_caption) const;
    void size_controls(int width, int height);

    QWidget* parent_;
    QPointer<QLineEdit> memo_;
    QPointer<SpinArrows> updown_;
    QPointer<QTableWidget> grid_;
    int fixed_cols_ = 0;
    int fixed_rows_ = 0;
    uint16_t set_index_;
    T* value_;
    double max_;
    double min_;
    bool zero_excluded_ = false;
    ChangeHook on_change_;
    Validator validator_;
    uint32_t scale_ = 1;
    unsigned decimals_ = 0;
    QString caption_;
};

extern template class MemoUpDwx<uint16_t>;
extern template class MemoUpDwx<int16_t>;
extern template class MemoUpDwx<int32_t>;
