#pragma once
// The input configurations: the function that the drive gives each of its
// digital inputs I.0..I.9, decided by the field-bus control, the control type
// and the reference types of a parameter image.

#include <cstdint>

struct _Dati_Drive;

inline constexpr int input_config_count = 17;
inline constexpr int input_count = 10;

// Name of each configuration, UTF-8: [language][configuration].
extern const char* const input_config_names[4][input_config_count];
// Function of each input, UTF-8: [configuration][language][input].
extern const char* const input_function_names[input_config_count][4][input_count];
// Per configuration: bits 1..4, 7 and 8, input n has a function that its
// enable bit in w20 switches on and off; bit 6, the home-switch contact choice
// is offered; bit 19, I.3 is the emergency-stop input.
extern const std::uint32_t input_avail_mask[input_config_count];

// The configuration (0..16) of an image; status_word bit 8 says the drive runs
// its positioner or electric axis as a speed drive.
std::uint16_t input_mode_index(const _Dati_Drive& image, std::uint16_t status_word);
// The same with the status word of the live status block, whatever the image.
std::uint16_t input_mode_index(const _Dati_Drive& image);

// Input n has a function that its enable bit switches on and off.
bool input_is_optional(std::uint16_t config, int input);
// I.3 stops the drive in an emergency in this configuration.
bool has_emergency_input(std::uint16_t config);
