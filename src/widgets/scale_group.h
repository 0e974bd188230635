#pragma once
// The maximum and minimum edits of a fixed chart scale: usable only while the
// scale is fixed. Shared by the scope window, the scope viewer and the cam editor.
class QWidget;

// Enables or disables the four edit controls; labels and memos turn black
// when enabled and grey when disabled.
void set_scale_group_enabled(bool enabled, QWidget* max_label, QWidget* max_memo, QWidget* max_updown,
                             QWidget* min_label, QWidget* min_memo, QWidget* min_updown);
