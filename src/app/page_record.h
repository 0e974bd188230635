#pragma once
// A page of the page tree: its caption, its identifier, its flags and the six
// operations through which the tree, the main timer, the language switch and
// the block window drive the page without knowing its class.
//
// Every page keeps one frame per image set (0 live drive, 1 file image). The
// operations name the set they act on: a window works on the set of its own
// tree, whatever image another window has selected.
#include "widgets/text4.h"

#include <cstdint>

class QWidget;

class PageOps
{
public:
    // Makes the frame of `set` when it does not exist, places it in `parent`,
    // loads it from that set's image and applies the language; on the live
    // set also the drive's present access state.
    virtual void create(uint8_t set, QWidget* parent) = 0;
    // Takes the frame of `set` away; the other set's frame is not touched.
    virtual void destroy(uint8_t set) = 0;
    // Reloads the frame of `set` from that set's image; nothing without a frame.
    virtual void refresh(uint8_t set) = 0;
    // Re-applies the texts of the frame of `set` in the current language.
    virtual void set_language(uint8_t set) = 0;
    // Enables and colours the live frame's controls from the access state.
    virtual void set_access(uint8_t state) = 0;
    // The height and width of the page's panel; false (and the outputs left
    // as they were) without a frame of that set.
    virtual bool get_size(uint8_t set, uint32_t& height, uint32_t& width) const = 0;

protected:
    ~PageOps() = default;
};

// Flags of a page record.
constexpr uint8_t page_service = 0x03; // any bit: shown only at the service access level
constexpr uint8_t page_child = 0x0C;   // any bit: child of the preceding top-level entry
constexpr uint8_t page_control = 0x30; // equal to 0x10: part of the control-type subtree

struct page_record {
    const Text4* caption;
    uint16_t id; // also the tree node's image index
    uint8_t flags;
    uint8_t reserved;
    PageOps* ops;

    bool service_only() const { return (flags & page_service) != 0; }
    bool child() const { return (flags & page_child) != 0; }
    bool control_type_page() const { return (flags & page_control) == 0x10; }
};
