#pragma once
// Field bindings: one numeric variable (as a rule a field of a parameter
// image) tied to the memo and arrows that edit it on a page. A binding shows
// the value with its decimals, filters the keys, takes the typed text back
// into the variable when it is in range, and gives the edit its look. After
// every exit, Enter and arrow step, whether a value was taken or not, it
// calls `send` with the variable, as the page sends the field to the drive:
// send_param, which writes only fields of the live image while the live
// image is shown, so bindings over the file image or working copies never
// send.
//
// Bindings are long-lived (built with the page units, over the live or the
// file image); setup_edit attaches one to the memo of the frame shown.
#include "link/frames.h"
#include "widgets/number_memo.h"

#include <cstdint>
#include <functional>

class QLineEdit;
class QWidget;
class SpinArrows;

template <typename T, typename Limit>
class FieldBinding : public NumberMemoHandler
{
public:
    using value_type = T;
    using limit_type = Limit;
    // Returns whether the write was queued.
    using SendHook = std::function<bool(const void* field, unsigned size)>;

    FieldBinding(T* value, Limit max, Limit min, unsigned decimals);
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    void init(T* value, Limit max, Limit min, unsigned decimals);

    // Attaches the memo, its arrows and the widget whose text names the field
    // in the Enter message; sets the range hint and shows the value.
    void setup_edit(QLineEdit* memo, SpinArrows* updown, QWidget* caption = nullptr);
    void show_value(QLineEdit* memo) const;

    // The user's actions; the memo's key filter calls them.
    void edit_enter(QLineEdit* memo);
    void commit_enter(QLineEdit* memo, const QString& caption);
    void edit_exit(QLineEdit* memo);
    void updown_step(QLineEdit* memo, int direction);

    // The raw value the memo's text stands for, or the stored one.
    int64_t parse_text(const QLineEdit* memo) const;

    T* value() const { return value_; }
    Limit max() const { return max_; }
    Limit min() const { return min_; }
    unsigned decimals() const { return decimals_; }
    uint32_t scale() const { return scale_; }
    QString text_of(int64_t raw) const;

    SendHook send = [](const void* field, unsigned size) { return send_param(field, size); };

protected:
    void set_bounds(Limit max, Limit min);

private:
    unsigned memo_decimals() const override { return decimals_; }
    bool minus_allowed() const override;
    void memo_entered(QLineEdit* memo) override { edit_enter(memo); }
    void memo_left(QLineEdit* memo) override;
    void enter_pressed(QLineEdit* memo, const QString& caption) override;
    void arrow_step(QLineEdit* memo, int direction) override;
    bool tab_pressed(QLineEdit*, bool) override { return false; }
    void edit_withdrawn(QLineEdit* memo) override;

    int64_t stored() const { return static_cast<int64_t>(*value_); }
    bool in_range(int64_t v) const { return v >= static_cast<int64_t>(min_) && v <= static_cast<int64_t>(max_); }
    void store(int64_t v) { *value_ = static_cast<T>(v); }
    void send_field() const;

    T* value_ = nullptr;
    uint32_t scale_ = 1;
    Limit max_{};
    Limit min_{};
    unsigned decimals_ = 0;
};

// Signed 32-bit variable.
class Dato_long final : public FieldBinding<int32_t, int32_t>
{
public:
    using FieldBinding::FieldBinding;
    void set_range(int32_t max, int32_t min) { set_bounds(max, min); }
    // New limits and decimals; the stored value is left as it is.
    void set_limits(int32_t max, int32_t min, unsigned decimals) { init(value(), max, min, decimals); }
};

// Unsigned 32-bit variable: compared unsigned, never takes a "-".
class Dato_usn_long final : public FieldBinding<uint32_t, uint32_t>
{
public:
    using FieldBinding::FieldBinding;
};

// Signed 16-bit variable, 32-bit limits.
class Dato_short final : public FieldBinding<int16_t, int32_t>
{
public:
    using FieldBinding::FieldBinding;
};

// Unsigned 16-bit variable, 32-bit signed limits.
class Dato_usn_short final : public FieldBinding<uint16_t, int32_t>
{
public:
    using FieldBinding::FieldBinding;
    void set_range(int32_t max, int32_t min) { set_bounds(max, min); }
};

extern template class FieldBinding<int32_t, int32_t>;
extern template class FieldBinding<uint32_t, uint32_t>;
extern template class FieldBinding<int16_t, int32_t>;
extern template class FieldBinding<uint16_t, int32_t>;
