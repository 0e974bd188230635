#pragma once
// Time limits of the tests' waits, stretched by LUNARO_TEST_TIME_SCALE (a
// whole factor, 1 when unset) for the sanitizer builds, whose slowdown a
// limit sized for a plain build does not cover. Only limits are stretched:
// a wait still ends as soon as its condition holds.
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
