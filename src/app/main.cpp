// Lunapp: one running copy per user, then the main, terminal and alarm-list
// windows for the whole run.
#include "app/edition.h"
#include "app/files/settings_file.h"
#include "app/form_allarmi.h"
#include "app/form_main.h"
#include "app/main_texts.h"
#include "link/dialogs/form_terminal.h"
#include "pages/page_registry.h"
#include "platform/single_instance.h"
#include "scope/form_oscx.h"
#include "scope/form_oscx_pid.h"
#include "print/param_print_commands.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char** argv)
{
    SingleInstance instance("Only_one_process_kfo_programm");
    if (instance.state() == InstanceLock::already_running) {
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QString(), already_running_text(system_language()));
        return 0;
    }
    if (instance.state() == InstanceLock::unavailable)
        std::fprintf(stderr, "lunapp: no single-instance lock (%s)\n", instance.error().c_str());

    QApplication app(argc, argv);
    if (!load_edition(edition_path()))
        std::fprintf(stderr, "lunapp: %s missing, built-in edition used\n", qPrintable(edition_path()));
    QApplication::setApplicationName(edition().product_name);
    // The main window ends the run when its close goes through, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);

    install_pages();
    install_oscx_hooks();
    install_oscx_pid_hooks();
    install_print_commands();
    TForm_main main_window;
    TForm_terminal terminal;
    TForm_allarmi alarm_list;
    QObject::connect(&main_window, &TForm_main::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    main_window.show();
    return app.exec();
}
