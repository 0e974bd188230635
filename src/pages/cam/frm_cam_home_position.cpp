/*
 * Builds the cam homing page from an item table, with one list whose items are not numbered like
 * the methods they stand for. On the way to the screen item_of_method turns the stored word into a
 * list index, and on the way back method_of_item turns the picked index into a method number.
 * choice_items supplies the texts in that same index order, so the three must stay in step.
 */
#include "pages/cam/frm_cam_home_position.h"

#include "pages/texts/cam_homing_texts.h"

namespace {

const Text4 group_title = {"Camma Home Position", "Cam Home Position", "Cam Home Position",
                           "Cam Başlangıç Pozisyon"};
const Text4 hp_modo = {"Tipo Ricerca Orig.", "Home Pos. Type", "Home Pos. Type", "Başl. Poz. Tipi"};
const Text4 data_title = {"Dati Ricerca Origine.", "Home Position Data", "Home Position Data",
                          "Başlangıc Pozisyon Veri"};
const Text4 giri = {"Giri", "Revol.", "Tours", "Devir"};
const Text4 offs = {"Offset", "Offset", "Offset", "Offset"};
const Text4 speed_search = {"Velocità Ricerca", "Search Speed", "Search Speed", "Arama Hız"};
const Text4 speed_exit = {"Velocità Uscita", "Exit Speed", "Exit Speed", "Hızdan çık"};
const Text4 acc = {"Accel./Decel.", "Accel./Decel.", "Accel./Decel.", "Hızlan./Yavaslat."};

// A method no item offers (36 and above) selects nothing; 15, 16, 31 and 32
// show the item below them until the user picks one.
int item_of_method(uint16_t word)
{
    // The count is also the first invalid index, and -1 is the combo's "no selection". An unknown
    // method is thus shown as blank and not as some valid one.
    const uint16_t index = cam_homing_index_of(word);
    return index < cam_homing_method_count ? index : -1;
}

// The first argument, the word stored so far, is not needed: the whole word is replaced by the
// method of the picked item.
uint16_t method_of_item(uint16_t, int item)
{
    return cam_homing_method_of(static_cast<uint16_t>(item));
}

// The offset starts at 0 while the turns run from -32768, so the sign of a home position is
// carried by the turns. Speeds and acceleration start at 1, which keeps zero out.
const PageItem home_items[] = {
    group("GroupBox_cam_home_postion", group_title),
    combo(whole_word(&_Dati_Drive::cam_hp_modo), "hp_modo", Access::stopped_only, hp_modo)
        .convert(item_of_method, method_of_item),
    group("GroupBox_Dati_Home_Position", data_title),
    //     image field                        name              dec min  max    access          label      unit
    field(&_Dati_Drive::cam_hp_pos_giri, "hp_pos_giri", 0, -32768, 32767, Access::always, giri),
    field(&_Dati_Drive::cam_hp_pos_offs, "hp_pos_offs", 0, 0, 32767, Access::always, offs),
    field(&_Dati_Drive::cam_hp_speed_search, "hp_speed_search", 0, 1, 9999, Access::always, speed_search, " [rpm]"),
    field(&_Dati_Drive::cam_hp_speed_exit, "hp_speed_exit", 0, 1, 9999, Access::always, speed_exit, " [rpm]"),
    field(&_Dati_Drive::cam_hp_acc, "hp_acc", 0, 1, 60000, Access::always, acc, " [rpm/s]"),
    end_group(),
    end_group(),
};

} // namespace

TFrame_cam_home_position Frame_cam_home_position;

TFrame_cam_home_position::TFrame_cam_home_position()
    : ParamPage("Frame_cam_home_position", {314, 321}, home_items)
{
}

QStringList TFrame_cam_home_position::choice_items(const PageItem&, uint8_t, uint8_t language) const
{
    // The item is not looked at, because the page has a single combo; a second one without its own
    // list would need a case here. Position k must hold the text of index k, as the conversions
    // above count the same way.
    QStringList texts;
    for (int k = 0; k < cam_homing_method_count; ++k)
        texts << cam_homing_item_text(k, language);
    return texts;
}
