// Messages with a topic, as real boxes on screen: a newer message of the
// same topic, or its withdrawal, closes the open one, whose answer is void.
#include "app_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

class ModalTopic : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        set_modal_message_hook({}); // the real boxes
    }

    static MessageRequest question(const QString& text, const QString& topic)
    {
        return {nullptr, QMessageBox::Question, QStringLiteral("Attention"), text, QMessageBox::Yes | QMessageBox::No,
                topic};
    }

    // The box on screen with `text`, or null.
    static QMessageBox* box_showing(const QString& text)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box != nullptr && box->isVisible() && box->text() == text ? box : nullptr;
    }

    // Runs `act` once the box with `text` is on screen, from inside its modal loop.
    static void when_shown(const QString& text, std::function<void(QMessageBox&)> act)
    {
        auto* poll = new QTimer(QCoreApplication::instance());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, text, act = std::move(act)] {
            if (QMessageBox* box = box_showing(text)) {
                // The poll may go while `act` runs a box of its own: it runs from a copy.
                const auto run = act;
                poll->stop();
                poll->deleteLater();
                run(*box);
            }
        });
        poll->start();
    }
};

TEST_F(ModalTopic, AWithdrawnQuestionClosesAndItsYesCountsForNothing)
{
    const QString topic = QStringLiteral("restore");
    QPointer<QAbstractButton> yes;
    bool open_while_shown = false;
    when_shown(QStringLiteral("Write back?"), [&](QMessageBox& box) {
        yes = box.button(QMessageBox::Yes);
        open_while_shown = message_open(topic);
        withdraw_messages(topic);
        // Too late: the box has gone.
        if (yes && yes->isVisible())
            yes->click();
    });
    EXPECT_EQ(show_message(question(QStringLiteral("Write back?"), topic)), int(QMessageBox::NoButton));
    EXPECT_TRUE(open_while_shown);
    EXPECT_FALSE(message_open(topic));
    EXPECT_TRUE(yes.isNull()) << "the box outlived its answer";
}

TEST_F(ModalTopic, ANewerMessageOfTheSameTopicReplacesTheOlderOneAndNoOther)
{
    const QString topic = QStringLiteral("restore");
    QPointer<QMessageBox> older;
    QPointer<QMessageBox> unrelated;
    bool older_hidden = false;
    bool unrelated_visible = false;
    int newer_answer = -1;
    int unrelated_answer = -1;
    when_shown(QStringLiteral("Write back?"), [&](QMessageBox& box) {
        older = &box;
        // Another matter, on top of it: it leaves the question alone.
        when_shown(QStringLiteral("Port busy."), [&](QMessageBox& other) {
            unrelated = &other;
            when_shown(QStringLiteral("The drive does not answer."), [&](QMessageBox& newer) {
                older_hidden = older && !older->isVisible();
                unrelated_visible = unrelated && unrelated->isVisible();
                newer.button(QMessageBox::Ok)->click();
                // Left open, it is answered here, so that the test ends and says so.
                if (!older_hidden && older)
                    older->button(QMessageBox::No)->click();
            });
            newer_answer = show_message({nullptr, QMessageBox::Warning, QStringLiteral("Attention"),
                                         QStringLiteral("The drive does not answer."), QMessageBox::Ok, topic});
            other.button(QMessageBox::Ok)->click();
        });
        unrelated_answer = show_message({nullptr, QMessageBox::Warning, QStringLiteral("Attention"),
                                         QStringLiteral("Port busy."), QMessageBox::Ok});
    });
    EXPECT_EQ(show_message(question(QStringLiteral("Write back?"), topic)), int(QMessageBox::NoButton));
    EXPECT_TRUE(older_hidden);
    EXPECT_TRUE(unrelated_visible);
    EXPECT_EQ(newer_answer, int(QMessageBox::Ok));
    EXPECT_EQ(unrelated_answer, int(QMessageBox::Ok));
}

} // namespace
