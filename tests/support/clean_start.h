#pragma once
// Every test starts from the program state a fresh start has, whatever the
// tests before it in the same process left: the test mains put it back before
// each test, so that a test passes alone, in any order and with the whole
// program, and no fixture has to know what another one touched.
#include <gtest/gtest.h>

#include <utility>

class CleanStart : public ::testing::EmptyTestEventListener {
public:
    explicit CleanStart(void (*reset)()) : reset_(reset) {}
    // Before the test's fixture is made.
    void OnTestStart(const ::testing::TestInfo&) override { reset_(); }

private:
    void (*reset_)();
};

inline void start_every_test_with(void (*reset)())
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStart(reset));
}
