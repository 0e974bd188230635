// The trigger-state picture's box reads in every state that shows a text, in
// every language: its text stands out from the box's face.
#include "scope/capture/scope_feed.h"
#include "scope/oscx_indicators.h"
#include "widgets/canvas.h"
#include "widgets/ui_language.h"

#include <QImage>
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
