/*
 * Defines the table of diagram blocks and moves option values between a block and the drive image.
 * Small builder functions fill in what the blocks of one kind share, and the table lists them in
 * index order. A selector is bound to a bit field of the image: block_get_option reads it, and
 * block_set_option writes the hovered choice, sends it to the drive for the live image and then
 * calls a matching sync function. blocks_dat_init completes the picture blocks and has to run once
 * the application object exists.
 */
#include "pages/control/block_rec.h"

#include "link/frames.h"
#include "pages/control/block_pictures.h"
#include "pages/control/control_pages.h"
#include "pages/texts/aux_speed_texts.h"
#include "pages/texts/axis_el_type_ratio_texts.h"
#include "pages/texts/control_type_texts.h"
#include "pages/texts/main_speed_texts.h"

namespace {

const Text4 cap_aux_speed = {"Velocità Aux", "Aux Speed", "Vitesse Aux", "Aux Hız"};
const Text4 cap_main_speed = {"Velocità Princ.", "Main Speed", "Vitesse Princ.", "Ana Hız"};
const Text4 cap_ramps = {"Rampe", "Ramps", "Rampes", "Rampalar"};
const Text4 cap_limit = {"Limite", "Limit", "Limite", "Limit"};
const Text4 cap_speed = {"Velocità", "Speed", "Vitesse", "Hız"};
const Text4 cap_current = {"Corrente", "Current", "Courant", "Akım"};
const Text4 cap_regulator = {"Regolatore", "Reguletor", "Régulateur", "Regulatör"};
const Text4 cap_filter = {"Filtro", "Filter", "Filtre", "Filtre"};
const Text4 cap_notch = {"Notch", "Notch", "Notch", "Notch"};
const Text4 cap_iq_filter = {"Filtro Iq", "Iq Filter", "Filtre Iq", "Iq Filtre"};
const Text4 cap_power = {"Potenza", "Power", "Puissance", "Güç"};
const Text4 cap_motor = {"Motore", "Motor", "Moteur", "Motor"};
const Text4 cap_positioner = {"Posizionatore", "Position", "Positionneur", "Pozisyon"};
const Text4 cap_position = {"Posizione", "Position", "Position", "Pozisyon"};
const Text4 cap_axis = {"Asse Elettrico", "Eletric Axis", "Axe Électrique", "Elektrik Axis"};
const Text4 cap_cam = {"Camma Elettronica", "Eletronic Cam", "Eletronic Cam", "Elektronik Cam"};
const Text4 cap_torque = {"Coppia", "Torque", "Couple", "Tork"};

// In order of the bound bit's value: 0 is the first entry, 1 the second.
const Text4 torque_options[] = {
    {"Analogica", "Analog", "Analogique", "Analog"},
    {"Interna", "Inside", "Intérieure", "Dahili"},
};

// The rows belong together column by column and must stay equally long. The first row holds 2
// twice, just where the third goes from 0 to 100, which makes that change a vertical step.
const BlockCurves speed_curves = {
    {0, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23},
    {0, 0, 0, 0, 30, 60, 90, 120, 125, 120, 100, 95, 85, 95, 103, 108, 103, 96, 98, 103, 101, 100, 100, 100},
    {0, 0, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
     100},
};
const BlockCurves current_curves = {
    {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23},
    {0, -2, 4, -3, -3, 40, 90, 110, 95, 105, 94, 106, 95, 80, 40, -10, 5, -6, 8, -3, 4, -3, 7, 0},
    {0, 0, 0, 0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
const BlockCurves position_curves = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24},
    {0, 0, 15, 24, 35, 43, 55, 65, 72, 85, 96, 88, 92, 90, 87, 77, 66, 56, 45, 34, 26, 15, 5, 0},
    {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 90, 90, 90, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0},
};

// Page records a double-click opens.
constexpr int page_motor = 1;
constexpr int page_main_speed = 4;
constexpr int page_aux_speed = 5;
constexpr int page_ramps = 6;
constexpr int page_torque = 8;
constexpr int page_ratio = 17;
constexpr int page_cam = 18;
constexpr int page_advanced = 26;
constexpr int page_pid_vel = 27;
constexpr int page_pid_cor = 28;
constexpr int page_pid_pos = 29;
constexpr int page_limits = 32;
constexpr int page_notch = 33;
constexpr int page_iq = 34;

// Stores the address of the caption and a span of the options, so both must outlive the table. A
// negative page makes the block open the position targets instead of a page.
block_rec selector(uint16_t id, const Text4& caption, std::span<const Text4> options, ImageBits bound, int16_t w,
                   int16_t h, int page)
{
    return {.block_kind = BlockKind::selector, .block_id = id, .caption_lines = {&caption, nullptr},
            .option_names = options, .bound = bound,
            .opens = page >= 0 ? BlockOpens::page : BlockOpens::position_targets, .page = page, .clickable = true,
            .block_w = w, .block_h = h};
}

// A negative page here means that the picture opens nothing and is not clickable, as with the
// sensor.
block_rec picture(uint16_t id, const Text4* line1, const Text4* line2, int bitmap, int16_t w, int16_t h, int page)
{
    return {.block_kind = BlockKind::picture, .block_id = id, .caption_lines = {line1, line2}, .picture = bitmap,
            .opens = page >= 0 ? BlockOpens::page : BlockOpens::nothing, .page = page, .clickable = page >= 0,
            .block_w = w, .block_h = h};
}

block_rec regulator(uint16_t id, const Text4& line2, const BlockCurves& curves, int page)
{
    return {.block_kind = BlockKind::regulator, .block_id = id, .caption_lines = {&cap_regulator, &line2},
            .curves = &curves, .opens = BlockOpens::page, .page = page, .clickable = true, .block_w = 90,
            .block_h = 70};
}

// In the table, nodes with an input from the left and feedback from below use slots 0 and 2 for
// plus and minus; node A, fed from above and below, uses 1 and 2.
block_rec node(uint16_t id, std::array<const char*, 4> signs)
{
    return {.block_kind = BlockKind::node, .block_id = id, .signs = signs, .block_w = 18, .block_h = 18};
}

} // namespace

// The layout code indexes this table with the blk_ constants, so the order must match them. The
// first number is not a unique key: 9 is shared by the ramps, both limits and both filters. A
// binding gives the image word, the lowest bit and the width, so {7, 1} is bit 7 alone and {0, 16}
// the whole word.
std::array<block_rec, block_count> blocks = {
    selector(1, cap_aux_speed, aux_speed_texts::aux_speed_options, {&_Dati_Drive::rif_aux_vel, 0, 16}, 110, 90,
             page_aux_speed),
    selector(0, cap_main_speed, main_speed_texts::source_items, {&_Dati_Drive::rif_main_vel, 0, 16}, 110, 130,
             page_main_speed),
    picture(9, &cap_ramps, nullptr, pic_ramps, 75, 75, page_ramps),
    node(6, {nullptr, "+", "+", nullptr}),
    node(7, {"+", nullptr, "-", nullptr}),
    picture(9, &cap_limit, &cap_speed, pic_limiter, 75, 75, page_limits),
    regulator(2, cap_speed, speed_curves, page_pid_vel),
    picture(9, &cap_limit, &cap_current, pic_limiter, 75, 75, page_limits),
    picture(9, &cap_filter, &cap_notch, pic_notch, 75, 75, page_notch),
    picture(9, &cap_iq_filter, nullptr, pic_iq_filter, 75, 75, page_iq),
    node(8, {"+", nullptr, "-", nullptr}),
    regulator(3, cap_current, current_curves, page_pid_cor),
    picture(4, &cap_power, nullptr, pic_power, 90, 90, page_advanced),
    picture(5, &cap_motor, nullptr, pic_motor, 90, 90, page_motor),
    picture(13, nullptr, nullptr, pic_sensor, 70, 55, -1),
    selector(10, cap_positioner, control_type_texts::position_type_names, {&_Dati_Drive::rif_pos_type, 0, 16}, 120,
             90, -1),
    node(11, {"+", nullptr, "-", nullptr}),
    regulator(12, cap_position, position_curves, page_pid_pos),
    selector(14, cap_axis, axis_el_type_ratio_texts::source_items, {&_Dati_Drive::pos_option_bits, 7, 1}, 110, 75,
             page_ratio),
    picture(16, &cap_cam, nullptr, pic_cam, 130, 130, page_cam),
    selector(15, cap_torque, torque_options, {&_Dati_Drive::drive_option_bits, 4, 1}, 100, 70, page_torque),
};

int block_get_option(const block_rec& block, uint8_t set)
{
    // A block without a binding reads as 0, which a caller cannot tell from a selector set to its
    // first option.
    if (block.bound.word == nullptr || set > 1)
        return 0;
    return static_cast<int>(read_bits(drive_image[set], block.bound));
}

void block_set_option(block_rec& block, uint8_t set)
{
    if (block.bound.word == nullptr || set > 1)
        return;
    _Dati_Drive& image = drive_image[set];
    // The new value comes from hover_option of the same set, so that must hold the chosen option
    // before the call. The image is written first because send_param is given the address of the
    // word inside it.
    write_bits(image, block.bound, static_cast<unsigned>(block.hover_option[set]));
    // The other image is changed in memory without being sent. For a one-bit option the whole word
    // goes out, including its neighbouring bits.
    if (set == image_live)
        send_param(&(image.*block.bound.word), 2, Word_Class::stopped_only); // editable only with the power stage off
    // The word is tested before the width, so the axis selector takes the first branch. The speed
    // selectors are 16 bits wide and take the second along with the position selector; the torque
    // selector, one bit of drive_option_bits, takes neither.
    if (block.bound.word == &_Dati_Drive::pos_option_bits)
        control_axis_sync_tipo(set);
    else if (block.bound.width == 16)
        control_position_sync_tipo(set);
}

void blocks_dat_init()
{
    // The table is initialised before main, too early for painting text, so the sizes are filled
    // in here. The first block_bitmap call builds all the bitmaps; the 51 by 26 limiter, for
    // example, gives 54 + 156 * 26 = 4110 bytes.
    for (block_rec& block : blocks)
        if (block.block_kind == BlockKind::picture)
            block.block_data_size = static_cast<uint32_t>(block_bitmap(block.picture).size());
}
