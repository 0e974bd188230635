// Texts keep clear of the box that holds them, in every language: the On/Off
// state of a switch standing in a value's box keeps a value's margin inside
// the frame, and a page's button keeps the style's margin on both sides of
// its caption.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "support/layout_checks.h"
#include "widgets/text4.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Keeps one page open at a time, found by its English caption so that no record number is fixed
// here. The UI language is set before show_page, so the page is built with the texts under test.
class TextMargin : public PageTest {
protected:
    void TearDown() override
    {
        if (shown >= 0)
            page_records[shown].ops->destroy(image_live);
        PageTest::TearDown();
    }

    void show_page(const char* english_caption)
    {
        if (shown >= 0)
            page_records[shown].ops->destroy(image_live);
        // Cleared before the search: the old page is gone, and if no caption matches, TearDown
        // must not destroy it a second time.
        shown = -1;
        // Captions are compared in language 1 whatever the UI language is. The search runs to the
        // end, so the last match counts.
        for (int record = 0; record < page_record_count; ++record)
            if (text_in(*page_records[record].caption, 1) == QLatin1String(english_caption))
                shown = record;
        ASSERT_GE(shown, 0) << english_caption;
        page_records[shown].ops->create(image_live, area);
        layout_check::settle();
    }

    int shown = -1;
};

} // namespace

TEST_F(TextMargin, SwitchStatesInAValuesBoxKeepItsMargin)
{
    QStringList faults;
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        show_page("Digital Input");
        int states = 0;
        for (QCheckBox* box : area->widget()->findChildren<QCheckBox*>()) {
            auto* panel = qobject_cast<QLabel*>(box->parentWidget());
            if (panel == nullptr || panel->frameShape() == QFrame::NoFrame)
                continue;
            // The state's room, where its text may reach, ends where a value's
            // number ends: its margin inside the frame.
            for (QLabel* state : panel->findChildren<QLabel*>()) {
                ++states;
                // QRect::right() is the last pixel inside, hence the + 1 on both sides. With a
                // contents rect ending at 99 and an indent of 6, value_end is 94: a label whose
                // right() is 93 passes, one at 94 is reported with 5 px instead of 6. The
                // coordinates agree when the label is a direct child of the panel.
                const int room_end = state->geometry().right() + 1;
                const int value_end = panel->contentsRect().right() + 1 - panel->indent();
                if (room_end > value_end)
                    faults << QStringLiteral("language %1, %2: \"%3\" may reach %4 px inside the frame, a value keeps %5")
                                  .arg(language).arg(panel->objectName(), state->text())
                                  .arg(panel->contentsRect().right() + 1 - room_end).arg(panel->indent());
            }
        }
        // Without this the test would pass on a page where no framed switch was found.
        EXPECT_GT(states, 0) << int(language);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TextMargin, PageButtonsKeepTheStylesMarginAroundTheirCaption)
{
    QStringList faults;
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        show_page("Reserved Setup");
        const QList<QPushButton*> buttons = area->widget()->findChildren<QPushButton*>();
        EXPECT_FALSE(buttons.isEmpty()) << int(language);
        for (QPushButton* button : buttons) {
            QStyleOptionButton option;
            option.initFrom(button);
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
            const int contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
            const int text = button->fontMetrics().horizontalAdvance(button->text());
            // Both sides are counted together: 100 px of contents and 90 px of text leave 10, too
            // few for a margin of 6.
            if (contents - text < 2 * margin)
                faults << QStringLiteral("language %1, \"%2\": %3 px beside the text, the style asks %4")
                              .arg(language).arg(button->text()).arg(contents - text).arg(2 * margin);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
