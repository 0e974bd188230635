#pragma once
// Helpers of the field tests: captured warnings, a pinned language or locale,
// and a small window whose memos can take and lose the focus.
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

struct CapturedWarnings {
    QStringList titles;
    QStringList texts;
    MessageHook previous;

    CapturedWarnings()
    {
        previous = set_message_hook([this](QWidget*, const QString& title, const QString& text) {
            titles << title;
            texts << text;
        });
    }
    ~CapturedWarnings() { set_message_hook(previous); }
};

struct PinnedLanguage {
    uint8_t previous = ui_language();
    explicit PinnedLanguage(uint8_t language) { set_ui_language(language); }
    ~PinnedLanguage() { set_ui_language(previous); }
};

struct PinnedLocale {
    QLocale previous;
    explicit PinnedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(previous); }
};

// A shown, active window with a spare memo to move the focus to.
struct FocusWindow {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* other = new QLineEdit(&window);

    FocusWindow() { layout->addWidget(other); }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The user clicks into a memo, clears it and types.
    static void type_into(QLineEdit* memo, const QString& text)
    {
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClicks(memo, text);
    }

    void leave() { other->setFocus(Qt::TabFocusReason); }
};
