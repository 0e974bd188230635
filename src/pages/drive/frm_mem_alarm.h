#pragma once
// The alarm history page (live drive only): the last sixteen alarms and
// warnings the drive stored, newest first, kept current while the drive is
// connected; the service level may clear them. Also switches the saving of
// the history.
#include "link/records/drive_image.h"
#include "pages/page_pattern.h"

#include <QString>
#include <array>
#include <cstdint>

class MemAlarmPage : public ParamPage
{
public:
    MemAlarmPage();

protected:
    void build(PageFrame& frame) override;
    void refreshed(PageFrame& frame) override;
    void relabelled(PageFrame& frame) override;
    void access_applied(PageFrame& frame, const Access3& flags) override;
    bool clicked(PageFrame& frame, const PageItem& item, bool on) override;
    void tick(PageFrame& frame) override;
    void draw_cell(PageFrame& frame, const PageItem& item, Canvas& canvas, int col, int row,
                   const CanvasRect& rect) override;

private:
    // Takes a history the link handed over; true when the grid must show it.
    bool take_history();
    static void redraw(PageFrame& frame);

    std::array<uint8_t, 16> shown_{}; // the history bytes as last shown
    uint16_t shown_index_ = 0;        // and the ring index of their newest entry
    bool was_online_ = false;
};

extern MemAlarmPage Frame_mem_alarm;

// The history entry that grid row `row` (1..16) shows: newest first.
uint8_t alarm_history_entry(const _Dati_Drive& image, int row);
// The text of cell (col, row) for `entry`, with or without full access.
QString alarm_history_text(uint8_t entry, int col, int row, uint8_t language, bool online);
