#pragma once
// The alarm list window: every alarm and warning the drive reports as active,
// one row each, with number, name, code and kind. It lives for the whole run,
// hidden until the state command shows it; it reads the status block and
// sends nothing.
#include <QWidget>
#include <array>
#include <cstdint>

class Canvas;
struct CanvasRect;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The entries listed, in ascending bit order: the bit index n (0..25) of the
// alarm mask, with alarm_entry_alarm set when it is an alarm, not a warning.
inline constexpr std::size_t alarm_list_size = 26;
inline constexpr std::uint8_t alarm_entry_alarm = 0x80;
extern std::array<std::uint8_t, alarm_list_size> alarm_list;
extern std::uint8_t alarm_list_count;

// The code column of an entry: "FA - [05]" for an alarm of code 5,
// "F  - [12]" for a warning of code 12.
QString alarm_code_text(std::uint8_t entry);

// Link off: the list is emptied (the main window clears stato_shown with it,
// so the next alarms are listed afresh).
void alarm_list_clear();

class TForm_allarmi : public QWidget {
    Q_OBJECT
public:
    explicit TForm_allarmi(QWidget* parent = nullptr);
    ~TForm_allarmi() override;

    void alarm_list_set_language();
    // Every 300 ms and at show: lists the drive's alarms again when its masks
    // differ from those last listed; nothing while hidden or without full access.
    void alarm_list_refresh();
    // The state line, written by the main window's monitor step.
    void show_state(const QString& text, std::uint32_t color);

    // Draws data row `row` (1 = first entry) of column `col` into `rect`
    // and returns the text it drew.
    QString StringGrid_alarmDrawCell(Canvas& canvas, int col, int row, CanvasRect rect) const;
    // The text that cell shows.
    QString cell_text(int col, int row) const;

    QGroupBox* GroupBox_Allarme;
    QLabel* Panel_alarm;
    QTableWidget* StringGrid_alarm; // the fixed header row is its horizontal header
    QPushButton* BitBtn_chiudi;
    QTimer* Timer_monitor_seriale;

protected:
    void showEvent(QShowEvent* event) override; // FormShow
    void hideEvent(QHideEvent* event) override;

private:
    void set_data_rows();
};

extern TForm_allarmi* Form_allarmi;
