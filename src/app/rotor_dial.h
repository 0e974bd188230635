#pragma once
// The rotor dial of the resolver calibration: a toothed wheel and a notched
// hub turned to the rotor's angle, a pointer above the first tooth and, while
// the drive counts the poles, the sector swept from 12 o'clock.
#include <QPoint>
#include <cstdint>

class QImage;

// Mode bits of draw_rotor_dial.
inline constexpr std::uint8_t dial_pointer = 0x01;
inline constexpr std::uint8_t dial_sweep = 0x02;

// A point of the dial's own frame (x across, y outwards from the centre)
// turned clockwise by `angle` radians and placed around the centre (cx, cy);
// each coordinate truncated toward zero.
QPoint rotate_point(double x, double y, double angle, int cx, int cy);

// Draws the whole dial over `image` at `angle` (radians, clockwise from
// 12 o'clock): mode 0 wheel and hub, dial_pointer adds the pointer,
// dial_sweep the swept sector.
void draw_rotor_dial(QImage& image, double angle, std::uint8_t mode);
