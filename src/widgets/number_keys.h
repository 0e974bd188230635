#pragma once
// The key table of the numeric fields: which keys a field takes, which it
// rewrites and which it swallows.
#include <QString>

class QKeyEvent;
class QLineEdit;

enum class NumberKey {
    pass,          // to the edit unchanged (digits, Backspace, Ctrl+A/X/C/Z, navigation)
    paste,         // Ctrl+V, Shift+Insert: the clipboard's text goes in whole
    swallow,       // dropped
    enter,         // take the typed value
    toggle_minus,  // "-" with a negative minimum: the sign changes
    separator,     // "." or ",": the system's separator is typed
    step_up,       // up arrow key: one raw unit up
    step_down,     // down arrow key: one raw unit down
    tab,           // Tab and Shift+Tab: the owner decides (grid walk or focus move)
    backtab,
};

// What a key press does in a field with `decimals`, whose minimum allows a
// sign or not, given the text that the key would leave in place.
NumberKey number_key(const QKeyEvent& key, const QString& text, unsigned decimals, bool minus_allowed);

// The sign toggle: removes the leading character when the text holds a "-",
// else puts "-" in front, keeping the caret on the same digit.
void toggle_minus(QLineEdit* memo);

// Pastes the clipboard's text whole, over the selection: the field's length
// cap never drops digits unseen, the text is judged on Enter or exit.
void paste_whole(QLineEdit* memo);

// Digit-only inputs: digits, Backspace and Enter pass; other characters do not.
// Keys without text (arrows, Delete, Home, ...) pass.
bool key_filter_digits(const QKeyEvent& key);
