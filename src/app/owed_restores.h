#pragma once
// Settings a window gave a drive for a while (the position test's
// configuration) and owes it back. Each debt belongs to the drive its words
// were read from, one per drive: a test on another drive owes that drive its
// own and leaves the first one's as it was. A restore goes as one unit; cut
// by a loss or an emptied queue, or never sent, what it still had to write is
// owed. At a return the drive that answers is judged against every debt, and
// what the technician writes to a drive since (an edit, Load Default, a data
// file) is no longer owed to it. Window thread only.
#include "link/frames.h"
#include "link/records/drive_image.h"

#include <QString>
#include <cstdint>
#include <vector>

struct Owed_Word {
    int word;
    std::uint16_t value;
    Word_Class word_class;
    bool by_param; // a parameter write (no Modbus register)
};

struct Owed_Drive {
    std::uint8_t version = 0, release = 0;
    // What the drive held, as the program last knew it.
    _Dati_Drive holds{};
    std::vector<Owed_Word> words;
    // The views show it, known without a break since.
    bool shown = false;
};

// Queues the words to the drive shown, into the live image and as one unit,
// and follows them on their way; false when one was not queued.
bool send_restore(const Owed_Drive& drive);
// After the transfer window: on its way while the drive answers; otherwise
// what was still waiting is taken back and owed.
bool follow_sent_restore(bool queued);
// Owes the words to their drive: to the debt of the drive shown when that is
// the one, keeping what that debt holds, else as a debt of its own.
void owe_restore(Owed_Drive drive);
// A restore on its way waits aside for the power stage to go off. A word the
// technician writes meanwhile leaves it (followed on the main tick), and the
// rest goes whole, once.
bool restore_waits_aside();
// A debt, or a restore still on its way.
bool restore_pending();
bool restore_owed();
// A restore sent and not all gone out yet.
bool restore_on_its_way();
// A test opened on the drive shown takes over its debt: its words' owed
// values go into `image`, and the debt is the test's from now on.
void take_over_debt_shown(_Dati_Drive& image);

// The views took an image read at a return; `holds` is what the program knew
// the drive held until then. A restore on its way that the link held at the
// loss is taken back and owed.
void note_drive_return(const _Dati_Drive& holds);

enum class Owed_Verdict { none, same, differs, other };
struct Owed_Return {
    Owed_Verdict verdict = Owed_Verdict::none;
    // Words whose value read differs from what the program knew.
    std::vector<int> differing;
    // Their values as the program knew them, one a word.
    std::vector<std::uint16_t> here;
};
// Every main tick: a return not judged yet is judged (the debt it chose is
// the one a question names and a Yes writes); otherwise the words the
// technician has written to the drive shown leave its debt.
Owed_Return follow_owed_restores();
// The status records counted when the debts last followed the technician's
// writes: a question or a write of a debt judges on a status the debts have
// followed, whichever timer comes first.
std::uint32_t debts_followed_status();
// Writes the debt the last return chose, which is then the drive shown.
bool send_chosen_debt();
// The debt the last return chose: its words and the values the program knew
// for them, and the value of a word in it.
const Owed_Drive* chosen_debt();
// Each drive still owed settings (a debt, or a restore on its way): its
// versions and the words it keeps until they are written, those it holds
// with another value than the owed one (a word that has it already keeps
// nothing of the test).
struct Owed_Listing {
    std::uint8_t version, release;
    std::vector<int> words;
};
std::vector<Owed_Listing> drives_still_owed();
// The words a message names: still on their way, or of the debt in question.
std::vector<int> owed_words_named();
// "7.04": the versions of the drive those words belong to.
QString owed_drive_versions();
// Whether `w` is a word of the debt in question.
bool is_owed_word(int w);

// Words a frame taken back on the wire wrote: the drive may have them or
// not, and the next return does not judge them.
void note_words_unsure(const std::vector<int>& words);

// The return duty that follows the debts is handed once: true when it has to be.
bool owed_duty_to_hand();
void owed_duty_done();
// A fresh start: nothing owed.
void forget_owed_restores();
