// A control that loses its right to edit while the user is in it: what was
// typed gives way to the stored value, nothing is stored, reported or
// checked, and the focus does not wander into the next field.
#include "widgets/dato_user.h"
#include "widgets/field_look.h"
#include "widgets/memo_updwx.h"
#include "widgets/page_access.h"
#include "widgets/spin_arrows.h"

#include "field_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <functional>
#include <memory>

namespace {

// Two fields in a row, as on a page: the first loses its right to edit.
struct TwoFields {
    FocusWindow focus;
    QLabel* caption = new QLabel(QStringLiteral("Nominal Speed"), &focus.window);
    QLineEdit* memo = new QLineEdit(&focus.window);
    SpinArrows* arrows = new SpinArrows(&focus.window);
    QLineEdit* next = new QLineEdit(&focus.window);
    uint16_t word = 3000;
    uint16_t next_word = 1200;
    Dato_usn_short binding{&word, 9999, 0, 0};
    Dato_usn_short next_binding{&next_word, 60000, 0, 2};
    int sends = 0;      // of the field that loses its right to edit
    int next_sends = 0; // of its neighbour

    TwoFields()
    {
        for (QWidget* w : std::initializer_list<QWidget*>{caption, memo, arrows, next})
            focus.layout->addWidget(w);
        binding.send = [this](const void*, unsigned) { return ++sends, true; };
        next_binding.send = [this](const void*, unsigned) { return ++next_sends, true; };
        binding.setup_edit(memo, arrows, caption);
        next_binding.setup_edit(next, nullptr, nullptr);
    }
};

// A spin editor in a host of its own, and one floating over a grid cell.
struct SpinEditors {
    FocusWindow focus;
    QWidget* host = new QWidget(&focus.window);
    QTableWidget* grid = new QTableWidget(3, 3, &focus.window);
    QWidget* cell_host = new QWidget(grid->viewport());
    int16_t value = 500;
    int32_t cell = -2500;
    int changes = 0;
    std::unique_ptr<MemoUpDwx<int16_t>> spin;
    std::unique_ptr<MemoUpDwx<int32_t>> cell_editor;

    SpinEditors()
    {
        focus.layout->addWidget(host);
        focus.layout->addWidget(grid);
        auto count = [this](auto*, int) { ++changes; };
        spin = std::make_unique<MemoUpDwx<int16_t>>(host, &value, 0, 1000, 100, 0, 0, 0, count);
        cell_editor = std::make_unique<MemoUpDwx<int32_t>>(cell_host, &cell, 0, 10000, -10000, 2, 0, 0, count);
        cell_editor->attach_grid(grid, 1, 1);
        cell_host->setGeometry(grid->visualRect(grid->model()->index(1, 1)).adjusted(0, 0, 80, 10));
    }
};

TEST(EditWithdrawn, TypedTextGivesWayToTheStoredValueAndNothingIsTaken)
{
    CapturedWarnings warnings;
    PinnedLanguage english{1};
    const QColor grey = access_colour(false);

    {
        SCOPED_TRACE("field binding, then its neighbour");
        TwoFields f;
        ASSERT_TRUE(f.focus.show());
        // "777" would be taken; "99999" would also raise the range box.
        for (const char* typed : {"777", "99999"}) {
            SCOPED_TRACE(typed);
            f.memo->setEnabled(true);
            f.arrows->setEnabled(true);
            FocusWindow::type_into(f.memo, QString::fromLatin1(typed));
            ASSERT_TRUE(has_edit_look(f.memo));
            apply_access(f.caption, {f.memo, f.arrows}, false, grey);
            EXPECT_EQ(f.memo->text(), QStringLiteral("3000"));
            EXPECT_FALSE(has_edit_look(f.memo));
            EXPECT_EQ(f.word, 3000);
            EXPECT_NE(QApplication::focusWidget(), f.next) << "the focus moved into the next field";
            EXPECT_FALSE(has_edit_look(f.next));
        }
        f.focus.other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(f.sends, 0);
        EXPECT_EQ(f.next_sends, 0);
        EXPECT_EQ(f.next_word, 1200);
        EXPECT_TRUE(warnings.texts.isEmpty()) << warnings.texts.join(QLatin1Char('|')).toStdString();
    }
    {
        SCOPED_TRACE("spin editor and grid editor");
        SpinEditors e;
        ASSERT_TRUE(e.focus.show());
        const struct {
            QLineEdit* memo;
            QWidget* control; // what the page disables
            const char* typed;
            const char* stored;
        } cases[] = {
            {e.spin->memo(), e.host, "900", "500"},
            {e.cell_editor->memo(), e.grid, "12.5", "-25.00"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            FocusWindow::type_into(c.memo, QString::fromLatin1(c.typed));
            apply_access(nullptr, {c.control}, false, grey);
            EXPECT_EQ(c.memo->text(), QString::fromLatin1(c.stored));
            EXPECT_FALSE(has_edit_look(c.memo));
        }
        e.focus.other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(e.value, 500);
        EXPECT_EQ(e.cell, -2500);
        EXPECT_EQ(e.changes, 0);
        EXPECT_TRUE(warnings.texts.isEmpty());
    }
}

// A memo disabled without apply_access, focused or under another window (a
// message box, say): it drops its text and sends nothing either. (Qt hands
// its focus to the next field then; pages disable through apply_access.)
TEST(EditWithdrawn, ADisabledMemoNeverLeavesWithItsText)
{
    CapturedWarnings warnings;
    PinnedLanguage english{1};
    const struct {
        const char* what;
        bool other_window_active;
    } cases[] = {{"focused memo disabled", false}, {"memo disabled under another window", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoFields f;
        ASSERT_TRUE(f.focus.show());
        FocusWindow::type_into(f.memo, QStringLiteral("777"));
        QWidget box;
        if (c.other_window_active) {
            box.show();
            box.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        }
        f.memo->setEnabled(false);
        EXPECT_EQ(f.memo->text(), QStringLiteral("3000"));
        if (c.other_window_active) {
            box.close();
            f.focus.window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f.focus.window));
        }
        f.focus.other->setFocus(Qt::MouseFocusReason);
        f.memo->setEnabled(true);
        EXPECT_EQ(f.memo->text(), QStringLiteral("3000"));
        EXPECT_EQ(f.word, 3000);
        EXPECT_EQ(f.sends, 0);
    }
    EXPECT_TRUE(warnings.texts.isEmpty());
}

// A list whose popup is open when it loses its right to edit chooses nothing.
TEST(EditWithdrawn, AnOpenListClosesWithoutAChoice)
{
    FocusWindow focus;
    auto* combo = new QComboBox(&focus.window);
    combo->addItems({QStringLiteral("Warning"), QStringLiteral("Alarm")});
    focus.layout->addWidget(combo);
    ASSERT_TRUE(focus.show());
    int chosen = 0;
    QObject::connect(combo, &QComboBox::activated, [&chosen] { ++chosen; });
    combo->setFocus(Qt::MouseFocusReason);
    combo->showPopup();
    apply_access(nullptr, {combo}, false, access_colour(false));
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(chosen, 0);
}

} // namespace
