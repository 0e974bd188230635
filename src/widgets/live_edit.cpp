/*
 * Passes an edited field to the parameter write and, on refusal, warns with the names of the words
 * concerned. The edited field itself is not rolled back here. The warning does not wait for an
 * answer, so the caller gets false while the box is still open.
 */
#include "widgets/live_edit.h"

#include "link/frames.h"
#include "link/records/drive_image.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"
#include "widgets/word_captions.h"

#include <vector>

namespace {

// %1: the word, "Following Error (w17)".
constexpr Text4 not_sent_text = {
    "Valore non inviato al drive (%1): il collegamento non lo ha accettato. Inserirlo di nuovo.",
    "Value not sent to the drive (%1): the link did not take it. Enter it again.",
    "Valeur non envoyée au drive (%1) : la liaison ne l'a pas acceptée. La saisir de nouveau.",
    "Değer sürücüye gönderilmedi (%1): bağlantı kabul etmedi. Yeniden girin."};

} // namespace

bool send_live_edit(QWidget* parent, const void* field, unsigned size, Word_Class word_class)
{
    if (send_param(field, size, word_class))
        return true;
    const int w = word_index(field, size);
    std::vector<int> words{w};
    // A four-byte field covers two consecutive words, so both are named: a field starting at word
    // 17 lists 17 and 18.
    if (size == 4)
        words.push_back(w + 1);
    show_warning(parent, text_now(not_sent_text).arg(named_words(words).join(QStringLiteral(", "))));
    return false;
}
