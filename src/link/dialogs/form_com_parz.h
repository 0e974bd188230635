#pragma once
// The partial-compatibility window: the drive's data version is older than
// the program's. The drive's image cannot be read or edited; the user can
// only send it a drive data file or a motor data file cut to the drive's
// older layout, or disconnect. Closing it by the user disconnects the drive;
// the link state machine's close, when the drive has become compatible, does not.
#include "app/files/data_files.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

class QFileDialog;
class QGroupBox;
class QTextEdit;
class QToolBar;
class QToolButton;
class Stbarx;

class TForm_com_parz : public QDialog {
    Q_OBJECT
public:
    // `disconnect_drive` stops the link; the main window passes its own.
    explicit TForm_com_parz(std::function<void()> disconnect_drive, QWidget* parent = nullptr);
    ~TForm_com_parz() override;

    // The link state machine closes the window this way once the drive's data
    // version equals the program's: the link stays up.
    void close_compatible();

    void BitBtn_load_dati_driveClick();
    void BitBtn_load_dati_motorClick();
    void BitBtn_disconnectClick();

    // Every other way of closing the window ends here: it disconnects the drive.
    void done(int result) override;

    QWidget* ControlBar_main;
    QToolBar* ToolBar_uno;
    QToolButton* BitBtn_load_dati_drive;
    QToolButton* BitBtn_load_dati_motor;
    QToolButton* BitBtn_disconnect;
    QGroupBox* GroupBox_attenzione;
    QTextEdit* RichEdit_dialog;
    QWidget* PanelCom_Parz_Stb;
    // Run through run_dialog (app/modal.h), so tests answer them with a file.
    QFileDialog* OpenDialog_open_drive;
    QFileDialog* OpenDialog_open_motor;
    Stbarx* stbar_com_parz; // repainted with the other secondary bars

protected:
    void showEvent(QShowEvent* event) override;

private:
    void com_parz_relabel();
    QString choose_file(QFileDialog& dialog);
    // The data of the file the user picks, read, checked and converted; the
    // user is told why when it cannot be used.
    using Reader = DataFile (*)(const std::filesystem::path&);
    template <class Record>
    using Taker = bool (*)(const DataFileCheck&, std::span<const std::uint8_t>, Record&);
    template <class Record>
    std::optional<Record> read_chosen_file(QFileDialog& dialog, Reader read, Taker<Record> take);
    void warn(const QString& text);

    std::function<void()> disconnect_drive_;
    bool keep_link_ = false;
};

// The window while it exists (the main window's timers ask whether it is open).
extern TForm_com_parz* Form_com_parz;
