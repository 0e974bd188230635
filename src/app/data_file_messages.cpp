/*
 * Shows the message boxes through one helper that fixes the title and hands back the button
 * pressed; the other functions choose icon and buttons and reduce the answer to a bool.
 */
#include "app/data_file_messages.h"

#include "app/modal.h"
#include "app/files/data_file_texts.h"
#include "widgets/text4.h"
#include "widgets/ui_language.h"

namespace {

int ask(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
{
    return show_message({parent, icon, text_now(text_attention), text, buttons});
}

} // namespace

void file_warning(QWidget* parent, const QString& text)
{
    ask(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

void file_information(QWidget* parent, const QString& text)
{
    ask(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

bool file_question(QWidget* parent, const QString& text)
{
    // Any result other than Yes counts as a refusal.
    return ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool file_confirm(QWidget* parent, const QString& text)
{
    return ask(parent, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// An error code of zero means success and shows nothing. The failure is reported here, so a caller
// only has to stop on false.
bool write_succeeded(QWidget* parent, std::error_code error)
{
    if (!error)
        return true;
    file_warning(parent, QString::fromStdString(write_failed_text(ui_language(), error)));
    return false;
}
