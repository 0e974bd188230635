#pragma once
// The maximum and minimum edits of one fixed chart scale (or of a trigger
// range): two long-lived bindings of the widest range over the two fields,
// whose bounds follow each other (the maximum stays above the minimum, both
// inside the signal's range). Nothing is sent to the drive: after every exit,
// Enter and arrow step the owner's `changed` updates its chart. Shared by the
// scope window, the scope viewer and the cam editor.
#include "widgets/dato_user.h"

#include <functional>

class QLineEdit;
class QWidget;
class SpinArrows;

struct scale_edit_controls {
    QWidget* max_label;
    QLineEdit* max_memo;
    SpinArrows* max_updown;
    QWidget* min_label;
    QLineEdit* min_memo;
    SpinArrows* min_updown;
};

class ScaleEdits {
public:
    ScaleEdits(std::int32_t* max, std::int32_t* min, scale_edit_controls controls, std::function<void()> changed);

    // The signal's range and decimals: max in [min + 1, range_max], min in
    // [range_min, max - 1]; the memos show the values.
    void set_signal_range(std::int32_t range_max, std::int32_t range_min, unsigned decimals);
    // New bounds from the current values, and both values shown.
    void refresh();

    Dato_long max_binding;
    Dato_long min_binding;

private:
    void stored();
    scale_edit_controls controls_;
    std::function<void()> changed_;
    std::int32_t range_max_ = 2147483647;
    std::int32_t range_min_ = -2147483647 - 1;
};
