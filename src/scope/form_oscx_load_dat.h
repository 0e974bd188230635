#pragma once
// The scope viewer: a recording read from a scope data file, shown modally
// with the scope window's chart and display controls on a settings copy of
// its own. It has no link to the drive: no capture, trigger or save.
#include "link/records/settings_record.h"
#include "scope/scope_display.h"

#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class Stbarx;

// The viewer's settings: the defaults when it opens, then those of each file
// opened. The live scope settings are never touched.
extern scope_settings viewer_settings;

class TForm_Oscx_load_dat : public QDialog, public ScopeDisplay {
public:
    explicit TForm_Oscx_load_dat(QWidget* parent = nullptr);
    ~TForm_Oscx_load_dat() override;

    void BitBtn_openClick();
    void BitBtn_printClick();
    void BitBtn_previewClick();
    void oscx_viewer_set_language();
    void viewer_apply_settings();

    Diagramx* const& viewer_chart = chart;
    QString file_name; // full path of the file shown; empty before the first

    QMenuBar* MainMenu;
    QMenu* Menu_File;
    QMenu* Menu_Printx;
    QAction* Menu_open;
    QAction* Menu_Chiudi;
    QAction* Menu_Stampa;
    QAction* Menu_AnteprimadiStampa;
    QAction* Menu_unzoom;
    QToolBar* ToolBar_uno;
    QWidget* Panel_Oscx_Load_SBar;
    Stbarx* stbar = nullptr;
};

// The open viewer, if any.
extern TForm_Oscx_load_dat* Form_Oscx_load_dat;

// The main window's stored-scope button and the scope window's open command:
// a new viewer, shown modally and destroyed when it closes. It has no parent,
// so that closing the scope window while it is open leaves it whole.
void open_oscx_viewer();
