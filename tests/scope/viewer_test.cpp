// The scope viewer: a recording opened from a file, refused files, the
// service-only signals, and the live scope left alone.
#include "oscx_fixture.h"
#include "support/test_time.h"

#include "app/access_code.h"
#include "app/form_main.h"
#include "app/main_hooks.h"
#include "link/records/scope_variables.h"
#include "scope/capture/scope_file.h"
#include "scope/form_oscx_load_dat.h"
#include "scope/form_oscx_set_print.h"
#include "print/printers.h"
#include "print/print_job.h"
#include "widgets/stbarx.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>
#include <cstring>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Fills a local _Set_Dat and hands back a copy of its scope part, so a test can alter the defaults
// without touching the global set_dat.
scope_settings default_scope_settings()
{
    _Set_Dat defaults{};
    set_dat_fill_defaults(defaults, 1);
    return defaults.scope;
}

// The checksum field made right again after an edit.
Bytes resealed(Bytes file)
{
    // The sum below runs over the whole buffer, these two bytes included, so the old checksum has
    // to be zeroed before it is taken.
    file[0] = file[1] = 0;
    std::uint16_t sum = 0;
    checksum16_add(file.data(), sum, file.size());
    // The field holds the complement of the sum, low byte first: a sum of 0x1234 gives 0xEDCB,
    // stored as 0xCB, 0xED.
    const auto check = static_cast<std::uint16_t>(~sum);
    file[0] = static_cast<std::uint8_t>(check & 0xFF);
    file[1] = static_cast<std::uint8_t>(check >> 8);
    return file;
}

// Compares raw bytes, so a field added to scope_settings is covered without a change here; padding
// bytes, if there are any, count as well.
bool same_settings(const scope_settings& a, const scope_settings& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// The viewer runs through the dialog hook: each test's steps run while it is "shown".
class ViewerTest : public OscxTest {
protected:
    void SetUp() override
    {
        OscxTest::SetUp();
        // The hook looks at steps when a dialog is run, not now, so a test can assign its steps
        // after SetUp. Dialogs other than the viewer are rejected and not counted.
        set_dialog_hook([this](QDialog& dialog) {
            auto* viewer = dynamic_cast<TForm_Oscx_load_dat*>(&dialog);
            if (viewer == nullptr)
                return int(QDialog::Rejected);
            // Counted before the steps run: a failed ASSERT inside steps leaves only that lambda,
            // and the test body still goes on to its check of viewers.
            ++viewers;
            if (steps)
                steps(*viewer);
            return int(QDialog::Rejected);
        });
    }

    // write_scope_file gives a false value on success, hence EXPECT_FALSE. A failure is reported,
    // but the path is returned all the same and the test goes on.
    QString write_recording(const char* name, const scope_settings& settings, const std::vector<scope_point>& samples)
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_FALSE(write_scope_file(fs_path(path), settings, samples));
        return path;
    }

    // Puts the bytes on disk as they are, for damaged files that write_recording would not
    // produce.
    QString write_raw(const char* name, const Bytes& bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        write_bytes(fs_path(path), bytes);
        return path;
    }

    // May be left empty. The tests' lambdas refer to locals of the test body, so they have to run
    // before that body returns.
    std::function<void(TForm_Oscx_load_dat&)> steps;
    int viewers = 0;
};

TEST_F(ViewerTest, OneSampleFileShowsItsSampleNameAndEnablesPrinting)
{
    scope_settings settings = default_scope_settings();
    // Bit 0 of flags is the shown bit. Cleared here, it must leave the button up; the click
    // further down must set it again.
    settings.ch[2].flags &= ~1u; // channel 3 hidden
    settings.period_index = 1;
    const QString path = write_recording("one.qvz", settings, {{1.0, 2.0, 3.0, 4.0}});
    ASSERT_EQ(file_bytes(fs_path(path)).size(), 160u);
    paths = {path};
    steps = [&](TForm_Oscx_load_dat& viewer) {
        // Checked before the file is opened, so that the enabled print entries further down are
        // known to come from loading it.
        EXPECT_EQ(viewer.viewer_chart->diagram_sample_count(), 0u);
        EXPECT_FALSE(viewer.Menu_Stampa->isEnabled());
        EXPECT_FALSE(viewer.Menu_AnteprimadiStampa->isEnabled());
        EXPECT_EQ(viewer.stbar->panel_text(1), "File: ");
        viewer.Menu_open->trigger();
        EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
        ASSERT_EQ(viewer.viewer_chart->diagram_sample_count(), 1u);
        const std::uint32_t slot = viewer.viewer_chart->head;
        EXPECT_EQ(viewer.viewer_chart->slot_value(slot, 0), 1.0);
        EXPECT_EQ(viewer.viewer_chart->slot_value(slot, 3), 4.0);
        EXPECT_EQ(viewer.stbar->panel_text(0), "Tc: 2 ms");
        EXPECT_EQ(viewer.stbar->panel_text(1), "File: one.qvz");
        EXPECT_EQ(viewer.file_name, path);
        EXPECT_TRUE(viewer.Menu_Stampa->isEnabled());
        EXPECT_TRUE(viewer.Menu_AnteprimadiStampa->isEnabled());
        EXPECT_TRUE(viewer.Menu_unzoom->isEnabled());
        // The kept length is 20000 although the file holds one sample, so it does not follow the
        // sample count.
        EXPECT_EQ(viewer.viewer_chart->view.kept, 20000u);
        EXPECT_EQ(viewer.Panel_cursor_time_nome->text(), "Time [s]");
        // The hidden channel: its button up and its trace hidden until pressed.
        EXPECT_FALSE(viewer.SpeedButton_CH[2]->isChecked());
        EXPECT_EQ(viewer.viewer_chart->visible[2], 0);
        viewer.SpeedButton_CH[2]->click();
        EXPECT_EQ(viewer.viewer_chart->visible[2], 1);
        // The click has to reach the viewer's settings as well as the chart, or the two would
        // disagree about the channel.
        EXPECT_EQ(viewer_settings.ch[2].flags & 1u, 1u);
    };
    // The steps run inside this call. The count after it matters: if the viewer did not open, no
    // step would run and nothing else would fail.
    open_oscx_viewer();
    EXPECT_EQ(viewers, 1);
}

// A second file is shown whole, not cut to the window of the first.
TEST_F(ViewerTest, LongerSecondFileKeepsEverySample)
{
    // Channel 0 carries the sample's own index, so its first and last values tell which samples
    // survived the loading.
    auto ramp = [](std::size_t n) {
        std::vector<scope_point> samples(n);
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = {double(i), -double(i), 0.5, 1.0};
        return samples;
    };
    scope_settings short_window = default_scope_settings();
    short_window.window_length = 100;
    scope_settings long_window = default_scope_settings();
    long_window.window_length = 5000;
    paths = {write_recording("short.qvz", short_window, ramp(100)),
             write_recording("long.qvz", long_window, ramp(5000))};
    steps = [&](TForm_Oscx_load_dat& viewer) {
        viewer.show();
        // Waits until the chart has drawn itself once, so both files are opened on a chart that
        // already has a picture and a view.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.viewer_chart->plot_picture().isNull(); }, patient_ms()));
        viewer.BitBtn_openClick();
        ASSERT_EQ(viewer.viewer_chart->diagram_sample_count(), 100u);
        viewer.BitBtn_openClick();
        Diagramx& chart = *viewer.viewer_chart;
        ASSERT_EQ(chart.diagram_sample_count(), 5000u);
        EXPECT_EQ(chart.slot_value(chart.head, 0), 0.0);
        // The tail is one past the newest sample, so the last one sits at tail - 1; with 5000
        // samples its index value is 4999.
        EXPECT_EQ(chart.slot_value(chart.ring_sub(chart.tail, 1), 0), 4999.0);
        // The printout's whole chart spans every sample too.
        QImage page(600, 400, QImage::Format_RGB32);
        Canvas canvas(page);
        chart.diagram_print(canvas, {0, 0, 600, 400}, true);
        EXPECT_EQ(chart.print_view.window_start, chart.head);
        EXPECT_EQ(chart.print_view.window_end, chart.tail);
    };
    open_oscx_viewer();
    EXPECT_EQ(viewers, 1);
}

TEST_F(ViewerTest, EachRefusedFileLeavesThePreviousRecording)
{
    const scope_settings defaults = default_scope_settings();
    scope_settings shown = defaults;
    // A colour unlike the default one, so a refusal that put the defaults back would fail the
    // settings comparison below.
    shown.ch[0].colour = 0x123456;
    const QString good = write_recording("good.qvz", shown, {{1.0, 2.0, 3.0, 4.0}, {5.0, 6.0, 7.0, 8.0}});
    const Bytes bytes = file_bytes(fs_path(good));
    Bytes bad_sum = bytes;
    // The checksum is left as it was on purpose: the changed byte no longer agrees with it.
    bad_sum[130] ^= 0x5A;
    Bytes newer = bytes;
    newer[18] = 8; // the data version byte
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The short and the newer file are resealed so that each is refused for its own reason; with a
    // stale checksum they would fail on that instead, and the length and version checks would go
    // untested.
    const Case cases[] = {
        {"short.qvz", resealed(Bytes(bytes.begin(), bytes.begin() + 128)), "Wrong Data File!"},
        {"sum.qvz", bad_sum, "Wrong Data File!"},
        {"newer.qvz", resealed(newer), "Incompatible data file, you must update Lunaro!"},
    };
    steps = [&](TForm_Oscx_load_dat& viewer) {
        paths = {good};
        viewer.BitBtn_openClick();
        ASSERT_EQ(viewer.viewer_chart->diagram_sample_count(), 2u);
        for (const Case& c : cases) {
            // Emptied for each case, so the comparison below sees the message of this file alone.
            texts.clear();
            paths = {write_raw(c.name, c.file)};
            viewer.BitBtn_openClick();
            EXPECT_EQ(texts, QStringList{c.message}) << c.name;
            EXPECT_EQ(viewer.viewer_chart->diagram_sample_count(), 2u) << c.name;
            // One slot after the head is the second sample, {5, 6, 7, 8}, and its channel index 2
            // holds 7.
            EXPECT_EQ(viewer.viewer_chart->slot_value(viewer.viewer_chart->ring_add(viewer.viewer_chart->head, 1), 2),
                      7.0)
                << c.name;
            EXPECT_TRUE(same_settings(viewer_settings, shown)) << c.name;
            EXPECT_EQ(viewer.stbar->panel_text(1), "File: good.qvz") << c.name;
            EXPECT_TRUE(viewer.Menu_Stampa->isEnabled()) << c.name;
        }
    };
    open_oscx_viewer();
    EXPECT_EQ(viewers, 1);
}

TEST_F(ViewerTest, ServiceOnlySignalsShownWithoutTheCode)
{
    // A precondition: with service access already open, the names would prove nothing.
    ASSERT_FALSE(service_access_open());
    scope_settings settings = default_scope_settings();
    settings.ch[2].variable = 24;
    settings.ch[3].variable = 25;
    paths = {write_recording("i2t.qvz", settings, {{1.0, 2.0, 3.0, 4.0}})};
    steps = [&](TForm_Oscx_load_dat& viewer) {
        viewer.BitBtn_openClick();
        for (int k : {2, 3}) {
            // The signals are 24 and 25 for k = 2 and 3, hence 22 + k. The expected name is read
            // from the table itself, so rewording it there does not break the test.
            const QString name = QString::fromUtf8(cmp_variable[22 + k].names[1]);
            EXPECT_EQ(viewer_settings.ch[k].variable, 22 + k);
            EXPECT_EQ(viewer.Panel_nome_CH[k]->text(), name);
            EXPECT_EQ(viewer.viewer_chart->view.channel[k].name, name);
        }
    };
    open_oscx_viewer();
    EXPECT_EQ(viewers, 1);
}

TEST_F(ViewerTest, OpenedFromACapturingScopeLeavesTheCaptureAndLiveSettingsAlone)
{
    TForm_Oscx* window = open_window();
    connect_drive();
    drive.stream_scope(3, 100000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Menu_cmp_start->isEnabled(); }, patient_ms()));
    window->Menu_cmp_start->trigger();
    // At least one sample must have arrived, so that the viewer is opened over a capture that is
    // really running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->scope_chart->diagram_sample_count() > 0; }, patient_ms()));
    // A copy, not a reference: it has to keep the values from before the viewer was opened.
    const scope_settings live = set_dat.scope;
    const QString live_name = window->Panel_nome_CH[0]->text();

    // The recording differs from the defaults in signal, colour, period and window length, so
    // settings leaking from the viewer into set_dat would show.
    scope_settings other = default_scope_settings();
    other.ch[0].variable = 5;
    other.ch[0].colour = 0x00FF00;
    other.period_index = 3;
    other.window_length = 500;
    paths = {write_recording("other.qvz", other, {{1.0, 2.0, 3.0, 4.0}})};
    steps = [&](TForm_Oscx_load_dat& viewer) {
        viewer.BitBtn_openClick();
        viewer.RadioButton_scalaClick(1, true);
        viewer.SpeedButton_CH[3]->click();
        viewer.BitBtn_unzoomClick();
        EXPECT_NE(viewer.viewer_chart, window->scope_chart);
    };
    window->Menu_open->trigger();
    ASSERT_EQ(viewers, 1);
    EXPECT_TRUE(same_settings(set_dat.scope, live));
    EXPECT_EQ(window->Panel_nome_CH[0]->text(), live_name);
    EXPECT_EQ(capture_on.load(), 1);
    // Taken after the viewer has closed; only samples arriving from now on can raise the count,
    // which shows the capture still runs.
    const std::uint32_t before = window->scope_chart->diagram_sample_count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->scope_chart->diagram_sample_count() > before; }, patient_ms()));
}

TEST_F(ViewerTest, MainWindowButtonOpensItAndTheLinkDialogsCloseIt)
{
    install_oscx_hooks();
    steps = [&](TForm_Oscx_load_dat& viewer) {
        // The global pointer, named like the class without its T, is set while the dialog runs and
        // null again afterwards.
        EXPECT_EQ(Form_Oscx_load_dat, &viewer);
        viewer.show();
        // Returns true when it closed a window and false when there was none, as the second call
        // below shows.
        EXPECT_TRUE(close_secondary_windows());
        EXPECT_FALSE(viewer.isVisible());
    };
    main_hooks.open_oscx_viewer();
    EXPECT_EQ(viewers, 1);
    EXPECT_EQ(Form_Oscx_load_dat, nullptr);
    EXPECT_FALSE(close_secondary_windows());
    // main_hooks is global, so the hooks installed above are emptied here and do not reach into
    // later tests.
    main_hooks.open_oscx = {};
    main_hooks.open_oscx_viewer = {};
    main_hooks.oscx_set_language = {};
    main_hooks.close_oscx = {};
}

TEST_F(ViewerTest, ScopeWindowPrintsItsOwnChart)
{
    TForm_Oscx* window = open_window();
    EXPECT_TRUE(window->Menu_open->isEnabled());
    EXPECT_TRUE(window->Menu_Stampa->isEnabled());
    EXPECT_TRUE(window->Menu_AnteprimadiStampa->isEnabled());
    const QString pdf = dir.filePath("scope.pdf");
    use_test_printers({{QStringLiteral("Test PDF"), pdf}});
    std::vector<std::uint8_t> previews;
    // Replaces the hook from SetUp, so steps and viewers play no part here. The print dialog is
    // accepted, and the preview flag is noted while it is up.
    set_dialog_hook([&](QDialog& dialog) {
        auto* extent = dynamic_cast<TForm_Oscx_Set_Print*>(&dialog);
        if (extent == nullptr)
            return int(QDialog::Rejected);
        previews.push_back(prw_scope.preview);
        return int(QDialog::Accepted);
    });
    // With an empty chart the message comes instead of the dialog: previews ends up with two
    // entries, although printing is asked for three times.
    window->Menu_Stampa->trigger();
    EXPECT_EQ(texts, QStringList{"No Data to print!"});
    const double values[] = {1.0, 2.0, 3.0, 4.0};
    window->scope_chart->diagram_add_sample(values);
    window->Menu_AnteprimadiStampa->trigger();
    window->Menu_Stampa->trigger();
    EXPECT_EQ(previews, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    use_system_printers();
}
