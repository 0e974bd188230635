#pragma once
// The messages that tell the technician what a link loss kept from the
// drive, named as the technician knows it: a parameter by its caption and word ("Speed
// Kp (w5)"), an input as the main window names it, a start, a transfer and
// how far it got. In the program's language.
#include "app/send_transfer.h"
#include "link/frames.h"
#include "link/unsent_frames.h"

#include "widgets/text4.h"

#include <QString>
#include <cstdint>
#include <vector>

// The button that switched input n on last, when it is not the main window's
// input button (null: that button): a message names the input by the button
// the technician pressed, "Jog+ (I.7)".
void name_input_button(int n, const Text4* caption);

// An order (sub-command 8, by its argument) as a message names it: by the
// button that queues it, "Canc. Allarmi", in the program's language. Named
// by the window or page that owns the button, before main; an order no
// button names is counted among the other requests.
using Order_Name = QString (*)();
void name_order(std::uint8_t order, Order_Name name);

// What was not sent and why: "Settings not sent: Speed Kp (w5), Speed Ki (w6). The drive ...".
// A start or an input that went out unanswered is told apart, as one the drive may have
// received: "Not confirmed: the resolver calibration start. ...".
QString unsent_text(const Unsent_Frames& unsent);
// Held at a loss and written once the drive answered again: "Settings
// written after the link came back: Speed Kp (w5), Speed Ki (w6). ...";
// orders likewise, on a line of their own: "Command sent after the link came
// back: Canc. Allarmi. ...".
QString landed_writes_text(const std::vector<int>& words, const std::vector<std::uint8_t>& orders = {});
// A transfer stopped or cut, told by the main window: as its window says it,
// after the transfer's name, "Load Data Default: Transfer interrupted: ...".
// With the drive found at a return as transfer_end_text has it.
QString transfer_end_message(const QString& name, const Xfer_Untold& untold,
                             Return_Drive found = Return_Drive::unknown);
