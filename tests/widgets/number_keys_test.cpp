/*
 * Checks how a key press in a number field is sorted into an action, first as a plain table and
 * then on a live edit. number_key looks at the event, the text in the field, the number of
 * decimals and whether a minus is allowed, and answers with a NumberKey; key_filter_digits is a
 * yes or no for fields of digits alone. MemoKeys binds a QLineEdit to an integer through
 * Dato_long, so that the effect on text, caret and stored word can be seen.
 */
#include "widgets/number_keys.h"

#include "field_test_support.h"
#include "widgets/dato_user.h"

#include <QKeyEvent>

namespace {

QKeyEvent press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

// Besides the key, the field's state decides. A minus toggles the sign where one is allowed and is
// swallowed elsewhere; a point or comma counts as separator if there are decimals and the text has
// no separator yet. Ctrl+V and Shift+Insert get a result of their own, apart from the other
// editing shortcuts.
TEST(NumberKeys, KeyTable)
{
    struct Case {
        int key;
        const char* typed;
        Qt::KeyboardModifiers modifiers;
        const char* text;  // in the field now
        unsigned decimals;
        bool minus;
        NumberKey expected;
    } cases[] = {
        {Qt::Key_5, "5", Qt::NoModifier, "", 0, false, NumberKey::pass},
        {Qt::Key_Backspace, "\b", Qt::NoModifier, "1", 0, false, NumberKey::pass},
        {Qt::Key_Return, "\r", Qt::NoModifier, "1", 0, false, NumberKey::enter},
        {Qt::Key_Enter, "\r", Qt::KeypadModifier, "1", 0, false, NumberKey::enter},
        {Qt::Key_Minus, "-", Qt::NoModifier, "1", 0, true, NumberKey::toggle_minus},
        {Qt::Key_Minus, "-", Qt::NoModifier, "1", 0, false, NumberKey::swallow},
        {Qt::Key_Period, ".", Qt::NoModifier, "1", 2, false, NumberKey::separator},
        {Qt::Key_Comma, ",", Qt::NoModifier, "1", 2, false, NumberKey::separator},
        {Qt::Key_Period, ".", Qt::NoModifier, "1.5", 2, false, NumberKey::swallow},  // a second one
        {Qt::Key_Comma, ",", Qt::NoModifier, "1", 0, false, NumberKey::swallow},     // no decimals
        {Qt::Key_A, "a", Qt::NoModifier, "1", 2, true, NumberKey::swallow},
        {Qt::Key_Plus, "+", Qt::NoModifier, "1", 2, true, NumberKey::swallow},
        {Qt::Key_Space, " ", Qt::NoModifier, "1", 2, true, NumberKey::swallow},
        {Qt::Key_C, "\x03", Qt::ControlModifier, "1", 0, false, NumberKey::pass},
        {Qt::Key_V, "\x16", Qt::ControlModifier, "1", 0, false, NumberKey::paste},
        {Qt::Key_Z, "\x1a", Qt::ControlModifier, "1", 0, false, NumberKey::pass},
        {Qt::Key_X, "\x18", Qt::ControlModifier, "1", 0, false, NumberKey::pass},
        {Qt::Key_A, "\x01", Qt::ControlModifier, "1", 0, false, NumberKey::pass},
        {Qt::Key_Insert, "", Qt::ShiftModifier, "1", 0, false, NumberKey::paste},
        {Qt::Key_I, "\t", Qt::ControlModifier, "1", 0, false, NumberKey::swallow},  // a Tab character
        {Qt::Key_Up, "", Qt::NoModifier, "1", 0, false, NumberKey::step_up},
        {Qt::Key_Down, "", Qt::NoModifier, "1", 0, false, NumberKey::step_down},
        {Qt::Key_Tab, "\t", Qt::NoModifier, "1", 0, false, NumberKey::tab},
        {Qt::Key_Backtab, "", Qt::ShiftModifier, "1", 0, false, NumberKey::backtab},
        {Qt::Key_Left, "", Qt::NoModifier, "1", 0, false, NumberKey::pass},
        {Qt::Key_Delete, "\x7f", Qt::NoModifier, "1", 0, false, NumberKey::pass},
    };
    for (const Case& c : cases) {
        const QKeyEvent key = press(c.key, QString::fromUtf8(c.typed), c.modifiers);
        EXPECT_EQ(number_key(key, QString::fromUtf8(c.text), c.decimals, c.minus), c.expected)
            << "key " << c.key << " text " << c.text;
    }
}

TEST(NumberKeys, CommaLocaleTakesThePointKeyAsItsSeparator)
{
    // The decimal separator is now a comma. The point key still works as separator, and the comma
    // already in "1,5" makes a further one be swallowed.
    PinnedLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(number_key(press(Qt::Key_Period, "."), "1", 2, false), NumberKey::separator);
    EXPECT_EQ(number_key(press(Qt::Key_Period, "."), "1,5", 2, false), NumberKey::swallow);
}

// Neither sign nor separator gets through here. Editing keys, Return and Ctrl+X do, but Ctrl+B
// shows that Ctrl alone does not let a key pass.
TEST(NumberKeys, DigitFilter)
{
    EXPECT_TRUE(key_filter_digits(press(Qt::Key_7, "7")));
    EXPECT_TRUE(key_filter_digits(press(Qt::Key_Backspace, "\b")));
    EXPECT_TRUE(key_filter_digits(press(Qt::Key_Return, "\r")));
    EXPECT_TRUE(key_filter_digits(press(Qt::Key_Right)));
    EXPECT_FALSE(key_filter_digits(press(Qt::Key_Minus, "-")));
    EXPECT_FALSE(key_filter_digits(press(Qt::Key_Period, ".")));
    EXPECT_TRUE(key_filter_digits(press(Qt::Key_X, "\x18", Qt::ControlModifier)));
    EXPECT_FALSE(key_filter_digits(press(Qt::Key_B, "\x02", Qt::ControlModifier)));
}

// The table applied by the filter on a real memo.
class MemoKeys : public ::testing::Test
{
protected:
    CapturedWarnings warnings;
    FocusWindow focus;
    QLineEdit* memo = new QLineEdit(&focus.window);
    // With two decimals this raw value stands in the field as 12.34.
    int32_t word = 1234;
    // The limits are raw hundredths, maximum first, so the field takes -1000.00 to 1000.00.
    Dato_long binding{&word, 100000, -100000, 2};

    void SetUp() override
    {
        focus.layout->addWidget(memo);
        binding.setup_edit(memo, nullptr);
        ASSERT_TRUE(focus.show());
        // The key tests need the focus in the edit before they start.
        memo->setFocus(Qt::MouseFocusReason);
    }
};

TEST_F(MemoKeys, MinusTogglesAndKeepsTheCaretOnItsDigit)
{
    memo->setCursorPosition(2);  // 12|.34
    QTest::keyClick(memo, Qt::Key_Minus);
    EXPECT_EQ(memo->text(), QStringLiteral("-12.34"));
    // The new sign shifts the digits by one, so the caret goes from 2 to 3 to stay before the
    // point; taking the sign away brings it back to 2.
    EXPECT_EQ(memo->cursorPosition(), 3);
    QTest::keyClick(memo, Qt::Key_Minus);
    EXPECT_EQ(memo->text(), QStringLiteral("12.34"));
    EXPECT_EQ(memo->cursorPosition(), 2);
}

TEST_F(MemoKeys, PastedMinusMovesToTheFront)
{
    memo->setCursorPosition(2);
    // insert() makes no key press, so the key table never sees this minus. It has to be put right
    // when the text changes.
    memo->insert(QStringLiteral("-"));  // as a paste does
    EXPECT_EQ(memo->text(), QStringLiteral("-12.34"));
}

TEST_F(MemoKeys, SeparatorsDigitsAndLetters)
{
    // Traced: the comma becomes the point, the second separator and the x are swallowed, and 1, 5,
    // 7 and 9 remain, giving 1.579.
    FocusWindow::type_into(memo, QStringLiteral("1,5.7x9"));
    EXPECT_EQ(memo->text(), QStringLiteral("1.579"));
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);  // nothing selected: nothing cut
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(memo->text(), QStringLiteral("1.579"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Two decimals are stored and the third digit is dropped, not rounded: 1.579 gives 157, not
    // 158.
    EXPECT_EQ(word, 157);
}

} // namespace
