#include "widgets/live_edit.h"

#include "link/frames.h"
#include "link/records/drive_image.h"
#include "widgets/message_box.h"
#include "widgets/text4.h"

namespace {

// %1: the word, "w17".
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
    show_warning(parent, text_now(not_sent_text).arg(QStringLiteral("w%1").arg(word_index(field, size))));
    return false;
}
