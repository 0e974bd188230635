/*
 * Checks how a drive image and a status word become one configuration index, and what the tables
 * and predicates keyed by that index return. The first two tests build images from a few fields
 * and compare the index, once with the status passed in and once with it read from the shared
 * `stato_drive`. The later tests take index values directly and look up names, input captions, the
 * emergency input and which inputs are optional. The index therefore ties the halves together:
 * renumbering a configuration means changing the expected values in both.
 */
#include "widgets/input_config.h"

#include "link/records/drive_image.h"
#include "link/records/link_records.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The values are used as table subscripts, so they must keep the language order of the name
// tables.
enum : std::uint8_t { it = 0, en = 1, fr = 2, tr = 3 };

constexpr std::uint16_t ratio_internal = 1u << 7;  // w21 type_axis_ratio
constexpr std::uint16_t switch_speed = 1u << 10;   // w21 type_pos_switch_speed
constexpr std::uint16_t input_2_phase = 1u << 11;  // w21 type_axis_el_input_2

// Fills just the fields the tests vary; the rest of the image stays zero, so a result can't depend
// on leftover data.
_Dati_Drive image_with(std::uint16_t bus, std::uint16_t control, std::uint16_t main_ref,
                       std::uint16_t pos_ref, std::uint16_t w21)
{
    _Dati_Drive image{};
    image.bus_control_type = bus;
    image.type_control = control;
    image.rif_main_vel = main_ref;
    image.rif_pos_type = pos_ref;
    image.pos_option_bits = w21;
    return image;
}

// Returns a std::string so that EXPECT_EQ compares the text and not the addresses of two character
// arrays.
std::string function_name(std::uint16_t config, std::uint8_t language, int input)
{
    return input_function_names[config][language][input];
}

} // namespace

TEST(InputConfig, IndexByBusControlTypeAndReferences)
{
    // On the electric axis with status bit 8 clear, the index starts at 10, gains 2 when
    // `ratio_internal` is clear and 1 when `input_2_phase` is set: both set gives 11, neither
    // gives 12. With bit 8 set, those two no longer count, and `switch_speed` alone picks 8 over
    // 9. A positioner makes the same choice between 8 and 9, but with bit 8 clear its position
    // reference picks 5 or 6.
    struct Case { std::uint16_t bus, control, main_ref, pos_ref, w21, status, expected; };
    const Case cases[] = {
        // bus control decides before everything else
        {2, 2, 0, 0, 0, 0, 15},
        {3, 0, 1, 0, 0, 0x0100, 16},
        {7, 4, 0, 0, 0, 0, 16},
        // speed, by the main reference; frequency counts as analog
        {0, 0, 0, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0, 1},
        {0, 0, 2, 0, 0, 0, 2},
        {0, 0, 3, 0, 0, 0, 3},
        {0, 0, 4, 0, 0, 0, 0},
        {0, 0, 4, 0, 0, 0x0100, 0},  // the speed-mode bit is only for positioners and axes
        // torque
        {0, 1, 3, 1, 0, 0x0100, 4},
        // position
        {0, 2, 0, 0, 0, 0, 5},
        {0, 2, 0, 1, 0, 0, 6},
        {0, 2, 0, 1, switch_speed, 0x0100, 8},
        {0, 2, 0, 0, 0, 0x0100, 9},
        {0, 2, 0, 0, 0, 0xFEFF, 5},  // every status bit but bit 8
        // electric axis
        {0, 3, 0, 0, ratio_internal, 0, 10},
        {0, 3, 0, 0, ratio_internal | input_2_phase, 0, 11},
        {0, 3, 0, 0, 0, 0, 12},
        {0, 3, 0, 0, input_2_phase, 0, 13},
        {0, 3, 0, 0, ratio_internal | input_2_phase | switch_speed, 0x0100, 8},
        {0, 3, 0, 0, ratio_internal, 0x0100, 9},
        // electronic cam
        {1, 4, 0, 0, 0, 0x0100, 14},
        // values no page stores still give a valid index
        {0, 5, 0, 0, 0, 0, 0},
        {0, 0xFFFF, 9, 9, 0xFFFF, 0xFFFF, 0},
        {0, 0, 9, 0, 0, 0, 0},
        {0, 2, 0, 7, 0, 0, 5},
    };
    for (const Case& c : cases) {
        const _Dati_Drive image = image_with(c.bus, c.control, c.main_ref, c.pos_ref, c.w21);
        EXPECT_EQ(input_mode_index(image, c.status), c.expected)
            << "bus " << c.bus << " control " << c.control << " main " << c.main_ref << " pos "
            << c.pos_ref << " w21 " << std::hex << c.w21 << " status " << c.status;
    }
}

TEST(InputConfig, OneArgumentFormReadsTheLiveStatusWord)
{
    // The status word is shared by the whole process, so it is put back at the end. The checks in
    // between are EXPECT, not ASSERT, because a fatal failure would return before the restore.
    const _Stato_Drive saved = stato_drive.load();
    // The image stays the same for both calls: position control with reference 1 gives 6, and
    // setting the speed-mode bit in the live status alone turns that into 8.
    _Dati_Drive file_image = image_with(0, 2, 0, 1, switch_speed);
    _Stato_Drive status{};
    stato_drive.store(status);
    EXPECT_EQ(input_mode_index(file_image), 6);
    status.status = status_bit::speed_mode;
    stato_drive.store(status);
    EXPECT_EQ(input_mode_index(file_image), 8);
    stato_drive.store(saved);
}

TEST(InputConfig, NamesAndInputCaptionsInEveryLanguage)
{
    // Captions are compared exactly, so accents, the typographic apostrophe and trailing spaces
    // all count.
    struct Case { std::uint16_t config; std::uint8_t language; int input; const char* expected; };
    const Case cases[] = {
        {0, en, 3, "Emergency Stop"},
        {0, it, 3, "Stop Emergenza"},
        {2, en, 5, "Activer Reference "},
        {2, it, 5, "Abilita Riferimento"},
        {2, fr, 3, "Arrêt d’Urgence "},
        {1, tr, 4, "Alarm Sıfırla"},
        {3, it, 1, "Incrementa Motop"},
        {4, fr, 4, "Réinitialis. Alarme"},
        {5, fr, 5, "Start Position"},
        {6, fr, 5, "Start Posit."},
        {7, tr, 3, "Pozisyon Başlangıcı"},
        {8, en, 8, "Switch Speed/Pos"},
        {8, it, 8, "Selez. Velocità/Pos"},
        {10, tr, 1, "Sağ Anatar Limit"},
        {11, en, 2, "Phase Shift -"},
        {11, it, 6, "Selez. Rap. Inp. 0"},
        {11, fr, 4, "Réintialisation Alarmes"},
        {11, tr, 0, "Güç Aç/Kapama"},
        {12, it, 5, "Abilita Rifimento"},
        {12, it, 6, "Decrem. Rapporto "},
        {13, it, 6, "Decrem. Rapporto"},
        {13, tr, 3, "Faz Değiştirme +"},
        {14, en, 8, "Jog - Speed +"},
        {14, en, 9, "Jog - Speed +"},
        {14, it, 9, "Jog - Velocità -"},
        {14, fr, 8, "Jog - Vitesse -"},
        {15, en, 6, "Home Switch"},
        {16, en, 0, "Generic Input"},
        {16, tr, 0, "Genel Giriş"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(function_name(c.config, c.language, c.input), c.expected)
            << "configuration " << c.config << " language " << int(c.language) << " I." << c.input;

    // This table is subscripted by language first and configuration second, the reverse of
    // `input_function_names`.
    EXPECT_STREQ(input_config_names[en][0], "Analog/Freq Speed");
    EXPECT_STREQ(input_config_names[it][0], "Velocità Analog/Freq");
    EXPECT_STREQ(input_config_names[en][10], "Eletric Axis Selection");
    EXPECT_STREQ(input_config_names[fr][13], "Axe Électr. Extérieur");
    EXPECT_STREQ(input_config_names[tr][7], "Serbest");
    EXPECT_STREQ(input_config_names[it][16], "ProfiBus");
}

TEST(InputConfig, EmergencyInputAndOptionalInputs)
{
    // Walks every configuration, so one added to the count is expected to have no emergency input
    // until this condition names it.
    for (std::uint16_t config = 0; config < input_config_count; ++config)
        EXPECT_EQ(has_emergency_input(config), config <= 3 || config == 8 || config == 9) << config;

    // I.2 as phase shift has no enable bit; as a limit switch it has.
    EXPECT_FALSE(input_is_optional(11, 2));
    // The same input gives opposite answers in configurations 10 and 11, so the answer can't be
    // kept per input alone.
    EXPECT_TRUE(input_is_optional(10, 2));
    // Bits 0, 5 and 9 of the mask switch nothing, bit 6 is the home contact choice.
    EXPECT_FALSE(input_is_optional(15, 0));
    EXPECT_FALSE(input_is_optional(0, 9));
    EXPECT_FALSE(input_is_optional(14, 6));
    EXPECT_TRUE(input_is_optional(0, 7));
    EXPECT_FALSE(input_is_optional(0, 5));
    // 17 is one past the highest index the tests above expect; such an index answers false.
    EXPECT_FALSE(input_is_optional(17, 1));
}
