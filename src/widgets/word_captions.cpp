/*
 * Keeps one table from word number to caption and builds the names shown in messages from it.
 * name_words() fills the table and the other functions look words up; the flag on an upper word
 * ties it to the word before.
 */
#include "widgets/word_captions.h"

#include "widgets/ui_language.h"

#include <QHash>

namespace {

struct Word_Caption {
    Text4 text;
    bool upper = false; // the upper word of a 32-bit value
};

// Filled while the pages are constructed, before main: a function's static
// is there whatever the order in which the pages' files are initialised.
QHash<int, Word_Caption>& captions()
{
    static QHash<int, Word_Caption> by_word;
    return by_word;
}

QString word_text(int w) { return QStringLiteral("w%1").arg(w); }

bool is_upper_word(int w)
{
    const auto found = captions().constFind(w);
    return found != captions().constEnd() && found->upper;
}

} // namespace

void name_words(int w, int words, const Text4& caption)
{
    if (w < 0 || caption[0] == nullptr || captions().contains(w))
        return;
    captions().insert(w, {caption});
    // If w + 1 already has a caption it keeps it, and the value at w then counts as one word.
    if (words == 2 && !captions().contains(w + 1))
        captions().insert(w + 1, {caption, true});
}

QString word_caption(int w, std::uint8_t language)
{
    const auto found = captions().constFind(w);
    return found == captions().constEnd() ? QString() : text_in(found->text, language);
}

int value_first_word(int w)
{
    return is_upper_word(w) ? w - 1 : w;
}

int value_word_count(int first)
{
    return is_upper_word(first + 1) ? 2 : 1;
}

QStringList named_words(const std::vector<int>& words)
{
    const std::uint8_t language = ui_language();
    QStringList named;
    int last = -1;
    for (int w : words) {
        const QString caption = word_caption(w, language);
        // Turns "Offset (w10)" into "Offset (w10, w11)". An empty list never reaches last(): last
        // is then -1, and word 0 can't be an upper word because name_words() refuses negative
        // words.
        if (last == w - 1 && is_upper_word(w) && named.last().endsWith(word_text(last) + QLatin1Char(')'))) {
            named.last().insert(named.last().size() - 1, QStringLiteral(", ") + word_text(w));
        } else {
            named << (caption.isEmpty() ? word_text(w) : QStringLiteral("%1 (%2)").arg(caption, word_text(w)));
        }
        last = w;
    }
    return named;
}
