#pragma once
// The message boxes of the data file commands and windows, all titled
// "Attention" in the language of the program.
#include <QString>
#include <system_error>

class QWidget;

void file_warning(QWidget* parent, const QString& text);
void file_information(QWidget* parent, const QString& text);
// Yes/No with the question icon; true on Yes.
bool file_question(QWidget* parent, const QString& text);
// OK/Cancel with the warning icon; true on OK.
bool file_confirm(QWidget* parent, const QString& text);

// True when the write went well; otherwise says that the data were not saved,
// and why.
bool write_succeeded(QWidget* parent, std::error_code error);
