#pragma once
// The edition's logo, a JPEG picture built into the program.

#include <QByteArray>

QByteArray logo_jpeg();
