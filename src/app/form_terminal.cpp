/*
 * An empty top-level window that publishes itself in a global pointer when built and withdraws it
 * when destroyed.
 */
#include "app/form_terminal.h"

TForm_terminal* Form_terminal = nullptr;

TForm_terminal::TForm_terminal(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form_terminal"));
    // The terminal keeps its caption in every language.
    setWindowTitle(QStringLiteral("Terminal"));
    resize(507, 473);
    Form_terminal = this;
}

TForm_terminal::~TForm_terminal()
{
    // If a newer instance has replaced the pointer, destroying this one leaves it alone.
    if (Form_terminal == this)
        Form_terminal = nullptr;
}
