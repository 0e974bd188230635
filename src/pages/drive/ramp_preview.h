#pragma once
// The speed profile the ramps make, and its picture on the ramps page.
#include <QImage>
#include <cstdint>
#include <vector>

// What part of the profile a step draws; each part has its own pen.
enum class RampPhase : uint8_t { accel, decel, jerk, plateau };

// The profile runs from (0, 0) through the end point of each step.
struct RampStep {
    double t;
    double v;
    RampPhase phase;
    bool dotted;
};

struct RampProfile {
    double span_t; // T: the time the picture spans
    double span_v; // V: the speed it spans
    std::vector<RampStep> steps;
};

// Acceleration and deceleration in rpm/s; a zero counts as 1.
RampProfile ramp_linear(double accel, double decel);
// The S-shaped profile with the jerk in rpm/s²; a zero jerk counts as 2.
RampProfile ramp_s(double accel, double decel, double jerk);

// What the picture highlights: nothing, the acceleration, the deceleration, the jerk phases.
enum RampHighlight : uint8_t { highlight_none, highlight_accel, highlight_decel, highlight_jerk };

// Draws the profile on the whole image; direction 1 clockwise (speed drawn
// upwards), 2 counter-clockwise (downwards).
void draw_ramp_preview(QImage& image, double accel, double decel, double jerk, uint8_t highlight, uint8_t direction,
                       bool s_shape);
