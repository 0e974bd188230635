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

} // namespace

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
    // The library wants the encoded hash NUL-terminated within its buffer size.
    if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES || !sodium_ready())
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    encoded.copy(buffer, encoded.size());
    return crypto_pwhash_str_verify(buffer, code.data(), code.size()) == 0;
}
