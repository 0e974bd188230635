/*
 * Tests plain ASCII ranges, so the locale has no say and slashes and dots are refused.
 */
#include "platform/port_name.h"

#include <algorithm>

bool port_name_valid(std::string_view name)
{
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return !name.empty() && name.size() <= port_name_max && std::all_of(name.begin(), name.end(), alnum);
}
