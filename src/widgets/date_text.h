#pragma once
// Dates on printouts: day and month with two digits and the year, joined by
// the system's date separator (31/12/2016).
#include <QString>

class QDate;

QString date_separator();
QString date_to_string(const QDate& date);
