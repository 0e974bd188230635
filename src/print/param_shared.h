#pragma once
// What the drive group, the advanced setup group and the reserved group share.
#include "print/param_rows.h"

#include <QString>
#include <cstdint>

inline constexpr Text4 drive_size_title = {"Taglia Drive", "Drive Size", "Taille Variateur", "Sürücü Boyutu"};

// The name of a drive size; the plain number for a size no name has.
QString drive_size_text(std::uint16_t size);

// The input configuration of an image, always one the input tables have.
std::uint16_t input_config_of(const _Dati_Drive& image);

// The advanced setup group, printed right after the drive group.
void print_advanced_setup(const _Dati_Drive& image);
