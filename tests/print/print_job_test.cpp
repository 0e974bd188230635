/*
 * Checks the arithmetic behind a printed page, from the paper and margins through the columns and
 * row heights to the small conversions of units, styles and times. Geometry is calculated before
 * layout, since the columns share out the printable width. Most cases pass printer capabilities in
 * directly; one replaces the shared printer list and restores it.
 */
#include "print_test_support.h"

#include <QFontInfo>
#include <QTime>

namespace {

struct GeometryCase {
    const char* what;
    PrinterCaps caps;
    std::uint16_t margin_mm;
    float margin_x, margin_y, print_w, print_h;
};

TEST(PrintGeometry, PageFieldsAtTheTargetResolution)
{
    PrinterCaps wide_left = a4_360_caps();
    // 300 dots at 360 dpi are 80 px at 96 dpi, more than the 56.69 px of a 15 mm margin. The
    // larger margin applies on both sides: 793.6 - 2 * 80 = 633.6.
    wide_left.offset_x = 300; // an unprintable left border wider than the margin
    const GeometryCase cases[] = {
        {"15 mm margins", a4_360_caps(), 15, 56.69f, 56.69f, 680.2f, 1008.0f},
        // the top border raises the margin, the bottom border cuts print_h 1 px above it
        {"0 mm margins", a4_360_caps(), 0, 11.2f, 11.2f, 771.2f, 1057.4f},
        {"wide left border", wide_left, 15, 80.0f, 56.69f, 633.6f, 1008.0f},
    };
    for (const GeometryCase& c : cases) {
        _Prw_Dat job{};
        job.margin_x_mm = job.margin_y_mm = c.margin_mm;
        calc_page_geometry(96, job, c.caps);
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(job.paper_w, 793.6, 0.05);
        EXPECT_NEAR(job.paper_h, 1122.4, 0.05);
        EXPECT_NEAR(job.margin_x, c.margin_x, 0.05);
        EXPECT_NEAR(job.margin_y, c.margin_y, 0.05);
        EXPECT_NEAR(job.print_w, c.print_w, 0.05);
        EXPECT_NEAR(job.print_h, c.print_h, 0.05);
    }
    _Prw_Dat job{};
    calc_page_geometry(96, job, a4_360_caps());
    EXPECT_NEAR(job.paper_h - job.unprint_bottom, 1069.6, 0.05);
}

TEST(PrintGeometry, AMissingPrinterTakesTheA4Page)
{
    // With an empty list the name cannot be found, and the height must equal that of the 15 mm A4
    // case above.
    use_test_printers({});
    _Prw_Dat job{};
    job.printer_name = QStringLiteral("Gone");
    job.margin_x_mm = job.margin_y_mm = 15;
    calc_page_geometry(96, job);
    EXPECT_NEAR(job.print_h, 1008.0, 0.05);
    use_system_printers();
}

TEST(PrintLayout, ColumnsAndGapsAt96Dpi)
{
    // The four columns and three gaps fill the printable width: 75.59 + 334.39 + 188.98 + 75.59 +
    // 3 * 1.89 = 680.22.
    const _Prw_Dat job = a4_job();
    EXPECT_NEAR(job.col_code_w, 75.59, 0.01);
    EXPECT_NEAR(job.col_text_w, 334.39, 0.01);
    EXPECT_NEAR(job.col_value_w, 188.98, 0.01);
    EXPECT_NEAR(job.col_unit_w, 75.59, 0.01);
    EXPECT_NEAR(job.col_gap, 1.89, 0.01);
    EXPECT_NEAR(job.row_gap, 1.89, 0.01);
    EXPECT_NEAR(job.title_gap, 15.12, 0.01);
    // Heights measured at the printer's 360 dpi and scaled: the row pitch is
    // a row's text height, its pads and its gap.
    EXPECT_NEAR(job.row_pitch, print_styles[3].h_target + job.row_gap, 1e-4);
    EXPECT_NEAR(print_styles[3].h_target, print_styles[3].h_printer * 96 / 360, 1e-3);
    EXPECT_GT(print_styles[0].h_target, print_styles[1].h_target);
    // The height kept together is a group title, a section title and two rows, with a gap after
    // each title.
    EXPECT_NEAR(job.keep_group, 2 * job.row_pitch + print_styles[1].h_target + print_styles[2].h_target
                                    + 2 * job.row_gap, 1e-3);
}

TEST(PrintLayout, ZoomScalesTheLayoutWithoutMeasuringAgain)
{
    _Prw_Dat at96 = a4_job();
    _Prw_Dat at384{};
    at384.margin_x_mm = at384.margin_y_mm = 15;
    calc_page_geometry(384, at384, a4_360_caps());
    // The target is four times 96 dpi while the printer stays at 360, so text is measured at the
    // same size and only the scaling changes.
    calc_print_layout(at384, 384, 360);
    EXPECT_NEAR(at384.row_pitch, 4 * at96.row_pitch, 1e-3);
    EXPECT_NEAR(at384.col_text_w, 4 * at96.col_text_w, 1e-2);
}

TEST(PrintStyles, FontsMapToTheMetricCompatibleLiberationFaces)
{
    // QFontInfo reports the face actually matched, whereas QFont would just repeat the requested
    // name; the result depends on the installed fonts.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(),
              QStringLiteral("Liberation Serif"));
}

TEST(PrintStyles, StyleCodesAndTimes)
{
    // The codes are not bit flags: 3 gives plain text, not bold italic, as does the out-of-range
    // 255.
    struct Case { std::uint8_t code; bool bold, italic; } cases[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}, {255, false, false}};
    for (const Case& c : cases) {
        const FontStyleSet set = font_style_from_code(c.code);
        EXPECT_EQ(set.bold, c.bold) << int(c.code);
        EXPECT_EQ(set.italic, c.italic) << int(c.code);
    }
    EXPECT_EQ(time_to_str(QTime(0, 0, 7)), QStringLiteral("00:00:07"));
    EXPECT_EQ(time_to_str(QTime(9, 5, 0)), QStringLiteral("09:05:00"));
    EXPECT_EQ(time_to_str(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
}

TEST(PrintStyles, MillimetresTruncateInIntegers)
{
    // 15 * 96 / 25.4 is 56.69, cut to 56; the float versions below keep the fraction. The dmm
    // forms take tenths of a millimetre: 7 * 360 / 254 is 9.92, cut to 9.
    EXPECT_EQ(mm_to_px(15, 96), 56);
    EXPECT_EQ(mm_to_px(3, 600), 70);
    EXPECT_EQ(dmm_to_px(7, 360), 9);
    EXPECT_NEAR(mm_to_px_f(15, 96), 56.693, 1e-3);
    EXPECT_NEAR(dmm_to_px_f(7, 360), 9.921, 1e-3);
}

} // namespace
