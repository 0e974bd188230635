#include "link/drive_printf.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// A string argument fills at most one of the drive's 50-byte string slots.
constexpr std::size_t string_shown_max = 49;
// No field is wider or more precise than a whole text can be.
constexpr int field_max = 300;
// Room for the longest single conversion: %f of the largest double with
// field_max decimals.
constexpr std::size_t piece_room = 1024;

constexpr std::string_view conversions = "cdieEfgGosuxXpn%";

// The arguments behind the format, taken in order; nothing is read past the
// payload.
class Arguments {
public:
    Arguments(const std::uint8_t* at, std::size_t left) : at_(at), left_(left) {}

    bool take_u32(std::uint32_t& value)
    {
        if (left_ < 4)
            return false;
        value = std::uint32_t{at_[0]} << 24 | std::uint32_t{at_[1]} << 16 | std::uint32_t{at_[2]} << 8 |
                at_[3];
        skip(4);
        return true;
    }

    bool take_i32(std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!take_u32(raw))
            return false;
        value = static_cast<std::int32_t>(raw);
        return true;
    }

    bool take_double(double& value)
    {
        if (left_ < 8)
            return false;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | at_[i];
        std::memcpy(&value, &bits, sizeof value);
        skip(8);
        return true;
    }

    // The inline string up to its zero; false when the zero is missing.
    bool take_string(std::string_view& value)
    {
        const void* zero = left_ ? std::memchr(at_, 0, left_) : nullptr;
        if (!zero)
            return false;
        const auto n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - at_);
        value = {reinterpret_cast<const char*>(at_), n};
        skip(n + 1);
        return true;
    }

private:
    void skip(std::size_t n)
    {
        at_ += n;
        left_ -= n;
    }

    const std::uint8_t* at_;
    std::size_t left_;
};

// The text being written, cut at its room.
class Output {
public:
    Output(char* text, std::size_t room) : text_(text), room_(room) {}

    void put(std::string_view piece)
    {
        const auto n = std::min(piece.size(), room_ - used_);
        if (n)
            std::memcpy(text_ + used_, piece.data(), n);
        used_ += n;
    }
    bool full() const { return used_ == room_; }
    std::size_t used() const { return used_; }

private:
    char* text_;
    std::size_t room_;
    std::size_t used_ = 0;
};

struct Directive {
    std::string_view flags; // as written, any of "-+ #0"
    bool left = false;      // '-' written or a negative `*` width
    int width = -1;         // -1: none
    int precision = -1;     // -1: none
    char conversion = 0;    // 0: the format ended inside the directive
};

int read_number(std::string_view format, std::size_t& i)
{
    int n = 0;
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
        n = std::min(n * 10 + (format[i] - '0'), field_max);
    return n;
}

int clamp_field(std::int64_t value)
{
    return static_cast<int>(std::min<std::int64_t>(value, field_max));
}

// Parses the directive whose '%' is at i and moves i past it; a `*` takes its
// value from the arguments. False when such an argument is missing.
bool parse_directive(std::string_view format, std::size_t& i, Arguments& args, Directive& d)
{
    const auto flags_at = ++i;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
        ++i;
    d.flags = format.substr(flags_at, i - flags_at);
    d.left = d.flags.find('-') != std::string_view::npos;
    std::int32_t star = 0;
    if (i < format.size() && format[i] == '*') {
        ++i;
        if (!args.take_i32(star))
            return false;
        d.left |= star < 0;
        d.width = clamp_field(star < 0 ? -std::int64_t{star} : star);
    } else {
        d.width = read_number(format, i);
    }
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (i < format.size() && format[i] == '*') {
            ++i;
            if (!args.take_i32(star))
                return false;
            d.precision = star < 0 ? -1 : clamp_field(star);
        } else {
            d.precision = read_number(format, i);
        }
    }
    while (i < format.size() && std::string_view("hlLzjt").find(format[i]) != std::string_view::npos)
        ++i;
    if (i < format.size())
        d.conversion = format[i++];
    return true;
}

// The C format of one conversion, built from the parsed pieces: only the flags
// and the precision that the conversion defines are kept.
class Piece_Format {
public:
    Piece_Format(const Directive& d, std::string_view allowed_flags, bool with_precision, std::string_view tail)
    {
        add('%');
        if (d.left)
            add('-');
        for (const char flag : std::string_view("+ #0"))
            if (allowed_flags.find(flag) != std::string_view::npos &&
                d.flags.find(flag) != std::string_view::npos)
                add(flag);
        if (d.width > 0)
            add_number(d.width);
        if (with_precision && d.precision >= 0) {
            add('.');
            add_number(d.precision);
        }
        for (const char c : tail)
            add(c);
        add('\0');
    }
    const char* c_str() const { return text_; }

private:
    void add(char c) { text_[n_++] = c; }
    void add_number(int value)
    {
        n_ = static_cast<std::size_t>(std::to_chars(text_ + n_, std::end(text_), value).ptr - text_);
    }

    char text_[24]{}; // '%', 5 flags, 3 + 1 + 3 digits, "ll", the conversion, zero
    std::size_t n_ = 0;
};

template <class Value>
void put_formatted(Output& out, const Piece_Format& format, Value value)
{
    char piece[piece_room];
    const int n = std::snprintf(piece, sizeof piece, format.c_str(), value);
    if (n > 0)
        out.put({piece, std::min(static_cast<std::size_t>(n), sizeof piece - 1)});
}

// Formats one known conversion; false when its argument is missing.
bool put_conversion(const Directive& d, Arguments& args, Output& out)
{
    const char ll[] = {'l', 'l', d.conversion, '\0'};
    std::uint32_t u = 0;
    double real = 0;
    std::string_view string;
    switch (d.conversion) {
    case 'd':
    case 'i':
        if (!args.take_u32(u))
            return false;
        put_formatted(out, Piece_Format(d, "+ 0", true, ll), static_cast<long long>(static_cast<std::int32_t>(u)));
        return true;
    case 'o':
    case 'x':
    case 'X':
    case 'u':
        if (!args.take_u32(u))
            return false;
        put_formatted(out, Piece_Format(d, d.conversion == 'u' ? "+ 0" : "+ #0", true, ll),
                      static_cast<unsigned long long>(u));
        return true;
    case 'p': { // the drive's pointers are 32 bits: 8 hex digits
        if (!args.take_u32(u))
            return false;
        Directive hex = d;
        if (hex.precision < 0)
            hex.precision = 8;
        put_formatted(out, Piece_Format(hex, "+ 0", true, "llX"), static_cast<unsigned long long>(u));
        return true;
    }
    case 'c':
        if (!args.take_u32(u))
            return false;
        put_formatted(out, Piece_Format(d, "", false, "c"), static_cast<int>(static_cast<unsigned char>(u)));
        return true;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        if (!args.take_double(real))
            return false;
        put_formatted(out, Piece_Format(d, "+ #0", true, std::string_view(&d.conversion, 1)), real);
        return true;
    case 's': {
        if (!args.take_string(string))
            return false;
        char shown[string_shown_max + 1]{};
        string.copy(shown, string_shown_max);
        put_formatted(out, Piece_Format(d, "", true, "s"), static_cast<const char*>(shown));
        return true;
    }
    case '%':
        out.put("%");
        return true;
    default: // 'n': the count it would store is of no use here
        return true;
    }
}

} // namespace

std::size_t format_drive_printf(char* text, std::size_t room, const std::uint8_t* payload,
                                std::size_t length)
{
    if (!payload)
        length = 0;
    const void* zero = length ? std::memchr(payload, 0, length) : nullptr;
    const std::size_t format_length =
        zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - payload) : length;
    const std::string_view format(reinterpret_cast<const char*>(payload), format_length);
    const std::size_t args_at = zero ? format_length + 1 : length;
    Arguments args(payload + args_at, length - args_at);
    Output out(text, room);

    std::size_t i = 0;
    while (i < format.size() && !out.full()) {
        const auto percent = std::min(format.find('%', i), format.size());
        out.put(format.substr(i, percent - i));
        i = percent;
        if (i == format.size())
            break;
        Directive d;
        if (!parse_directive(format, i, args, d))
            break;
        if (d.conversion == 0 || conversions.find(d.conversion) == std::string_view::npos)
            out.put(format.substr(percent, i - percent)); // not understood: shown as written
        else if (!put_conversion(d, args, out))
            break;
    }
    return out.used();
}
