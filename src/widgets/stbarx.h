#pragma once
// The owner-drawn status bar at the bottom of the main window and of the tool
// windows. It covers a host widget of its window and is divided into
// fixed-width panels side by side, 2 pixels apart; each panel is drawn by the
// painter that the window names in its panel table. The bar draws into an
// image that only ever grows and repaints single panels when told to: it has
// no timer of its own.
//
//     const stbar_panel pos_test_panels[] = {
//         {160, paint_com_state}, {220, paint_drive_state}, {85, paint_operating_mode}};
//     stbar_pos_test = new Stbarx(ui_status_host, pos_test_panels, true);
//     ...
//     stbar_pos_test->paint_panel(1);

#include "widgets/canvas.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

class QHelpEvent;
struct stbar_panel;

// Draws the contents of panels[index] and returns the text it drew (pieces
// joined by a space, empty when it drew none).
using stbar_painter = QString (*)(Canvas& canvas, const stbar_panel* panels, std::uint16_t index);
// The least panel width that shows whatever its painter draws whole, in any
// language and state, in the canvas's font.
using stbar_room = int (*)(Canvas& canvas);

// A last panel at least this wide fills the rest of the bar (a file's name):
// its box may run past a narrow window's edge, but its painter is given the
// panel only as far as the bar shows it, short of the size grip, and the
// pointer resting on it shows its text whole where it does not fit.
inline constexpr std::uint16_t stbar_fills_rest = 1000;

struct stbar_panel {
    // Pixels, given by the window; the layout widens it to the room its
    // painter asks for in the bar's font where that is more.
    std::uint16_t width = 0;
    stbar_painter painter = nullptr; // may be null: an empty box
    // A painter of the window's own names its room here; the shared
    // painters know theirs.
    stbar_room room = nullptr;
    // Laid out by the bar: left = previous left + previous width + 2, top 1,
    // height the bar's image height.
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t height = 0;
};

// The rectangle the shared painters draw in: one pixel inside the panel's box.
CanvasRect stbar_text_rect(const stbar_panel& panel);

// The columns from the text rectangle's left edge to where a panel's first
// text begins, in the canvas's font: its ink keeps the style's margin
// (box_text_margin) clear of the box's left edge, as the panel's room keeps
// it clear of the box's right edge or its lamp.
int stbar_text_lead(Canvas& canvas, const QString& text);

// Draws a panel's first text in the canvas's font and colour, `stbar_text_lead`
// in from the rectangle's left edge: "at the top" (2 pixels below the
// rectangle's top) or centred on its height. Returns where it begins. Every
// painter, shared or a window's own, starts its text here.
int stbar_first_text(Canvas& canvas, CanvasRect rect, const QString& text, bool at_top);
// From the text rectangle's left edge to the end of the ink of a panel's
// first text: what a room counts for it.
int stbar_first_text_extent(Canvas& canvas, const QString& text);
// From the text rectangle's left edge to the end of a panel's first text's
// advance: what a room counts for it when another text follows it.
int stbar_first_text_advance(Canvas& canvas, const QString& text);

// Whether `text`, drawn as a panel's first text, ends the style's margin
// (box_text_margin) clear of the rectangle's right edge.
bool stbar_text_fits(Canvas& canvas, CanvasRect rect, const QString& text);
// What of `text` a panel's first text shows in `rect`: all of it where it
// fits, else its first `head` and last `tail` characters (a caption, a
// file's extension) whole and, between them, the start and the end of the
// rest around a "…", as much as fits.
QString stbar_fitted_text(Canvas& canvas, CanvasRect rect, const QString& text, qsizetype head, qsizetype tail);

// The first column after a text begun at x: past both its advance and its
// ink, so that a value's box drawn from there (whose brush fills it) leaves
// the whole text standing.
int stbar_after_text(Canvas& canvas, int x, const QString& text);

// The panel width whose text rectangle (stbar_text_rect) holds `extent`
// pixels of text from its left edge, the style's margin (box_text_margin)
// clear of the box's right edge, or of a state square (draw_indicator) at
// its right end when `lamp` is set.
int stbar_room_for_text(int extent, bool lamp);

// A host height that fits one line of the font.
int stbar_height(const QFont& font);

class Stbarx : public QObject {
    Q_OBJECT

public:
    // Covers `host` (not null; and follows its size) with the panels of the table, and
    // with a size grip at the bottom-right corner when `grip` is set. The
    // table is copied; the bar is a child of the host and goes with it, or
    // earlier when its window deletes it. The host is kept at least as wide
    // as every panel whole (least_width), so its window is too.
    Stbarx(QWidget* host, std::span<const stbar_panel> panels, bool grip);
    ~Stbarx() override;
    Stbarx(const Stbarx&) = delete;
    Stbarx& operator=(const Stbarx&) = delete;

    void layout();
    void paint_all();
    // Redraws one panel (and the grip when it reaches the right edge); an
    // index at or beyond the count does nothing.
    void paint_panel(std::uint16_t index);
    void paint_grip();
    // After a width change: only the panels near the old and the new right edge.
    void repaint_resized();
    // The host's resize.
    void panel_resize();

    std::uint16_t count() const { return std::uint16_t(panels_.size()); }
    // From the bar's left edge to the right edge of its last panel.
    int panels_width() const;
    // The host width that shows every panel whole (a panel that fills the
    // rest with no more than its room) and the grip beside them.
    int least_width() const;
    const stbar_panel& panel(std::uint16_t index) const { return panels_.at(index); }
    // The text the panel's painter drew last, whole where the panel shows it shortened.
    QString panel_text(std::uint16_t index) const { return texts_.at(index); }
    // The panel as its painter draws it: a last panel that fills the rest
    // only as far as the host shows it, short of the grip.
    stbar_panel shown_panel(std::uint16_t index) const;
    const QImage& image() const { return image_; }
    QWidget* host() const { return host_; }

    // Every bar redraws its operating-mode panels (those drawn by
    // paint_operating_mode) and emits operating_mode_repainted.
    static void repaint_operating_mode_panels();

signals:
    // The oscilloscope redraws its trigger picture after its mode panel.
    void operating_mode_repainted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int host_width() const;
    bool fills_rest(std::uint16_t index) const;
    // The panel's text whole, where the pointer rests on a panel that shows it shortened.
    void show_tip(const QHelpEvent& event) const;
    // The panel's room in the bar's font.
    int room_of(const stbar_panel& panel) const;
    void begin(Canvas& canvas) const;
    void call_painter(Canvas& canvas, std::uint16_t index);
    void draw_box(Canvas& canvas, int left, int right) const;
    void paint_rest(Canvas& canvas) const;
    void paint_grip(Canvas& canvas) const;
    bool widen_image();
    bool adopt_host_height();
    QRect grip_area() const;
    // Shows the image again: only `area` of it when given.
    void show_image(const QRect& area = {});

    QPointer<QWidget> host_;
    QPointer<QWidget> view_; // shows the image over the host
    QImage image_;
    QFont font_;
    std::vector<stbar_panel> panels_;
    std::vector<QString> texts_;
    int last_width_ = 0;
    bool grip_ = false;
};
