#include "scope/diagramx.h"

#include "scope/diagram_surface.h"
#include "scope/diagram_texts.h"
#include "scope/screen_frame.h"
#include "widgets/message_box.h"
#include "widgets/named.h"

#include <QFrame>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int header_height = 44;
constexpr int scroll_panel_height = 36;
constexpr int step_timer_ms = 5;
constexpr std::array<std::uint32_t, diagram_max_channels> default_colours = {
    0x008000, 0xFF0000, 0x000080, 0x0000FF, 0x800000, 0x800080, 0xFF00FF, 0x00FF00, 0x000000, 0x00FFFF};

QVBoxLayout* plain_column(QWidget* owner, int margin)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    return column;
}

void fit_image(QImage& image, QSize size, int dpi)
{
    if (image.size() == size)
        return;
    image = QImage(size.expandedTo({1, 1}), QImage::Format_RGB32);
    // Texts measured on the image then have their size on the screen.
    const int dots_per_metre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    image.fill(Qt::white);
}

} // namespace

bool diagram_channels_accepted(QWidget* parent, std::uint8_t channels)
{
    if (channels <= diagram_max_channels)
        return true;
    show_warning(parent, text_now(text_too_many_channels) + QString::number(diagram_max_channels) + QLatin1Char('!'));
    return false;
}

Diagramx* Diagramx::diagram_create(QWidget* host, std::uint8_t channels, std::uint32_t capacity)
{
    if (!diagram_channels_accepted(host, channels))
        return nullptr;
    return new Diagramx(host, channels, capacity);
}

Diagramx::Diagramx(QWidget* host, std::uint8_t channels, std::uint32_t capacity)
    : QWidget(host), channel_count(std::min<std::uint8_t>(channels, diagram_max_channels)),
      capacity(std::max<std::uint32_t>(capacity, 2))
{
    setObjectName(QStringLiteral("diagramx"));
    header = named(new DiagramSurface(*this, header_image, false), "diagram_header");
    header->setFixedHeight(header_height);
    auto* scroll_panel = named(new QFrame(this), "diagram_scroll_panel");
    scroll_panel->setFixedHeight(scroll_panel_height);
    scroll_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    scroll_panel->setFocusPolicy(Qt::NoFocus);
    scroll_bar = named(new QScrollBar(Qt::Horizontal, scroll_panel), "diagram_scroll_bar");
    scroll_bar->setRange(0, 10000);
    scroll_bar->setFocusPolicy(Qt::NoFocus);
    plain_column(scroll_panel, 5)->addWidget(scroll_bar);
    plot = named(new DiagramSurface(*this, plot_image, true), "diagram_plot");
    plot->setMinimumSize(1, 1);
    QVBoxLayout* column = plain_column(this, 0);
    column->addWidget(header);
    column->addWidget(scroll_panel);
    column->addWidget(plot, 1);
    QLayout* host_layout = host->layout() != nullptr ? host->layout() : plain_column(host, 0);
    host_layout->addWidget(this);

    connect(scroll_bar, &QScrollBar::valueChanged, this, &Diagramx::diagram_scroll_change);
    pan_timer.setInterval(step_timer_ms);
    scroll_timer.setInterval(step_timer_ms);
    connect(&pan_timer, &QTimer::timeout, this, &Diagramx::diagram_pan_tick);
    connect(&scroll_timer, &QTimer::timeout, this, &Diagramx::diagram_scroll_tick);
    frame_timer.setSingleShot(true);
    frame_timer.setTimerType(Qt::PreciseTimer);
    connect(&frame_timer, &QTimer::timeout, this, &Diagramx::diagram_frame_due);

    view.kept = this->capacity - 2;
    colour = default_colours;
    for (int c = 0; c < 4; ++c)
        visible[c] = 1;
    x_title = QStringLiteral("T [s]");
    title = QStringLiteral("LUNARO");
    samples.assign(std::size_t(this->capacity) * channel_count, 0.0);
    points.reserve(std::max<std::size_t>(this->capacity + 10, 10010));

    screen_target.data = &view;
    screen_target.on_down = [this](diagram_target&, const diagram_mouse& m) { diagram_plot_down(m); };
    screen_target.on_up = [this](diagram_target&, const diagram_mouse& m) { diagram_plot_up(m); };
    screen_target.on_move = [this](diagram_target&, const diagram_mouse& m) { diagram_plot_move(m); };
    for (int k = 0; k < 4; ++k) {
        cursor[k].number = std::uint8_t(k % 2 + 1);
        diagram_target& grip = cursor_handle[k];
        grip.width = grip.height = 20;
        grip.data = &cursor[k];
        grip.next = k < 3 ? &cursor_handle[k + 1] : nullptr;
        if (k < 2)
            grip.on_move = [this](diagram_target& t, const diagram_mouse& m) { diagram_drag_time_cursor(t, m); };
        else
            grip.on_move = [this](diagram_target& t, const diagram_mouse& m) { diagram_drag_level_cursor(t, m); };
    }
    screen_target.first_child = &cursor_handle[0];
    frame_clock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    frame_started_ns_ = frame_clock();
    diagram_reset();
}

Diagramx::~Diagramx() = default;

QWidget* Diagramx::plot_widget() const
{
    return plot;
}

std::uint32_t Diagramx::diagram_sample_count() const
{
    if (head == 0 && tail == 0)
        return 0;
    return head < tail ? tail - head : capacity - head + tail;
}

std::uint32_t Diagramx::diagram_window_count() const
{
    if (view.window_start == 0 && view.window_end == 0)
        return 0;
    return view.window_start < view.window_end ? view.window_end - view.window_start
                                               : capacity - view.window_start + view.window_end;
}

void Diagramx::diagram_add_sample(std::span<const double> values)
{
    if (values.size() != channel_count) {
        show_warning(this, text_now(text_wrong_value_count));
        return;
    }
    std::copy(values.begin(), values.end(), slot_values(tail));
    // A window longer than the ring would overrun its one empty slot.
    const std::uint32_t kept = std::min(view.kept, capacity - 2);
    const std::uint32_t held = ring_sub(tail, head);
    if (held > kept) {
        head = ring_add(head, held - kept);
        head_number += held - kept;
    }
    tail = ring_add(tail, 1);
}

void Diagramx::diagram_reset()
{
    head = tail = 0;
    head_number = 0;
    drawn_.valid = false;
    spans_.clear();
    for (channel_layer& layer : layers_)
        layer.valid = false;
    view.window_start = view.window_end = 0;
    dragging = 0;
    screen_target.width = plot_image.width();
    screen_target.height = plot_image.height();
    screen_target.x = screen_target.y = 0;
    view.trim_left = view.trim_right = 0;
    view.zoom_offset = 0;
    view.plot_width = view.plot_height = view.plot_left = view.plot_bottom = 0;
    view.background = 0xDDDDDD;
    view.margin = 5;
    view.automatic = 1;
    drag_start = {};
    drag_rect = drag_rect_prev = {};
}

void Diagramx::diagram_clear_samples()
{
    head = tail = 0;
    head_number = 0;
    drawn_.valid = false;
    spans_.clear();
    for (channel_layer& layer : layers_)
        layer.valid = false;
    view.window_start = view.window_end = 0;
    dragging = 0;
}

void Diagramx::diagram_redraw()
{
    stale = true;
    diagram_frame_later();
}

void Diagramx::diagram_redraw_samples()
{
    samples_pending = true;
    diagram_frame_later();
}

void Diagramx::diagram_frame_later()
{
    // The requests between two frames of the screen come to one drawing.
    // New samples wait longer after a whole drawing (a scale that moves at
    // every frame draws the chart whole at each); a frame that draws only
    // what they change costs what they change.
    if (frame_timer.isActive())
        return;
    const qint64 frame = screen_frame_ms(*this);
    const qint64 pause = stale ? frame : live_frame_pause_ms(frame, whole_frame_ns_, whole_frame_share);
    const qint64 since_frame_ms = (frame_clock() - frame_started_ns_) / 1'000'000;
    frame_timer.start(int(std::max<qint64>(0, pause - since_frame_ms)));
}

void Diagramx::diagram_frame_due()
{
    whole_frame_ns_ = 0;
    if (stale || (samples_pending && !diagram_draw_appended())) {
        const qint64 started = frame_clock();
        samples_drawing_ = !stale;
        diagram_draw(screen_target, view);
        samples_drawing_ = false;
        whole_frame_ns_ = frame_clock() - started;
    }
}

void Diagramx::diagram_set_auto()
{
    view.automatic = 1;
    diagram_redraw();
}

void Diagramx::diagram_show_channel(std::uint8_t shown, std::uint8_t channel)
{
    if (channel >= channel_count)
        return;
    visible[channel] = shown;
    diagram_redraw();
}

void Diagramx::diagram_print(Canvas& canvas, CanvasRect box, bool whole_chart)
{
    print_view = view;
    if (whole_chart)
        print_view.automatic = 1;
    print_view.background = color_white;
    print_target = {};
    print_target.canvas = &canvas;
    print_target.x = box.left;
    print_target.y = box.top;
    print_target.width = box.width();
    print_target.height = box.height();
    print_target.data = &print_view;
    diagram_draw(print_target, print_view);
}

int Diagramx::diagram_scale_px(Canvas& canvas, int n) const
{
    const QPaintDevice* device = canvas.painter().device();
    const int screen_dpi = std::max(plot_image.logicalDpiX(), 1);
    return n * device->logicalDpiX() / screen_dpi;
}

QFont Diagramx::diagram_font(int points, bool bold)
{
    // One font a size and weight, made once: its copies share it, so that
    // the measures kept for it are found at once. Never destroyed: a font
    // must not outlive the application's font cache.
    static auto* const fonts = new QHash<int, QFont>;
    const int key = 2 * points + (bold ? 1 : 0);
    auto known = fonts->constFind(key);
    if (known == fonts->cend()) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(points);
        font.setBold(bold);
        known = fonts->insert(key, font);
    }
    return *known;
}

void Diagramx::diagram_resize()
{
    const int dpi = logicalDpiX();
    fit_image(header_image, header->size(), dpi);
    fit_image(plot_image, plot->size(), dpi);
    back_image = plot_image.copy();
    back_behind = false;
    screen_target.width = plot_image.width();
    screen_target.height = plot_image.height();
    scroll_bar->setEnabled(false);
    diagram_draw(screen_target, view);
}

void Diagramx::diagram_show_plot()
{
    plot->update();
    header->update();
}
