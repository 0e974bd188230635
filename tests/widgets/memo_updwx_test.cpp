/*
 * Works a numeric field with spin arrows through real key presses, clicks and focus changes, and
 * checks the bound variable, the shown text, the warnings and the change reports. SpinEditorTest
 * holds the window and gathers hook calls in `changes`; each test binds an editor to a local
 * variable, shows the window where it needs focus, and then types. Typed text is taken at Return,
 * at an arrow step, at Tab or when the focus leaves, and a refused text is handled differently at
 * Return and at focus loss. GridWalk adds a table whose selected cell the editor follows, so that
 * Tab can walk the cells.
 */
#include "widgets/memo_updwx.h"

#include "field_test_support.h"
#include "widgets/spin_arrows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <QToolButton>
#include <vector>

namespace {

// One call of the change hook. The address is kept without its type so that reports for uint16_t,
// int16_t and int32_t editors fit in one vector.
struct Change {
    const void* value;
    int size;
};

class SpinEditorTest : public ::testing::Test
{
protected:
    // Declared ahead of `focus`, so the capture and the language outlive the window and its child
    // widgets when the fixture is destroyed.
    CapturedWarnings warnings;
    // Language 1 gives the English texts that the expected warnings and tooltips are written in.
    PinnedLanguage english{1};
    FocusWindow focus;
    // Belongs to the window as its child. Editors that are locals of a test body are gone before
    // the fixture's members are destroyed.
    QWidget* host = new QWidget(&focus.window);
    std::vector<Change> changes;

    void SetUp() override { focus.layout->addWidget(host); }

    // Makes a hook of the type that an editor for T takes. It captures `this`, so an editor that
    // holds it must not outlive the fixture.
    template <typename T>
    typename MemoUpDwx<T>::ChangeHook recorder()
    {
        return [this](T* value, int size) { changes.push_back({value, size}); };
    }
};

// The field accepts 100 to 1000. A value outside is refused at Return with the text left for
// correction, and refused again at focus loss, where the stored value comes back into the field.
TEST_F(SpinEditorTest, DebugFieldRangeMessagesAndRestore)
{
    uint16_t debug_value = 500;
    // The limits go in maximum first, 1000 and then 100; decimals, width and height follow them.
    MemoUpDwx<uint16_t> editor(host, &debug_value, 0, 1000, 100, 0, 0, 0, recorder<uint16_t>());
    ASSERT_TRUE(focus.show());
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("500"));
    EXPECT_EQ(editor.memo()->toolTip(), QStringLiteral("Range: [100 ÷ 1000]"));

    FocusWindow::type_into(editor.memo(), QStringLiteral("5000"));
    QTest::keyClick(editor.memo(), Qt::Key_Return);
    ASSERT_EQ(warnings.texts.size(), 1);
    // No caption is set yet, so the message at Return begins with a blank, while the one at focus
    // loss begins with "Value". Once set_caption has run, Return puts "Debug" in that place.
    EXPECT_EQ(warnings.texts[0], QStringLiteral(" must be between : [100  and  1000] !"));
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("5000"));
    EXPECT_EQ(debug_value, 500);
    EXPECT_EQ(changes.size(), 1u);  // reported even when refused

    // 5000 is still in the field, so leaving it runs the check a second time: one more warning,
    // one more report, and the text goes back to 500.
    focus.leave();
    ASSERT_EQ(warnings.texts.size(), 2);
    EXPECT_EQ(warnings.texts[1], QStringLiteral("Value must be between : [100  and  1000] !"));
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("500"));
    EXPECT_EQ(changes.size(), 2u);

    editor.set_caption(QStringLiteral("Debug"));
    FocusWindow::type_into(editor.memo(), QStringLiteral("50"));
    QTest::keyClick(editor.memo(), Qt::Key_Return);
    EXPECT_EQ(warnings.texts.last(), QStringLiteral("Debug must be between : [100  and  1000] !"));
}

TEST_F(SpinEditorTest, PastedTextThatIsNoNumberGetsTheRangeMessage)
{
    uint16_t debug_value = 500;
    MemoUpDwx<uint16_t> editor(host, &debug_value, 0, 1000, 100, 0, 0, 0, recorder<uint16_t>());
    ASSERT_TRUE(focus.show());
    editor.memo()->setFocus(Qt::MouseFocusReason);
    // Selects the old text, so that the paste replaces 500 instead of being inserted into it.
    QTest::keyClick(editor.memo(), Qt::Key_A, Qt::ControlModifier);
    // The clipboard is the way in for a letter, since number_key swallows a typed "a". The text
    // therefore has to be refused when it is taken, not while it is entered.
    QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(editor.memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("12a"));
    QTest::keyClick(editor.memo(), Qt::Key_Return);
    EXPECT_EQ(warnings.texts, QStringList{QStringLiteral(" must be between : [100  and  1000] !")});
    EXPECT_EQ(debug_value, 500);
    focus.leave();
    EXPECT_EQ(warnings.texts.last(), QStringLiteral("Value must be between : [100  and  1000] !"));
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("500"));
}

TEST_F(SpinEditorTest, StepsStartFromTheTypedNumberAndClamp)
{
    uint16_t value = 500;
    MemoUpDwx<uint16_t> editor(host, &value, 0, 1000, 100, 0, 0, 0, recorder<uint16_t>());
    ASSERT_TRUE(focus.show());
    const auto up = [&] { QTest::mouseClick(editor.updown()->up_button(), Qt::LeftButton); };

    // 5000 is typed but not entered. The arrow starts from it rather than from the stored 500, so
    // the result is the maximum 1000 and not 501, and no range message appears.
    FocusWindow::type_into(editor.memo(), QStringLiteral("5000"));
    up();
    EXPECT_EQ(value, 1000);
    up();
    EXPECT_EQ(value, 1000);  // at the maximum: the maximum again, reported again
    EXPECT_EQ(changes.size(), 2u);
    FocusWindow::type_into(editor.memo(), QStringLiteral("700"));
    up();
    EXPECT_EQ(value, 701);
    // The Down key in the field steps like the lower arrow: 701 becomes 700.
    QTest::keyClick(editor.memo(), Qt::Key_Down);
    EXPECT_EQ(value, 700);
    // Three clicks and one key make four reports; the typed 5000 and 700 add none of their own.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back().value, &value);
    // The size is that of the bound type in bytes: 2 for uint16_t here, 4 for int32_t in
    // ValidatorRefusesSilently.
    EXPECT_EQ(changes.back().size, 2);
    EXPECT_TRUE(warnings.texts.isEmpty());
}

TEST_F(SpinEditorTest, ZeroExcluded)
{
    int16_t value = -1;
    MemoUpDwx<int16_t> editor(host, &value, 0, 100, -100, 0, 0, 0, recorder<int16_t>());
    // No validator, but zero is excluded although it lies inside -100 to 100. A step that would
    // land on 0 goes one further, so -1 goes up to 1 and 1 goes down to -1.
    editor.init_checks({}, true);
    ASSERT_TRUE(focus.show());
    const auto step = [&](QToolButton* arrow) { QTest::mouseClick(arrow, Qt::LeftButton); };

    step(editor.updown()->up_button());
    EXPECT_EQ(value, 1);
    step(editor.updown()->down_button());
    EXPECT_EQ(value, -1);

    // A typed zero is not moved to a neighbour as a step is: it is refused with its own message
    // and the old -1 returns.
    FocusWindow::type_into(editor.memo(), QStringLiteral("0"));
    focus.leave();
    ASSERT_EQ(warnings.texts.size(), 1);
    EXPECT_EQ(warnings.texts[0], QStringLiteral("Zero excluded"));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("-1"));
}

TEST_F(SpinEditorTest, ValidatorRefusesSilently)
{
    int32_t value = 10;
    std::vector<double> asked;
    // With one decimal the limits are raw tenths, so the field takes -100.0 to 100.0.
    MemoUpDwx<int32_t> editor(host, &value, 0, 1000, -1000, 1, 0, 0, recorder<int32_t>());
    editor.init_checks(
        [&](int32_t*, double candidate, uint16_t, double, double) {
            asked.push_back(candidate);
            // True means refuse: 600 is turned down and the variable keeps 10, while -45 passes.
            return candidate > 500;
        },
        false);
    ASSERT_TRUE(focus.show());

    FocusWindow::type_into(editor.memo(), QStringLiteral("60"));  // 600 raw
    focus.leave();
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(warnings.texts.isEmpty());
    FocusWindow::type_into(editor.memo(), QStringLiteral("200"));  // out of range: no validator call
    focus.leave();
    // The range check comes before the validator: 200 is 2000 raw, above 1000, so 600 stays the
    // one value asked about. This is compared before -4.5 is typed, as that entry may ask again.
    EXPECT_EQ(asked, (std::vector<double>{600}));
    FocusWindow::type_into(editor.memo(), QStringLiteral("-4.5"));
    QTest::keyClick(editor.memo(), Qt::Key_Return);
    EXPECT_EQ(value, -45);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().size, 4);
}

TEST_F(SpinEditorTest, FileSetNeverReports)
{
    uint16_t value = 5;
    // The third argument is 1 here and 0 in the other tests. With 1 the value is still stored, 7
    // by Return and 8 by the arrow, but the hook is not called.
    MemoUpDwx<uint16_t> editor(host, &value, 1, 100, 0, 0, 0, 0, recorder<uint16_t>());
    ASSERT_TRUE(focus.show());
    FocusWindow::type_into(editor.memo(), QStringLiteral("7"));
    QTest::keyClick(editor.memo(), Qt::Key_Return);
    QTest::mouseClick(editor.updown()->up_button(), Qt::LeftButton);
    focus.leave();
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SpinEditorTest, HintAndLengthOfAFullShortRange)
{
    int16_t value = 0;
    MemoUpDwx<int16_t> editor(host, &value, 0, 32767, -32768, 0, 0, 0, {});
    EXPECT_EQ(editor.memo()->toolTip(), QStringLiteral("Range: [-32768 ÷ 32767]"));
    // Room for the longer of the two limits: "-32768" has six characters, "32767" has five.
    EXPECT_EQ(editor.memo()->maxLength(), 6);
    // The 70 and 30 after the decimals fix the size of the edit; the editor above passes 0 for
    // both.
    MemoUpDwx<int16_t> sized(host, &value, 0, 10, 0, 0, 70, 30, {});
    EXPECT_EQ(sized.memo()->width(), 70);
    EXPECT_EQ(sized.memo()->height(), 30);
}

TEST_F(SpinEditorTest, RebindTakesNewVariableAndLimits)
{
    uint16_t first = 1;
    uint16_t second = 250;
    MemoUpDwx<uint16_t> editor(host, &first, 0, 0, 0, 0, 0, 0, recorder<uint16_t>());
    // rebind takes the decimals before the limits, unlike the constructor. With 2 decimals, 250
    // shows as 2.50 and the limits 100 and 5000 as 1.00 and 50.00.
    editor.rebind(&second, 2, 5000, 100);
    EXPECT_EQ(editor.memo()->text(), QStringLiteral("2.50"));
    EXPECT_EQ(editor.memo()->toolTip(), QStringLiteral("Range: [1.00 ÷ 50.00]"));
    ASSERT_TRUE(focus.show());
    // "3" is scaled by the new two decimals to 300 and goes to `second`; `first` must not be
    // touched any more.
    FocusWindow::type_into(editor.memo(), QStringLiteral("3"));
    focus.leave();
    EXPECT_EQ(second, 300);
    EXPECT_EQ(first, 1);
}

// A grid of 6 columns and 4 rows, the first column and row fixed.
class GridWalk : public SpinEditorTest
{
protected:
    QTableWidget* grid = new QTableWidget(4, 6, &focus.window);
    // Includes the fixed row and column, so a grid position indexes the array without an offset.
    int16_t cells[4][6] = {};
    // Created in SetUp and deleted in TearDown, while the host and the grid it is attached to
    // still exist.
    MemoUpDwx<int16_t>* editor = nullptr;

    void SetUp() override
    {
        SpinEditorTest::SetUp();
        focus.layout->addWidget(grid);
        editor = new MemoUpDwx<int16_t>(host, &cells[1][1], 0, 1000, -1000, 0, 0, 0, recorder<int16_t>());
        // One fixed row and one fixed column: the walk wraps round to cell 1,1 and not to 0,0.
        editor->attach_grid(grid, 1, 1);
        // The user re-places the editor on the selected cell.
        QObject::connect(grid, &QTableWidget::currentCellChanged, grid, [this](int row, int col) {
            // Runs inside the change of cell, so by the time setCurrentCell returns the editor is
            // bound to the new cell.
            editor->rebind(&cells[row][col], 0, 1000, -1000);
        });
        ASSERT_TRUE(focus.show());
    }
    void TearDown() override { delete editor; }

    void tab_from(int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The cell is selected before the key is sent, because the Tab walk starts from the grid's
        // current cell.
        grid->setCurrentCell(row, col);
        editor->memo()->setFocus(Qt::MouseFocusReason);
        // Qt delivers Shift+Tab as Key_Backtab, so the modifier also decides which key is sent.
        QTest::keyClick(editor->memo(), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
    }
};

TEST_F(GridWalk, TabAndShiftTabWalkTheCells)
{
    struct Case {
        int row, col;
        bool back;
        int to_row, to_col;
    } cases[] = {
        {3, 5, false, 1, 1},  // last cell: back to the first non-fixed cell
        {1, 1, true, 3, 5},   // first cell backwards: the last cell
        {2, 3, false, 2, 4},  // a middle column: one to the right
        {2, 5, false, 3, 1},  // end of a row: the next row's first column
        {2, 1, true, 1, 5},   // start of a row backwards: the previous row's last column
        {2, 3, true, 2, 2},
    };
    for (const Case& c : cases) {
        tab_from(c.row, c.col, c.back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(grid->currentRow(), c.to_row) << c.row << "," << c.col;
        EXPECT_EQ(grid->currentColumn(), c.to_col) << c.row << "," << c.col;
        // The focus stays in the field, so the user can go on typing in the next cell.
        EXPECT_TRUE(editor->memo()->hasFocus());
    }
}

TEST_F(GridWalk, TabFirstTakesTheTypedValue)
{
    grid->setCurrentCell(2, 3);
    // The value has to be stored before the selection moves. The move rebinds the editor to
    // cells[2][4], and -77 would no longer reach cells[2][3].
    FocusWindow::type_into(editor->memo(), QStringLiteral("-77"));
    QTest::keyClick(editor->memo(), Qt::Key_Tab);
    EXPECT_EQ(cells[2][3], -77);
    EXPECT_EQ(grid->currentColumn(), 4);
    // Tab stores the value with one report; rebinding to the next cell adds none.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].value, &cells[2][3]);
}

TEST_F(SpinEditorTest, WithoutGridTabMovesTheFocus)
{
    uint16_t value = 5;
    MemoUpDwx<uint16_t> editor(host, &value, 0, 100, 0, 0, 0, 0, recorder<uint16_t>());
    // Makes `other` the next widget in the tab order. With no grid attached, Tab is an ordinary
    // focus change, and leaving the field takes the 9.
    focus.window.setTabOrder(editor.memo(), focus.other);
    ASSERT_TRUE(focus.show());
    FocusWindow::type_into(editor.memo(), QStringLiteral("9"));
    QTest::keyClick(editor.memo(), Qt::Key_Tab);
    EXPECT_FALSE(editor.memo()->hasFocus());
    EXPECT_EQ(value, 9);
}

} // namespace
