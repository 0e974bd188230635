#include "print/print_list.h"

#include <gtest/gtest.h>

TEST(PrintList, Placeholder) { clear_print_list(); EXPECT_EQ(print_list_count(), 0u); }
