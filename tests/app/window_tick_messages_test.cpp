// Messages told from a window's tick, as real boxes on screen: each shows
// once its tick has ended, one at a time, and the ticks go on while it is open.
#include "app_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

class WindowTickMessages : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        set_modal_message_hook({}); // the real boxes
        // A box that opens inside a tick holds it: it is noted and closed, so that the test goes on to say so.
        guard.setInterval(5);
        QObject::connect(&guard, &QTimer::timeout, &guard, [this] {
            if (QMessageBox* box = box_shown(); box != nullptr && in_tick) {
                opened_inside_tick = true;
                box->done(QMessageBox::Ok);
            }
        });
        guard.start();
    }

    void TearDown() override
    {
        // Whatever is still on screen goes, so that no box waits for the next test.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
                box->done(QMessageBox::Ok);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppFixture::TearDown();
    }

    static MessageRequest tell(const QString& text, const QString& topic = {})
    {
        return {nullptr, QMessageBox::Warning, QStringLiteral("Attention"), text, QMessageBox::Ok, topic};
    }

    // The box on screen, or null.
    static QMessageBox* box_shown()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box != nullptr && box->isVisible() ? box : nullptr;
    }

    static QString text_shown()
    {
        const QMessageBox* box = box_shown();
        return box != nullptr ? box->text() : QString();
    }

    // A window's tick around `updates`.
    void run_tick(const std::function<void()>& updates)
    {
        const Window_Tick tick;
        in_tick = true;
        updates();
        in_tick = false;
    }

    QTimer guard;
    bool in_tick = false;
    bool opened_inside_tick = false;
};

TEST_F(WindowTickMessages, TellsShowAfterTheirTickOneAtATimeWhileTheTicksGoOn)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        run_tick([&] {
            if (++ticks == 1) {
                EXPECT_EQ(show_message(tell(QStringLiteral("First."))), int(QMessageBox::Ok));
                EXPECT_EQ(show_message(tell(QStringLiteral("Second."))), int(QMessageBox::Ok));
            }
        });
    });
    timer.start();
    ASSERT_TRUE(QTest::qWaitFor([] { return !text_shown().isEmpty(); }, patient_ms()));
    EXPECT_FALSE(opened_inside_tick) << "a box opened before its tick had ended";
    EXPECT_EQ(text_shown(), QStringLiteral("First."));
    const int ticks_at_first = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= ticks_at_first + 5; }, patient_ms()))
        << "the tick froze behind its message";
    EXPECT_EQ(text_shown(), QStringLiteral("First.")) << "the second came over the first";
    box_shown()->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return text_shown() == QStringLiteral("Second."); }, patient_ms()));
    box_shown()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor([] { return box_shown() == nullptr; }, patient_ms()));
}

// A tell of a topic waiting behind another is withdrawn before its turn: it
// never shows; a newer one of its topic takes its place.
TEST_F(WindowTickMessages, AWithdrawnTellWaitingForItsTurnNeverShows)
{
    const QString topic = QStringLiteral("restore");
    run_tick([&] {
        show_message(tell(QStringLiteral("Port busy.")));
        show_message(tell(QStringLiteral("Written once confirmed."), topic));
    });
    EXPECT_TRUE(message_open(topic));
    withdraw_messages(topic);
    EXPECT_FALSE(message_open(topic));
    run_tick([&] {
        show_message(tell(QStringLiteral("The drive does not answer."), topic));
        show_message(tell(QStringLiteral("Another drive answers."), topic));
    });
    QStringList seen;
    while (QMessageBox* box = box_shown()) {
        seen << box->text();
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box_shown() != box; }, patient_ms()));
    }
    EXPECT_FALSE(opened_inside_tick) << "a box opened before its tick had ended";
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Port busy."), QStringLiteral("Another drive answers.")}));
}

} // namespace
