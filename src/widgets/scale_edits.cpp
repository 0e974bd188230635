/*
 * Keeps two number fields from crossing: a value stored in one moves the bound of the other. Both
 * bindings' send hooks lead to stored(), which recomputes the bounds before it tells the owner.
 * The hooks capture this, so the object has to stay at its address while they can be called.
 */
#include "widgets/scale_edits.h"

#include <QLineEdit>
#include <limits>

ScaleEdits::ScaleEdits(std::int32_t* max, std::int32_t* min, scale_edit_controls controls,
                       std::function<void()> changed)
    : max_binding(max, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0),
      min_binding(min, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0),
      controls_(controls), changed_(std::move(changed))
{
    for (Dato_long* binding : {&max_binding, &min_binding})
        binding->send = [this](const void*, unsigned) {
            stored();
            return false;
        };
    max_binding.setup_edit(controls_.max_memo, controls_.max_updown, controls_.max_label);
    min_binding.setup_edit(controls_.min_memo, controls_.min_updown, controls_.min_label);
}

void ScaleEdits::set_signal_range(std::int32_t range_max, std::int32_t range_min, unsigned decimals)
{
    range_max_ = range_max;
    range_min_ = range_min;
    max_binding.set_limits(max_binding.max(), max_binding.min(), decimals);
    min_binding.set_limits(min_binding.max(), min_binding.min(), decimals);
    refresh();
}

void ScaleEdits::refresh()
{
    const std::int32_t max = *max_binding.value();
    const std::int32_t min = *min_binding.value();
    // With a range of -100..100, a maximum of 50 and a minimum of -20, the maximum may go from -19
    // to 100 and the minimum from -100 to 49. The comparisons also keep min + 1 and max - 1 from
    // overflowing at the ends of the 32-bit range.
    max_binding.set_range(range_max_, min < range_max_ ? min + 1 : range_max_);
    min_binding.set_range(max > range_min_ ? max - 1 : range_min_, range_min_);
    max_binding.setup_edit(controls_.max_memo, controls_.max_updown, controls_.max_label);
    min_binding.setup_edit(controls_.min_memo, controls_.min_updown, controls_.min_label);
}

void ScaleEdits::stored()
{
    refresh();
    if (changed_)
        changed_();
}
