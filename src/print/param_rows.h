#pragma once
// The rows of the printed parameter list as declarations: a group is a title
// and blocks, a block a title and rows, a row a code, a label and how its
// value is read and shown. One routine prints them all.
#include "link/records/drive_image.h"
#include "link/records/image_field.h"
#include "widgets/canvas.h"
#include "widgets/text4.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>

// Where a row's value comes from: a whole word, a bit field, or a value
// computed from the image.
using ValueFn = std::int64_t (*)(const _Dati_Drive& image);
struct Source {
    ImageField field;
    ImageBits bits{};
    ValueFn fn = nullptr;

    Source(ImageField f) : field(f) {}
    template <typename T>
    Source(T _Dati_Drive::*word) : field(word) {}
    Source(ImageBits b) : bits(b) {}
    Source(ValueFn f) : fn(f) {}
    std::int64_t read(const _Dati_Drive& image) const;
};

enum class Show : std::uint8_t { number, choice, on_off, dashes };

struct ParamRow {
    const char* code;
    Text4 label;
    Source source;
    Show show;
    std::uint8_t decimals = 0;
    const char* unit = "";
    std::span<const Text4> options{};
    std::uint32_t colour = color_green;
};

// A number with decimals and a unit; a choice among options (a stored value
// past the last option prints as the plain number); On/Off from a bit.
ParamRow number(const char* code, const Text4& label, Source source, std::uint8_t decimals = 0,
                const char* unit = "");
ParamRow choice(const char* code, const Text4& label, Source source, std::span<const Text4> options,
                std::uint32_t colour = color_green);
ParamRow on_off(const char* code, const Text4& label, Source source);
// "-----" in the colour, with no value behind it.
ParamRow dashes(const char* code, const Text4& label, std::uint32_t colour);

struct ParamBlock {
    Text4 title;
    std::span<const ParamRow> rows;
};

// A text the same in every language.
constexpr Text4 same4(const char* text) { return {text, text, text, text}; }

// The option of `value`, or the plain number when no option has it.
QString option_text(std::span<const Text4> options, std::int64_t value);

void print_group_title(const Text4& title);
// A block's section title and table header.
void print_block_title(const QString& title);
void print_row(const ParamRow& row, const _Dati_Drive& image);
void print_rows(std::span<const ParamRow> rows, const _Dati_Drive& image);
void print_blocks(std::span<const ParamBlock> blocks, const _Dati_Drive& image);

extern const Text4 no_value; // "-----"
