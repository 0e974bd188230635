#pragma once
// The two windows that show pages: the main window on the live image and the
// drive data window on the file image, for the layout tests that look at a
// page in both.
#include "app/form_load_data_drive.h"
#include "app/form_main.h"
#include "link/records/drive_image.h"

#include <QScrollArea>
#include <array>
#include <cstdint>

struct PageWindows {
    struct Window {
        QWidget* form;
        QScrollArea* area;
        uint8_t set;
        const char* name;
    };
    std::array<Window, 2> all()
    {
        return {{{&main_window, main_window.ScrollBox_Menu, image_live, "main window"},
                 {&data_window, data_window.ScrollBox_Menu, image_file, "drive data window"}}};
    }

    TForm_main main_window;
    TForm_load_data_drive data_window;
};
