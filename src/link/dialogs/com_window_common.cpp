/*
 * Paints and sizes the two version panels and fills the warning text for the windows that report a
 * version mismatch. The public painters pick a caption and a version byte and hand both to one
 * shared routine, while the matching room functions tell the bar how wide such a text can get.
 * Both sides must use the same captions, font weights and placeholder, or a panel may be sized for
 * a text other than the one painted.
 */
#include "link/dialogs/com_window_common.h"

#include "link/records/link_records.h"
#include "widgets/link_view_state.h"
#include "widgets/ui_language.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

const Text4 text_disconnect = {"Disconnetti", "Disconnect", "Déconnecter", "Bağlantı Kes"};

namespace {

const Text4 pc_version_label = {"Ver. Lunaro: ", "Ver. Lunaro: ", "Ver. Lunaro: ", "Sürümü Lunaro: "};
const Text4 drive_version_label = {"Ver. Drive: ", "Ver. Drive: ", "Ver. Drive: ", "Sürümü Sürücü: "};

// Returns the whole text, caption and value, though the two are drawn in separate steps because
// their colour and weight can differ.
QString paint_version(Canvas& canvas, const stbar_panel& panel, const Text4& label, std::uint8_t version)
{
    const CanvasRect rect = stbar_text_rect(panel);
    const QString caption = text_now(label);
    canvas.set_bold(true);
    canvas.set_font_color(color_black);
    // The value starts where the caption ends, so the caption is measured while the canvas is
    // still bold; measured after the switch to regular weight below, the value could overlap it.
    const int x = stbar_first_text(canvas, rect, caption, false) + canvas.text_width(caption);

    QString value = QStringLiteral("-----");
    // Both conditions are needed: without a running link or an answering drive, even the PC
    // version gives way to the dashes. Otherwise a version byte of 6 shows as "6.xx".
    const bool answers = link_running() && link_flags.A.test(flag_a::drive_answers);
    if (answers) {
        value = QString::number(version) + QStringLiteral(".xx");
        canvas.set_font_color(color_blue);
    } else {
        canvas.set_bold(false);
        canvas.set_font_color(color_grey);
    }
    // draw_text_rect sets its text a pixel in.
    draw_text_rect(canvas, {x - 1, rect.top, rect.right, rect.bottom}, align_left, value);
    return caption + value;
}

// Takes the widest caption of the four languages, so the result does not depend on the language in
// use.
int room_version(Canvas& canvas, const Text4& label)
{
    canvas.set_bold(true);
    int caption = 0;
    for (int language = 0; language < 4; ++language)
        caption = std::max(caption, stbar_first_text_advance(canvas, text_in(label, language)));
    // A version is one byte.
    const int known = canvas.ink_width(QStringLiteral("888.xx"));
    // Bold goes off before the dashes are measured because paint_version draws them in regular
    // weight, whereas a known version stays bold.
    canvas.set_bold(false);
    return stbar_room_for_text(caption + std::max(known, canvas.ink_width(QStringLiteral("-----"))), false);
}

int room_pc_version(Canvas& canvas)
{
    return room_version(canvas, pc_version_label);
}

int room_drive_version(Canvas& canvas)
{
    return room_version(canvas, drive_version_label);
}

} // namespace

QString com_parz_paint_pc_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return paint_version(canvas, panels[index], pc_version_label, ver_soft.data_version);
}

QString com_parz_paint_drive_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return paint_version(canvas, panels[index], drive_version_label, drive_version.load());
}

// The incompatible-drive window's bar shows the same.
QString com_off_paint_pc_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return com_parz_paint_pc_version(canvas, panels, index);
}

QString com_off_paint_drive_version(Canvas& canvas, const stbar_panel* panels, std::uint16_t index)
{
    return com_parz_paint_drive_version(canvas, panels, index);
}

// The host needs its final width before this call, since the panels are computed from it once: 440
// pixels give 220 and 218.
Stbarx* make_version_bar(QWidget* host, stbar_painter pc_version, stbar_painter drive_version)
{
    const auto half = static_cast<std::uint16_t>(host->width() / 2);
    const stbar_panel panels[] = {{half, pc_version, room_pc_version},
                                  {static_cast<std::uint16_t>(half - 2), drive_version, room_drive_version}};
    return new Stbarx(host, panels, false);
}

void write_warning_lines(QTextEdit& edit, const QString& line2, const QString& line3)
{
    QTextCharFormat look;
    look.setFontWeight(QFont::Bold);
    look.setForeground(bgr_color(color_navy));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);

    edit.clear();
    QTextCursor cursor(edit.document());
    // A cleared document still holds one empty block, which is centred here and takes the blanks;
    // each warning line then opens a block of its own, making three in all.
    cursor.setBlockFormat(centred);
    cursor.insertText(QString(10, QLatin1Char(' ')), look);
    for (const QString& line : {line2, line3}) {
        cursor.insertBlock(centred);
        cursor.insertText(line, look);
    }
}

void style_warning_text(QTextEdit& edit)
{
    edit.setReadOnly(true);
    // Without focus the text takes no caret and is skipped by the Tab key.
    edit.setFocusPolicy(Qt::NoFocus);
    edit.setFrameStyle(0);
    edit.setStyleSheet(QStringLiteral("QTextEdit { background: palette(tool-tip-base); }"));
}
