#pragma once
// The channel settings dialog: which drive signal each of the four channels
// records, and the sample period. It edits the copy `scope_set_edit`, filled
// from the live settings when it is shown; the scope window takes the copy
// over on OK. Nothing is sent to the drive.
#include "link/records/settings_record.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QTableWidget;
class QPushButton;

extern scope_settings scope_set_edit;

class TForm_Oscx_Set : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Oscx_Set(QWidget* parent = nullptr);

    // A signal chosen in channel k's list.
    void ComboBox_CHChange(int k);

    QComboBox* ComboBox_index_time_cmp;
    std::array<QComboBox*, 4> ComboBox_CH{};
    std::array<QLabel*, 4> Panel_nome_CH{};
    std::array<QLabel*, 4> Shape_CH{};
    QTableWidget* StringGrid_cmp_list;
    QPushButton* BitBtn_ok;
    QPushButton* BitBtn_Close;

private:
    void FormShow();
    void show_channel_name(int k);
    void select_signals();
    void fill_list(QComboBox* list);
    void fill_table();
    int recording_channel(int signal) const; // -1: none
    int signal_count_ = 24;
};
