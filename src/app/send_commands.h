#pragma once
// What the other windows call to send to the drive: each builds what is to be
// sent, opens the send window modally with its texts and the one send button
// that fits, and names what follows a completed transfer. The user starts the
// transfer in the window; a window closed during its transfer lets it finish,
// and the live image still takes what was sent.
#include <cstdint>
#include <vector>

class QWidget;
struct _Dati_Drive;
struct _Dati_Motor;
struct cam_table;

// "Load Default" (the main window's BitBtn_carica_default and
// Menu_CaricaDefault). Only with full access and the live image taken over;
// otherwise false and nothing happens. Builds the factory defaults in a
// buffer of their own, keeps the live image's drive-owned words (w536..w538
// from release 5 on, w536..w544 before) and offers "Send Default"
// (sub-command 19) to a drive of release 5 or later, "Send All"
// (sub-command 6) to an earlier one. At the end: defaults_send_done.
bool send_defaults_to_drive(QWidget* parent);

// The live image takes the defaults sent (the whole image), a new live image
// is announced (link flag B.3: every view reloads, the input captions and
// lamps are drawn anew) and the alarm history is asked for.
void defaults_send_done(const _Dati_Drive& defaults);

// The drive data window's "Send", only with full access: the file image with
// the drive's own w533..w538 from the live image, by "Send All". At the end:
// drive_send_done.
bool send_file_image_to_drive(QWidget* parent, const _Dati_Drive& file_image);

// The live image takes w0..w545 of the image sent (its header and end marker
// stay), a new live image is announced and the alarm history is asked for.
void drive_send_done(const _Dati_Drive& sent);

// A block for a drive of an older data version (the partial-compatibility
// window), in the drive's byte order, by "Send All"; nothing follows it.
void send_cut_block_to_drive(QWidget* parent, std::vector<std::uint8_t> block);

// The motor record (the motor data window's "Send", and the
// partial-compatibility window). At the end, with full access, the live
// image's w172..w186 take the record sent; a new live image is announced in
// any case.
void send_motor_to_drive(QWidget* parent, const _Dati_Motor& record);

// The cam editor's "Send Dat": the window sends the working copy as it is
// when the user presses the button; nothing follows it here (the editor
// copies its table into the live image itself once the drive is done).
void send_cam_to_drive(QWidget* parent, const cam_table& cam_edit);
