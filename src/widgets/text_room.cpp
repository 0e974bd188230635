/*
 * Measures how wide a control must be for the widest of several texts. Labels, buttons and tab
 * bars are measured by setting each text and asking for a size hint, then putting the old text
 * back; push buttons and closed lists can instead be computed from font and style without being
 * changed. An empty list of texts gives 0 where only the texts are compared.
 */
#include "widgets/text_room.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace {
constexpr int language_count = std::tuple_size_v<Text4>;
}

QStringList in_all_languages(std::span<const Text4> texts)
{
    QStringList all;
    for (const Text4& text : texts)
        for (int language = 0; language < language_count; ++language)
            all << text_in(text, language);
    return all;
}

int widest_text_width(QWidget* control, const QStringList& texts)
{
    // Going through the property lets one function serve labels and buttons, which share no text
    // setter.
    const QVariant shown = control->property("text");
    // A label keeps the hint it gave for a text set again, whatever changed since: each text is new to it.
    control->setProperty("text", QString());
    int most = 0;
    for (const QString& text : texts) {
        control->setProperty("text", text);
        most = std::max(most, control->minimumSizeHint().width());
    }
    control->setProperty("text", shown);
    return most;
}

int two_line_width(QWidget* control, const QStringList& texts)
{
    int most = 0;
    for (const QString& text : texts) {
        const QStringList words = text.split(QLatin1Char(' '));
        // One line, or the best break between two words.
        int least = widest_text_width(control, {text});
        // Tries each break and keeps the one whose wider line is narrowest. If "a b c" takes 90
        // whole, 20 and 70 broken after a, and 60 and 30 after b, the result is 60.
        for (qsizetype k = 1; k < words.size(); ++k) {
            const QStringList lines = {words.first(k).join(QLatin1Char(' ')), words.sliced(k).join(QLatin1Char(' '))};
            least = std::min(least, widest_text_width(control, lines));
        }
        most = std::max(most, least);
    }
    return most;
}

int button_text_width(const QPushButton* button, const QStringList& texts)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    int most = 0;
    for (const QString& text : texts) {
        // The margin is added to the content, so the style puts its own frame around text and
        // margin together.
        const QSize content(button->fontMetrics().horizontalAdvance(text) + 2 * margin, button->fontMetrics().height());
        most = std::max(most, button->style()->sizeFromContents(QStyle::CT_PushButton, &option, content, button).width());
    }
    return most;
}

int list_width(const QComboBox* list, const QStringList& texts)
{
    int text = 0;
    for (const QString& item : texts)
        text = std::max(text, list->fontMetrics().horizontalAdvance(item));
    QStyleOptionComboBox option;
    option.initFrom(list);
    // Only the widest item matters, as a closed list shows one at a time; the style adds frame and
    // arrow.
    const QSize content(text, list->fontMetrics().height());
    return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, list).width();
}

int tab_bar_width(QTabWidget* tabs, std::span<const Text4> texts)
{
    QTabBar* bar = tabs->tabBar();
    // Tabs without an entry in texts keep their label and still count in the bar's width.
    const int count = std::min(bar->count(), static_cast<int>(texts.size()));
    QStringList shown;
    for (int k = 0; k < count; ++k)
        shown << bar->tabText(k);
    int most = 0;
    for (int language = 0; language < language_count; ++language) {
        for (int k = 0; k < count; ++k)
            bar->setTabText(k, text_in(texts[std::size_t(k)], language));
        // All tabs must be in the same language before measuring, since the hint covers the whole
        // bar.
        most = std::max(most, bar->sizeHint().width());
    }
    for (int k = 0; k < count; ++k)
        bar->setTabText(k, shown[k]);
    return most;
}
