/*
 * Reduces a parameter image and a status word to one configuration number, which then indexes the
 * mask table. The two predicates answer from that table alone, so the masks must stay in the same
 * order as the numbers that input_mode_index returns.
 */
#include "widgets/input_config.h"

#include "link/records/drive_image.h"
#include "link/records/link_records.h"

#include "widgets/input_texts.inc"

namespace {
constexpr std::uint32_t emergency_input = 0x08u << 16;
// The inputs whose bits in the mask mean an enable bit in w20.
constexpr std::uint32_t switchable_inputs = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) |
                                            (1u << 7) | (1u << 8);
} // namespace

const std::uint32_t input_avail_mask[input_config_count] = {
    emergency_input | 0x029E, emergency_input | 0x021E, emergency_input | 0x021E,
    emergency_input | 0x0218, 0x0290, 0x0316, 0x0396, 0x0396, emergency_input | 0x039E,
    emergency_input | 0x031E, 0x0316, 0x0312, 0x0316, 0x0312, 0x0256, 0x0247, 0x0200,
};

std::uint16_t input_mode_index(const _Dati_Drive& image, std::uint16_t status_word)
{
    // Field-bus control is tested first, so with type 2 or above the control type, the references
    // and the status word have no effect.
    if (image.bus_control_type == 2)
        return 15;
    if (image.bus_control_type >= 3)
        return 16;
    const bool speed_drive = (status_word & status_bit::speed_mode) != 0;
    switch (image.type_control) {
    case 0: // speed: by the main reference (frequency counts as analog)
        switch (image.rif_main_vel) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        default: return 0; // analog, frequency, or a value no page stores
        }
    case 1:
        return 4;
    case 2:
    case 3:
        // The speed-drive bit outranks the position reference and the axis bits. With type_control
        // 3, the bit clear, type_axis_ratio set and type_axis_el_input_2 clear, the result is 10;
        // with the bit set it is 8 or 9.
        if (speed_drive)
            return read_bits(image, type_pos_switch_speed) ? 8 : 9;
        if (image.type_control == 2)
            return image.rif_pos_type == 1 ? 6 : 5;
        if (read_bits(image, type_axis_ratio))
            return read_bits(image, type_axis_el_input_2) ? 11 : 10;
        return read_bits(image, type_axis_el_input_2) ? 13 : 12;
    case 4:
        return 14;
    default: // a control type no page stores: the plain speed inputs
        return 0;
    }
}

std::uint16_t input_mode_index(const _Dati_Drive& image)
{
    return input_mode_index(image, stato_drive.load().status);
}

bool input_is_optional(std::uint16_t config, int input)
{
    // The range tests come first because they guard both the table index and the shift. Bit 9 is
    // set in 0x029E but is not among the switchable inputs, so configuration 0 with input 9 gives
    // false.
    return config < input_config_count && input >= 0 && input < input_count &&
           (input_avail_mask[config] & switchable_inputs & (1u << input)) != 0;
}

bool has_emergency_input(std::uint16_t config)
{
    return config < input_config_count && (input_avail_mask[config] & emergency_input) != 0;
}
