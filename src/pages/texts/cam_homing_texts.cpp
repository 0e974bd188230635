/*
 * Converts between positions in a gapless list of homing methods and the method numbers, which
 * skip 15, 16, 31 and 32, and builds the text shown for either. A text by method number is first
 * checked against those gaps, then goes through its list position, so both routes give the same
 * wording.
 */
#include "pages/texts/cam_homing_texts.h"

#include "widgets/text4.h"

namespace {

// What follows the method number, by method.
const Text4 no_homing = {"-Niente", "-No Homing", "-No Homing", "-No Homing"};
const Text4 switch_ccw_index = {"-Fine Corsa CCW (t.z.)", "-Switch CCW (i.p.)", "-Switch CCW (i.p.)",
                                "-Sol Anahtar (i.p.)"};
const Text4 switch_cw_index = {"-Fine Corsa CW (t.z.)", "-Switch CW (i.p.)", "-Switch CW (i.p.)",
                               "-Sağ Anahtar (i.p.)"};
const Text4 home_index = {"-Sensore Home (t.z.)", "-Home Switch (i.p.)", "-Home Switch (i.p.)",
                          "-Başlangıç Anahtar (i.p.)"};
const Text4 switch_ccw = {"-Fine Corsa CCW", "-Switch CCW", "-Switch CCW", "-Sol Anahtar"};
const Text4 switch_cw = {"-Fine Corsa CW", "-Switch CW", "-Switch CW", "-Sağ Anahtar"};
const Text4 home = {"-Sensore Home", "-Home Switch", "-Home Switch", "-Başlangıç Anahtar"};
const Text4 index_ccw = {"-Tacca Zero CCW", "-Index Pulse CCW", "-Index Pulse CCW", "-Indeks Sol Pulse"};
const Text4 index_cw = {"-Tacca Zero CW", "-Index Pulse CW", "-Index Pulse CW", "-Indeks Sağ Pulse"};
const Text4 current_pos = {"-Posizione Attuale", "-Current Pos", "-Current Pos", "-Current Pos"};

const Text4& suffix_of(std::uint16_t method)
{
    switch (method) {
    case 0: return no_homing;
    case 1: return switch_ccw_index;
    case 2: return switch_cw_index;
    case 17: return switch_ccw;
    case 18: return switch_cw;
    case 33: return index_ccw;
    case 34: return index_cw;
    case 35: return current_pos;
    // Reached by 3 to 14 and 19 to 30; the gap numbers would also land on home, so callers must
    // keep them out.
    default: return method <= 14 ? home_index : home;
    }
}

} // namespace

std::uint16_t cam_homing_method_of(std::uint16_t index)
{
    // The higher range is tested first because 29 also passes the next test: 29 gives 33, 15 gives
    // 17.
    if (index > 28)
        return std::uint16_t(index + 4);
    if (index >= 15)
        return std::uint16_t(index + 2);
    return index;
}

// Undoes cam_homing_method_of only for numbers outside the gaps: 17 gives 15, but 15 would give
// 13, the position of method 13.
std::uint16_t cam_homing_index_of(std::uint16_t method)
{
    if (method > 30)
        return std::uint16_t(method - 4);
    if (method >= 15)
        return std::uint16_t(method - 2);
    return method;
}

QString cam_homing_item_text(int index, std::uint8_t language)
{
    // Checked while still signed, since a negative index would wrap to a large number in the cast
    // below.
    if (index < 0 || index >= cam_homing_method_count)
        return {};
    const std::uint16_t method = cam_homing_method_of(std::uint16_t(index));
    return QString::number(method) + text_in(suffix_of(method), language);
}

QString cam_homing_method_text(std::uint16_t method, std::uint8_t language)
{
    const bool offered = method <= 14 || (method >= 17 && method <= 30) || (method >= 33 && method <= 35);
    return offered ? cam_homing_item_text(cam_homing_index_of(method), language) : QString();
}
