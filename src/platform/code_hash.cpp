#include "platform/code_hash.h"

#include <sodium.h>

namespace {

bool sodium_ready()
{
    // Safe to call again and from any thread; negative only when the
    // library cannot start.
    return sodium_init() >= 0;
}

bool is_capital(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The six bits a base64 character stands for, or -1 for none.
int base64_value(char c)
{
    if (is_capital(c))
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (is_digit(c))
        return c - '0' + 52;
    if (c == '+')
        return 62;
    return c == '/' ? 63 : -1;
}

// The encoded line taken apart from its front, one expected piece at a time.
class LineReader {
public:
    explicit LineReader(std::string_view line)
        : rest(line)
    {
    }

    bool take(std::string_view piece)
    {
        if (!rest.starts_with(piece))
            return false;
        rest.remove_prefix(piece.size());
        return true;
    }

    // A decimal number as the library writes it (no leading zero), of at
    // most 10 digits, so that it cannot overflow.
    bool take_number(unsigned long long& value)
    {
        std::size_t n = 0;
        value = 0;
        while (n < rest.size() && is_digit(rest[n]) && n < 10)
            value = value * 10 + static_cast<unsigned>(rest[n++] - '0');
        const bool leading_zero = n > 1 && rest.front() == '0';
        rest.remove_prefix(n);
        return n > 0 && !leading_zero && (rest.empty() || !is_digit(rest.front()));
    }

    // Exactly `length` characters of unpadded base64, written as the
    // library writes it: the bits of the last character beyond the last
    // whole byte are 0. The library's reader refuses anything else, which
    // would refuse every code.
    bool take_base64(std::size_t length)
    {
        if (rest.size() < length)
            return false;
        int last = 0;
        for (std::size_t i = 0; i < length; ++i) {
            last = base64_value(rest[i]);
            if (last < 0)
                return false;
        }
        const unsigned spare_bits = (6 * length) % 8;
        if ((unsigned(last) & ((1u << spare_bits) - 1)) != 0)
            return false;
        rest.remove_prefix(length);
        return true;
    }

    bool at_end() const { return rest.empty(); }

private:
    std::string_view rest;
};

// Unpadded base64 of the 16 salt bytes and the 32 hash bytes the library writes.
constexpr std::size_t salt_characters = 22;
constexpr std::size_t hash_characters = 43;

} // namespace

CodeHashFault code_hash_fault(std::string_view encoded)
{
    if (encoded.starts_with("$argon2i$") || encoded.starts_with("$argon2d$"))
        return CodeHashFault::weak;
    LineReader line(encoded);
    unsigned long long kib = 0;
    unsigned long long passes = 0;
    if (!line.take("$argon2id$v=19$m=") || !line.take_number(kib) || !line.take(",t=")
        || !line.take_number(passes) || !line.take(",p=1$") || !line.take_base64(salt_characters)
        || !line.take("$") || !line.take_base64(hash_characters) || !line.at_end())
        return CodeHashFault::malformed;
    const unsigned long long memory = kib * 1024;
    if (memory > service_code_memory_limit)
        return CodeHashFault::too_costly;
    if (memory < service_code_cost.memory || passes < service_code_cost.passes)
        return CodeHashFault::weak;
    if (passes > service_code_work_limit / memory)
        return CodeHashFault::too_costly;
    return CodeHashFault::none;
}

bool is_service_code_shape(std::string_view code)
{
    if (code.size() != 7)
        return false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (i < 3 ? !is_capital(code[i]) : !is_digit(code[i]))
            return false;
    }
    return true;
}

std::string hash_service_code(std::string_view code, CodeHashCost cost)
{
    char encoded[crypto_pwhash_STRBYTES];
    if (!sodium_ready()
        || crypto_pwhash_str_alg(encoded, code.data(), code.size(), cost.passes, cost.memory,
                                 crypto_pwhash_ALG_ARGON2ID13)
               != 0)
        return {};
    return encoded;
}

bool service_code_matches(std::string_view encoded, std::string_view code)
{
    // The library takes whatever cost the line names; only a line at the
    // command's cost or above, within the limits, reaches it. It wants the
    // encoded hash NUL-terminated within its buffer size.
    if (code_hash_fault(encoded) != CodeHashFault::none || encoded.size() >= crypto_pwhash_STRBYTES
        || !sodium_ready())
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    encoded.copy(buffer, encoded.size());
    return crypto_pwhash_str_verify(buffer, code.data(), code.size()) == 0;
}
