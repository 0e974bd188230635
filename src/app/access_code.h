#pragma once
// The service access level: open exactly when the code last accepted by the
// access code dialog is the edition's service access code.
#include <QString>

// The text last accepted by the access code dialog; empty at start, never cleared.
extern QString access_code;

// True when `text` is the edition's service access code (exact, case-sensitive).
// Always false when the edition configures no code.
bool is_service_code(const QString& text);

// True when `access_code` holds the service access code.
bool service_access_open();
