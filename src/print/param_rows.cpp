/*
 * Turns rows declared as data into items of the shared print list. The builders just fill in a
 * ParamRow; no value is read until print_row, which fetches it through the row's Source, formats
 * it as its Show asks and appends one item. print_blocks puts a section title and a table header
 * before each block's rows. The group title is not part of this, so a caller prints it first.
 */
#include "print/param_rows.h"

#include "print/print_list.h"

const Text4 no_value = same4("-----");

// A function comes before a bit field, and a bit field before a plain field. Each constructor sets
// one of the three, so the last return serves whatever is left.
std::int64_t Source::read(const _Dati_Drive& image) const
{
    if (fn != nullptr)
        return fn(image);
    if (bits.word != nullptr)
        return read_bits(image, bits);
    return read_field(field, image);
}

ParamRow number(const char* code, const Text4& label, Source source, std::uint8_t decimals, const char* unit)
{
    return {code, label, source, Show::number, decimals, unit, {}, color_black};
}

ParamRow choice(const char* code, const Text4& label, Source source, std::span<const Text4> options,
                std::uint32_t colour)
{
    return {code, label, source, Show::choice, 0, "", options, colour};
}

ParamRow on_off(const char* code, const Text4& label, Source source)
{
    return {code, label, source, Show::on_off};
}

ParamRow dashes(const char* code, const Text4& label, std::uint32_t colour)
{
    // The null function gives no value to read; print_row takes the text from no_value and leaves
    // this source alone.
    return {code, label, Source(ValueFn(nullptr)), Show::dashes, 0, "", {}, colour};
}

QString option_text(std::span<const Text4> options, std::int64_t value)
{
    // The value comes from a drive or a file: never index past the options.
    if (value >= 0 && value < std::int64_t(options.size()))
        return text_now(options[std::size_t(value)]);
    return int_to_str(value);
}

void print_group_title(const Text4& title)
{
    add_print_item({}, text_now(title), {}, {}, align_left, color_black, 0, 0, 0, print_kind_group);
}

void print_block_title(const QString& title)
{
    add_print_item({}, title, {}, {}, align_left, color_black, 0, 0, 0, print_kind_section);
    // The header item carries no texts; the column titles are filled in when it is drawn.
    add_print_item({}, {}, {}, {}, align_left, color_black, 0, 0, 0, print_kind_header);
}

void print_row(const ParamRow& row, const _Dati_Drive& image)
{
    const QString code = QString::fromUtf8(row.code);
    const QString label = text_now(row.label);
    switch (row.show) {
    case Show::number:
        // The 64-bit value is narrowed here because add_row_value takes 32 bits.
        add_row_value(code, label, QString::fromUtf8(row.unit), std::int32_t(row.source.read(image)), row.decimals);
        break;
    case Show::choice:
        add_row_text(code, label, row.colour, option_text(row.options, row.source.read(image)));
        break;
    case Show::on_off:
        add_row_on_off(code, label, row.source.read(image) != 0);
        break;
    case Show::dashes:
        add_row_text(code, label, row.colour, text_now(no_value));
        break;
    }
}

void print_rows(std::span<const ParamRow> rows, const _Dati_Drive& image)
{
    for (const ParamRow& row : rows)
        print_row(row, image);
}

void print_blocks(std::span<const ParamBlock> blocks, const _Dati_Drive& image)
{
    for (const ParamBlock& block : blocks) {
        print_block_title(text_now(block.title));
        print_rows(block.rows, image);
    }
}
