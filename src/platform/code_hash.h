#pragma once
// The service access code is kept only as a memory-hard password hash
// (Argon2id), so that the hash a maker ships to every user of the program
// cannot be searched through offline in any useful time. The hash is the
// standard encoded string: it carries its salt and its cost with it.
#include <cstddef>
#include <string>
#include <string_view>

struct CodeHashCost {
    unsigned long long passes;
    std::size_t memory; // bytes
};

// About a quarter of a second and 64 MiB a try on a desktop of today.
inline constexpr CodeHashCost service_code_cost{4, std::size_t{64} << 20};

// Three capital letters followed by four digits.
bool is_service_code_shape(std::string_view code);

// "$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>" with a fresh random salt;
// empty when the hash could not be made (out of memory).
std::string hash_service_code(std::string_view code, CodeHashCost cost = service_code_cost);

// True when `code` gives the hash `encoded` holds; the comparison takes the
// same time whichever byte differs. False for a string that is no such hash.
bool service_code_matches(std::string_view encoded, std::string_view code);
