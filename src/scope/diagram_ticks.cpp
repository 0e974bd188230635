#include "scope/diagram_ticks.h"

#include "widgets/number_text.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// A value axis never labels more ticks than its table holds.
constexpr int most_value_labels = 100;
// Each refinement of a step is a tenth; far more than any plot can label.
constexpr int most_refinements = 40;

QString scientific(double value)
{
    // Three optional decimals in the mantissa, a signed exponent without
    // padding; a zero is never negative.
    char text[40];
    std::snprintf(text, sizeof text, "%.3e", value == 0 ? 0.0 : value);
    QString mantissa = QString::fromLatin1(text);
    const qsizetype e = mantissa.indexOf(QLatin1Char('e'));
    const int exponent = mantissa.mid(e + 1).toInt();
    mantissa.truncate(e);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    mantissa.replace(QLatin1Char('.'), decimal_separator());
    return mantissa + (exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) +
           QString::number(std::abs(exponent));
}

QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero reads "0", never "-0".
    const bool only_zeros =
        std::all_of(text.begin(), text.end(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    if (only_zeros && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    text.replace(QLatin1Char('.'), decimal_separator());
    return text;
}

double power_of_ten_below(double span)
{
    return std::pow(10.0, std::trunc(std::log10(std::fabs(span))));
}

double first_tick_from(double start, double step)
{
    const double first = std::trunc(start / step) * step;
    return first < start ? first + step : first;
}

bool has_fraction(double step)
{
    return step != std::floor(step);
}

} // namespace

QString diagram_picture(double step, double largest, double first, bool quarter)
{
    const int e = int(std::floor(std::log10(std::fabs(step))));
    if (std::abs(e) > 3 || std::fabs(largest) >= 1000 || std::fabs(first) >= 1000)
        return QStringLiteral("0.###e+");
    QString picture = QStringLiteral("0.");
    if (e < 0)
        picture += QString(-e, QLatin1Char('0'));
    if (quarter && has_fraction(step))
        picture += QLatin1Char('0');
    return picture;
}

QString diagram_format(double value, const QString& picture)
{
    if (picture.endsWith(QLatin1String("e+")))
        return scientific(value);
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    return fixed(value, point < 0 ? 0 : int(picture.size() - point - 1));
}

double diagram_next_tick(double v, double step)
{
    v += step;
    return std::fabs(v) < 1e-16 ? 0.0 : v;
}

diagram_axis diagram_value_ticks(double min, double max, int room, const TextWidth& width)
{
    diagram_axis axis;
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span))
        return axis;
    double base = power_of_ten_below(span);
    for (int i = 0; i < most_refinements && 10 * span / base < room; ++i)
        base *= 0.1;
    bool quarter = false;
    double step = base;
    if (std::trunc(5 * span / base) <= room) {
        step = 0.2 * base;
    } else if (std::trunc(4 * span / base) <= room) {
        step = 0.25 * base;
        quarter = true;
    } else if (std::trunc(2 * span / base) <= room) {
        step = 0.5 * base;
    }
    axis.step = step;
    axis.first_tick = first_tick_from(min, step);
    axis.format = diagram_picture(step, max, axis.first_tick, quarter);

    const double most = std::min<double>(std::trunc(span / step) + 2, most_value_labels);
    int widest = 0;
    double v = axis.first_tick;
    for (int count = 0; v <= max && count < most; ++count) {
        widest = std::max(widest, width(diagram_format(v, axis.format)));
        v = diagram_next_tick(v, step);
    }
    axis.label_width = std::uint16_t(widest);
    return axis;
}

int diagram_label_span(double t_min, double t_max, double step, bool quarter, int plot_width, int gap,
                       const TextWidth& width)
{
    if (!(step > 0) || gap <= 0)
        return INT_MAX;
    const double first = first_tick_from(t_min, step);
    const double last = std::trunc(t_max / step) * step;
    const QString picture = diagram_picture(step, last, first, quarter);
    const int room = plot_width / gap + 1;
    int widest = 0;
    int count = 0;
    double t = first;
    for (; t <= t_max; t = diagram_next_tick(t, step)) {
        if (count == room)
            return INT_MAX;
        widest = std::max(widest, width(diagram_format(t, picture)));
        ++count;
    }
    return (widest + gap) * count;
}

diagram_axis diagram_tick_step(double t_min, double t_max, int plot_width, int gap, const TextWidth& width)
{
    const double span = t_max - t_min;
    diagram_axis axis;
    if (!std::isfinite(span) || span < 0)
        return axis;
    double taken = 0;
    bool taken_quarter = false;
    auto fits = [&](double step, bool quarter) {
        if (diagram_label_span(t_min, t_max, step, quarter, plot_width, gap, width) >= plot_width)
            return false;
        taken = step;
        taken_quarter = quarter;
        return true;
    };
    double step = span == 0 ? 1.0 : power_of_ten_below(span);
    if (fits(step, false)) {
        for (int i = 0; i < most_refinements && fits(step * 0.1, false); ++i)
            step *= 0.1;
    } else {
        step = span;
    }
    if (fits(step * 0.2, false))
        step *= 0.2;
    if (fits(step * 0.25, true))
        step *= 0.25;
    if (fits(step * 0.5, false))
        step *= 0.5;
    if (taken == 0)
        return axis;
    axis.step = taken;
    axis.first_tick = first_tick_from(t_min, taken);
    axis.format = diagram_picture(taken, std::trunc(t_max / taken) * taken, axis.first_tick, taken_quarter);
    return axis;
}
