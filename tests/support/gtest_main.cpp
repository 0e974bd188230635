#include "support/clean_start.h"
#include "support/link_gates.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    start_every_test_with(fresh_link_start);
    return RUN_ALL_TESTS();
}
