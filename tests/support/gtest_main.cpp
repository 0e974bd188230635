/*
 * Runs the tests in the C locale, with fresh_link_start called before each test and
 * check_what_every_test_leaves set up first.
 */
#include "support/clean_start.h"
#include "support/left_behind.h"
#include "support/link_gates.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    start_every_test_with(fresh_link_start);
    check_what_every_test_leaves();
    return RUN_ALL_TESTS();
}
