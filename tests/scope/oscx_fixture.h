/*
 * Starts scope tests from default settings and puts hooks in place of modal dialogs, so that a
 * test does not block on user input. A test queues its answers and paths before the action that
 * asks for them, and reads the collected message texts afterwards. The base fixture is set up
 * first and torn down last, because the window and the simulated drive are used in between.
 */
#pragma once
// The scope window against the simulated drive: default settings, message
// boxes and file dialogs answered in turn from the test's lists.
#include "app/connected_drive_fixture.h"

#include "app/file_dialog.h"
#include "app/files/settings_file.h"
#include "link/records/scope_state.h"
#include "scope/diagramx.h"
#include "scope/form_oscx.h"

#include <QApplication>
#include <QMouseEvent>
#include <deque>

class OscxTest : public ConnectedDriveTest {
protected:
    void SetUp() override
    {
        ConnectedDriveTest::SetUp();
        default_set_dat();
        set_modal_message_hook([this](const MessageRequest& request) {
            texts << request.text;
            // With no answer queued the box returns Ok, so an unexpected message shows only in
            // texts.
            if (answers.empty())
                return int(QMessageBox::Ok);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        previous_file_hook = set_file_dialog_hook([this](const FileDialogRequest&) {
            if (paths.empty())
                return QString();
            const QString path = paths.front();
            paths.pop_front();
            return path;
        });
    }

    void TearDown() override
    {
        if (Form_Oscx != nullptr)
            Form_Oscx->close();
        // Delivers deletions still posted after the close now, before the base fixture is torn
        // down, instead of leaving them to a later event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        capture_on = 0;
        set_file_dialog_hook(previous_file_hook);
        ConnectedDriveTest::TearDown();
    }

    TForm_Oscx* open_window()
    {
        open_oscx();
        return Form_Oscx;
    }

    // Frames the drive received, as byte strings.
    std::vector<SimDrive::Bytes> frames() const
    {
        std::vector<SimDrive::Bytes> out;
        for (const auto& frame : drive.frames())
            out.push_back(frame.bytes);
        return out;
    }
    std::size_t count_frames(const SimDrive::Bytes& bytes) const
    {
        std::size_t n = 0;
        for (const auto& frame : drive.frames())
            n += frame.bytes == bytes;
        return n;
    }

    static void mouse(QWidget* widget, QEvent::Type type, QPoint at)
    {
        // The last button argument is the state after the event, so a release reports no button
        // held.
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    QStringList texts;
    std::deque<int> answers;
    std::deque<QString> paths;
    FileDialogHook previous_file_hook;
};
