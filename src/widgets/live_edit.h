#pragma once
// An edit of a word of the live image goes to the drive by parameter write.
// When the link refuses it (the drive lost a moment ago, the queue full or
// its lock busy), the technician is told: the live image holds the edit and
// the drive does not, and the next image read would show the drive's value
// again as if nothing had been typed.
#include "link/frames.h"

class QWidget;

// False when it was not queued (and the warning was shown over `parent`).
bool send_live_edit(QWidget* parent, const void* field, unsigned size, Word_Class word_class = Word_Class::always);
