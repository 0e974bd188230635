/*
 * Draws a status bar into one off-screen image, from which a child widget covering the host copies
 * the exposed parts to the screen. Layout fixes the panels' positions from the table and the bar's
 * font, each panel's painter then draws into the image and hands back its text, and the changed
 * area is scheduled for showing. The host's resize events and the view's tooltip requests arrive
 * through the event filter. The image may be wider than the host, so whatever sits at the right
 * edge is placed by the host's width and not the image's. Font, image and layout must be ready in
 * that order before painting.
 */
#include "widgets/stbarx.h"

#include "widgets/status_painters.h"
#include "widgets/text_room.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace {

// Shows the bar's image over the host.
class StbarView : public QWidget {
public:
    StbarView(QWidget* parent, const QImage& image) : QWidget(parent), image_(image)
    {
        // Qt then skips erasing the background before each paint, which would only flicker under
        // an image without transparency.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Source and target are the same rectangle: view and image share coordinates, and image
        // columns beyond the host's width stay unseen.
        painter.drawImage(event->rect(), image_, event->rect());
    }

private:
    // Refers to the bar's own member, so an image the bar reallocates is picked up at the next
    // paint; the view must not outlive the bar.
    const QImage& image_;
};

// The bars that exist, for the operating-mode repaint.
std::vector<Stbarx*> bars;

int screen_width()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

// Width and height above zero, else a null image (a host not laid out yet).
QImage bar_image(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    return QImage(width, height, QImage::Format_RGB32);
}

constexpr qreal bar_point_size = 8;
constexpr int grip_band = 15; // the grip covers this many pixels next to the corner
constexpr int edge_band = 18; // a resize redraws the panels this close to an edge

} // namespace

// The panel's height is the whole image height although its top is 1, hence the 2 taken off below.
// With left 0, width 160 and an image 20 high, the box is (0, 1, 160, 20) and the text rectangle
// (1, 2, 159, 19).
CanvasRect stbar_text_rect(const stbar_panel& panel)
{
    return {panel.left + 1, panel.top + 1, panel.left + panel.width - 1,
            panel.top + panel.height - 2};
}

int stbar_text_lead(Canvas& canvas, const QString& text)
{
    // Taking off the ink's own offset puts the ink, and not the pen position, 4 columns in: an
    // offset of 1 gives a lead of 3, an overhang of -1 a lead of 5.
    return box_text_margin - canvas.ink_left(text);
}

int stbar_first_text(Canvas& canvas, CanvasRect rect, const QString& text, bool at_top)
{
    const int x = rect.left + stbar_text_lead(canvas, text);
    // >> 1 as draw_text_rect centres.
    const int y = at_top ? rect.top + 2 : rect.top + ((rect.height() - canvas.text_height(text)) >> 1);
    canvas.text_rect(rect, x, y, text);
    return x;
}

int stbar_first_text_extent(Canvas& canvas, const QString& text)
{
    return stbar_text_lead(canvas, text) + canvas.ink_width(text);
}

int stbar_first_text_advance(Canvas& canvas, const QString& text)
{
    return stbar_text_lead(canvas, text) + canvas.text_width(text);
}

bool stbar_text_fits(Canvas& canvas, CanvasRect rect, const QString& text)
{
    // Agrees with stbar_room_for_text without a lamp: an extent of 50 asks for a width of 56,
    // whose text rectangle runs from 1 to 55, and 1 + 50 is just 55 - 4. Change the two together.
    return rect.left + stbar_first_text_extent(canvas, text) <= rect.right - box_text_margin;
}

QString stbar_fitted_text(Canvas& canvas, CanvasRect rect, const QString& text, qsizetype head, qsizetype tail)
{
    if (stbar_text_fits(canvas, rect, text))
        return text;
    const QString start = text.left(head);
    // The tail takes only what the head left over, so a short text repeats no character: 6
    // characters with head 4 and tail 4 split into 4 and 2.
    const QString end = text.right(std::min(tail, text.size() - start.size()));
    const QString middle = text.mid(start.size(), text.size() - start.size() - end.size());
    // The advance the middle may take, narrowed where the ink overhangs.
    for (int width = rect.width() - stbar_first_text_advance(canvas, start) - canvas.text_width(end); width > 0;
         --width) {
        // Measured again as one string at each step, because the loop's starting width counts
        // advances while the fit is judged by ink.
        const QString shown = start + canvas.elided_middle(middle, width) + end;
        if (stbar_text_fits(canvas, rect, shown))
            return shown;
    }
    // Head and tail are kept even where they alone overrun the rectangle, so the result may still
    // not fit.
    return start + canvas.elided_middle(middle, 0) + end;
}

int stbar_after_text(Canvas& canvas, int x, const QString& text)
{
    return x + canvas.ink_width(text); // ink_width is never less than the advance
}

int stbar_room_for_text(int extent, bool lamp)
{
    // The text from one pixel inside the box's left edge; on its right the
    // style's margin clear of the box's edge, or of the lamp, which takes
    // its 11 columns, a bare column and the edge.
    constexpr int lamp_room = 11 + 1 + 1;
    constexpr int edge = 1;
    // An extent of 50 gives 1 + 50 + 4 + 1 = 56, or 1 + 50 + 4 + 13 = 68 beside a lamp.
    return 1 + extent + box_text_margin + (lamp ? lamp_room : edge);
}

int stbar_height(const QFont& font)
{
    // The text rectangle is 3 pixels lower than the host, so a font 13 high gets a host of 19 and
    // a rectangle of 16: room for the 2 pixels above a text drawn at the top and one below it.
    return QFontMetrics(font).height() + 6;
}

Stbarx::Stbarx(QWidget* host, std::span<const stbar_panel> panels, bool grip)
    : QObject(host), host_(host), panels_(panels.begin(), panels.end()),
      texts_(panels.size()), grip_(grip)
{
    bars.push_back(this);
    host->installEventFilter(this);
    view_ = new StbarView(host, image_);
    view_->setGeometry(host->rect());
    view_->installEventFilter(this);
    view_->show();
    // The panel tables are drawn for an 8 pt font: a larger one would push
    // the main window's bar past the width the window opens at. The host
    // takes the bar's font, so that what it tells is what the bar draws with.
    font_ = host->font();
    // A font sized in pixels reports -1 here and is kept as it is.
    if (font_.pointSizeF() > bar_point_size)
        font_.setPointSizeF(bar_point_size);
    host->setFont(font_);
    // One allocation at screen width + 10 that later widths rarely outgrow.
    image_ = bar_image(std::max(screen_width() + 10, host->width()), host->height());
    last_width_ = host->width();
    layout();
    // Needs the finished layout, and may itself resize the host, which brings the event filter
    // into play; image, positions and last_width_ must be set by now.
    host->setMinimumWidth(least_width());
    paint_all();
}

Stbarx::~Stbarx()
{
    std::erase(bars, this);
    // Both pointers are guarded: when the host is being destroyed and takes the bar along, they
    // may already be null.
    if (host_)
        host_->removeEventFilter(this);
    grip_ = false;
    // The view is the host's child and would otherwise stay behind with a reference to a destroyed
    // image when the bar goes first.
    delete view_.data();
}

void Stbarx::layout()
{
    // Widths 160, 220 and 85, where no painter needs more, start at 0, 162 and 384. Widths only
    // grow here, so laying out again in the same font changes nothing but the height.
    int x = 0;
    for (stbar_panel& panel : panels_) {
        // As wide as the table draws it, and wider where its painter's
        // texts need more in the bar's font.
        if (const int room = room_of(panel); panel.width < stbar_fills_rest)
            panel.width = std::uint16_t(std::max<int>(panel.width, room));
        panel.left = std::uint16_t(x);
        panel.top = 1;
        panel.height = std::uint16_t(image_.height());
        x += panel.width + 2;
    }
}

int Stbarx::panels_width() const
{
    return panels_.empty() ? 0 : panels_.back().left + panels_.back().width;
}

int Stbarx::least_width() const
{
    int width = panels_width();
    // The last panel's nominal width of 1000 or more would force a huge window, so only its room
    // counts. With the widths 160, 220 and 85 and a grip, the result is 469 + 15 = 484.
    if (!panels_.empty() && panels_.back().width >= stbar_fills_rest)
        width = panels_.back().left + room_of(panels_.back());
    return width + (grip_ ? grip_band : 0);
}

int Stbarx::room_of(const stbar_panel& panel) const
{
    // Nothing is drawn: the one-pixel image only gives the canvas something to measure text on.
    QImage scratch(1, 1, QImage::Format_RGB32);
    Canvas canvas(scratch);
    canvas.set_font(font_);
    return stbar_panel_room(panel, canvas);
}

void Stbarx::paint_all()
{
    if (!image_.isNull()) {
        // Replaces the image where it is too narrow, so it has to come before the canvas is made
        // on it.
        widen_image();
        Canvas canvas(image_);
        fill_canvas(canvas, color_button_face);
        for (std::uint16_t i = 0; i < count(); ++i) {
            draw_box(canvas, panels_[i].left, panels_[i].left + panels_[i].width);
            call_painter(canvas, i);
        }
        paint_rest(canvas);
        paint_grip(canvas);
    }
    show_image();
}

void Stbarx::paint_panel(std::uint16_t index)
{
    if (index >= count() || image_.isNull())
        return;
    Canvas canvas(image_);
    // The box is not drawn again, so the painter itself has to cover whatever its previous
    // contents left.
    call_painter(canvas, index);
    const stbar_panel& panel = panels_[index];
    QRect area(panel.left, 0, panel.width, image_.height());
    // The painter may have drawn over the grip. For a host 484 wide this holds from a right edge
    // of 469 on, and the area shown then takes in the grip too.
    if (panel.left + panel.width >= host_width() - grip_band) {
        paint_grip(canvas);
        area = area.united(grip_area());
    }
    show_image(area);
}

void Stbarx::paint_grip()
{
    if (image_.isNull())
        return;
    Canvas canvas(image_);
    paint_grip(canvas);
    show_image(grip_area());
}

void Stbarx::repaint_resized()
{
    if (image_.isNull())
        return;
    const int old_width = last_width_;
    const int new_width = host_width();
    const int old_edge = old_width - edge_band;
    const int new_edge = new_width - edge_band;
    Canvas canvas(image_);
    for (std::uint16_t i = 0; i < count(); ++i) {
        const int l = panels_[i].left;
        const int r = l + panels_[i].width;
        auto inside = [l, r](int x) { return l < x && x < r; };
        // Panels do not move with the width, so only those touched by the old or new edge need
        // drawing. Growing from 500 to 600 puts the edges at 482 and 582: a panel from 480 to 560
        // is redrawn, one from 384 to 469 is not. When shrinking, only the panel across the new
        // edge counts.
        const bool redraw = old_width < new_width
                                ? inside(old_edge) || inside(new_edge) ||
                                      (l > old_edge && r < new_width) || inside(old_width) ||
                                      inside(new_width)
                                : inside(new_edge);
        if (!redraw)
            continue;
        canvas.set_pen(color_button_face);
        canvas.set_brush(color_button_face);
        // The 2-pixel gaps on both sides lie outside the box, so drawing the box alone would leave
        // old pixels in them.
        canvas.fill_rect({l - 2, 1, l, image_.height()});
        canvas.fill_rect({r, 1, r + 2, image_.height()});
        draw_box(canvas, l, r);
        call_painter(canvas, i);
    }
    paint_rest(canvas);
    last_width_ = new_width;
    // Comes after the panels and the rest box, which would cover it.
    paint_grip(canvas);
    show_image();
}

void Stbarx::panel_resize()
{
    if (!host_)
        return;
    if (image_.width() == host_->width() && image_.height() == host_->height())
        return;
    if (adopt_host_height()) {
        // A new height changes every panel's box: lay out and draw anew.
        layout();
        // The full repaint is for this width, so the next resize has to compare with it.
        last_width_ = host_width();
        paint_all();
        return;
    }
    widen_image();
    repaint_resized();
}

void Stbarx::repaint_operating_mode_panels()
{
    const std::vector<Stbarx*> now = bars; // a slot may close a window and its bar
    for (Stbarx* bar : now) {
        // Only the pointer's value is compared, so a bar deleted by an earlier slot is skipped
        // without being touched.
        if (std::find(bars.begin(), bars.end(), bar) == bars.end())
            continue;
        bool repainted = false;
        for (std::uint16_t i = 0; i < bar->count(); ++i)
            if (bar->panels_[i].painter == paint_operating_mode) {
                bar->paint_panel(i);
                repainted = true;
            }
        // Sent once for each bar, after its last panel, and the bar is not used afterwards.
        if (repainted)
            emit bar->operating_mode_repainted();
    }
}

bool Stbarx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::ToolTip) {
        show_tip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    if (watched == host_ && event->type() == QEvent::Resize) {
        // The view takes the new size first, so that the repaint that follows can show the added
        // area.
        if (view_)
            view_->setGeometry(host_->rect());
        panel_resize();
    }
    return false;
}

int Stbarx::host_width() const
{
    return host_ ? host_->width() : 0;
}

bool Stbarx::fills_rest(std::uint16_t index) const
{
    return index + 1 == count() && panels_[index].width >= stbar_fills_rest;
}

stbar_panel Stbarx::shown_panel(std::uint16_t index) const
{
    stbar_panel panel = panels_.at(index);
    if (fills_rest(index)) {
        // A host 800 wide with a grip shows 800 - 15 - 384 = 401 columns of a panel starting at
        // 384. A host too narrow to reach the panel gives 0, not a negative number that would wrap
        // in 16 bits.
        const int shown = host_width() - (grip_ ? grip_band : 0) - panel.left;
        panel.width = std::uint16_t(std::clamp(shown, 0, int(panel.width)));
    }
    return panel;
}

void Stbarx::show_tip(const QHelpEvent& event) const
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    Canvas canvas(scratch);
    canvas.set_font(font_);
    for (std::uint16_t i = 0; i < count(); ++i) {
        const stbar_panel panel = shown_panel(i);
        const QRect box(panel.left, 0, panel.width, image_.height());
        if (box.contains(event.pos()) && !texts_[i].isEmpty() &&
            !stbar_text_fits(canvas, stbar_text_rect(panel), texts_[i])) {
            // The box goes along so that Qt drops the tip once the pointer leaves this panel.
            QToolTip::showText(event.globalPos(), texts_[i], view_, box);
            return;
        }
    }
    QToolTip::hideText();
}

void Stbarx::begin(Canvas& canvas) const
{
    canvas.set_font(font_);
    canvas.set_pen(color_black);
    canvas.set_brush(color_button_face);
    canvas.set_font_color(color_black);
}

void Stbarx::call_painter(Canvas& canvas, std::uint16_t index)
{
    // Each painter starts from the same font and colours, whatever the one before it left set.
    begin(canvas);
    const stbar_painter painter = panels_[index].painter;
    if (painter == nullptr) {
        texts_[index] = QString();
    } else if (fills_rest(index)) {
        // The painter receives the whole table and an index, so a copy of the table carries the
        // shortened panel. It lives only for this call: a painter must not keep the pointer.
        std::vector<stbar_panel> shown = panels_;
        shown[index] = shown_panel(index);
        texts_[index] = painter(canvas, shown.data(), index);
    } else {
        texts_[index] = painter(canvas, panels_.data(), index);
    }
}

void Stbarx::draw_box(Canvas& canvas, int left, int right) const
{
    draw_bevel_box(canvas, {left, 1, right, image_.height()}, color_button_face, 1, 0, 0,
                   align_left, QString());
}

void Stbarx::paint_rest(Canvas& canvas) const
{
    const int start = panels_.empty() ? 0 : panels_.back().left + panels_.back().width + 2;
    // Past panels ending at 469, a host 600 wide gets an empty box from 471 to 600; panels that
    // reach the edge leave none.
    if (start < host_width())
        draw_box(canvas, start, host_width());
}

void Stbarx::paint_grip(Canvas& canvas) const
{
    if (!grip_)
        return;
    const int x0 = host_width() - 1;
    const int y0 = image_.height() - 1;
    auto stripe = [&canvas, x0, y0](std::uint32_t outline, int d) {
        canvas.set_pen(outline);
        canvas.set_brush(color_button_face);
        const QPoint corners[] = {{x0 - d, y0}, {x0, y0 - d}, {x0, y0 - d - 1}, {x0 - d - 1, y0}};
        canvas.polygon(corners);
    };
    // Each step of 5 holds a face-coloured stripe, a grey one 2 further out and a white line at 4.
    // The outermost line starts at x0 - 14, the first column of the 15-pixel grip band.
    for (int d : {0, 5, 10}) {
        stripe(color_button_face, d);
        stripe(color_grey, d + 2);
        canvas.set_pen(color_white);
        const QPoint line[] = {{x0 - d - 4, y0}, {x0, y0 - d - 4}, {x0, y0 - d - 4}, {x0 - d - 4, y0}};
        canvas.polygon(line);
    }
}

bool Stbarx::widen_image()
{
    if (image_.isNull() || image_.width() >= host_width())
        return false;
    // Keeps what is drawn; the columns that copy() adds are black until something is drawn there.
    image_ = image_.copy(0, 0, host_width(), image_.height());
    return true;
}

bool Stbarx::adopt_host_height()
{
    if (!host_ || image_.height() == host_->height())
        return false;
    // The new image is blank, so the caller has to paint everything. A null image has height 0,
    // which is how a bar on a host without height gets its image later.
    image_ = bar_image(std::max({image_.width(), screen_width() + 10, host_->width()}),
                       host_->height());
    return true;
}

QRect Stbarx::grip_area() const
{
    return {host_width() - grip_band, 0, grip_band, image_.height()};
}

void Stbarx::show_image(const QRect& area)
{
    if (!view_)
        return;
    // A default rectangle counts as null and stands for the whole view. Either way update() only
    // schedules the paint, so several calls can merge into one.
    if (area.isNull())
        view_->update();
    else
        view_->update(area);
}
