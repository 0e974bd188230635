#pragma once
// The parameter page pattern. A page declares its controls in one table, top
// to bottom as the page shows them; the pattern turns the table into the two
// frames (live drive and file image), two field bindings per numeric field,
// the handlers, and the six operations of the page record.
//
// Numeric fields edit a word (or a 32-bit pair) of the image through a field
// binding of the field's width and sign; choices (combo box or radio group)
// edit a group of bits whose value is the item index; switches (check box and
// its On/Off label) edit one bit. Every edit changes the image of the frame's
// own set; only the live frame sends, and only what the user did: the
// controls report user actions alone, and the page is not ready while it
// fills itself.
//
// A page with more than fields (a picture, a grid, a slider, lists built from
// numbers, a range that follows another word) derives from ParamPage and
// overrides the hooks for what is its own.
#include "app/page_frame.h"
#include "app/page_record.h"
#include "link/records/drive_image.h"
#include "widgets/dato_user.h"
#include "widgets/text4.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class SpinArrows;
struct Access3;

// Who may edit a control of the live page, by the page access state:
// always while connected, only with the power stage off, or with the power
// stage off or the drive not running.
enum class Access : uint8_t { always, stopped_only, not_while_running };

// Where a numeric field lies in the image; its width and sign follow its type
// (u16 Dato_usn_short, s16 Dato_short, u32 Dato_usn_long, s32 Dato_long).
enum class FieldKind : uint8_t { u16, s16, u32, s32 };

struct ImageField {
    std::size_t offset = 0;
    FieldKind kind = FieldKind::u16;

    ImageField() = default;
    // &_Dati_Drive::PID_speed_kp
    template <typename T>
    ImageField(T _Dati_Drive::*member)
        : offset(offset_of(&(drive_image[0].*member)))
        , kind(kind_of<T>())
    {
    }
    // {&_Dati_Drive::motor, &_Dati_Motor::PID_corr_kp}
    template <typename R, typename T>
    ImageField(R _Dati_Drive::*record, T R::*member)
        : offset(offset_of(&((drive_image[0].*record).*member)))
        , kind(kind_of<T>())
    {
    }
    // {&_Dati_Drive::quote_select, 2, &position_target::speed}
    template <typename R, std::size_t N, typename T>
    ImageField(R (_Dati_Drive::*rows)[N], std::size_t row, T R::*member)
        : offset(offset_of(&((drive_image[0].*rows)[row].*member)))
        , kind(kind_of<T>())
    {
    }

    void* in(_Dati_Drive& image) const { return reinterpret_cast<std::byte*>(&image) + offset; }
    unsigned size() const { return kind == FieldKind::u16 || kind == FieldKind::s16 ? 2u : 4u; }

private:
    static std::size_t offset_of(const void* field)
    {
        return static_cast<std::size_t>(static_cast<const std::byte*>(field)
                                        - reinterpret_cast<const std::byte*>(&drive_image[0]));
    }
    template <typename T>
    static constexpr FieldKind kind_of()
    {
        static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint32_t>
                          || std::is_same_v<T, int32_t>,
                      "a numeric field is a 16- or 32-bit word");
        if constexpr (std::is_same_v<T, uint16_t>)
            return FieldKind::u16;
        else if constexpr (std::is_same_v<T, int16_t>)
            return FieldKind::s16;
        else if constexpr (std::is_same_v<T, uint32_t>)
            return FieldKind::u32;
        else
            return FieldKind::s32;
    }
};

enum class ItemKind : uint8_t { group, end_group, field, combo, radio, check };

// One row of a page's table; made by the functions below.
struct PageItem {
    ItemKind kind;
    // group: the group box; field, combo: the suffix of Panel_, Memo_,
    // UpDown_ or ComboBox_; radio: the suffix of RadioGroup_; check: the check box.
    const char* name;
    Text4 text; // label, title or check box caption
    Access access = Access::always;
    // numeric field
    ImageField field{};
    const char* unit = ""; // appended to the label, the same in every language
    uint8_t decimals = 0;
    int64_t min = 0;
    int64_t max = 0;
    // choice and switch
    ImageBits bits{};
    std::span<const Text4> items{}; // choice items in four languages; empty: choice_items gives them
    int first = 0;                  // the value of item 0
    const char* onoff = nullptr;    // switch: its On/Off label
};

// A group box; the rows up to its end_group go inside it (groups nest).
PageItem group(const char* name, const Text4& title);
PageItem end_group();
// A numeric field: raw range min..max shown with `decimals`; the caption is the label plus `unit`.
PageItem field(ImageField field, const char* name, uint8_t decimals, int64_t min, int64_t max, Access access,
               const Text4& label, const char* unit = "");
// A choice in a captioned combo box (Panel_<name>, ComboBox_<name>) or a
// titled radio group (RadioGroup_<name>); item k stands for the value first + k.
PageItem combo(ImageBits bits, const char* name, Access access, const Text4& label,
               std::span<const Text4> items = {}, int first = 0);
PageItem radio(ImageBits bits, const char* name, Access access, const Text4& title,
               std::span<const Text4> items = {}, int first = 0);
// A switch: the check box `check_name` with the On/Off label `onoff_name`.
PageItem check(ImageBits bit, const char* check_name, const char* onoff_name, Access access, const Text4& caption);

// A whole word as a choice value.
constexpr ImageBits whole_word(uint16_t _Dati_Drive::*word)
{
    return {word, 0, 16};
}

class ParamPage : public PageOps
{
public:
    // `frame_name` names the frames (`Frame_pid_vel`); `panel` is the size of `Panel_frm`.
    ParamPage(const char* frame_name, QSize panel, std::span<const PageItem> items);
    virtual ~ParamPage();
    ParamPage(const ParamPage&) = delete;
    ParamPage& operator=(const ParamPage&) = delete;

    void create(uint8_t set, QWidget* parent) override;
    void destroy(uint8_t set) override;
    void refresh(uint8_t set) override;
    void set_language(uint8_t set) override;
    void set_access(uint8_t state) override;
    bool get_size(uint8_t set, uint32_t& height, uint32_t& width) const override;

    // The frame of a set; null while it does not exist.
    PageFrame* frame(uint8_t set) const;
    // Zero while the page fills its own controls; its handlers then do nothing.
    bool page_ready() const { return page_ready_; }

    // The binding of the field `name` over the image of `set`, as its class
    // (null for another class), e.g. to change its range.
    template <typename Binding>
    Binding* binding(uint8_t set, const char* name);

protected:
    // Hooks for what a page adds; each gets the frame it concerns.
    // After the declared controls of a new frame exist.
    virtual void build(PageFrame&) {}
    // After refresh has loaded the declared controls (the page not ready yet).
    virtual void refreshed(PageFrame&) {}
    // After set_language has set the declared texts.
    virtual void relabelled(PageFrame&) {}
    // After set_access has applied the classes to the declared controls.
    virtual void access_applied(PageFrame&, const Access3&) {}
    // After the user changed a choice or a switch, stored (and, live, sent) it.
    virtual void changed(PageFrame&, const PageItem&) {}
    // The items of a choice in `language`; by default its declared items.
    virtual QStringList choice_items(const PageItem& item, uint8_t language) const;

    // Sends a field of the frame's image: only the live frame sends.
    static void send_field(const PageFrame& frame, const void* field, unsigned size);

    // Keeps the page not ready while it lives (nests).
    class NotReady
    {
    public:
        explicit NotReady(ParamPage& page)
            : page_(page)
            , was_(page.page_ready_)
        {
            page_.page_ready_ = false;
        }
        ~NotReady() { page_.page_ready_ = was_; }
        NotReady(const NotReady&) = delete;
        NotReady& operator=(const NotReady&) = delete;

    private:
        ParamPage& page_;
        bool was_;
    };

private:
    using AnyBinding = std::variant<std::unique_ptr<Dato_usn_short>, std::unique_ptr<Dato_short>,
                                    std::unique_ptr<Dato_usn_long>, std::unique_ptr<Dato_long>>;

    // The controls of one row in one frame.
    struct Row {
        QWidget* caption = nullptr; // the label, group box or check box that names the row
        QLineEdit* memo = nullptr;
        SpinArrows* arrows = nullptr;
        QComboBox* combo = nullptr;
        QButtonGroup* buttons = nullptr;
        QCheckBox* box = nullptr;
        QLabel* onoff = nullptr;
    };

    void make_bindings();
    AnyBinding* binding_of(uint8_t set, std::size_t item);
    void build_rows(PageFrame& frame);
    void load_row(uint8_t set, std::size_t item);
    void select_choice(uint8_t set, std::size_t item);
    void fill_choice(uint8_t set, std::size_t item);
    void choice_chosen(uint8_t set, std::size_t item, int index);
    void switch_clicked(uint8_t set, std::size_t item);

    const char* frame_name_;
    QSize panel_;
    std::span<const PageItem> items_;
    bool page_ready_ = true;
    std::array<QPointer<PageFrame>, 2> frames_;
    std::array<std::vector<Row>, 2> rows_;
    std::array<std::vector<AnyBinding>, 2> bindings_; // per set, one per item (empty for other kinds)
};

template <typename Binding>
Binding* ParamPage::binding(uint8_t set, const char* name)
{
    if (set > 1)
        return nullptr;
    make_bindings();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].kind != ItemKind::field || std::string_view(items_[i].name) != name)
            continue;
        auto* held = std::get_if<std::unique_ptr<Binding>>(&bindings_[set][i]);
        return held != nullptr ? held->get() : nullptr;
    }
    return nullptr;
}
