/*
 * Describes the cam disengagement page as a table with two tabs, one for the cyclic and one for
 * the acyclic cam. Both tabs are built alike: a combo picks the way of leaving the cam, and a
 * sheet control bound to the same word brings forward either the deceleration or the position
 * data. The two halves use separate words and fields of the image, so a change in one tab leaves
 * the other's values alone.
 */
#include "pages/cam/frm_cam_sgancio.h"

namespace {

const Text4 group_title = {"Sgancio camma", "Cam disengagement", "Cam disengagement", "Cam bağlantı kesme"};
const Text4 ciclico = {"Ciclico", "Cyclic", "Cyclic", "Devir"};
const Text4 aciclico = {"Aciclico", "Acyclic", "Acyclic", "Devirsiz"};
const Text4 modo_sgancio = {"Tipo sgancio", "Diseng. type", "Type de diseng.", "Baglantı kes. tipi"};
const Text4 dec_group = {"Sgancio Dec-Velocità", "Disengagement Dec. Speed", "Disengagement Dec. Speed",
                         "Çekilme Hız Yavaşlama"};
const Text4 dec = {"Decelerazione", "Deceleration", "Décélération", "Yavaşlama"};
const Text4 pos_group = {"Dati Posizione", "Position Data", "Données Position", "Pozisyon Veri"};
const Text4 ass_rel = {"Tipo Quota", "Type Posit.", "Type Posit.", "Pozisyon Tipi"};
const Text4 giri = {"Giri", "Revol.", "Tours", "Devir"};
const Text4 offs = {"Offset", "Offset", "Offset", "Ofset"};
const Text4 vel = {"Velocità", "Speed", "Vitesse", "Hız"};
const Text4 acc = {"Accel./Decel.", "Accel./Decel.", "Accel./Decel.", "Hızlan./Yavaslat."};

// The acyclic list offers the first two ways only.
const Text4 modes[] = {{"Fine Cam - Dec. Velocità", "End Cam - Dec. Speed", "End Cam - Dec. Speed",
                        "Cam Son - Hız Azalt"},
                       {"Fine Cam - Posizione", "End Cam - Position", "End Cam - Position", "Cam Son - Pozisyon"},
                       {"Immediato - Dec. Velocità", "Immediate - Dec. Speed", "Immediate - Dec. Speed",
                        "Hemen - Hız Azalt"},
                       {"Immediato - Posizione", "Immediate - Position", "Immediate - Position", "Hemen - Pozisyon"}};
// The index is the value stored in the pos_inx_ass_rel and pos_acy_ass_rel bits: 0 absolute, 1
// relative.
const Text4 positions[] = {{"Assoluta", "Absolute", "Absolue", "Kesin"},
                           {"Relativa", "Relative", "Rélative", "Bağıntılı"}};

// A view into modes, not a copy, so a changed text shows in both lists. It depends on the order
// there: the two end-of-cam ways must stay first, as entries 0 and 1.
const std::span<const Text4> acyclic_modes(modes, 2);

using D = _Dati_Drive;

// Ways 0 and 2 decelerate, 1 and 3 go to a position. Which of the two tabs is
// in front is the user's choice alone. The acyclic deceleration stays editable
// in every state, even offline.
const PageItem sgancio_items[] = {
    group("GroupBox_camma_sgancio", group_title),
    tabs("PageControl_cam_set"),

    tab("TabSheet_cam_ciclico", ciclico),
    combo(whole_word(&D::modo_sgancio_inx), "modo_sgancio_inx", Access::stopped_only, modo_sgancio, modes),
    sheets("PageControl_modo_sgancio_inx", whole_word(&D::modo_sgancio_inx)),
    tab("TabSheet_dec_inx_sgx", dec_group, {0, 2}),
    group("GroupBox_sgancio_dec_speed_inx", dec_group),
    //     image field       name           dec min     max    access          label unit
    field(&D::dec_inx_sgx, "dec_inx_sgx", 0, 1, 60000, Access::always, dec, " [rpm/s]"),
    end_group(),
    end_tab(),
    tab("TabSheet_pos_inx", pos_group, {1, 3}),
    group("GroupBox_dati_pos_inx", pos_group),
    combo(pos_inx_ass_rel, "pos_inx_ass_rel", Access::stopped_only, ass_rel, positions),
    field(&D::pos_inx_giri, "pos_inx_giri", 0, -32768, 32767, Access::always, giri),
    field(&D::pos_inx_offs, "pos_inx_offs", 0, 0, 32767, Access::always, offs),
    field(&D::pos_inx_vel, "pos_inx_vel", 0, 1, 9999, Access::always, vel, " [rpm]"),
    field(&D::pos_inx_acc, "pos_inx_acc", 0, 1, 60000, Access::always, acc, " [rpm/s]"),
    end_group(),
    end_tab(),
    end_tabs(),
    end_tab(),

    tab("TabSheet_cam_aciclico", aciclico),
    combo(whole_word(&D::modo_sgancio_acy), "modo_sgancio_acy", Access::stopped_only, modo_sgancio, acyclic_modes),
    sheets("PageControl_modo_sgancio_acy", whole_word(&D::modo_sgancio_acy)),
    tab("TabSheet_dec_acy_sgx", dec_group, {0, 2}),
    group("GroupBox_sgancio_dec_speed_acy", dec_group),
    field(&D::dec_acy_sgx, "dec_acy_sgx", 0, 1, 60000, Access::unlocked, dec, " [rpm/s]"),
    end_group(),
    end_tab(),
    tab("TabSheet_pos_acy", pos_group, {1, 3}),
    group("GroupBox_dati_pos_acy", pos_group),
    combo(pos_acy_ass_rel, "pos_acy_ass_rel", Access::stopped_only, ass_rel, positions),
    field(&D::pos_acy_giri, "pos_acy_giri", 0, -32768, 32767, Access::always, giri),
    field(&D::pos_acy_offs, "pos_acy_offs", 0, 0, 32767, Access::always, offs),
    field(&D::pos_acy_vel, "pos_acy_vel", 0, 1, 9999, Access::always, vel, " [rpm]"),
    field(&D::pos_acy_acc, "pos_acy_acc", 0, 1, 60000, Access::always, acc, " [rpm/s]"),
    end_group(),
    end_tab(),
    end_tabs(),
    end_tab(),

    end_tabs(),
    end_group(),
};

} // namespace

// The table and the lists it refers to stand above this object in the same file, so they are
// initialised before the page is constructed from them.
ParamPage Frame_cam_sgancio("Frame_cam_sgancio", {337, 357}, sgancio_items);
