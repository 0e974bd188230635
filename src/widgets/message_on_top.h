#pragma once
// A message box stays readable until it is answered. A window that opens
// while it is open (a question, a link window, a file dialog) would cover it
// and take the keyboard: Return would press a button the technician cannot
// see. The box moves above such a window, with the keyboard, and back to the
// window it stood on when that window goes. A newer message box is left on
// top: messages are answered newest first.
class QMessageBox;
class QWidget;

// `box` stands on its parent; `raiser` is the window it goes back to when
// the window it was shown over goes (null: it stands alone).
void keep_message_on_top(QMessageBox* box, QWidget* raiser);
