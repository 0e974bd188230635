#pragma once
// A main window started in a folder of the test's own, with what it told
// there: the settings-at-start tests share it.
#include "app_fixture.h"

#include "app/form_main.h"
#include "link/dialogs/settings_save.h"
#include "widgets/ui_language.h"

#include <QDir>
#include <QStringList>
#include <filesystem>

inline QString shown(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

class SettingsAtStart : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        folder = dir.path().toStdString();
    }
    void TearDown() override
    {
        set_ui_language(1);
        AppFixture::TearDown();
    }

    // Starts the main window in `start`; the texts it told there.
    QStringList start_in(const std::filesystem::path& start)
    {
        EXPECT_TRUE(QDir::setCurrent(shown(start)));
        messages.clear();
        {
            TForm_main form;
        }
        QDir::setCurrent(dir.path());
        QStringList texts;
        for (const auto& m : messages)
            texts << m.text;
        return texts;
    }

    std::filesystem::path folder;
};
