/*
 * Number fields are driven as a user would, by typing, Enter, the arrows and a change of focus,
 * and each test then looks at the stored integer, the text shown, the warnings raised and the
 * sends made. A binding ties one integer to a line edit with its limits and number of decimals;
 * the fixture attaches it to real widgets and records its sends. Tests that type or click first
 * bind the field and then show the window, since taking a value depends on keyboard focus.
 * Warnings are captured instead of shown, and the language is pinned because their texts are
 * compared.
 */
#include "widgets/dato_user.h"

#include "field_test_support.h"
#include "support/test_time.h"
#include "widgets/field_look.h"
#include "widgets/spin_arrows.h"

#include <QLabel>
#include <QToolButton>
#include <limits>
#include <vector>

namespace {

// One call of a binding's send hook: the address of the integer, compared as an address, and its
// size in bytes.
struct Send {
    const void* field;
    unsigned size;
};

// One field of a page: caption, memo and arrows, bound by a binding.
template <typename Binding>
struct FieldFixture {
    // Declared first because the widgets below take its window as their parent; the window deletes
    // them with itself, so nothing here does.
    FocusWindow focus;
    QLabel* caption = new QLabel(QStringLiteral("Speed Kp"), &focus.window);
    QLineEdit* memo = new QLineEdit(&focus.window);
    SpinArrows* arrows = new SpinArrows(&focus.window);
    std::vector<Send> sends;

    void bind(Binding& binding)
    {
        focus.layout->addWidget(caption);
        focus.layout->addWidget(memo);
        focus.layout->addWidget(arrows);
        // The hook holds a pointer to this fixture, so the binding must not send once the fixture
        // is gone.
        binding.send = [this](const void* field, unsigned size) {
            sends.push_back({field, size});
            return true;
        };
        binding.setup_edit(memo, arrows, caption);
        binding.show_value(memo);
    }
};

class BindingTest : public ::testing::Test
{
protected:
    CapturedWarnings warnings;
    // The tests here expect English messages; the test of the four languages pins another one on
    // top of it for each case.
    PinnedLanguage english{1};
};

TEST_F(BindingTest, TypingAndLeavingStoresScaledValue)
{
    // The word holds hundredths. In 12.345 the third decimal is dropped, giving 1234 and not 1235;
    // a comma serves as a decimal point too. An empty text, a lone minus and a lone point are no
    // number, so the word stays 1000 and the field shows 10.00 again, without a warning.
    struct Case {
        const char* typed;
        uint16_t stored;
        const char* shown;
    } cases[] = {
        {"12.345", 1234, "12.34"}, {"7", 700, "7.00"}, {".5", 50, "0.50"}, {"", 1000, "10.00"},
        {"-", 1000, "10.00"},      {".", 1000, "10.00"}, {"3,5", 350, "3.50"},
    };
    for (const Case& c : cases) {
        uint16_t word = 1000;
        Dato_usn_short binding(&word, 5000, 0, 2);
        FieldFixture<Dato_usn_short> field;
        field.bind(binding);
        ASSERT_TRUE(field.focus.show());
        FocusWindow::type_into(field.memo, QString::fromUtf8(c.typed));
        field.focus.leave();
        EXPECT_EQ(word, c.stored) << c.typed;
        EXPECT_EQ(field.memo->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_TRUE(warnings.texts.isEmpty()) << c.typed;
        // Leaving sends exactly once, also when the text was no number and the old value stayed.
        ASSERT_EQ(field.sends.size(), 1u);
        EXPECT_EQ(field.sends[0].field, &word);
        EXPECT_EQ(field.sends[0].size, 2u);
    }
}

TEST_F(BindingTest, EnterOutOfRangeKeepsTextThenLeavingRestores)
{
    uint16_t kp = 100;
    Dato_usn_short binding(&kp, 3000, 1, 0);
    FieldFixture<Dato_usn_short> field;
    field.bind(binding);
    ASSERT_TRUE(field.focus.show());

    // Enter on a value out of range keeps the typed text, so that it can be corrected in place,
    // while the stored value stays as it was.
    FocusWindow::type_into(field.memo, QStringLiteral("5000"));
    QTest::keyClick(field.memo, Qt::Key_Return);
    EXPECT_EQ(kp, 100);
    EXPECT_EQ(field.memo->text(), QStringLiteral("5000"));
    ASSERT_EQ(warnings.texts.size(), 1);
    EXPECT_EQ(warnings.titles[0], QStringLiteral("Attention"));
    EXPECT_EQ(warnings.texts[0], QStringLiteral("Speed Kp must be between : [1  and  3000] !"));
    EXPECT_EQ(field.sends.size(), 1u);  // the old value goes out again

    // Leaving judges the same text again. This time the stored value comes back into the field,
    // and the message speaks of the value where the one on Enter names the field's caption.
    field.focus.leave();
    EXPECT_EQ(kp, 100);
    EXPECT_EQ(field.memo->text(), QStringLiteral("100"));
    ASSERT_EQ(warnings.texts.size(), 2);
    EXPECT_EQ(warnings.texts[1], QStringLiteral("Value must be between : [1  and  3000] !"));
    EXPECT_EQ(field.sends.size(), 2u);

    // A refusal does not block the field: the next good value is taken and sent with no further
    // warning. The keypad's Enter works like Return.
    FocusWindow::type_into(field.memo, QStringLiteral("2500"));
    QTest::keyClick(field.memo, Qt::Key_Enter);
    EXPECT_EQ(kp, 2500);
    EXPECT_EQ(field.sends.size(), 3u);
    EXPECT_EQ(warnings.texts.size(), 2);
}

// The limits of each width, and texts past them, taken on Enter.
TEST_F(BindingTest, LimitsOfEachWidth)
{
    struct Case {
        const char* typed;
        bool taken;
    };
    // One body serves the four widths; the field stays in focus from case to case, since each text
    // is taken with Enter and not by leaving.
    const auto run = [this](auto& binding, auto& word, const std::vector<Case>& cases, auto expected) {
        using Binding = std::remove_reference_t<decltype(binding)>;
        FieldFixture<Binding> field;
        field.bind(binding);
        ASSERT_TRUE(field.focus.show());
        for (const Case& c : cases) {
            // Emptied for each case, so that the count checked below belongs to this text alone.
            warnings.texts.clear();
            // A refused text must leave what the case before it stored, so the order of the cases
            // matters: after -2147483648 is taken, 2147483648 must not change it.
            const auto before = word;
            FocusWindow::type_into(field.memo, QString::fromUtf8(c.typed));
            QTest::keyClick(field.memo, Qt::Key_Return);
            if (c.taken) {
                EXPECT_EQ(word, expected(c.typed)) << c.typed;
                EXPECT_TRUE(warnings.texts.isEmpty()) << c.typed;
            } else {
                EXPECT_EQ(word, before) << c.typed;
                EXPECT_EQ(warnings.texts.size(), 1) << c.typed;
            }
        }
    };
    // The argument only carries the type to convert to. The conversion is used for texts that are
    // taken, so the one too long for 64 bits never reaches it.
    const auto as = [](auto type_tag) {
        return [](const char* text) { return static_cast<decltype(type_tag)>(QByteArray(text).toLongLong()); };
    };

    int32_t l = 0;
    Dato_long long_binding(&l, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 0);
    // 4294967296 is 2 to the power 32 and would turn into 0 if it were cut to 32 bits before the
    // limits are checked; the last text does not even fit in 64 bits.
    run(long_binding, l,
        {{"2147483647", true}, {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false},
         {"4294967296", false}, {"99999999999999999999", false}},
        as(int32_t{}));

    uint32_t ul = 0;
    Dato_usn_long ulong_binding(&ul, std::numeric_limits<uint32_t>::max(), 0, 0);
    run(ulong_binding, ul, {{"4294967295", true}, {"4294967296", false}, {"0", true}}, as(uint32_t{}));

    int16_t s = 0;
    Dato_short short_binding(&s, 32767, -32768, 0);
    // 65536 plays the same part for 16 bits: cut down it would be 0, which lies within the limits.
    run(short_binding, s, {{"32767", true}, {"-32768", true}, {"32768", false}, {"-32769", false}, {"65536", false}},
        as(int16_t{}));

    uint16_t us = 0;
    Dato_usn_short ushort_binding(&us, 65535, 0, 0);
    run(ushort_binding, us, {{"65535", true}, {"65536", false}, {"0", true}}, as(uint16_t{}));
}

TEST_F(BindingTest, UnsignedLongNeverTakesMinus)
{
    uint32_t word = 5;
    Dato_usn_long binding(&word, 100, 0, 0);
    FieldFixture<Dato_usn_long> field;
    field.bind(binding);
    ASSERT_TRUE(field.focus.show());
    // The minus is dropped while typing, so only the 7 arrives in the field.
    FocusWindow::type_into(field.memo, QStringLiteral("-7"));
    EXPECT_EQ(field.memo->text(), QStringLiteral("7"));
    // Setting the text involves no keystroke, so the minus does get in; leaving then refuses it
    // and shows the stored 5.
    field.memo->setText(QStringLiteral("-7"));  // pasted: judged when taken
    field.focus.leave();
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(field.memo->text(), QStringLiteral("5"));
}

TEST_F(BindingTest, ArrowsStepClampAndSend)
{
    uint16_t kp = 100;
    Dato_usn_short binding(&kp, 3000, 1, 0);
    FieldFixture<Dato_usn_short> field;
    field.bind(binding);
    ASSERT_TRUE(field.focus.show());

    FocusWindow::type_into(field.memo, QStringLiteral("5000"));
    // The step starts from the typed text and not from the stored 100: 5000 is brought down to
    // 3000, and that is the whole step.
    QTest::mouseClick(field.arrows->up_button(), Qt::LeftButton);
    EXPECT_EQ(kp, 3000);  // clamped, no step past the maximum
    EXPECT_EQ(field.memo->text(), QStringLiteral("3000"));

    // The field's text counts again: the stored value is still 3000, yet the step down begins at 1
    // and is held there.
    field.memo->setText(QStringLiteral("1"));
    QTest::mouseClick(field.arrows->down_button(), Qt::LeftButton);
    EXPECT_EQ(kp, 1);  // stays at the minimum
    // The Up key steps as the upper arrow does.
    QTest::keyClick(field.memo, Qt::Key_Up);
    EXPECT_EQ(kp, 2);
    // Two clicks and one key make three sends, including the step down that was held at the
    // minimum. An arrow corrects a value out of range without a warning.
    EXPECT_EQ(field.sends.size(), 3u);
    EXPECT_TRUE(warnings.texts.isEmpty());
}

TEST_F(BindingTest, StepFocusesTheMemoAndLeavesAnotherField)
{
    uint16_t a = 10;
    uint16_t b = 20;
    Dato_usn_short binding_a(&a, 100, 0, 0);
    Dato_usn_short binding_b(&b, 100, 0, 0);
    FieldFixture<Dato_usn_short> field;
    field.bind(binding_a);
    auto* memo_b = new QLineEdit(&field.focus.window);
    auto* arrows_b = new SpinArrows(&field.focus.window);
    field.focus.layout->addWidget(memo_b);
    field.focus.layout->addWidget(arrows_b);
    // This field has no caption and no send hook; its arrows must work all the same.
    binding_b.setup_edit(memo_b, arrows_b);
    ASSERT_TRUE(field.focus.show());

    FocusWindow::type_into(field.memo, QStringLiteral("42"));
    // The click moves the focus first: the other field is left and stores its 42, then this one
    // steps from 20 to 21.
    QTest::mouseClick(arrows_b->up_button(), Qt::LeftButton);
    EXPECT_EQ(a, 42);  // the first field was left, so it took its value
    EXPECT_EQ(b, 21);
    EXPECT_TRUE(memo_b->hasFocus());
    EXPECT_TRUE(has_edit_look(memo_b));
    EXPECT_FALSE(has_edit_look(field.memo));
}

TEST_F(BindingTest, LookWhileEditingAndRedFlashWhenTaken)
{
    uint16_t word = 10;
    Dato_usn_short binding(&word, 100, 0, 0);
    FieldFixture<Dato_usn_short> field;
    field.bind(binding);
    ASSERT_TRUE(field.focus.show());
    // Read from the active group, so the answer does not depend on whether the window is active at
    // that moment.
    const auto colour = [&] { return field.memo->palette().color(QPalette::Active, QPalette::Text); };

    field.memo->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(colour(), QColor(Qt::blue));
    EXPECT_TRUE(field.memo->font().bold());

    FocusWindow::type_into(field.memo, QStringLiteral("5"));
    QTest::keyClick(field.memo, Qt::Key_Return);
    EXPECT_EQ(word, 5);
    EXPECT_EQ(colour(), QColor(Qt::red));
    // The wait runs the event loop, which lets the flash end. The field still has the focus, so it
    // goes back to the blue of editing and not to black.
    ASSERT_TRUE(QTest::qWaitFor([&] { return colour() == QColor(Qt::blue); }, patient_ms()));

    field.focus.leave();
    // Leaving takes the value once more and flashes again; after that the field has its resting
    // look, black and not bold.
    EXPECT_EQ(colour(), QColor(Qt::red));
    EXPECT_FALSE(field.memo->font().bold());
    ASSERT_TRUE(QTest::qWaitFor([&] { return colour() == QColor(Qt::black); }, patient_ms()));
}

TEST_F(BindingTest, HintAndLengthFromTheLimits)
{
    int16_t word = 0;
    Dato_short binding(&word, 8000, -8000, 3);
    FieldFixture<Dato_short> field;
    field.bind(binding);
    EXPECT_EQ(field.memo->toolTip(), QStringLiteral("Range: [-8.000 ÷ 8.000]"));
    // Six characters are what the longest limit needs: -8.000.
    EXPECT_EQ(field.memo->maxLength(), 6);
    EXPECT_EQ(field.memo->text(), QStringLiteral("0.000"));

    // The maximum 3000 has four digits, and QLineEdit cuts a text to its maximum length: a limit
    // taken from the range alone would show 4000.
    uint16_t big = 40000;  // a stored value past the limits is shown whole
    Dato_usn_short narrow(&big, 3000, 1, 0);
    narrow.setup_edit(field.memo, field.arrows);
    EXPECT_EQ(field.memo->text(), QStringLiteral("40000"));
}

TEST_F(BindingTest, FillingAFieldNeitherStoresNorSends)
{
    int16_t word = -5;
    Dato_short binding(&word, 100, -100, 1);
    FieldFixture<Dato_short> field;
    field.bind(binding);
    ASSERT_TRUE(field.focus.show());
    field.memo->setText(QStringLiteral("9"));
    // The word is written over whatever the field held: -5 with one decimal shows as -0.5, and the
    // 9 is lost without having been stored.
    binding.show_value(field.memo);
    binding.setup_edit(field.memo, field.arrows, field.caption);  // a page's refresh, twice
    EXPECT_EQ(field.memo->text(), QStringLiteral("-0.5"));
    EXPECT_EQ(word, -5);
    EXPECT_TRUE(field.sends.empty());

    // Attached twice, a step is still one step.
    QTest::mouseClick(field.arrows->up_button(), Qt::LeftButton);
    // A step is one unit of the stored integer, here a tenth: -0.5 becomes -0.4. Arrows connected
    // twice would have given -3.
    EXPECT_EQ(word, -4);
    EXPECT_EQ(field.sends.size(), 1u);
}

TEST_F(BindingTest, RangeMessagesInFourLanguages)
{
    struct Case {
        uint8_t language;
        const char* title;
        const char* enter;
        const char* exit;
    } cases[] = {
        {0, "Attenzione", "Kp deve essere tra : [-1.0  e  2.5] !", "Il valore deve essere compreso tra : [-1.0  e  2.5] !"},
        {1, "Attention", "Kp must be between : [-1.0  and  2.5] !", "Value must be between : [-1.0  and  2.5] !"},
        {2, "Attention", "Kp doit être compris entre : [-1.0  et  2.5] !",
         "La valeur doit être comprise entre: [-1.0  et  2.5] !"},
        {3, "Dikkat", "Kp arasında olmalıdır : [-1.0  ve  2.5] !", "Değer arasında olmalıdır : [-1.0  ve  2.5] !"},
    };
    for (const Case& c : cases) {
        // Lasts for this case only and is set before the field is bound and the messages are made.
        PinnedLanguage language(c.language);
        warnings.texts.clear();
        warnings.titles.clear();
        int32_t word = 0;
        Dato_long binding(&word, 25, -10, 1);
        FieldFixture<Dato_long> field;
        field.caption->setText(QStringLiteral("Kp"));
        field.bind(binding);
        ASSERT_TRUE(field.focus.show());
        // With one decimal a typed 3 is 30, above the maximum of 25, so both Enter and leaving
        // refuse it and give one message each.
        FocusWindow::type_into(field.memo, QStringLiteral("3"));
        QTest::keyClick(field.memo, Qt::Key_Return);
        field.focus.leave();
        ASSERT_EQ(warnings.texts.size(), 2);
        EXPECT_EQ(warnings.titles[0], QString::fromUtf8(c.title));
        EXPECT_EQ(warnings.texts[0], QString::fromUtf8(c.enter));
        EXPECT_EQ(warnings.texts[1], QString::fromUtf8(c.exit));
    }
}

TEST_F(BindingTest, SetRangeAndSetLimits)
{
    uint16_t volts = 500;
    Dato_usn_short halved(&volts, 800, 100, 0);
    // The maximum comes first, as in the constructor.
    halved.set_range(400, 50);
    EXPECT_EQ(halved.max(), 400);
    EXPECT_EQ(halved.min(), 50);

    int32_t target = 12345;
    Dato_long binding(&target, 1000, 0, 0);
    // The third argument is the number of decimals; two of them make the scale 100, so 12345 reads
    // as 123.45. The stored value lay outside the first limits and is not touched by either pair.
    // No field is attached, so the text comes from the binding alone.
    binding.set_limits(100000, -100000, 2);
    EXPECT_EQ(binding.scale(), 100u);
    EXPECT_EQ(target, 12345);  // not clamped
    EXPECT_EQ(binding.text_of(target), QStringLiteral("123.45"));
}

} // namespace
