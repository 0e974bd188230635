#pragma once
// The display part that the scope window and the scope viewer share: the
// four channel groups of the tool bar, the cursor and scale tabs, the chart
// with its read-outs, and their handlers on one settings block (the live
// scope settings, or the viewer's copy). Nothing here talks to the drive.
// Each window lays the controls out and adds what is its own.
#include <array>
#include <memory>

class Diagramx;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class ScaleEdits;
class SpinArrows;
struct scope_settings;

class ScopeDisplay {
public:
    // Builds the controls as children of `owner` and the chart on Panel_graph.
    ScopeDisplay(QWidget* owner, scope_settings& settings);
    virtual ~ScopeDisplay();
    ScopeDisplay(const ScopeDisplay&) = delete;
    ScopeDisplay& operator=(const ScopeDisplay&) = delete;

    // Handlers of the channel groups, the scale tab and the unzoom command.
    void SpeedButton_CHClick(int k);
    void SpeedButton_color_CHClick(int k);
    void RadioButton_scalaClick(int k, bool fixed);
    void BitBtn_unzoomClick();

    Diagramx* chart = nullptr; // 4 channels, 20002 samples

    // Channel groups (show/hide button, colour swatch and button, name).
    QWidget* Panel_channels;
    std::array<QToolButton*, 4> SpeedButton_CH{};
    std::array<QToolButton*, 4> SpeedButton_color_CH{};
    std::array<QLabel*, 4> Shape_color_CH{};
    std::array<QLabel*, 4> Panel_nome_CH{};

    QWidget* Panel_graph;
    // The cursor and scale tabs; a window may add its own.
    QTabWidget* PageControl_scope;
    QWidget* TabSheet_cursori;
    QWidget* TabSheet_scala;
    QCheckBox* CheckBox_cursor_asseY;
    QCheckBox* CheckBox_cursor_asseT;
    std::array<QLabel*, 4> Shape_cursor{};
    std::array<QLabel*, 4> Panel_cursor_nome{};
    QLabel* Panel_cursor_time_nome;
    std::array<QLabel*, 4> Shape_scala{};
    std::array<QLabel*, 4> Panel_scala_nome{};
    std::array<QRadioButton*, 4> RadioButton_scala_aut{};
    std::array<QRadioButton*, 4> RadioButton_scala_fix{};
    std::array<QLabel*, 4> Label_scala_max{};
    std::array<QLabel*, 4> Label_scala_min{};
    std::array<QLineEdit*, 4> Memo_scala_max{};
    std::array<QLineEdit*, 4> Memo_scala_min{};
    std::array<SpinArrows*, 4> UpDown_scala_max{};
    std::array<SpinArrows*, 4> UpDown_scala_min{};
    QLabel* Panel_left_axis;
    QLabel* Panel_right_axis;
    QComboBox* ComboBox_index_asse_y_left;
    QComboBox* ComboBox_index_asse_y_right;

protected:
    // The texts of the shared controls in the program's language.
    void display_set_language();
    // From the settings: the chart's period, the axis lists and channels,
    // names, units, scales and colours, the channel groups and both tabs.
    void display_apply_settings();
    // On showing: the cursor tab in front, the read-outs handed to the chart
    // and drawn by the cursor boxes.
    void display_show();
    void refresh_scale_bounds(int k);

    QWidget* const display_owner;
    scope_settings& display_settings;

private:
    void build_channel_bar();
    void build_cursor_tab();
    void build_scale_tab();
    void apply_cursor_boxes();
    void channel_colour_changed(int k);
    void scale_changed(int k);

    std::array<std::array<QLabel*, 3>, 4> cursor_values_{}; // y1, y2, dy of each channel
    std::array<QLabel*, 3> time_values_{};                  // t1, t2, dt
    std::array<std::unique_ptr<ScaleEdits>, 4> scale_edits_;
};
