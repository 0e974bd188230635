// Window tests run without a display and with a pinned locale, so that the
// decimal separator and the texts they compare do not depend on the machine;
// each test starts clean and fails when it leaves something behind.
#include "support/clean_start.h"
#include "support/left_behind.h"
#include "support/windows_left.h"
#include "support/window_records.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    start_every_test_with(reset_window_records);
    check_what_every_test_leaves(windows_left);
    return RUN_ALL_TESTS();
}
