#pragma once
// Capture and signal-generator state shared by the scope windows (main
// thread) and the link threads. Every field two threads touch is atomic.
#include <atomic>
#include <cstdint>

// 1 while a capture runs: set by the capture configuration answer, cleared by
// the end flag of a poll answer and by the scope windows.
extern std::atomic<std::uint8_t> capture_on;

// The tuning window's generator enable box.
extern std::atomic<std::uint8_t> waveg_enable;

// The generator values last sent to the drive. The tuning window (main
// thread) and the poll builder (transmit thread) both compare and update them.
struct waveg_values {
    std::atomic<std::uint16_t> speed_amplitude;
    std::atomic<std::uint16_t> current_amplitude;
    std::atomic<std::uint16_t> period;
    std::atomic<std::uint8_t> wave_type;
    std::atomic<std::uint8_t> enable;
};
extern waveg_values waveg_sent;

// Makes every value differ from any real setting (all bytes 0xFF), so that
// each one rides on the following polls again.
void waveg_sent_forget();

// 1 from the tuning window's showing until its closing; only then do scope
// polls carry generator items.
extern std::atomic<std::uint8_t> pid_window_open;
