/*
 * Collects port names from two folders: sysfs entries backed by hardware, and ttyV links in dev
 * that lead into its pts folder. A filter for each folder decides on its entries, collect()
 * gathers the accepted names, and enum_serial_ports() sorts them naturally and removes duplicates.
 * The list receives names only after both scans succeed.
 */
#include "platform/port_list.h"

#include "platform/port_name.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Compares runs of digits by their number and everything else by character.
bool natural_less(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const std::size_t si = i, sj = j;
            while (i < a.size() && is_digit(a[i]))
                ++i;
            while (j < b.size() && is_digit(b[j]))
                ++j;
            auto na = a.substr(si, i - si), nb = b.substr(sj, j - sj);
            // Leading zeros go first, so that a longer run means a larger number and no conversion
            // can overflow: 2 against 10 compares sizes 1 and 2. A run of zeros alone becomes
            // empty, since min() turns npos into the run's size.
            na.remove_prefix(std::min(na.find_first_not_of('0'), na.size()));
            nb.remove_prefix(std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
        } else if (a[i] != b[j]) {
            return a[i] < b[j];
        } else {
            ++i;
            ++j;
        }
    }
    // When both end together, as ttyS01 and ttyS1 do, plain order decides, so only identical names
    // count as equal.
    return a.size() - i < b.size() - j || (a.size() - i == b.size() - j && a < b);
}

// The legacy ttyS entries exist whether or not a UART answers; type 0 means none.
bool uart_present(const fs::path& tty)
{
    std::ifstream type_file(tty / "type");
    int type = 0;
    return static_cast<bool>(type_file >> type) && type != 0;
}

bool hardware_port(const fs::directory_entry& entry)
{
    std::error_code ec;
    const std::string name = entry.path().filename().string();
    if (!port_name_valid(name) || !fs::exists(entry.path() / "device", ec))
        return false;
    return !name.starts_with("ttyS") || uart_present(entry.path());
}

bool virtual_port(const fs::directory_entry& entry, const fs::path& pts)
{
    std::error_code ec;
    const std::string name = entry.path().filename().string();
    if (!port_name_valid(name) || !name.starts_with("ttyV") || name.size() == 4
        || !std::all_of(name.begin() + 4, name.end(), is_digit) || !entry.is_symlink(ec))
        return false;
    // Resolves the whole chain of links; a dangling link sets ec and is left out.
    const fs::path target = fs::canonical(entry.path(), ec);
    return !ec && !pts.empty() && target.parent_path() == pts;
}

template <typename Keep>
std::error_code collect(const fs::path& dir, std::vector<std::string>& names, Keep keep)
{
    std::error_code ec;
    // A failing increment sets ec, which ends the loop and reaches the caller.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (keep(*it))
            names.push_back(it->path().filename().string());
    return ec;
}

} // namespace

void enum_serial_ports(_Port_List& list, const fs::path& sys_tty, const fs::path& dev)
{
    list = {};
    std::error_code ec;
    const fs::path pts = fs::canonical(dev / "pts", ec); // empty when there is none
    std::vector<std::string> names;
    ec = collect(sys_tty, names, hardware_port);
    if (!ec)
        ec = collect(dev, names, [&pts](const fs::directory_entry& e) { return virtual_port(e, pts); });
    if (ec) {
        list.error = ec.value();
        return;
    }
    std::sort(names.begin(), names.end(), natural_less);
    // unique() drops only neighbours, so it needs the sorted order.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    list.names = std::move(names);
}
