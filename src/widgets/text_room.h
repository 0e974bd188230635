#pragma once
// The room a control needs to show each of its texts whole, whichever
// language is chosen: a control asks for the width of its widest text.
#include "widgets/text4.h"

#include <QStringList>
#include <span>

class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

// The room a text keeps clear of the edges of the box that draws it, and of
// a lamp beside it: a field's text margin and its cursor.
inline constexpr int box_text_margin = 4;

// The texts in all four languages.
QStringList in_all_languages(std::span<const Text4> texts);

// The least width of `control` (a label or a button) that shows each of
// `texts` whole, tried in turn, and at least its own least width; the text
// it showed is put back.
int widest_text_width(QWidget* control, const QStringList& texts);

// The least width of `control` (a label or a check box) that shows each of
// `texts` whole on at most two lines, broken between words; the text it
// showed is put back.
int two_line_width(QWidget* control, const QStringList& texts);

// The least width of a push button that shows each of `texts` with the
// style's button margin clear on both sides: the style's own hint leaves a
// text all but touching the frame.
int button_text_width(const QPushButton* button, const QStringList& texts);

// The width of a closed list that shows each of `texts` whole.
int list_width(const QComboBox* list, const QStringList& texts);

// The width of the tab bar of `tabs` that shows every tab whole in every
// language, tab k showing texts[k]; the tabs' texts are put back.
int tab_bar_width(QTabWidget* tabs, std::span<const Text4> texts);
