#pragma once
// What the windows keep for the whole program's life, put back as a fresh
// start has it: what a closed window owed the drive's return, the language
// and settings, the access code, the main window's inputs and hooks; the link
// records with it.
#include "app/access_code.h"
#include "app/form_tar_resolv.h"
#include "app/main_commands.h"
#include "app/main_hooks.h"
#include "app/return_duties.h"
#include "pages/control/pos_test_runner.h"
#include "support/link_gates.h"

#include <QCoreApplication>
#include <QCursor>

inline void reset_window_records()
{
    fresh_link_start();
    forget_return_duties();
    forget_handed_run();
    forget_test_params();
    tar_resolv_running = 0;
    virtual_inputs = 0;
    main_hooks = {};
    access_code.clear();
    forget_access_refusals();
    // A move to where the last test left the mouse would be no move at all.
    QCursor::setPos(-100, -100);
    QCoreApplication::processEvents();
}
