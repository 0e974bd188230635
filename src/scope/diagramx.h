#pragma once
// The oscilloscope chart: a ring of samples, one value per channel, drawn with
// axes, grid, cursors and trigger marks on its own plot image or on any canvas
// (a printer page, a preview), with rubber-band zoom, panning, a scroll bar
// and an overview of the whole buffer.
//
// The drawing goes into a QImage that paint events only blit; a clean copy of
// it (the back image) lets the rubber band and the cursors erase themselves
// without drawing the curves again. The owner's redraw requests are folded
// into at most one drawing per screen frame.
//
// The cam graph is the same chart: it overrides the virtual hooks below and
// nothing else.
#include "scope/diagram_box_pictures.h"
#include "scope/diagram_column_spans.h"
#include "scope/diagram_composite.h"
#include "scope/diagram_dotted_lines.h"
#include "scope/diagram_grid_rows.h"
#include "scope/diagram_label_pictures.h"
#include "scope/diagram_records.h"
#include "scope/diagram_sample_columns.h"
#include "scope/diagram_text_stamps.h"
#include "widgets/canvas.h"

#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

class QLabel;
class QScrollBar;
class DiagramSurface;

// Shows "Errore numero diagram, max: 10!" and answers false above 10 channels.
bool diagram_channels_accepted(QWidget* parent, std::uint8_t channels);

class Diagramx : public QWidget {
    Q_OBJECT

public:
    // Creates the chart filling `host` (through the host's layout, or one made
    // for it); none after the message for more than 10 channels.
    static Diagramx* diagram_create(QWidget* host, std::uint8_t channels, std::uint32_t capacity);
    // `channels` must have been accepted (diagram_channels_accepted).
    Diagramx(QWidget* host, std::uint8_t channels, std::uint32_t capacity);
    ~Diagramx() override;

    // Store.
    std::uint32_t diagram_sample_count() const;
    std::uint32_t diagram_window_count() const;
    void diagram_add_sample(std::span<const double> values);
    void diagram_reset();
    void diagram_clear_samples();
    double slot_value(std::uint32_t slot, std::uint8_t channel) const
    {
        return samples[std::size_t(slot) * channel_count + channel];
    }
    // The values of one slot, for a reader that fills the store directly.
    double* slot_values(std::uint32_t slot) { return &samples[std::size_t(slot) * channel_count]; }
    std::uint32_t ring_add(std::uint32_t i, std::uint32_t n) const
    {
        return i + n >= capacity ? i + n - capacity : i + n;
    }
    std::uint32_t ring_sub(std::uint32_t i, std::uint32_t n) const { return n <= i ? i - n : capacity - (n - i); }
    // Seconds from the oldest sample.
    double slot_time(std::uint32_t slot) const { return ring_sub(slot, head) * period; }

    // Drawing.
    void diagram_draw(diagram_target& target, diagram_view& view);
    // Marks the screen stale; it is drawn at most once per screen frame.
    void diagram_redraw();
    // New samples at the tail and nothing else changed: the next frame draws
    // only the columns they change where it can, the whole chart otherwise.
    void diagram_redraw_samples();
    bool diagram_stale() const { return stale || samples_pending; }
    void diagram_set_auto();
    void diagram_show_channel(std::uint8_t visible, std::uint8_t channel);
    // Draws the chart inside `box` of a printout: the screen's view, or with
    // `whole_chart` every held sample autoscaled, on white.
    void diagram_print(Canvas& canvas, CanvasRect box, bool whole_chart);
    // n pixels of the screen on the canvas: n x canvas dpi / screen dpi.
    int diagram_scale_px(Canvas& canvas, int n) const;

    // Interaction (the plot forwards its mouse events here).
    diagram_target* diagram_hit_test(int px, int py);
    void diagram_mouse_down(const diagram_mouse& m);
    void diagram_mouse_move(const diagram_mouse& m);
    void diagram_mouse_up(const diagram_mouse& m);
    void diagram_resize();
    void diagram_zoom_rect(diagram_target& target, diagram_view& v, CanvasRect rect);
    void diagram_apply_time_window(diagram_view& v);
    void diagram_pan(diagram_view& v);
    void diagram_scroll_to(int p, int pmax);

    const QImage& plot_picture() const { return plot_image; }
    const QImage& header_picture() const { return header_image; }
    QWidget* plot_widget() const;
    QScrollBar* diagram_scroll_bar() const { return scroll_bar; }
    bool pan_timer_active() const { return pan_timer.isActive(); }
    bool scroll_timer_active() const { return scroll_timer.isActive(); }

    // Fields the owner sets between calls (main thread only).
    std::array<std::uint32_t, diagram_max_channels> colour{};
    std::array<std::uint8_t, diagram_max_channels> visible{};
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    double period = 0.001;
    QString x_title;
    QString title;
    diagram_view view;
    diagram_view print_view;
    diagram_target print_target;
    diagram_target screen_target; // the plot image, root of the mouse hit tree
    std::array<QLabel*, diagram_max_channels> readout_y1{};
    std::array<QLabel*, diagram_max_channels> readout_y2{};
    std::array<QLabel*, diagram_max_channels> readout_dy{};
    QLabel* readout_t1 = nullptr;
    QLabel* readout_t2 = nullptr;
    QLabel* readout_dt = nullptr;
    std::array<diagram_cursor, 4> cursor{}; // time 1, time 2, level 1, level 2
    std::uint8_t show_time_cursors = 0;
    std::uint8_t show_level_cursors = 0;
    std::uint8_t show_trigger = 0;
    std::uint32_t pretrigger = 0;
    double trigger_level = 0;
    std::uint8_t trigger_channel = 0;
    // A live capture's chart: the automatic view spans the whole window from
    // its first sample, so that arriving samples add columns at the right
    // instead of stretching every column drawn before.
    std::uint8_t whole_window_span = 0;
    // Screen drawings of the whole chart so far, and the pixels of the plot
    // image they drew (the live figures count them).
    std::uint32_t whole_drawings = 0;
    std::uint64_t whole_drawing_pixels = 0;
    // The plot's paints on the screen so far, and the pixels they copied.
    std::uint32_t plot_paints = 0;
    std::uint64_t plot_painted_pixels = 0;
    // The clock the live frames are paced by, in nanoseconds: the steady
    // clock, unless a test gives the chart one it moves itself.
    std::function<qint64()> frame_clock;
    // Milliseconds the frame asked for waits from when it was asked for; -1
    // while none is.
    int frame_wait_ms() const { return frame_timer.isActive() ? frame_timer.interval() : -1; }

    const std::uint8_t channel_count;
    const std::uint32_t capacity;

protected:
    // Hooks: how a variant of the chart differs.
    // Ranges of the channels over the shown window (automatic view).
    virtual void diagram_autoscale(diagram_view& v);
    // t_min and t_max of the automatic view.
    virtual void diagram_time_range(diagram_view& v);
    // False: no right axis, no room kept for it.
    virtual bool diagram_has_right_axis() const { return true; }
    // The left channel's name and "CH n [unit]" above the left axis.
    virtual void diagram_draw_left_header(Canvas& canvas, const diagram_target& target, diagram_view& v);
    // Drawn right after the curves, on every target.
    virtual void diagram_draw_after_curves(Canvas&, const diagram_target&, diagram_view&) {}
    // Mouse targets tried after the cursor grips and before the plot: the
    // first of a list linked through `next`.
    virtual diagram_target* diagram_extra_targets() { return nullptr; }
    // The buffered span in seconds that the scroll bar and the overview measure.
    virtual double diagram_total() const;
    // The span the overview's full width stands for.
    virtual double diagram_full_span() const;
    // A pan-timer step of a drag mode other than panning (see start_drag).
    virtual void diagram_drag_step(std::uint8_t) {}
    // Lays out and draws everything but the overlays; false when the target
    // is too small and the drawing stopped before the curves.
    virtual bool diagram_layout(Canvas& canvas, const diagram_target& target, diagram_view& v);
    // The layout alone: bands, window, ranges, axes and plot; false as above.
    bool diagram_measure(Canvas& canvas, const diagram_target& target, diagram_view& v);

    // The x title is bold in the chart, regular in the cam graph.
    bool x_title_bold = true;

    // For the hooks.
    static constexpr std::uint8_t drag_none = 0;
    static constexpr std::uint8_t drag_pan = 1;
    // Runs the pan timer in `mode`: each 5 ms tick calls diagram_drag_step
    // until a button-up or the mouse leaving the plot.
    void start_drag(std::uint8_t mode);
    void diagram_pan_stop();
    std::uint8_t drag_mode() const { return drag; }
    QPoint mouse_position() const { return mouse_now; }
    // Target pixels of a time and a value of a channel (limited, rounded).
    int x_of(const diagram_target& target, const diagram_view& v, double t) const;
    int y_of(const diagram_target& target, const diagram_view& v, std::uint8_t channel, double value) const;
    // Fonts of the chart's table, in points.
    static QFont diagram_font(int points, bool bold);
    // Autoscale rule of the chart: min and max of each automatic channel over
    // the window; without samples the fixed ranges or -1..1.
    bool diagram_window_extremes(diagram_view& v);

private:
    friend class DiagramSurface;

    // Drawing steps.
    void diagram_window(diagram_view& v);
    // What a screen drawing of new samples alone draws: the plot and its
    // frame, and beside them each value axis whose scale moved;
    // empty when it draws everything (see diagram_surround.cpp).
    QRect diagram_redrawn_rect(const diagram_target& target, const diagram_view& v, bool laid);
    // Of that rectangle, what the screen needs: inside the plot only the
    // pixels that changed, when they are known.
    QRegion diagram_changed_region() const;
    // Where the grid's lines go: the value ticks' rows and the time ticks'
    // columns.
    void diagram_grid_ticks(const diagram_target& target, diagram_view& v) const;
    void diagram_draw_grid(Canvas& canvas, const diagram_target& target, diagram_view& v);
    // Whether the curves come from the channels' layers: the screen's drawing of
    // the live window whose column spans follow its samples.
    bool diagram_layered(const diagram_target& target, const diagram_view& v);
    // The curves; from the layers also the plot's background and grid.
    void diagram_draw_curves(Canvas& canvas, const diagram_target& target, diagram_view& v, bool layered);
    // The curves from the slot `from` of the window on, clipped to `clip`.
    void diagram_draw_curves_from(Canvas& canvas, const diagram_target& target, const diagram_view& v,
                                  std::uint32_t from, CanvasRect clip);
    // The column spans brought up to the live window on the columns of
    // `place`; false when the window's samples must be walked one by one.
    bool diagram_follow_spans(const SampleColumns& place);
    // The curves of the live window from the channels' layers: a layer keeps
    // its pixels while its channel keeps its scale; the window's new columns
    // are drawn on it, and when the window rolls on it turns by whole columns
    // (see diagram_layers.cpp). The frame lays them as one picture, with the
    // plot's background and grid.
    void diagram_draw_layers(Canvas& canvas, const diagram_target& target, diagram_view& v,
                             const SampleColumns& place, const CanvasRect& area);
    // The channels' layers brought up to the window, those after the last
    // channel whose scale moved (`straight`, -1 for none) held in the
    // composite, which covers the plot columns `shown`.
    struct HeldCurves {
        int straight;
        CanvasRect shown;
        std::size_t count;
    };
    HeldCurves diagram_hold_layers(const diagram_target& target, const diagram_view& v, const SampleColumns& place,
                                   const CanvasRect& area);
    // The grid's ticks and its rows for the curve area `area`, once a frame.
    void diagram_grid_ready(const diagram_target& target, diagram_view& v, const CanvasRect& area);
    // The plot rectangle `r` of the curve area `area`: background, grid and
    // the held curves.
    void diagram_lay_plot(const CanvasRect& area, const HeldCurves& held, const CanvasRect& r);
    // The channel's curve straight into the frame; its layer is drawn again
    // once it lies in the composite.
    void diagram_draw_straight(Canvas& canvas, const diagram_view& v, std::uint8_t c, const PlotScale& scale,
                               const SampleColumns& place, const CanvasRect& area);
    // The layer of a channel whose scale stayed, brought up to the window;
    // true when drawn whole.
    bool diagram_layer_ready(std::uint8_t c, const PlotScale& scale, const SampleColumns& place,
                             const CanvasRect& area);
    // The channel's curve from span column `from` on, within `clip` of its layer.
    void diagram_layer_part(std::uint8_t c, const PlotScale& scale, const SampleColumns& place, std::size_t from,
                            CanvasRect clip);
    CanvasRect diagram_curve_area(const diagram_target& target, const diagram_view& v) const;
    // The pixel columns of the window's samples (see SampleColumns).
    SampleColumns diagram_columns(const diagram_target& target, const diagram_view& v) const;
    // The axes, their marks and the frame: drawn over the curves.
    void diagram_draw_over_curves(Canvas& canvas, const diagram_target& target, diagram_view& v);
    // Live drawing: what the last screen drawing covered, and the columns
    // that the samples added since change; false when the chart must be drawn
    // whole.
    void diagram_note_drawn(bool drawn);
    bool diagram_draw_appended();
    // The window dropped its oldest samples: the curves' layer moves left by
    // whole columns and only the columns at both ends are drawn again.
    bool diagram_draw_rolled();
    // The columns that the samples added since the last frame change, within
    // `area`, and the slot the curves restart from to draw them as a whole
    // drawing does.
    struct LiveBand {
        CanvasRect rect;
        std::uint32_t from;
    };
    LiveBand diagram_new_band(const CanvasRect& area) const;
    // No new sample beyond the extremes the window was scaled to, and each
    // dropped extreme still held by a sample left in the window.
    bool diagram_keeps_scales();
    // The extremes of each channel from head to tail into drawn_.
    void diagram_count_extremes();
    // The pixels of the over image inside `r`, on the plot image.
    void diagram_lay_over_image(const CanvasRect& r);
    void diagram_draw_left_axis(Canvas& canvas, const diagram_target& target, diagram_view& v);
    void diagram_draw_right_axis(Canvas& canvas, const diagram_target& target, diagram_view& v);
    void diagram_draw_time_axis(Canvas& canvas, const diagram_target& target, diagram_view& v);
    // draw_text_rect; the screen's labels are copied from their pictures.
    void diagram_text_rect(Canvas& canvas, const diagram_target& target, CanvasRect rect, std::uint8_t align,
                           const QString& text);
    // The width of a text in the canvas's font; the screen keeps them.
    int diagram_text_width(Canvas& canvas, const diagram_target& target, const QString& text);
    // canvas.text_out; the screen's texts come from stamps where they can.
    void diagram_text_out(Canvas& canvas, const diagram_target& target, int x, int y, const QString& text);
    void diagram_draw_value_marks(Canvas& canvas, const diagram_target& target, diagram_view& v,
                                  std::uint8_t channel, const diagram_axis& axis, bool right);
    void diagram_draw_overview();
    void diagram_sync_scrollbar();
    void diagram_save_back();
    // Whether anything is drawn over the plot: cursors, trigger marks, a rubber band.
    bool diagram_overlaid() const;
    // Brings the back image up to the plot image; see back_behind.
    void diagram_back_ready();

    // Overlays on the plot image.
    void diagram_draw_overlays(Canvas& canvas, diagram_target* raise);
    // The same without asking the plot to repaint.
    void diagram_paint_overlays(Canvas& canvas, diagram_target* raise);
    void diagram_draw_rubber_band(Canvas& canvas);
    void diagram_restore_frame(Canvas& canvas, CanvasRect rect);
    void diagram_restore(Canvas& canvas, CanvasRect rect);
    void diagram_draw_time_cursor(Canvas& canvas, int k);
    void diagram_draw_level_cursor(Canvas& canvas, int k);
    void diagram_draw_time_grip(Canvas& canvas, int k);
    void diagram_draw_level_grip(Canvas& canvas, int k);
    void diagram_time_readouts();
    void diagram_level_readouts(std::uint8_t c);
    void diagram_draw_trigger_marks(Canvas& canvas);
    void diagram_drag_time_cursor(diagram_target& grip, const diagram_mouse& m);
    void diagram_drag_level_cursor(diagram_target& grip, const diagram_mouse& m);
    int grip_index(const diagram_target* target) const;
    bool grip_active(int k) const;

    // Mouse.
    void diagram_plot_down(const diagram_mouse& m);
    void diagram_plot_move(const diagram_mouse& m);
    void diagram_plot_up(const diagram_mouse& m);
    void diagram_pan_tick();
    bool diagram_mouse_inside() const;
    void diagram_scroll_change();
    void diagram_scroll_tick();
    void diagram_frame_later();
    void diagram_frame_due();
    void diagram_show_plot();
    double newest_time() const;

    std::vector<double> samples;
    std::vector<QPoint> points;
    QImage plot_image;
    QImage back_image;
    // The back image is behind the plot image, which then holds nothing laid
    // over the drawing: it is copied before anything is laid over or erased.
    bool back_behind = false;
    QImage header_image;
    DiagramSurface* header = nullptr;
    DiagramSurface* plot = nullptr;
    QScrollBar* scroll_bar = nullptr;
    QTimer pan_timer;
    QTimer scroll_timer;
    QTimer frame_timer;
    qint64 frame_started_ns_ = 0; // on frame_clock
    // What the last frame took when it drew the chart whole (0 when it drew
    // less): the next one for new samples waits `whole_frame_share` times
    // that, so that whole drawings take at most a twentieth of the window
    // thread (see live_frame_pause_ms).
    qint64 whole_frame_ns_ = 0;
    static constexpr qint64 whole_frame_share = 20;
    bool stale = false;
    bool samples_pending = false;
    // The screen drawing under way is for new samples alone.
    bool samples_drawing_ = false;
    // What a screen drawing laid around the curves: the layout, the titles,
    // the axes' headers and the time axis, and each value axis's scale.
    struct surround_header {
        std::uint8_t channel = 0;
        QString name, unit;
        std::uint32_t colour = 0;
        bool operator==(const surround_header&) const = default;
    };
    struct surround_layout {
        QSize size;
        int dpi = 0;
        std::uint32_t background = 0;
        int margin = 0, band_top = 0, band_bottom = 0;
        int plot_left = 0, plot_width = 0, plot_height = 0, plot_bottom = 0;
        double t_min = 0, t_max = 0;
        diagram_axis time_axis;
        QString title, x_title;
        bool x_title_bold = false;
        surround_header left, right;
        bool operator==(const surround_layout&) const = default;
    };
    struct surround_axis {
        double min = 0, max = 0;
        diagram_axis axis;
        bool operator==(const surround_axis&) const = default;
    };
    struct drawn_surround {
        bool valid = false;
        surround_layout layout;
        surround_axis left, right;
    } surround_;
    QRect redrawn_rect_; // of the last screen drawing; empty: all of it
    // The last screen drawing of a live chart: its ring ends and the extremes
    // of its window per channel; valid only while drawing the added columns
    // alone gives what a whole drawing would.
    struct drawn_window {
        bool valid = false;
        std::uint32_t head = 0;
        std::uint64_t first = 0; // the number of the sample at head
        std::uint32_t kept = 0;
        std::uint32_t tail = 0;
        QSize size;
        std::array<double, diagram_max_channels> low{};
        std::array<double, diagram_max_channels> high{};
    } drawn_;
    QImage under_image; // the curve area just before the curves were drawn
    CanvasRect under_area;
    bool under_stale = false; // not drawn since the last whole drawing
    void diagram_under_ready();
    // What the axes and the frame put over the curves inside the curve area,
    // transparent elsewhere; taken at the first live frame after a whole
    // drawing, null while none is taken, and unused when it holds a blended
    // pixel (the axes are then drawn again over each band).
    QImage over_image;
    bool over_blended = false;
    // The stretch of each row of the over image that holds its pixels.
    std::vector<CanvasRect> over_spans_;
    void diagram_take_over_image();
    // The screen's measures of texts in their fonts, and its time axis with
    // what it was laid out for.
    QHash<std::pair<QFont, QString>, int> text_widths_;
    int text_widths_dpi_ = 0;
    struct time_axis_key {
        double t_min = 0, t_max = 0;
        int plot_width = -1, gap = 0;
        bool operator==(const time_axis_key&) const = default;
    } time_axis_for_;
    diagram_axis time_axis_;
    // What the overview in the header image was last drawn for.
    struct overview_key {
        QSize size;
        bool bars = false;
        int whole = 0, left = 0, width = 0;
        double total = 0;
        bool operator==(const overview_key&) const = default;
    } overview_for_;
    BoxPictures overview_boxes_;
    ColumnSpans spans_;
    LabelPictures label_pictures_;
    TextStamps text_stamps_;
    DottedLines grid_lines_;
    GridRows grid_rows_;
    // A channel's curve alone over transparency, the size of the plot, and
    // what it was drawn for.
    struct channel_layer {
        QImage image;
        bool valid = false;
        double min = 0, max = 0;
        std::uint32_t colour = 0;
        CanvasRect area;
        std::uint64_t span = 0;
        std::int64_t width = 0;
        std::int64_t origin = 0;          // the column of its first sample
        std::uint64_t first = 0, end = 0; // the numbers of the samples drawn
        int phase = 0;                    // see diagram_layers.cpp
    };
    std::array<channel_layer, diagram_max_channels> layers_;
    // The layers after the last channel drawn straight, as one picture, and
    // the plot columns their layers changed in this frame.
    CurveComposite composite_;
    std::vector<CanvasRect> layer_changes_;
    // The plot's pixels that the frame's lay changed (see diagram_lay_plot),
    // and whether they are all a drawing changed inside the plot.
    ChangedRows plot_changes_;
    bool plot_changes_known_ = false;
    // Samples dropped from the head since the reset: the number of the sample
    // at head, to which a live chart anchors the columns.
    std::uint64_t head_number = 0;
    int scroll_applied = 10001;
    std::uint8_t drag = drag_none;
    QPoint pan_last;
    QPoint pan_now;
    QPoint mouse_now;
    QPoint drag_start;
    CanvasRect drag_rect;
    CanvasRect drag_rect_prev;
    std::uint8_t dragging = 0;
    std::array<diagram_target, 4> cursor_handle{};
    std::array<int, 4> cursor_order{3, 2, 1, 0};
    diagram_target* captured = nullptr;
};
