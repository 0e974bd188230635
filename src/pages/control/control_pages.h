#pragma once
// The pages that show the control block diagram: the control-type page and
// the Speed, Position and Eletric Axis option pages, and the entry points
// through which other pages keep the diagram on screen current.
#include "pages/page_pattern.h"

class DiagramView;

// A page of options above the diagram of its image set.
class ControlPage : public ParamPage
{
public:
    ControlPage(const char* frame_name, std::span<const PageItem> items);

    // The diagram of the frame of `set`; null without one.
    DiagramView* view(uint8_t set) const;
    // Reloads the options from the image of `set` and draws its diagram
    // anew; false when the page has no frame of that set.
    bool redraw(uint8_t set);
    void set_language(uint8_t set) override;

protected:
    void build(PageFrame& frame) override;
    void refreshed(PageFrame& frame) override;
    void relabelled(PageFrame& frame) override;
    void access_applied(PageFrame& frame, const Access3& flags) override;
    void changed(PageFrame& frame, const PageItem& item) override;
};

extern ControlPage Frame_set_control;
extern ControlPage Frame_control_speed;
extern ControlPage Frame_control_position;
extern ControlPage Frame_control_axis_eletric;

// Each redraws the diagram of `set` on its option page, or else on the
// control-type page, with the option boxes following the image; 1 when it
// drew, 0 when neither page has a frame of that set.
uint8_t control_speed_redraw(uint8_t set);
uint8_t control_position_redraw(uint8_t set);
uint8_t control_axis_redraw(uint8_t set);
// The control-type page's diagram of `set` alone.
uint8_t torque_redraw_control_set(uint8_t set);
// A filter page switched its filter: the first diagram page of `set` that exists draws it.
void redraw_after_filter_switch(uint8_t set);

// The Position and Eletric Axis pages' lists follow the image of `set`.
void control_position_sync_tipo(uint8_t set);
void control_axis_sync_tipo(uint8_t set);
