#pragma once
// A text in the four languages, indexed by the language byte
// (0 Italian, 1 English, 2 French, 3 Turkish). UTF-8.
#include <QString>
#include <array>

using Text4 = std::array<const char*, 4>;

// The text in `language` (English for a bad byte).
QString text_in(const Text4& text, int language);

// The text in the language of the program.
QString text_now(const Text4& text);
