#pragma once
// A page whose choices the control diagram shows: after the user stores one
// of the named rows, the diagram of the frame's own set is drawn anew.
#include "pages/page_pattern.h"

#include <initializer_list>
#include <string_view>
#include <vector>

class RedrawingPage : public ParamPage
{
public:
    using Redraw = uint8_t (*)(uint8_t set);

    RedrawingPage(const char* frame_name, QSize panel, std::span<const PageItem> items, Redraw redraw,
                  std::initializer_list<std::string_view> rows);

    // The diagram's redraw this page calls (tests count it).
    Redraw redraw;

protected:
    void changed(PageFrame& frame, const PageItem& item) override;

private:
    std::vector<std::string_view> rows_;
};
