#pragma once
// The sections of the printed parameter list. Each builder appends one group
// (a group title, then per block a section title, a table header and its rows)
// to the print list, in the language of the program, reading only the image
// it is given: nothing is sent and nothing changes.
#include <array>
#include <cstdint>

struct _Dati_Drive;

// Section mask bits; sections are printed in the order of `param_sections`,
// which is not the order of the bits.
inline constexpr std::uint16_t SECTION_DRIVE = 0x001;
inline constexpr std::uint16_t SECTION_SPEED = 0x002;
inline constexpr std::uint16_t SECTION_TORQUE = 0x004;
inline constexpr std::uint16_t SECTION_POSITION = 0x008;
inline constexpr std::uint16_t SECTION_AXIS = 0x010;
inline constexpr std::uint16_t SECTION_CAM = 0x020;
inline constexpr std::uint16_t SECTION_MOTOR = 0x040;
inline constexpr std::uint16_t SECTION_BUS = 0x080;
inline constexpr std::uint16_t SECTION_RESERVED = 0x100; // service data

// The drive group, then the advanced setup group with the alarm history and
// the drive's software version (the one last received, also for a file).
void print_drive_data(const _Dati_Drive& image);
void print_motor_data(const _Dati_Drive& image);
void print_speed_data(const _Dati_Drive& image);
void print_torque_data(const _Dati_Drive& image);
void print_position_data(const _Dati_Drive& image);
void print_axis_data(const _Dati_Drive& image);
// The cam settings and the image's cam table.
void print_cam_data(const _Dati_Drive& image);
void print_bus_data(const _Dati_Drive& image);
void print_reserved_data(const _Dati_Drive& image);

struct ParamSection {
    std::uint16_t bit;
    void (*print)(const _Dati_Drive& image);
};

// Print order of the sections.
inline constexpr std::array<ParamSection, 9> param_sections{{
    {SECTION_DRIVE, print_drive_data},
    {SECTION_MOTOR, print_motor_data},
    {SECTION_SPEED, print_speed_data},
    {SECTION_TORQUE, print_torque_data},
    {SECTION_POSITION, print_position_data},
    {SECTION_AXIS, print_axis_data},
    {SECTION_CAM, print_cam_data},
    {SECTION_BUS, print_bus_data},
    {SECTION_RESERVED, print_reserved_data},
}};

// Appends the sections of `mask` in print order.
void print_param_sections(const _Dati_Drive& image, std::uint16_t mask);
