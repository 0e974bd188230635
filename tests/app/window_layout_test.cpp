// The secondary windows (scope, tuning, position test, cam editor, drive data
// editor) in every language, opened as a technician opens them: every
// visible control lies whole inside its window and its group, no two
// overlap, none is smaller than it asks to be, no text is wider than the
// control that draws it, every button draws a text or a picture and has a
// name, and the status bar shows its panels whole, each text the style's
// margin clear of its box's left edge.
#include "app/app_fixture.h"

#include "app/files/data_files.h"
#include "app/files/settings_file.h"
#include "app/form_load_data_drive.h"
#include "app/form_load_motor_br.h"
#include "app/form_main.h"
#include "app/form_send_drive.h"
#include "app/form_send_motor.h"
#include "app/form_tar_resolv.h"
#include "link/dialogs/form_com_off.h"
#include "link/dialogs/form_com_parz.h"
#include "link/dialogs/form_terminal.h"
#include "scope/form_oscx_load_dat.h"
#include "cam/form_camx.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "pages/control/pos_quote_test.h"
#include "scope/form_oscx.h"
#include "scope/form_oscx_pid.h"
#include "support/layout_checks.h"
#include "support/status_panel_checks.h"
#include "widgets/drawn_grid.h"
#include "widgets/canvas.h"
#include "widgets/status_painters.h"
#include "widgets/stbarx.h"
#include "widgets/ui_language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace layout_check;

// The bar lies whole across its window; every panel lies whole on the bar,
// as wide as its painter's widest text in any language and state asks (the
// painters' own test shows that room holds those texts), but a last panel
// that fills the rest: that one (a file's name) runs to the bar's end by design.
// Every panel's text, the window's own painters' as the shared ones', keeps
// the style's margin clear of its box's left edge.
void check_status_bars(Checker& checker, QWidget* window)
{
    for (Stbarx* bar : window->findChildren<Stbarx*>()) {
        QWidget* host = bar->host();
        if (!host->isVisible())
            continue;
        const QRect on_window = rect_in(host, window);
        if (on_window.left() < 0 || on_window.right() >= window->width())
            checker.fault(host, QStringLiteral("the status bar spans x %1 to %2 of a window %3 wide")
                                    .arg(on_window.left()).arg(on_window.right()).arg(window->width()));
        QImage scratch(1, 1, QImage::Format_RGB32);
        Canvas canvas(scratch);
        canvas.set_font(host->font());
        for (std::uint16_t k = 0; k < bar->count(); ++k) {
            const stbar_panel& panel = bar->panel(k);
            if (const QString fault = left_margin_fault(*bar, k); !fault.isEmpty())
                checker.fault(host, fault);
            if (k + 1 == bar->count() && panel.width >= stbar_fills_rest)
                continue;
            if (panel.left + panel.width > host->width())
                checker.fault(host, QStringLiteral("status panel %1 (\"%2\") ends at %3, the bar at %4")
                                        .arg(k).arg(bar->panel_text(k))
                                        .arg(panel.left + panel.width).arg(host->width()));
            if (const int room = stbar_panel_room(panel, canvas); panel.width < room)
                checker.fault(host, QStringLiteral("status panel %1 (\"%2\") is %3 wide, its texts need %4")
                                        .arg(k).arg(bar->panel_text(k)).arg(panel.width).arg(room));
        }
    }
}

class WindowLayout : public ScriptedAppFixture
{
protected:
    void SetUp() override
    {
        ScriptedAppFixture::SetUp();
        default_set_dat();
        // The data editors show a file's name only while one is in use.
        drive_file_name = "Taglio.ivt";
        motor_file_name = "Taglio.mot";
        // The motor data as loaded: a record an earlier test left edited
        // shows "Modified" on grey, once the window's timer has looked.
        motor_snapshot = motor_edit;
    }
    void TearDown() override
    {
        drive_file_name = saved_drive_file;
        motor_file_name = saved_motor_file;
        motor_snapshot = saved_motor_snapshot;
        set_ui_language(saved_language);
        set_dat = saved_settings;
        drive_image[image_live] = saved_live;
        ScriptedAppFixture::TearDown();
    }

    // The window in every language, each of its tabs in turn.
    void check_window(const char* name, const std::function<QWidget*()>& open, const std::function<void()>& close)
    {
        for (uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            QWidget* window = open();
            ASSERT_NE(window, nullptr) << name;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
            settle();
            Checker checker;
            checker.where = QStringLiteral("%1, language %2").arg(QLatin1String(name)).arg(language);
            checker.check_controls(window, collect(window));
            check_status_bars(checker, window);
            check_buttons(checker, window);
            check_group_heights(checker, window);
            for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
                const int shown = tabs->currentIndex();
                for (int k = 0; k < tabs->count(); ++k) {
                    if (k == shown || !tabs->isVisible())
                        continue;
                    tabs->setCurrentIndex(k);
                    settle();
                    checker.where = QStringLiteral("%1, language %2, tab \"%3\"")
                                        .arg(QLatin1String(name)).arg(language).arg(tabs->tabText(k));
                    checker.check_controls(window, collect(window));
                }
                tabs->setCurrentIndex(shown);
            }
            faults << checker.faults;
            close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A frame is as high as what it holds and its own margins: no taller
    // frame around empty room. One around a view that scrolls (a tree, a
    // page area) takes what the window gives it.
    static void check_group_heights(Checker& checker, QWidget* window)
    {
        const auto holds_view = [](const QGroupBox* group) {
            const QList<QAbstractScrollArea*> views = group->findChildren<QAbstractScrollArea*>();
            return std::any_of(views.begin(), views.end(), [](const QAbstractScrollArea* v) { return v->isVisible(); });
        };
        for (QGroupBox* group : window->findChildren<QGroupBox*>())
            if (group->isVisible() && group->layout() != nullptr && !holds_view(group)
                && group->height() > group->sizeHint().height())
                checker.fault(group, QStringLiteral("%1 high, what it holds and its frame need %2")
                                         .arg(group->height()).arg(group->sizeHint().height()));
    }

    // A button that shows nothing leaves the technician a gap with no way to
    // tell what it does.
    static void check_buttons(Checker& checker, QWidget* window)
    {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible())
                if (const QString lacks = button_fault(button); !lacks.isEmpty())
                    checker.fault(button, lacks);
    }

    QStringList faults;
    uint8_t saved_language = ui_language();
    _Set_Dat saved_settings = set_dat;
    _Dati_Drive saved_live = drive_image[image_live];
    std::filesystem::path saved_drive_file = drive_file_name;
    std::filesystem::path saved_motor_file = motor_file_name;
    _Dati_Motor saved_motor_snapshot = motor_snapshot;
};

class WindowLayoutBars : public WindowLayout
{
protected:
    // The window in every language, made anew for each.
    void check_bars(const char* name, const std::function<std::unique_ptr<QWidget>()>& make)
    {
        for (uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            std::unique_ptr<QWidget> window = make();
            set_ui_language(language); // the main window takes its language from the settings
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << name;
            settle();
            Checker checker;
            checker.where = QStringLiteral("%1, language %2").arg(QLatin1String(name)).arg(language);
            check_status_bars(checker, window.get());
            EXPECT_FALSE(window->findChildren<Stbarx*>().isEmpty()) << name;
            faults << checker.faults;
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

TEST_F(WindowLayout, EveryControlOfTheSecondaryWindowsIsWholeInEveryLanguage)
{
    const QuietPopupNotes quiet;
    check_window("scope", [] { open_oscx(); return Form_Oscx; }, [] { Form_Oscx->close(); });
    check_window(
        "tuning",
        [] {
            open_oscx();
            open_oscx_pid();
            return Form_Oscx_PID;
        },
        [] { Form_Oscx->close(); });
    check_window("position test", [] { open_pos_quote_test(); return Form_pos_quote_test; },
                 [] { Form_pos_quote_test->close(); });
    std::unique_ptr<TForm_Camx> cam;
    check_window(
        "cam editor",
        [&cam] {
            cam = std::make_unique<TForm_Camx>(nullptr, image_live);
            cam->show();
            return cam.get();
        },
        [&cam] { cam.reset(); });
    std::unique_ptr<TForm_load_motor_BR> motor;
    check_window(
        "motor data",
        [&motor] {
            motor = std::make_unique<TForm_load_motor_BR>();
            motor->show();
            return motor.get();
        },
        [&motor] { motor.reset(); });
    std::unique_ptr<TForm_load_data_drive> editor;
    check_window(
        "drive data editor",
        [&editor] {
            editor = std::make_unique<TForm_load_data_drive>();
            editor->show();
            return editor.get();
        },
        [&editor] { editor.reset(); });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The windows not checked whole above show their status bars whole too, in
// every language; the main window's keeps room for the window to open at its
// default 800 px.
TEST_F(WindowLayoutBars, EveryOtherStatusBarIsWholeInEveryLanguage)
{
    const QuietPopupNotes quiet;
    check_bars("main window", [] {
        auto form = std::make_unique<TForm_main>();
        form->resize(800, 560);
        return form;
    });
    EXPECT_LE(TForm_main().minimumSizeHint().width(), 800);
    check_bars("motor data", [] { return std::make_unique<TForm_load_motor_BR>(); });
    check_bars("resolver calibration", [] { return std::make_unique<TForm_tar_resolv>(); });
    check_bars("drive send", [] { return std::make_unique<TForm_send_drive>(); });
    check_bars("motor send", [] { return std::make_unique<TForm_send_motor>(); });
    check_bars("terminal", [] { return std::make_unique<TForm_terminal>(); });
    check_bars("partial compatibility", [] { return std::make_unique<TForm_com_parz>([] {}); });
    check_bars("incompatible drive", [] { return std::make_unique<TForm_com_off>([] {}); });
    check_bars("scope file viewer", [] { return std::make_unique<TForm_Oscx_load_dat>(); });
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// Every status panel of every window is at least as wide as its window's
// table draws it, and as its widest texts need with the style's margin (the
// painters' own test shows that room holds them); the main window keeps
// opening at its 800 px with them all whole.
TEST_F(WindowLayoutBars, EveryStatusPanelIsAtLeastAsWideAsItsWindowDrawsIt)
{
    const QuietPopupNotes quiet;
    struct Drawn {
        const char* name;
        std::function<QWidget*()> open;
        std::vector<int> widths; // the panels the window draws; a last one filling the rest left out
    };
    std::unique_ptr<QWidget> owned;
    const auto made = [&owned](auto window) {
        return [&owned, window] {
            owned = window();
            owned->show();
            return owned.get();
        };
    };
    const Drawn windows[] = {
        {"main window", made([] {
             auto form = std::make_unique<TForm_main>();
             form->resize(800, 560);
             return form;
         }),
         {160, 220, 85, 100, 110, 90}},
        {"terminal", made([] { return std::make_unique<TForm_terminal>(); }), {140, 198, 80}},
        {"position test", [] { open_pos_quote_test(); return static_cast<QWidget*>(Form_pos_quote_test); }, {160, 220, 85}},
        {"drive send", made([] { return std::make_unique<TForm_send_drive>(); }), {130, 140}},
        {"motor send", made([] { return std::make_unique<TForm_send_motor>(); }), {130, 140}},
        {"resolver calibration", made([] { return std::make_unique<TForm_tar_resolv>(); }), {130, 140}},
        {"motor data", made([] { return std::make_unique<TForm_load_motor_BR>(); }), {130, 140, 120}},
        {"drive data editor", made([] { return std::make_unique<TForm_load_data_drive>(); }), {130, 140, 120}},
        {"scope", [] { open_oscx(); return static_cast<QWidget*>(Form_Oscx); }, {130, 140, 165, 65, 66}},
        {"tuning", [] { open_oscx(); open_oscx_pid(); return static_cast<QWidget*>(Form_Oscx_PID); }, {100, 105, 65}},
        {"cam editor", made([] { return std::make_unique<TForm_Camx>(nullptr, image_live); }), {130, 140, 100}},
        {"partial compatibility", made([] { return std::make_unique<TForm_com_parz>([] {}); }), {184, 184}},
        {"incompatible drive", made([] { return std::make_unique<TForm_com_off>([] {}); }), {184, 184}},
        {"scope file viewer", made([] { return std::make_unique<TForm_Oscx_load_dat>(); }), {70}},
    };
    for (const Drawn& drawn : windows)
        for (uint8_t language = 0; language < 4; ++language) {
            set_ui_language(language);
            QWidget* window = drawn.open();
            set_ui_language(language); // the main window takes its language from the settings
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << drawn.name;
            settle();
            Checker checker;
            checker.where = QStringLiteral("%1, language %2").arg(QLatin1String(drawn.name)).arg(language);
            check_status_bars(checker, window);
            const QList<Stbarx*> bars = window->findChildren<Stbarx*>();
            Stbarx* bar = nullptr;
            for (Stbarx* b : bars)
                if (b->host()->window() == window)
                    bar = b;
            if (bar == nullptr) {
                ADD_FAILURE() << checker.where.toStdString() << ": no status bar";
                continue;
            }
            EXPECT_GE(bar->count(), drawn.widths.size()) << checker.where.toStdString();
            for (std::uint16_t k = 0; k < std::min<std::size_t>(bar->count(), drawn.widths.size()); ++k)
                if (bar->panel(k).width < drawn.widths[k])
                    checker.fault(bar->host(), QStringLiteral("status panel %1 (\"%2\") is %3 wide, drawn %4")
                                                   .arg(k).arg(bar->panel_text(k)).arg(bar->panel(k).width)
                                                   .arg(drawn.widths[k]));
            if (QLatin1String(drawn.name) == QLatin1String("main window")) {
                EXPECT_EQ(window->width(), 800) << checker.where.toStdString();
            }
            faults << checker.faults;
            if (Form_Oscx != nullptr)
                Form_Oscx->close();
            if (Form_pos_quote_test != nullptr)
                Form_pos_quote_test->close();
            owned.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The main window is never narrower than its status bar needs, in every
// language: a stored width below that opens it at the default width, and
// made as narrow as it goes, its bar still lies whole across it with every
// panel whole.
TEST_F(WindowLayoutBars, TheMainWindowKeepsItsStatusBarWhole)
{
    const std::filesystem::path saved_path = set_dat_path;
    set_dat_path = std::filesystem::path(dir.path().toStdString()) / "set_dat.dat";
    for (uint8_t language = 0; language < 4; ++language) {
        set_dat.language = language;
        set_dat.main_width = 700;
        ASSERT_FALSE(save_set_dat());
        TForm_main form;
        Checker checker;
        checker.where = QStringLiteral("main window, language %1").arg(language);
        EXPECT_EQ(form.width(), default_window_width) << checker.where.toStdString() << ": a stored 700 px";
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const int width : {700, 1}) {
            form.resize(width, default_window_height);
            settle();
            EXPECT_GE(form.width(), form.stbar_main->least_width()) << checker.where.toStdString();
            check_status_bars(checker, &form);
        }
        faults << checker.faults;
    }
    set_dat_path = saved_path;
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// Made as narrow as it goes, in every language, with the link off and with
// a drive showing its widest values, every caption of the main window's
// status bar stands whole beside its value: as the same painter draws it in
// a panel so wide that the value is nowhere near.
TEST_F(WindowLayoutBars, TheMainWindowsStatusCaptionsStandWholeBesideTheirValues)
{
    const QuietPopupNotes quiet;
    const auto connected = [] {
        port_open = true;
        tx_state = thread_run;
        link_flags.A.set(flag_a::drive_answers | flag_a::full_access);
        link_flags.B.set(flag_b::image_taken);
        drive_version = 88;
        drive_release = 88;
        _Stato_Drive status{};
        status.dc_bus = 8888;
        status.axis_ratio = -8000;
        stato_drive.store(status);
    };
    // The panels with a caption before their value.
    struct Captioned {
        std::uint16_t index;
        stbar_painter painter;
        Text4 caption;
    };
    const Captioned captioned[] = {
        {3, paint_dc_bus, {"DC-Bus", "DC-Bus", "DC-Bus", "DC-Bus"}},
        {4, paint_axis_ratio, {"Rap. Asse", "Axis Ratio", "Rapp. Axe", "Axis Oran"}},
        {5, paint_firmware_version, {"Fir.: ", "Fir.: ", "Fir.: ", "Fir.: "}},
    };
    int checked = 0;
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        TForm_main form;
        set_ui_language(language); // the main window takes its language from the settings
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.resize(1, default_window_height);
        settle();
        EXPECT_LT(form.width(), default_window_width);
        for (const bool drive : {false, true}) {
            // Drawn and looked at before the window's timer sees the link.
            if (drive)
                connected();
            form.stbar_main->paint_all();
            for (const Captioned& panel : captioned) {
                ASSERT_EQ(form.stbar_main->panel(panel.index).painter, panel.painter);
                const QString caption = text_in(panel.caption, language);
                if (const QString fault = caption_whole_fault(*form.stbar_main, panel.index, caption); !fault.isEmpty())
                    faults << QStringLiteral("language %1, %2: %3").arg(language).arg(drive ? "drive" : "link off", fault);
                ++checked;
            }
            reset_link_records();
            drive_version = 0;
            drive_release = 0;
        }
    }
    EXPECT_EQ(checked, 4 * 2 * 3);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Where the file name panel of a data editor's bar does not show the name's
// end: the columns before the end of its ink, as many as its extension's
// ink takes, differ from those the same painter draws in a panel as wide as
// the whole name needs, before the end of its ink there. Where the text runs
// into the margin before the grip or the window's edge, or anything is
// drawn under the grip but the grip itself.
QStringList file_name_faults(Stbarx& bar, std::uint16_t index, bool grip, const std::filesystem::path& name,
                             std::filesystem::path& shown_name)
{
    QStringList faults;
    const QImage drawn = bar.image().copy();
    const stbar_panel shown = bar.shown_panel(index);
    const CanvasRect r = stbar_text_rect(shown);
    const QRgb face = bgr_color(color_button_face).rgb();
    const auto ink_end = [&r, face](const QImage& image, int right) {
        int end = r.left;
        for (int x = r.left; x < right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (image.pixel(x, y) != face)
                    end = x + 1;
        return end;
    };
    const int end = ink_end(drawn, r.right);
    if (end > r.right - box_text_margin)
        faults << QStringLiteral("the name's ink ends %1 px before the %2").arg(r.right - end)
                      .arg(shown.width < bar.panel(index).width ? "grip or the window's edge" : "panel's edge");
    // The grip over the bare panel, drawn without a name.
    const QRect grip_area(bar.host()->width() - 15, 0, grip ? 15 : 0, drawn.height());
    shown_name.clear();
    bar.paint_all();
    for (int x = std::max(grip_area.left(), 0); x < drawn.width() && x <= grip_area.right(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != bar.image().pixel(x, y)) {
                faults << QStringLiteral("something is drawn under the grip at x %1").arg(x);
                x = grip_area.right();
                break;
            }
    // The whole name in a panel as wide as it needs.
    shown_name = name;
    QWidget wide_host;
    wide_host.setFont(bar.host()->font());
    wide_host.resize(2000, bar.host()->height());
    std::vector<stbar_panel> wide(4);
    for (std::uint16_t k = 0; k < 4; ++k)
        wide[k] = bar.panel(k);
    const Stbarx whole(&wide_host, wide, false);
    const CanvasRect wr = stbar_text_rect(whole.panel(index));
    const int whole_end = ink_end(whole.image(), wr.right);
    QImage scratch(1, 1, QImage::Format_RGB32);
    Canvas canvas(scratch);
    canvas.set_font(bar.host()->font());
    const int tail = canvas.ink_width(path_text(name.extension())) + 1;
    // Glyphs may stand a fraction of a pixel apart in the two drawings: the
    // dark of the letters, a column either way.
    const auto dark = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const auto same_end = [&](int shift) {
        for (int k = 1; k <= tail; ++k)
            for (int y = r.top; y < r.bottom; ++y)
                if (dark(drawn, end - k, y) != dark(whole.image(), whole_end + shift - k, y))
                    return false;
        return true;
    };
    if (!same_end(0) && !same_end(-1) && !same_end(1))
        faults << QStringLiteral("its last %1 columns are not the name's end").arg(tail);
    bar.paint_all();
    return faults;
}

// The text of the tool tip the pointer resting at `at` on the bar shows; empty for none.
QString tip_at(Stbarx& bar, QPoint at)
{
    QWidget* view = bar.host()->childAt(at);
    if (view == nullptr)
        return QStringLiteral("<no view>");
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, patient_ms()))
        return QStringLiteral("<a tip stays>");
    QHelpEvent event(QEvent::ToolTip, view->mapFrom(bar.host(), at), view->mapToGlobal(view->mapFrom(bar.host(), at)));
    QCoreApplication::sendEvent(view, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// A file's name in the data editors' status bars, at the size each opens at
// and as narrow as it goes, in every language: its end (the extension)
// shows, the style's margin clear of the size grip or the window's edge,
// nothing is drawn under the grip, and where the name is shortened the
// pointer resting on it shows it whole.
TEST_F(WindowLayout, AFileNameShowsItsEndClearOfTheGripAndWholeWhereThePointerRests)
{
    const QuietPopupNotes quiet;
    // Sixty-four characters with the extension.
    const std::string long_name = "Linea_3_asse_sinistro_parametri_collaudo_finale_2024_v2_copi";
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::filesystem::path& file;
        const char* extension;
        bool grip;
    };
    const Editor editors[] = {
        {"motor data", [] { return std::make_unique<TForm_load_motor_BR>(); }, motor_file_name, ".mot", false},
        {"drive data editor", [] { return std::make_unique<TForm_load_data_drive>(); }, drive_file_name, ".ivt", true},
    };
    // Glyphs on whole pixels, so that an end drawn after a "…" looks as it
    // does in the whole name.
    const QFont saved_font = QApplication::font();
    QFont whole_pixels = saved_font;
    whole_pixels.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(whole_pixels);
    const std::string stems[] = {"Taglio", "BL_motor_340V_3000rpm_line3_left", long_name};
    for (const Editor& editor : editors)
        for (const std::string& stem : stems)
            for (uint8_t language = 0; language < 4; ++language) {
                set_ui_language(language);
                const std::filesystem::path name = stem + editor.extension;
                editor.file = std::filesystem::path(dir.path().toStdString()) / name;
                std::unique_ptr<QWidget> window = editor.make();
                window->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
                Stbarx* bar = window->findChild<Stbarx*>();
                ASSERT_NE(bar, nullptr);
                for (const bool narrowest : {false, true}) {
                    if (narrowest)
                        window->resize(1, window->height());
                    settle();
                    bar->paint_all();
                    const QString where = QStringLiteral("%1, language %2, %3 px, \"%4\"")
                                              .arg(QLatin1String(editor.name)).arg(language).arg(window->width())
                                              .arg(QString::fromStdString(name.string()));
                    for (const QString& fault : file_name_faults(*bar, 3, editor.grip, name, editor.file))
                        faults << where + QStringLiteral(": ") + fault;
                    const QString whole = QStringLiteral("File: ") + QString::fromStdString(name.string());
                    EXPECT_EQ(bar->panel_text(3), whole) << where.toStdString();
                    const stbar_panel file = bar->shown_panel(3);
                    const QString tip = tip_at(*bar, {file.left + file.width / 2, bar->host()->height() / 2});
                    // A long name never fits; a short one fits but in the narrowest window.
                    const bool must_tip = stem != "Taglio" && (narrowest || stem == long_name);
                    const bool may_tip = stem != "Taglio" || narrowest;
                    if (tip == whole ? !may_tip : !tip.isEmpty() || must_tip)
                        faults << where + QStringLiteral(": the pointer on the name shows \"%1\"").arg(tip);
                    if (const QString none = tip_at(*bar, {bar->panel(0).left + 5, bar->host()->height() / 2});
                        !none.isEmpty())
                        faults << where + QStringLiteral(": the pointer on the link's state shows \"%1\"").arg(none);
                }
            }
    QToolTip::hideText();
    QApplication::setFont(saved_font);
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The motor data window opens no taller than its rows need, and its frames
// hold their fields and lists and no empty room, in every language, at the
// size it opens at and in a taller window.
TEST_F(WindowLayout, MotorDataFramesAreAsHighAsWhatTheyHold)
{
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        TForm_load_motor_BR window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
        Checker checker;
        checker.where = QStringLiteral("motor data, language %1").arg(language);
        check_group_heights(checker, &window);
        // It opens as drawn, or as high as its rows need where that is more.
        EXPECT_EQ(window.height(), std::max(305, window.minimumSizeHint().height())) << checker.where.toStdString();
        window.resize(window.width(), window.height() + 150);
        settle();
        checker.where += QStringLiteral(", 150 px taller");
        check_group_heights(checker, &window);
        EXPECT_EQ(window.findChildren<QGroupBox*>().size(), 3) << checker.where.toStdString();
        faults << checker.faults;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The cursor read-outs of the scope and of the cam editor look like the
// pages' read-only values, in every language: boxes as high as a field with
// four edges, their numbers where a field's stand.
TEST_F(WindowLayout, CursorReadOutsAreBoxesLikeFields)
{
    const QuietPopupNotes quiet;
    const auto check = [this](const char* name, QWidget* window, QWidget* cursor_tab) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        settle();
        int read_outs = 0;
        for (QLabel* label : cursor_tab->findChildren<QLabel*>())
            if (label->isVisible() && label->frameShape() != QFrame::NoFrame) {
                ++read_outs;
                for (const QString& fault : value_box_faults(label))
                    faults << QStringLiteral("%1, language %2: %3")
                                  .arg(QLatin1String(name)).arg(ui_language()).arg(fault);
            }
        EXPECT_GE(read_outs, 6) << name;
    };
    for (uint8_t language = 0; language < 4; ++language) {
        set_ui_language(language);
        open_oscx();
        check("scope", Form_Oscx, Form_Oscx->CheckBox_cursor_asseY->parentWidget());
        Form_Oscx->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TForm_Camx cam(nullptr, image_live);
        cam.show();
        check("cam editor", &cam, cam.CheckBox_cursor_asseY->parentWidget());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The move-up and move-down arrows of the position test read as enabled when
// they are: black, and as high as the texts beside them, more or less; its
// monitored values stand in boxes like the main window's.
TEST_F(WindowLayout, PositionTestArrowsAreDarkAndLargeAndItsValuesAreBoxed)
{
    open_pos_quote_test();
    TForm_pos_quote_test& window = *Form_pos_quote_test;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    const int text_height = window.BitBtn_ins->fontMetrics().height();
    for (QToolButton* arrow : {window.BitBtn_list_up, window.BitBtn_list_dw}) {
        arrow->setEnabled(true);
        const QImage look = arrow->grab().toImage();
        QRect ink;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                if (qGray(look.pixel(x, y)) < 60)
                    ink |= QRect(x, y, 1, 1);
        EXPECT_GE(ink.width(), text_height / 2) << arrow->objectName().toStdString();
        EXPECT_GE(ink.height(), text_height / 4) << arrow->objectName().toStdString();
    }
    for (QLabel* value : {window.Panel_speed, window.Panel_giri, window.Panel_offset_giro, window.Panel_corr})
        faults << value_box_faults(value);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    window.close();
}

// The list fills the centre between the tool bars and the status bar, and
// its editor floats over the selected cell from the start, never over the
// header row or column; scrolled out of view, the cell takes its editor along.
TEST_F(WindowLayout, PositionTestListFillsTheCentreAndItsEditorCoversTheSelectedCell)
{
    set_dat.test_count = 30;
    open_pos_quote_test();
    TForm_pos_quote_test& window = *Form_pos_quote_test;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
    DrawnGrid* grid = window.StringGrid_pos_dati;
    EXPECT_EQ(grid->geometry().top(), window.ToolBar_due->geometry().bottom() + 1);
    EXPECT_EQ(grid->geometry().bottom(), window.PanelPosTestStb->geometry().top() - 1);
    const auto expect_on_cell = [&](int col, int row) {
        EXPECT_TRUE(window.FlowPanel_dat_grid->isVisible()) << "column " << col << ", row " << row;
        EXPECT_EQ(window.FlowPanel_dat_grid->geometry(), grid->cell_rect(col, row))
            << "column " << col << ", row " << row;
    };
    expect_on_cell(1, 1);
    for (const QPoint cell : {QPoint(4, 2), QPoint(6, 1), QPoint(2, 30)}) {
        grid->setCurrentCell(cell.y(), cell.x());
        settle();
        expect_on_cell(cell.x(), cell.y());
    }
    grid->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_FALSE(window.FlowPanel_dat_grid->isVisible()) << "row 30 lies below the view";
    window.close();
}

} // namespace
