#pragma once
// What the cam editor's tests share: the images, the settings and the
// language put back after each test, the settings file in the test's folder,
// warnings captured, and the user's typing into fields and grid cells.
#include "support/test_time.h"
#include "app/app_fixture.h"

#include "app/files/settings_file.h"
#include "cam/form_camx.h"
#include "link/records/drive_image.h"
#include "link/records/settings_record.h"
#include "widgets/message_box.h"
#include "widgets/ui_language.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace cam_test {

const int wait_ms = patient_ms();

// A table of `count` points, point i holding i x step.
inline cam_table ramp(std::uint16_t count, std::uint16_t step)
{
    cam_table table{};
    table.num_punti = count;
    for (std::uint16_t i = 0; i < count; ++i)
        table.valori[i] = static_cast<std::uint16_t>(i * step);
    return table;
}

// The user clicks into a memo, clears it, types and presses Enter.
inline void type_enter(QLineEdit* memo, const QString& text)
{
    memo->setFocus(Qt::MouseFocusReason);
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, text);
    QTest::keyClick(memo, Qt::Key_Return);
}

// The grid's editor of a point, opened as a click on its cell does.
inline QLineEdit* open_cell(QTableWidget* grid, int point)
{
    grid->setFocus(Qt::MouseFocusReason);
    grid->setCurrentCell(point + 1, 1);
    grid->editItem(grid->item(point + 1, 1));
    return qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(point + 1, 1)));
}

// Enter in a cell's editor: the grid commits the text on the next turn of
// the event loop.
inline void enter_cell(QLineEdit* cell)
{
    QTest::keyClick(cell, Qt::Key_Return);
    QCoreApplication::processEvents();
}

inline QString cell_text(QTableWidget* grid, int point)
{
    return grid->item(point + 1, 1)->text();
}

} // namespace cam_test

class CamEditorTest : public ScriptedAppFixture {
protected:
    void SetUp() override
    {
        ScriptedAppFixture::SetUp();
        ASSERT_FALSE(bool(load_set_dat(std::filesystem::path(dir.path().toStdString()))));
        set_ui_language(1);
        saved_hook = set_message_hook([this](QWidget*, const QString&, const QString& text) { warnings << text; });
    }

    void TearDown() override
    {
        form.reset();
        set_message_hook(saved_hook);
        set_ui_language(saved_language);
        drive_image[image_live] = saved_live;
        drive_image[image_file] = saved_file;
        set_dat = saved_settings;
        ScriptedAppFixture::TearDown();
    }

    // The editor on `set`, shown and active as the modal window is.
    TForm_Camx& open(std::uint8_t set = image_live)
    {
        form = std::make_unique<TForm_Camx>(nullptr, set);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    QLineEdit* memo(const char* name) const { return form->findChild<QLineEdit*>(QLatin1String(name)); }

    _Dati_Drive saved_live = drive_image[image_live];
    _Dati_Drive saved_file = drive_image[image_file];
    _Set_Dat saved_settings = set_dat;
    std::uint8_t saved_language = ui_language();
    MessageHook saved_hook;
    QStringList warnings;
    std::unique_ptr<TForm_Camx> form;
};
