// The trigger-state picture's box reads in every state that shows a text, in
// every language: its text stands out from the box's face.
#include "scope/capture/scope_feed.h"
#include "scope/oscx_indicators.h"
#include "widgets/canvas.h"
#include "widgets/text_room.h"
#include "widgets/ui_language.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The strongest contrast of any pixel in the box's right part against its face.
double text_contrast(const QImage& image, QColor face)
{
    double best = 1;
    const double lf = luminance(face);
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = image.width() - 30; x < image.width() - 6; ++x) {
            const double l = luminance(image.pixelColor(x, y));
            best = std::max(best, (std::max(l, lf) + 0.05) / (std::min(l, lf) + 0.05));
        }
    return best;
}

} // namespace

TEST(OscxStateBox, OffReadsOnItsGreyBoxInEveryLanguage)
{
    const std::uint8_t saved = ui_language();
    for (std::uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        QImage image(160, 22, QImage::Format_RGB32);
        // Connected, no capture: the grey box with "Off".
        draw_trigger_state(image, mode_automatic, trigger_armed, true, false, true);
        EXPECT_GE(text_contrast(image, bgr_color(0xC0C0C0)), 4.5) << int(language);
    }
    set_ui_language(saved);
}

namespace {

// A box's face, as the row inside it that shows the most of it: its first and last column.
struct Face {
    int left = 0;
    int right = -1;
};

Face face_span(const QImage& image, QRgb face, int top, int bottom, int from, int to)
{
    Face best;
    for (int y = top; y <= bottom; ++y) {
        int x = from;
        while (x <= to) {
            if (image.pixel(x, y) != face) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= to && image.pixel(x, y) == face)
                ++x;
            if (x - 1 - start > best.right - best.left)
                best = {start, x - 1};
        }
    }
    return best;
}

// Where a text in a box's face lies short of the face's edges by less than the style's margin.
QString margin_fault(const QImage& image, QRgb face, int top, int bottom, int from, int to)
{
    const Face span = face_span(image, face, top, bottom, from, to);
    int ink_left = span.right + 1;
    int ink_right = span.left - 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = span.left; x <= span.right; ++x)
            if (image.pixel(x, y) != face) {
                ink_left = std::min(ink_left, x);
                ink_right = std::max(ink_right, x);
            }
    if (ink_right < ink_left)
        return QStringLiteral("no text in a face %1 to %2").arg(span.left).arg(span.right);
    if (ink_left - span.left < box_text_margin || span.right - ink_right < box_text_margin)
        return QStringLiteral("text %1 to %2 in a face %3 to %4").arg(ink_left).arg(ink_right).arg(span.left).arg(span.right);
    return {};
}

} // namespace

// Each state picture at the width the window gives it holds its texts, in every language and
// every state that shows one, with the style's margin inside its box; the trigger picture's mode
// name keeps it before the state box.
TEST(OscxStateBox, EveryTextKeepsTheMarginInsideItsBoxInEveryLanguage)
{
    const std::uint8_t saved = ui_language();
    QStringList faults;
    for (std::uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        QImage capture(capture_state_width(), 22, QImage::Format_RGB32);
        const struct {
            std::uint8_t shown;
            std::uint32_t face;
        } captures[] = {{capture_shown_down, 0xC0C0C0}, {capture_shown_on, color_green}, {capture_shown_idle, 0xC0C0C0}};
        for (const auto& c : captures) {
            draw_capture_state(capture, c.shown, true);
            // The box spans (2, 2) to (width - 2, height - 1).
            if (const QString fault = margin_fault(capture, bgr_color(c.face).rgb(), 3, capture.height() - 3, 3,
                                                   capture.width() - 4);
                !fault.isEmpty())
                faults << QStringLiteral("language %1, capture state %2: %3").arg(language).arg(c.shown).arg(fault);
        }
        QImage trigger(trigger_state_width(), 22, QImage::Format_RGB32);
        const struct {
            std::uint8_t mode, state;
            bool capturing;
            std::uint32_t face;
        } triggers[] = {{mode_automatic, trigger_armed, false, 0xC0C0C0},   {mode_rolling, trigger_armed, true, color_green},
                        {mode_one_shot, trigger_armed, true, color_yellow}, {mode_automatic, trigger_fired, true, color_green},
                        {mode_one_shot, trigger_done, true, 0xE3DBC4},      {mode_rolling, trigger_armed, false, 0xC0C0C0}};
        for (const auto& t : triggers) {
            draw_trigger_state(trigger, t.mode, t.state, true, t.capturing, true);
            const QRgb face = bgr_color(t.face).rgb();
            const int top = 5;
            const int bottom = trigger.height() - 6;
            const QString where = QStringLiteral("language %1, trigger mode %2, state %3, %4")
                                      .arg(language).arg(t.mode).arg(t.state).arg(t.capturing ? "capturing" : "idle");
            if (const QString fault = margin_fault(trigger, face, top, bottom, 0, trigger.width() - 1); !fault.isEmpty())
                faults << where + QStringLiteral(": ") + fault;
            // The mode name's blue ends the margin before the state box's bevel.
            const int box_left = face_span(trigger, face, top, bottom, 0, trigger.width() - 1).left - 1;
            for (int x = box_left - box_text_margin; x < box_left; ++x)
                for (int y = top; y <= bottom; ++y)
                    if (const QColor c = trigger.pixelColor(x, y); c.blue() > c.red() + 50 && c.blue() > c.green() + 50)
                        faults << where + QStringLiteral(": the mode name reaches x %1, the state box starts at %2")
                                              .arg(x).arg(box_left);
        }
    }
    set_ui_language(saved);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
