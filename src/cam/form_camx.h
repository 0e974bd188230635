#pragma once
// The cam editor: a modal window on a working copy of the cam table of one
// image set (0 the live drive, 1 the drive data file). The copy is edited in
// a grid, in the cam graph (picking and dragging points) and by generated
// curve stretches, saved to and loaded from text files, and reloaded from the
// image. The file image takes the copy when the window closes; the live
// image takes only what reached the drive, once the drive reports the end of
// the transfer and is no longer busy.
#include "cam/cam_range.h"
#include "link/records/drive_image.h"
#include "widgets/dato_user.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

class CMxGraph;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class ScaleEdits;
class SpinArrows;
class Stbarx;

// The window's working copy, and whether it differs from the live image's
// table (set 0 only). The record is packed: the copy is aligned so that its
// words can be bound and handed on as 16-bit values.
alignas(4) extern cam_table cam_edit;
extern std::uint8_t cam_modified;
// 1 while the working copy took its image's table with a point count outside
// 16..256 brought into range: the status says so, and the copy counts as
// modified only once it differs from that repaired table.
extern std::uint8_t cam_repaired;

class TForm_Camx : public QDialog {
    Q_OBJECT
public:
    TForm_Camx(QWidget* parent, std::uint8_t set);
    ~TForm_Camx() override;

    // Commands.
    void BitBtn_openClick();
    void BitBtn_saveClick();
    void BitBtn_cam_loadClick();
    void BitBtn_cam_sendClick();
    void BitBtn_unzoomClick();
    void BitBtn_set_curvaClick();
    void CheckBox_cam_index_fz_enableClick();
    void ComboBox_type_curveChange();
    void SpeedButton_points_showClick();
    void SpeedButton_CAMClick(int channel);
    void SpeedButton_color_CAMClick(int channel);
    void Menu_ColorePuntoSelezione1Click();
    void Menu_ColorePuntiIntervallo1Click();
    void RadioButton_scalaClick(bool fixed);
    void apply_cursor_boxes();

    // The graph's callbacks: a point picked, a point dragged to a value.
    void camx_on_graph_select(std::uint32_t index);
    void camx_on_graph_value(std::uint16_t value, std::uint32_t index);

    // The 2 ms monitor.
    void Timer_monitorTimer();
    void camx_update_send_button();
    void camx_monitor_modified();

    // Every way of closing comes here: the question on unsent edits first.
    void done(int result) override;

    std::uint8_t set() const { return set_; }
    std::uint32_t selected_point() const { return selected; }
    const cam_range& range() const { return range_; }

    CMxGraph* graph = nullptr;
    Stbarx* stbar = nullptr;
    QTimer Timer_monitor;

    QMenuBar* MainMenu1;
    QMenu* Menu_File;
    QMenu* Menu_Printx;
    QMenu* Menu_Option;
    QAction* Menu_open;
    QAction* Menu_Save;
    QAction* Menu_Chiudi;
    QAction* Menu_AnteprimadiStampa;
    QAction* Menu_Stampa;
    QAction* Menu_ColorePuntoSelezione1;
    QAction* Menu_ColorePuntiIntervallo1;

    QToolBar* ToolBar_uno;
    QToolButton* BitBtn_open;
    QToolButton* BitBtn_save;
    QToolButton* BitBtn_cam_load;
    QToolButton* BitBtn_print;
    QToolButton* BitBtn_preview;
    QToolButton* BitBtn_unzoom;
    QToolButton* SpeedButton_points_show;
    std::array<QToolButton*, 2> SpeedButton_CAM{};
    std::array<QToolButton*, 2> SpeedButton_color_CAM{};
    std::array<QLabel*, 2> Shape_color_CAM{};
    std::array<QLabel*, 2> Panel_nome_CM{};
    QToolButton* BitBtn_cam_send;
    QWidget* Panel_debug;
    QWidget* Panel_graph;

    QLabel* FlowPanel_cam_num_punti;
    QLineEdit* Memo_cam_num_punti;
    SpinArrows* UpDown_cam_num_punti;
    QGroupBox* GroupBox_cam_table;
    QTableWidget* StringGrid_cam;
    QTabWidget* PageControl_cam;
    QWidget* TabSheet_cursori;
    QWidget* TabSheet_scala;
    QWidget* TabSheet_curve;

    // Cursor tab.
    QCheckBox* CheckBox_cursor_asseY;
    QCheckBox* CheckBox_cursor_asseX;
    std::array<QLabel*, 2> Shape_cursor{};
    QLabel* Panel_cursor0_nome;
    QLabel* Panel_cursor_master_nome;
    QLabel* Panel_cursor0_y1;
    QLabel* Panel_cursor0_y2;
    QLabel* Panel_cursor0_dy;
    QLabel* Panel_cursor_asse_x1;
    QLabel* Panel_cursor_asse_x2;
    QLabel* Panel_cursor_asse_dx;

    // Scale tab.
    std::array<QLabel*, 2> Shape_scala{};
    QLabel* Panel_scala_nome;
    QRadioButton* RadioButton_scala_aut;
    QRadioButton* RadioButton_scala_fix;
    QLabel* Panel_scala_cam_max;
    QLabel* Panel_scala_cam_min;
    QLineEdit* Memo_scala_cam_max;
    QLineEdit* Memo_scala_cam_min;
    SpinArrows* UpDown_scala_cam_max;
    SpinArrows* UpDown_scala_cam_min;

    // Curve tab.
    QCheckBox* CheckBox_cam_index_fz_enable;
    QLabel* Panel_dato_cam_index_fz_enable_on_off;
    QComboBox* ComboBox_type_curve;
    QPushButton* BitBtn_set_curva;
    QLabel* FlowPanel_indice;
    QLabel* FlowPanel_valore;
    QLabel* FlowPanel_cam_index_fz_start;
    QLabel* FlowPanel_cam_index_fz_inter;
    QLabel* FlowPanel_cam_index_fz_end;
    QLineEdit* Memo_cam_index_fz_start;
    QLineEdit* Memo_cam_index_fz_inter;
    QLineEdit* Memo_cam_index_fz_end;
    SpinArrows* UpDown_cam_index_fz_start;
    SpinArrows* UpDown_cam_index_fz_inter;
    SpinArrows* UpDown_cam_index_fz_end;
    QLineEdit* Memo_cam_fz_dato_start;
    QLineEdit* Memo_cam_fz_dato_inter;
    QLineEdit* Memo_cam_fz_dato_end;
    SpinArrows* UpDown_cam_fz_dato_start;
    SpinArrows* UpDown_cam_fz_dato_inter;
    SpinArrows* UpDown_cam_fz_dato_end;

    QWidget* PanelCamxStb;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row of the curve range: its index and value fields.
    struct RangeRow {
        std::int32_t* index;
        std::uint16_t* value;
        QLabel* caption;
        QLineEdit* index_memo;
        SpinArrows* index_updown;
        QLineEdit* value_memo;
        SpinArrows* value_updown;
        Dato_long* index_binding;
        Dato_usn_short* value_binding;
    };

    void build_menu();
    void build_tool_bar();
    QWidget* build_channel_panel(int channel);
    QWidget* build_right_side();
    QWidget* build_cursor_tab();
    QWidget* build_scale_tab();
    QWidget* build_curve_tab();
    void build_range_row(QGridLayout* grid, int line, RangeRow& row);
    void FormShow();
    void camx_set_language();
    void apply_graph_settings();
    void paint_channel_colour(int channel);

    // Grid and graph.
    void fill_grid_and_graph();
    void show_count();
    void show_cell(std::uint32_t point);
    void commit_cell(int row, const QString& text);
    void grid_to_point(std::uint32_t point);
    void select_point(std::uint32_t point);
    void point_changed(std::uint32_t point, std::uint16_t value);
    void count_committed();

    // Curve range.
    void camx_clamp_range();
    void show_range_row(RangeRow& row);
    void range_index_committed(RangeRow& row);
    void range_value_committed(RangeRow& row);
    void select_range_point(RangeRow& row);
    void curve_tab_shown();
    void curve_control_states();
    void give_graph_range();

    void reload_from_image();
    void set_reload_enabled(bool enabled);
    bool close_allowed();
    void close_steps();
    // The table of the window's image set; a count outside 16..256 (a drive
    // or a file may hold anything) becomes the nearest one the editor holds.
    cam_table table_from_image() const;
    // The working copy := that table, unmodified, cam_repaired telling
    // whether its count was brought into range.
    void take_image_table();

    // The tool bar shows or hides a widget only through its action.
    QAction* cam_load_action = nullptr;
    QAction* cam_send_action = nullptr;
    std::uint8_t set_;
    bool ready = false;
    bool closed = false;
    std::uint32_t selected = 0;
    std::uint16_t shown_count = 0;
    bool curves_on = false;
    cam_range range_;

    Dato_usn_short count_binding;
    Dato_long start_binding;
    Dato_long inter_binding;
    Dato_long end_binding;
    Dato_usn_short start_value_binding;
    Dato_usn_short inter_value_binding;
    Dato_usn_short end_value_binding;
    std::array<RangeRow, 3> rows{};
    std::unique_ptr<ScaleEdits> scale_edits;
};

// The cam operation page's table button: the editor on that set, modal.
void open_cam_editor(QWidget* parent, std::uint8_t set);
