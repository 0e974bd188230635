#pragma once
// The main window's texts in Italian, English, French and Turkish, indexed by
// the language byte (0 Italian, 1 English, 2 French, 3 Turkish).
#include "widgets/text4.h"

#include <span>

// What of a control a text sets.
enum class TextRole { caption, hint };

struct ControlText {
    const char* control; // object name
    TextRole role;
    Text4 text;
};

// Every relabelled control of the main window, in the order they are applied.
std::span<const ControlText> main_control_texts();

namespace main_text {
extern const Text4 main_caption;   // "Main"
extern const Text4 version;        // "Version"
}

// The refusal of a second start: Italian for language 0 of the system, else English.
QString already_running_text(int system_language);

// The version as shown: data version, a point, the release in two digits ("7.04").
QString version_text();

// "Main - Version: 7.04" in `language`.
QString main_window_caption(int language);
