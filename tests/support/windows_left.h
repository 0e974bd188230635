#pragma once
// What a window test can leave for the next: a window or a message box still
// open, a message held for its answer. Each is named, then closed or
// answered, so that only the test that left it fails.
#include "app/modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <string>
#include <vector>

inline std::string window_named(const QWidget* window)
{
    std::string name = window->metaObject()->className();
    if (!window->objectName().isEmpty())
        name += " " + window->objectName().toStdString();
    if (!window->windowTitle().isEmpty())
        name += " \"" + window->windowTitle().toStdString() + "\"";
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        name += " saying \"" + box->text().toStdString() + "\"";
    return name;
}

inline std::vector<std::string> windows_left()
{
    std::vector<std::string> left;
    // What the test's last turn posted (a box shown later, a window deleted later) has happened.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    while (answer_held_message(QMessageBox::Ok))
        left.push_back("a message held for its answer");
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) {
            left.push_back("a window open: " + window_named(window));
            if (auto* box = qobject_cast<QMessageBox*>(window))
                box->done(QMessageBox::Ok);
            else
                window->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return left;
}
