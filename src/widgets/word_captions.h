#pragma once
// The caption a parameter page gives each image word, so that a message
// names a word as the technician knows it: "Speed Kp (w5)". The page pattern
// fills it from the rows of every page; a word no page names stays "w5".
#include "widgets/text4.h"

#include <QStringList>
#include <cstdint>
#include <vector>

// Word w, and with `words` 2 the upper word of its 32-bit value, show under
// `caption`; the first page that names a word keeps it.
void name_words(int w, int words, const Text4& caption);
// The caption of word w in `language`; empty when no page names it.
QString word_caption(int w, std::uint8_t language);
// The first word of the value word w is part of (the word before it for the
// upper word of a 32-bit value), and how many words that value has.
int value_first_word(int w);
int value_word_count(int first);
// The words in the program's language, "Speed Kp (w5)" or "w7"; the two
// words of a 32-bit value, listed one after the other, go together:
// "Offset (w10, w11)".
QStringList named_words(const std::vector<int>& words);
