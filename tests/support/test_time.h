#pragma once
// Time limits of the tests' waits, stretched by LUNARO_TEST_TIME_SCALE (a
// whole factor, 1 when unset) for the sanitizer builds, whose slowdown a
// limit sized for a plain build does not cover. Only limits are stretched:
// a wait still ends as soon as its condition holds.
#include <chrono>
#include <cstdlib>

inline int test_time_scale()
{
    static const int scale = [] {
        const char* text = std::getenv("LUNARO_TEST_TIME_SCALE");
        const int value = text ? std::atoi(text) : 1;
        return value >= 1 ? value : 1;
    }();
    return scale;
}

inline int scaled_ms(int ms)
{
    return ms * test_time_scale();
}

// The limit of a wait for what the program does by itself once the test has
// done what leads to it: long enough for a machine busy with other work.
// A wait whose condition holds ends at once, so a generous limit costs a
// passing test nothing; only a failing one waits it out.
inline int patient_ms()
{
    return scaled_ms(30000);
}

inline std::chrono::milliseconds patient()
{
    return std::chrono::milliseconds(patient_ms());
}
