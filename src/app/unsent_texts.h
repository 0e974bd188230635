#pragma once
// The messages that tell the technician what a link loss kept from the
// drive, named as the technician knows it: a parameter by its caption and word ("Speed
// Kp (w5)"), an input as the main window names it, a start, a transfer and
// how far it got. In the program's language.
#include "link/unsent_frames.h"

#include "widgets/text4.h"

#include <QString>
#include <cstdint>
#include <vector>

// The button that switched input n on last, when it is not the main window's
// input button (null: that button): a message names the input by the button
// the technician pressed, "Jog+ (I.7)".
void name_input_button(int n, const Text4* caption);

// What was not sent and why: "Settings not sent: Speed Kp (w5), Speed Ki (w6). The drive ...".
// A start that went out unanswered is told apart, as one the drive may have
// received: "Not confirmed: the resolver calibration start. ...".
QString unsent_text(const Unsent_Frames& unsent);
// Held at a loss and written once the drive answered again: "Settings
// written after the link came back: Speed Kp (w5), Speed Ki (w6). ...".
QString landed_writes_text(const std::vector<int>& words);
// A transfer cut by a lost link: "Load Data Default: 3 of 5 blocks sent. The link was lost ...".
QString transfer_cut_message(const QString& name, std::uint16_t sent, std::uint16_t total);
