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

// About a quarter of a second and 64 MiB a try on a desktop of today. A
// stored hash made at less is refused: its cost is what guards the code.
inline constexpr CodeHashCost service_code_cost{4, std::size_t{64} << 20};

// The most one check may ask of the machine. A line naming more is refused
// before any hashing: memory the machine may not have, or a check that runs
// for minutes. Up to 1 GiB and sixteen times the work of the cost above.
inline constexpr std::size_t service_code_memory_limit = std::size_t{1} << 30;
inline constexpr unsigned long long service_code_work_limit =
    16 * service_code_cost.passes * service_code_cost.memory; // passes x bytes

// What stands in the way of checking a code against a stored hash line.
enum class CodeHashFault {
    none,
    malformed,  // no whole "$argon2id$v=19$m=..,t=..,p=1$<salt>$<hash>" line
    weak,       // another Argon2 kind, or less cost than service_code_cost
    too_costly, // more than the limits above
};

// Reads the line's kind and cost without hashing anything.
CodeHashFault code_hash_fault(std::string_view encoded);

// Three capital letters followed by four digits.
bool is_service_code_shape(std::string_view code);

// "$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>" with a fresh random salt;
// empty when the hash could not be made (out of memory).
std::string hash_service_code(std::string_view code, CodeHashCost cost = service_code_cost);

// True when `code` gives the hash `encoded` holds; the comparison takes the
// same time whichever byte differs. False for a line with any fault above,
// which is never hashed.
bool service_code_matches(std::string_view encoded, std::string_view code);
